/*
 * Turns a time into fixed-width, zero-padded local fields, 15 characters for a four-digit year.
 */
#include "console/storage/date_stamp.h"

namespace console {

std::string stampOf(std::time_t when) {
  std::tm local{};
  ::localtime_r(&when, &local);
  char text[32];
  std::size_t length = std::strftime(text, sizeof text, "%Y%m%d-%H%M%S", &local);
  return std::string(text, length);
}

}  // namespace console
