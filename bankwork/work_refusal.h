// A run of the daily work that stops: its status and its one French line,
// and the forms of the lines for the failures every run may meet.
#pragma once

#include <string>

#include "console/text/run_time_error.h"

namespace bankwork {

struct WorkRefusal {
  int status;
  std::string line;  // UTF-8, without the program's name nor the newline
};

// The books could not be read or saved: "PLACE : MESSAGE ; rien n'est changé",
// or, for a save decided but not finished, what the next start does.
WorkRefusal booksRefusal(const console::RunTimeError& error);

// The printer refused the report.
WorkRefusal printerRefusal(const console::RunTimeError& error);

// A command-line refusal, with the pointer to the help.
WorkRefusal commandLineRefusal(const std::string& program, const std::string& reason);

}  // namespace bankwork
