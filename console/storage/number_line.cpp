/*
 * Padding goes before each number except the first; an empty span writes just a line end.
 */
#include "console/storage/number_line.h"

namespace console {

void writeNumberLine(RecordFile& file, std::span<const double> numbers) {
  bool first = true;
  for (double number : numbers) {
    if (!first) file.nextZone();
    first = false;
    file.writeItem(number);
  }
  file.endLine();
}

}  // namespace console
