#include "export/export_run.h"

#include <optional>

#include "console/storage/data_folder_start.h"
#include "console/storage/durable_file.h"
#include "console/text/run_time_error.h"
#include "export/book_csv.h"
#include "export/book_months.h"

namespace bookexport {

ExportChoice choiceFromOptions(const std::vector<std::string>& options) {
  ExportChoice choice;
  for (const std::string& option : options) {
    if (option == "--totaux") choice.totals = true;
    if (option == "--lf") choice.lineEnd = LineEnd::Lf;
  }
  return choice;
}

int runExport(const std::filesystem::path& folder, const ExportChoice& choice, int out,
              std::ostream& err) {
  std::string csv;
  {
    int refusalStatus = 0;
    std::optional<console::DataFolderLock> lock =
        console::startReadingDataFolder(folder, kProgramName, err, refusalStatus);
    if (!lock) return refusalStatus;
    try {
      const BookMonths book = readBookMonths(folder);
      csv = choice.totals ? totalsCsv(book, choice.lineEnd) : entriesCsv(book, choice.lineEnd);
    } catch (const console::RunTimeError& e) {
      err << kProgramName << " : " << e.place << " : " << console::errorMessage(e.code)
          << " ; rien n'est exporté\n"
          << std::flush;
      return kExitBookUnreadable;
    }
    // The lock goes here, once everything is read: the text is in memory,
    // and a slow reader of it (a pager left open) must not keep the other
    // programs out of the folder.
  }
  if (int error = console::durable::writeAll(out, csv); error != 0) {
    err << kProgramName << " : écriture impossible sur la sortie standard : "
        << console::errorMessage(console::codeForSystemError(error)) << '\n'
        << std::flush;
    return kExitOutputRefused;
  }
  return 0;
}

}  // namespace bookexport
