// One run of tresovia_export in its data folder, once its command line is
// read: the bank book as comma-separated text on standard output.
//
// It only reads. It takes the folder's lock like every TRESOVIA program and
// keeps it while it reads (not while it writes the text, which may wait on a
// slow reader), so no save can be half done under it; it refuses
// a folder whose interrupted save tresovia has still to finish
// (console/storage/data_folder_start.h startReadingDataFolder). It creates, changes
// and renames nothing, stale temporary files included. The whole text is
// built in memory and written only once every month file has been read, so a
// failure never leaves a partial export that looks complete.
#pragma once

#include <array>
#include <filesystem>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

#include "console/text/exit_status.h"
#include "export/csv_text.h"

namespace bookexport {

inline constexpr const char* kProgramName = "tresovia_export";

// The exit statuses are those of console/text/exit_status.h: besides the
// shared ones, these two of the export's own.
using console::kExitBookUnreadable;
using console::kExitOutputRefused;

// The program's own options: "--totaux" exports the totals instead of the
// entries, "--lf" ends the records with LF alone.
inline constexpr std::array<std::string_view, 2> kExportOptions = {"--totaux", "--lf"};

struct ExportChoice {
  bool totals = false;
  LineEnd lineEnd = LineEnd::CrLf;
};

// The choice that the options (each one of kExportOptions) make; an option
// given twice counts once.
ExportChoice choiceFromOptions(const std::vector<std::string>& options);

// Exports the bank book of `folder` as `choice` says: the entries
// (book_csv.h entriesCsv) or the totals (totalsCsv), written whole on the
// descriptor `out`. Returns 0; or, after one French line "tresovia_export :
// ..." on `err`: kExitFolderInUse or kExitUnfinishedSave
// (console/storage/data_folder_start.h, nothing read), kExitBookUnreadable (the
// file named, nothing written on `out`), kExitOutputRefused (a write on `out`
// failed: a full disk, a closed pipe; what came before it may be there).
int runExport(const std::filesystem::path& folder, const ExportChoice& choice, int out,
              std::ostream& err);

}  // namespace bookexport
