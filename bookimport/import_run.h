// One run of tresovia_import in its data folder, once its command line is
// read: the movements of the statements become entries of account N.
//
// The folder's lock is held for the whole run. A folder whose interrupted
// save tresovia has still to finish is refused, nothing read, as the export
// refuses it (console/data_folder_start.h startReadingDataFolder). Every
// statement is read whole and checked before anything is planned: one line
// that cannot be read, an unknown CSV header, a statement that yields no
// movement, movements of more than one calendar year without --annee, a
// file that is not a regular file or is too large, and nothing is imported.
// Each statement account goes to the book account --compte chooses for it
// (a statement of several accounts with none chosen is refused). Without
// --annee, a year the books' entries do not carry while they carry others
// is refused naming both. Then each movement of the year either
// matches an entry present (import/import_plan.h) or becomes a new entry at
// the end of the month file of its date's month; compteur.dat advances by
// one for each, number and row alike, as a capture's does, so the
// next capture continues after them. Every month file given entries and
// compteur.dat are saved as one unit (console/save_unit.h): a failure or a
// kill leaves all of them old or all new. With nothing to add, nothing is
// written; a month file that would grow past kLargestDataFile is refused
// before the save, naming it. --essai prints the same plan as a table and
// changes nothing. A long run shows its progress on `err`
// (import/progress_line.h).
// Statements are read twice from their files and never held whole, so the
// memory does not grow with their size.
#pragma once

#include <filesystem>
#include <ostream>

#include "bookimport/import_options.h"

namespace bookimport {

// Runs `request` in `folder`: the report on `out` (UTF-8; for --essai the
// table), a refusal in one line "tresovia_import : ..." on `err`. Returns 0,
// kExitFolderInUse, kExitUnfinishedSave, or the import's own
// kExitStatementRefused and kExitBooksUnsaved (console/text/exit_status.h).
int runImport(const std::filesystem::path& folder, const ImportRequest& request, std::ostream& out,
              std::ostream& err);

}  // namespace bookimport
