// One run of tresovia_export in its data folder, once its command line is
// read: the bank book as comma-separated text on standard output, or as a
// workbook in a file.
//
// It only reads the books. It takes the folder's lock like every TRESOVIA
// program and keeps it while it reads (not while it writes the text, which
// may wait on a slow reader), so no save can be half done under it; it
// refuses a folder whose interrupted save tresovia has still to finish
// (console/storage/data_folder_start.h startReadingDataFolder). It creates, changes
// and renames nothing of the books, stale temporary files included. The
// text is written, record by record as the month files are read, into an
// unnamed temporary file (console/storage/scratch_file.h), and copied to standard
// output only once every month file has been read, so a failure never
// leaves a partial export that looks complete, and memory does not grow
// with the books. A workbook takes the place of its file only once complete
// (book_workbook.h).
#pragma once

#include <array>
#include <filesystem>
#include <ostream>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "bookexport/csv_text.h"
#include "console/command_line.h"
#include "console/text/exit_status.h"

namespace bookexport {

inline constexpr const char* kProgramName = "tresovia_export";

// The exit statuses are those of console/text/exit_status.h: besides the
// shared ones, these two of the export's own.
using console::kExitBookUnreadable;
using console::kExitOutputRefused;

// The program's own options: "--totaux" exports the totals instead of the
// entries, "--lf" ends the records with LF alone, "--csv-fr" writes the
// form for a spreadsheet set up in French, "--brut" writes the fields
// exactly as typed, without the formula guard.
inline constexpr std::array<std::string_view, 4> kExportOptions = {"--totaux", "--lf", "--csv-fr",
                                                                   "--brut"};
// The options that take a value: "--xlsx FICHIER" writes a workbook.
inline constexpr std::array<std::string_view, 1> kExportValueOptions = {"--xlsx"};

enum class ExportContent { Entries, Totals };
enum class ExportForm { PlainCsv, FrenchCsv, Workbook };

struct ExportChoice {
  ExportContent content = ExportContent::Entries;
  ExportForm form = ExportForm::PlainCsv;
  LineEnd lineEnd = LineEnd::CrLf;
  FormulaGuard guard = FormulaGuard::On;
  std::filesystem::path workbook;  // Workbook: the file to write
};

// The choice that a Run request of the command line makes for the data
// folder `folder` (an option given twice counts once), or the one French
// line, without its newline, that refuses it: "--xlsx" given twice or
// beside another option of the export, or naming a data file of the folder
// (book_workbook.h isDataFileOf).
std::variant<ExportChoice, std::string> choiceFromRequest(
    const console::CommandLineRequest& request, const std::filesystem::path& folder);

// Exports the bank book of `folder` as `choice` says: the entries or the
// totals as text written on the descriptor `out`, or the workbook. Returns
// 0; or, after one French line "tresovia_export : ..." on `err`:
// kExitFolderInUse or kExitUnfinishedSave (console/storage/data_folder_start.h,
// nothing read), kExitBookUnreadable (the file named, nothing written on
// `out`, no workbook), kExitOutputRefused (a write on `out` failed: a full
// disk, a closed pipe, what came before it may be there; or the temporary
// file of the text or the workbook could not be written, nothing written
// then).
int runExport(const std::filesystem::path& folder, const ExportChoice& choice, int out,
              std::ostream& err);

}  // namespace bookexport
