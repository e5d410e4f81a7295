// tresovia_export: writes the bank book of the data folder it is started in
// on standard output as comma-separated text for a spreadsheet, or as a
// workbook in a file, and changes nothing of the books (export/export_run.h).
// Runs without a terminal.
#include <unistd.h>

#include <exception>
#include <iostream>
#include <string>
#include <variant>

#include "bookexport/export_run.h"
#include "bookexport/usage.h"
#include "console/program_start.h"
#include "console/storage/data_folder_presence.h"
#include "console/text/exit_status.h"

int main(int argc, char* argv[]) {
  // The folder's lock is taken by the run, for the reading only.
  const console::ProgramStart start =
      console::startProgram({bookexport::kProgramName, bookexport::usageText(),
                             bookexport::kExportOptions, bookexport::kExportValueOptions},
                            argc, argv, console::FolderAtStart::LeftToTheRun, std::cout, std::cerr);
  if (start.endStatus) {
    // Standard output refusing the usage or the version is the same failure
    // as it refusing the export, and has the same status.
    return *start.endStatus == console::kExitHelpNotWritten ? console::kExitOutputRefused
                                                            : *start.endStatus;
  }
  if (!console::holdsAnyDataFile(".")) {
    std::cerr << console::notADataFolderLine(bookexport::kProgramName) << '\n' << std::flush;
    return console::kExitBookUnreadable;
  }
  try {
    const auto choice = bookexport::choiceFromRequest(start.request, ".");
    if (const std::string* refusal = std::get_if<std::string>(&choice)) {
      std::cerr << *refusal << '\n' << std::flush;
      return console::kExitRefusedCommandLine;
    }
    return bookexport::runExport(".", std::get<bookexport::ExportChoice>(choice), STDOUT_FILENO,
                                 std::cerr);
  } catch (const std::exception& e) {
    return console::endWithInternalError(bookexport::kProgramName, e, std::cerr);
  }
}
