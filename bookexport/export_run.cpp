#include "bookexport/export_run.h"

#include <algorithm>
#include <memory>
#include <optional>

#include "bookexport/book_csv.h"
#include "bookexport/book_workbook.h"
#include "console/storage/data_folder_start.h"
#include "console/storage/durable_file.h"
#include "console/storage/scratch_file.h"
#include "console/text/run_time_error.h"

namespace bookexport {

namespace {

constexpr std::size_t kOutputPiece = 64 * 1024;

bool given(const std::vector<std::string>& options, std::string_view option) {
  return std::find(options.begin(), options.end(), option) != options.end();
}

std::string refusal(const std::string& reason) {
  return std::string(kProgramName) + " : " + reason + " (" + kProgramName + " --help pour l'aide)";
}

// The text on its way to the scratch file, in pieces of a bounded size.
class ScratchOutput : public TextOutput {
 public:
  explicit ScratchOutput(console::ScratchFile& file) : file_(file) {}
  void write(std::string_view bytes) override {
    pending_.append(bytes);
    if (pending_.size() >= kOutputPiece) flush();
  }
  void flush() {
    file_.write(pending_);
    pending_.clear();
  }

 private:
  console::ScratchFile& file_;
  std::string pending_;
};

void writeText(const std::filesystem::path& folder, const ExportChoice& choice, TextOutput& out) {
  BookCsvForm form = choice.form == ExportForm::FrenchCsv ? frenchCsvForm() : plainCsvForm();
  form.csv.end = choice.lineEnd;
  form.csv.guard = choice.guard;
  if (choice.content == ExportContent::Totals) {
    writeTotalsCsv(folder, form, out);
  } else {
    writeEntriesCsv(folder, form, out);
  }
}

// The one line of a failure, and its status: an output that could not be
// written (its place `outputPlace`), or the books that could not be read.
int reportFailure(const console::RunTimeError& e, const std::string& outputPlace,
                  std::ostream& err) {
  err << kProgramName << " : " << e.place << " : " << console::errorMessage(e.code)
      << " ; rien n'est exporté\n"
      << std::flush;
  return e.place == outputPlace ? kExitOutputRefused : kExitBookUnreadable;
}

int exportWorkbook(const std::filesystem::path& folder, const ExportChoice& choice,
                   std::ostream& err) {
  const std::string place = choice.workbook.string();
  try {
    std::unique_ptr<BookWorkbook> workbook;
    {
      int refusalStatus = 0;
      std::optional<console::DataFolderLock> lock =
          console::startReadingDataFolder(folder, kProgramName, err, refusalStatus);
      if (!lock) return refusalStatus;
      workbook = std::make_unique<BookWorkbook>(choice.workbook, folder);
      for (const std::string& left : workbook->leftTemporaries())
        err << kProgramName << " : " << console::leftTemporaryText(left) << '\n' << std::flush;
      workbook->writeBook(folder);
      // Every row is in the library's files: the books are read.
    }
    workbook->finish();
  } catch (const console::OutputRefused& e) {
    err << kProgramName << " : --xlsx " << place << " : " << e.what() << " ; rien n'est exporté\n"
        << std::flush;
    return kExitOutputRefused;
  } catch (const console::RunTimeError& e) {
    return reportFailure(e, place, err);
  }
  return 0;
}

int exportText(const std::filesystem::path& folder, const ExportChoice& choice, int out,
               std::ostream& err) {
  std::optional<console::ScratchFile> scratch;
  try {
    int refusalStatus = 0;
    std::optional<console::DataFolderLock> lock =
        console::startReadingDataFolder(folder, kProgramName, err, refusalStatus);
    if (!lock) return refusalStatus;
    scratch.emplace();
    ScratchOutput pieces(*scratch);
    writeText(folder, choice, pieces);
    pieces.flush();
    // The lock goes here, once everything is read: a slow reader of the
    // text (a pager left open) must not keep the other programs out.
  } catch (const console::RunTimeError& e) {
    return reportFailure(e, console::kScratchPlace, err);
  }
  try {
    if (int error = scratch->copyTo(out); error != 0) {
      err << kProgramName << " : écriture impossible sur la sortie standard : "
          << console::errorMessage(console::codeForSystemError(error)) << '\n'
          << std::flush;
      return kExitOutputRefused;
    }
  } catch (const console::RunTimeError& e) {
    return reportFailure(e, console::kScratchPlace, err);
  }
  return 0;
}

}  // namespace

std::variant<ExportChoice, std::string> choiceFromRequest(
    const console::CommandLineRequest& request, const std::filesystem::path& folder) {
  ExportChoice choice;
  const std::vector<std::string>& options = request.options;
  if (given(options, "--totaux")) choice.content = ExportContent::Totals;
  if (given(options, "--lf")) choice.lineEnd = LineEnd::Lf;
  if (given(options, "--csv-fr")) choice.form = ExportForm::FrenchCsv;
  if (given(options, "--brut")) choice.guard = FormulaGuard::Off;
  if (request.values.empty()) return choice;
  if (request.values.size() > 1) return refusal("une seule option --xlsx à la fois");
  if (!options.empty())
    return refusal("--xlsx ne se combine pas avec " + options.front() +
                   " : le classeur contient les écritures et les totaux");
  choice.form = ExportForm::Workbook;
  choice.workbook = request.values.front().value;
  if (choice.workbook.empty()) return refusal("--xlsx attend un nom de fichier");
  // A workbook is a zip archive written by its name and completed at the
  // end: it is not made to flow on a pipe, and held whole it would take
  // memory that grows with the books.
  if (choice.workbook == "-")
    return refusal(
        "--xlsx - : un classeur ne s'écrit pas sur la sortie standard, donnez un nom"
        " de fichier");
  if (isDataFileOf(folder, choice.workbook))
    return refusal("--xlsx " + choice.workbook.string() +
                   " : c'est un fichier de données du dossier, il ne sera pas remplacé");
  return choice;
}

int runExport(const std::filesystem::path& folder, const ExportChoice& choice, int out,
              std::ostream& err) {
  if (choice.form == ExportForm::Workbook) return exportWorkbook(folder, choice, err);
  return exportText(folder, choice, out, err);
}

}  // namespace bookexport
