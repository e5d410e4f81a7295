// The set-up of a data directory: every data file of the bookkeeping program
// created with its initial contents, in a fixed order, with the progress shown
// on the screen and paced by short pauses.
//
// One sequence drives both ways of showing the progress: the screen always
// receives it (on a console with no terminal it is only a model, and the
// pauses only move the terminal's own clock), and when a stream of plain lines is given, every
// text written on the screen is also written there as one UTF-8 line.
#pragma once

#include <ctime>
#include <optional>
#include <ostream>
#include <span>
#include <stdexcept>
#include <string>
#include <string_view>

#include "console/console.h"
#include "console/storage/data_folder_backup.h"
#include "console/storage/save_unit.h"
#include "console/text/exit_status.h"
#include "console/text/run_time_error.h"

namespace setup {

// What a data file holds right after the set-up.
enum class InitialContents {
  Empty,         // zero bytes
  ColourScheme,  // " 6 " and CR LF: colour scheme 6
  EntryCounter,  // " 1 ", the zone blanks, " 1 " and CR LF: entry 1 on row 1
};

// One creation of the sequence: the file, what it gets, and the N of the
// progress message "fichier N" shown after it (0: neither message nor pause).
struct DataFileCreation {
  std::string_view name;
  InitialContents contents;
  int progressNumber;
};

// The first group (letterhead, loan, accounts, counter, year files: 9
// creations) and the second group (month entries, month totals, the year files
// again, the unused loan file and the reconciled entries, created without a
// message: 28 creations). 37 creations in all, which leave 35 files since the
// two year files are created twice.
std::span<const DataFileCreation> managementFiles();
std::span<const DataFileCreation> accountAndTotalFiles();
inline constexpr int kCreationCount = 37;

// The pauses that give the user time to read the screen.
inline constexpr double kShortPauseMs = 50.0;
inline constexpr double kLongPauseMs = 40 * kShortPauseMs;

// A data file that could not be created, written or closed.
struct DataFileFailure : std::runtime_error {
  DataFileFailure(console::ErrorCode code, std::string fileName, std::string_view step,
                  int creation);
  console::ErrorCode code;
  std::string fileName;
  std::string step;  // "création", "écriture", "fermeture", "sauvegarde" or "mise en place"
  int creation;      // 1 to 36, its rank in the sequence
};

// The one-line report of `failure`, in UTF-8 (also its what()), at most 80
// columns: "Erreur 70 : Accès refusé (création de banq.dat, 2e sur 36)"; when
// that would be too wide, the place is cut to "(création de cb5.dat)", and
// then to "(compteur.dat)".
std::string failureLine(const DataFileFailure& failure);

// What a set-up holds from its first stage to its last: the copy of the
// files it replaces, and the save of all its files as one unit
// (console/storage/save_unit.h), so that a failure, a break or a kill part-way
// leaves the folder as it was, never half reset. When it ends without having
// put its files in place, the backup, which then only repeats the untouched
// originals, is removed.
struct SetupSave {
  explicit SetupSave(console::Console& console) : con(console), unit(console.files) {}
  SetupSave(const SetupSave&) = delete;
  SetupSave& operator=(const SetupSave&) = delete;
  ~SetupSave();

  console::Console& con;
  console::SaveUnit unit;
  // The backup of the files replaced, when there were any: complete under
  // its working name, and put in place by the unit with the new files.
  std::optional<console::PreparedBackup> backup;
};

// The whole set-up on `con`, its files in the console's data directory: the
// data files already there copied into a dated backup folder, the first
// group under its heading, the screen that says it is done, the second group
// under its heading (scrolling the text window), every file put in place at
// once, the final message (and the backup folder's name) with the long
// pause, and a cleared screen. `plainLines`, when given, also receives every
// text shown, one line each. Needs the screen as the console starts it
// (light grey on black, text window rows 1 to 24). Throws DataFileFailure at
// the first file that fails, with no file changed and no file open; the
// screen is left as it was at that moment.
void createDataFiles(console::Console& con, std::ostream* plainLines = nullptr);

// The stages of createDataFiles, in their order, for a caller that looks at
// the screen between them. Each throws as createDataFiles does.
// Copies the data files already in the folder into a backup folder named
// after `when` (console/storage/data_folder_backup.h) and keeps its name in `save`;
// nothing when the folder holds none. Shows nothing. A failure throws
// DataFileFailure with the step "sauvegarde" and the file being copied.
void backUpOldFiles(SetupSave& save, std::time_t when);
// Clears the screen, shows the first heading, sets the messages' colour and
// prepares the first group in `save`.
void createManagementFiles(console::Console& con, std::ostream* plainLines, SetupSave& save);
// The screen that says the first group is created.
void announceManagementFilesCreated(console::Console& con, std::ostream* plainLines);
// Clears the screen, shows the second heading and prepares the second group.
void createAccountAndTotalFiles(console::Console& con, std::ostream* plainLines, SetupSave& save);
// Puts every prepared file in place at once; shows nothing. A failure throws
// DataFileFailure with the step "mise en place" (creation 36): before the
// first file is in place nothing changed; after, the next start of either
// program finishes the set-up, and the report says so where the row allows.
void putFilesInPlace(SetupSave& save);
// The final message, on row 12 at column 20 the line "Anciens fichiers
// copiés dans NAME/" when a backup was made, the long pause, and the cleared
// screen.
void announceAllFilesCreated(console::Console& con, std::ostream* plainLines,
                             const SetupSave& save);

// A run on the screen of a terminal: the set-up, and after a failure the
// report line at the cursor (after a break, Ctrl+C, "*Rupture*"), an empty
// row, "Appuyez sur une touche pour retourner au système" and a wait for one
// key (keys typed before are discarded). No file is changed. Returns 0, or
// console::kExitSetupFailed after a failure or a break, or 128 + n after
// signal n (SIGTERM, SIGHUP). A wait for a key on a terminal with no key
// left to give throws console::KeysExhausted.
int runOnScreen(console::Console& con);

// A run without a terminal, on a console over console::OffScreenTerminal
// (pauses cost nothing):
// every text shown goes to `out` as a line, a failure's report line to `err`.
// Returns 0 or console::kExitSetupFailed.
int runWithPlainLines(console::Console& con, std::ostream& out, std::ostream& err);

}  // namespace setup
