// What every program does first, before it sets up a terminal or reads a
// data file: it reads its command line, answers a request for the usage or
// the version and refuses a mistyped argument without touching anything;
// then a program that repairs its folder takes the folder's lock for the
// whole run and puts the folder back in order
// (console/storage/data_folder_start.h). Every refusal is one line on the
// error stream, written before the terminal is set up, so the terminal is
// left as it was and the line stays readable after the program.
#pragma once

#include <exception>
#include <optional>
#include <span>
#include <string_view>

#include "console/command_line.h"
#include "console/storage/data_folder_lock.h"
#include "console/storage/message_stream.h"

namespace console {

struct ProgramIdentity {
  std::string_view name;   // "tresovia": the program's name, first word of its one-line messages
  std::string_view usage;  // the text --help shows
  std::span<const std::string_view> ownOptions = {};  // the program's own options
  // Its options that take the next argument as their value.
  std::span<const std::string_view> valueOptions = {};
  // Whether it keeps its operands (entry names, file names) or refuses them.
  OperandUse operandUse = OperandUse::Refused;
};

// What the start does with the current folder.
enum class FolderAtStart {
  Repaired,      // locked for the whole run, an interrupted save finished
  LeftToTheRun,  // untouched: the run takes the lock itself (a program that only reads)
};

struct ProgramStart {
  std::optional<int> endStatus;        // when set, the program ends at once with this status
  CommandLineRequest request;          // the command line read (its own options)
  std::optional<DataFolderLock> lock;  // Repaired: the folder's lock, to keep for the whole run
};

// Reads argv[1] to argv[argc - 1] (console/command_line.h); for anything but
// a run, writes the answer or the refusal on `out` or `err` and returns its
// status in endStatus. Then, for FolderAtStart::Repaired, runs
// startInDataFolder on the current folder, its refusal's status in endStatus.
ProgramStart startProgram(const ProgramIdentity& program, int argc, const char* const argv[],
                          FolderAtStart folder, MessageStream out, MessageStream err);

// The end of a run stopped by a failure that has no report of its own: one
// line "PROGRAM : erreur interne : WHAT" on `err`. Returns kExitInternalError.
int endWithInternalError(std::string_view program, const std::exception& error, MessageStream err);

}  // namespace console
