// tresovia_import: adds the movements of bank statements to the bank book of
// the data folder it is started in (import/import_run.h). Runs without a
// terminal. Its command line takes option values and file names, which the
// programs' shared start does not read, so it is read here
// (import/import_options.h); the folder's lock is taken by the run.
#include <exception>
#include <iostream>

#include "bookimport/import_options.h"
#include "bookimport/import_run.h"
#include "bookimport/usage.h"
#include "console/command_line.h"
#include "console/program_start.h"
#include "console/storage/data_folder_presence.h"
#include "console/text/exit_status.h"

int main(int argc, char* argv[]) {
  const bookimport::ImportCommand command = bookimport::readImportCommand(argc, argv);
  switch (command.kind) {
    case bookimport::ImportCommand::Kind::Refuse:
      std::cerr << command.refusal << '\n' << std::flush;
      return console::kExitRefusedCommandLine;
    case bookimport::ImportCommand::Kind::ShowHelp:
      std::cout << bookimport::usageText() << std::flush;
      return std::cout ? console::kExitSuccess : console::kExitHelpNotWritten;
    case bookimport::ImportCommand::Kind::ShowVersion:
      std::cout << bookimport::kProgramName << ' ' << console::programVersion() << '\n'
                << std::flush;
      return std::cout ? console::kExitSuccess : console::kExitHelpNotWritten;
    case bookimport::ImportCommand::Kind::Run:
      break;
  }
  if (!console::holdsAnyDataFile(".")) {
    std::cerr << console::notADataFolderLine(bookimport::kProgramName) << '\n' << std::flush;
    return console::kExitBooksUnsaved;
  }
  try {
    return bookimport::runImport(".", command.request, std::cout, std::cerr);
  } catch (const std::exception& e) {
    return console::endWithInternalError(bookimport::kProgramName, e, std::cerr);
  }
}
