// The local date and time written into the names of files and folders kept
// for the user (a dated backup, a record set aside), so that they sort by
// when they were made and every such name reads the same way.
#pragma once

#include <ctime>
#include <string>

namespace console {

// "AAAAMMJJ-HHMMSS", the local time of `when`.
std::string stampOf(std::time_t when);

}  // namespace console
