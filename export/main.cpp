// tresovia_export: writes the bank book of the data folder it is started in
// on standard output as comma-separated text for a spreadsheet, or as a
// workbook in a file, and changes nothing of the books (export/export_run.h).
// Runs without a terminal.
#include <unistd.h>

#include <exception>
#include <iostream>
#include <optional>
#include <variant>

#include "console/command_line.h"
#include "export/export_run.h"
#include "export/usage.h"

int main(int argc, char* argv[]) {
  const console::CommandLineRequest request =
      console::readCommandLine(bookexport::kProgramName, argc, argv, bookexport::kExportOptions,
                               bookexport::kExportValueOptions);
  if (std::optional<int> status = console::answerWithoutRunning(
          request, bookexport::kProgramName, bookexport::usageText(), std::cout, std::cerr)) {
    // Standard output refusing the usage or the version is the same failure
    // as it refusing the export, and has the same status.
    return *status == 1 ? bookexport::kExitOutputRefused : *status;
  }
  try {
    const auto choice = bookexport::choiceFromRequest(request, ".");
    if (const std::string* refusal = std::get_if<std::string>(&choice)) {
      std::cerr << *refusal << '\n' << std::flush;
      return bookexport::kExitArgumentRefused;
    }
    return bookexport::runExport(".", std::get<bookexport::ExportChoice>(choice), STDOUT_FILENO,
                                 std::cerr);
  } catch (const std::exception& e) {
    std::cerr << bookexport::kProgramName << " : erreur interne : " << e.what() << '\n';
    return 70;
  }
}
