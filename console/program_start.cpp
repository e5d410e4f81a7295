#include "console/program_start.h"

#include <utility>

#include "console/storage/data_folder_start.h"
#include "console/text/exit_status.h"

namespace console {

ProgramStart startProgram(const ProgramIdentity& program, int argc, const char* const argv[],
                          FolderAtStart folder, MessageStream out, MessageStream err) {
  ProgramStart start;
  // First of all: a request for help, or a mistyped argument such as
  // `tresovia_init ~/compta`, must not take the folder's lock, finish an
  // interrupted save or set up the terminal.
  start.request = readCommandLine(program.name, argc, argv, program.ownOptions,
                                  program.valueOptions, program.operandUse);
  start.endStatus = answerWithoutRunning(start.request, program.name, program.usage, out, err);
  if (start.endStatus || folder == FolderAtStart::LeftToTheRun) return start;
  int refusalStatus = 0;
  std::optional<DataFolderLock> lock = startInDataFolder(".", program.name, err, refusalStatus);
  if (!lock) {
    start.endStatus = refusalStatus;
    return start;
  }
  return ProgramStart{std::nullopt, std::move(start.request), std::move(lock)};
}

int endWithInternalError(std::string_view program, const std::exception& error, MessageStream err) {
  err << program << " : erreur interne : " << error.what() << '\n' << std::flush;
  return kExitInternalError;
}

}  // namespace console
