/*
 * Asks the system on each call whether standard output is a terminal.
 */
#include "console/terminal/output_device.h"

#include <unistd.h>

namespace console {

OutputDevice standardOutputDevice() {
  return ::isatty(STDOUT_FILENO) ? OutputDevice::Terminal : OutputDevice::PipeOrFile;
}

}  // namespace console
