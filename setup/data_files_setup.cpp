/*
 * Creates the program's data files as one unit: old files are backed up, two tables of new ones
 * are written in order, and only the final commit puts them all in place. A SetupSave carries the
 * unit and the backup through these steps, and its destructor removes the backup if the unit was
 * never decided. Errors met while backing up, writing or committing become a DataFileFailure,
 * whose text is fitted to one screen row. Two entry points run the same sequence, one for the
 * screen with a wait for a key after a failure, the other with plain lines as well.
 */
#include "setup/data_files_setup.h"

#include <algorithm>
#include <array>
#include <vector>

#include "console/storage/data_folder_backup.h"
#include "console/storage/number_line.h"
#include "console/text/cp437.h"
#include "console/text/exit_status.h"
#include "datafiles/data_file_names.h"

namespace setup {

namespace {

namespace files = datafiles;
using console::FileMode;
using console::RecordFile;
using console::RunTimeError;

// The order is the order of creation, and a file's place in it gives the rank told in error
// reports. The last field is the number shown as "fichier N" once the file is written; 0 shows
// nothing.
constexpr std::array<DataFileCreation, 9> kManagementFiles{{
    {files::kColourScheme, InitialContents::ColourScheme, 1},
    {files::kLetterhead, InitialContents::Empty, 2},
    {files::kLoanClient, InitialContents::Empty, 3},
    {files::kLoanTerms, InitialContents::Empty, 4},
    {files::kLoanDuration, InitialContents::Empty, 5},
    {files::kAccountNames, InitialContents::Empty, 6},
    {files::kEntryCounter, InitialContents::EntryCounter, 7},
    {files::kClosedMonths, InitialContents::Empty, 8},
    {files::kYearTotals, InitialContents::Empty, 0},
}};

// Progress numbers go on from the 8 of the first table, while ranks go on from its 9 entries:
// kMonthFiles[4] is creation 14 but shows "fichier 13". kClosedMonths and kYearTotals stand in
// both tables, so code that needs each name once must remove the repeats.
constexpr std::array<DataFileCreation, 28> kAccountAndTotalFiles{{
    {files::kMonthFiles[0], InitialContents::Empty, 9},
    {files::kMonthFiles[1], InitialContents::Empty, 10},
    {files::kMonthFiles[2], InitialContents::Empty, 11},
    {files::kMonthFiles[3], InitialContents::Empty, 12},
    {files::kMonthFiles[4], InitialContents::Empty, 13},
    {files::kMonthFiles[5], InitialContents::Empty, 14},
    {files::kMonthFiles[6], InitialContents::Empty, 15},
    {files::kMonthFiles[7], InitialContents::Empty, 16},
    {files::kMonthFiles[8], InitialContents::Empty, 17},
    {files::kMonthFiles[9], InitialContents::Empty, 18},
    {files::kMonthFiles[10], InitialContents::Empty, 19},
    {files::kMonthFiles[11], InitialContents::Empty, 20},
    {files::kMonthTotalsFiles[0], InitialContents::Empty, 21},
    {files::kMonthTotalsFiles[1], InitialContents::Empty, 22},
    {files::kMonthTotalsFiles[2], InitialContents::Empty, 23},
    {files::kMonthTotalsFiles[3], InitialContents::Empty, 24},
    {files::kMonthTotalsFiles[4], InitialContents::Empty, 25},
    {files::kMonthTotalsFiles[5], InitialContents::Empty, 26},
    {files::kMonthTotalsFiles[6], InitialContents::Empty, 27},
    {files::kMonthTotalsFiles[7], InitialContents::Empty, 28},
    {files::kMonthTotalsFiles[8], InitialContents::Empty, 29},
    {files::kMonthTotalsFiles[9], InitialContents::Empty, 30},
    {files::kMonthTotalsFiles[10], InitialContents::Empty, 31},
    {files::kMonthTotalsFiles[11], InitialContents::Empty, 32},
    {files::kClosedMonths, InitialContents::Empty, 33},
    {files::kYearTotals, InitialContents::Empty, 34},
    {files::kUnusedLoanFile, InitialContents::Empty, 35},
    {files::kReconciledEntries, InitialContents::Empty, 0},
}};

// Reports say "rank sur kCreationCount", so a file added to a table must be counted there too: 9 +
// 28 = 37.
static_assert(kManagementFiles.size() + kAccountAndTotalFiles.size() == kCreationCount);

// One number serves every file, since each is closed before the next is opened.
constexpr int kFileNumber = 1;
constexpr int kMessageColour = 10;
// Compared with the length in code page 437, where a character is one byte, not with the UTF-8
// length.
constexpr std::size_t kReportColumns = 80;

// Writes `text` (UTF-8) at the cursor and ends the line, on the screen and as
// one plain line.
void show(console::Console& con, std::ostream* plainLines, std::string_view text) {
  con.screen.write(console::cp437(text));
  con.screen.newLine();
  // Flushed at each line so that a reader of the stream follows the progress as it happens; a null
  // stream means the screen alone.
  if (plainLines != nullptr) *plainLines << text << '\n' << std::flush;
}

void showHeading(console::Console& con, std::ostream* plainLines, std::string_view text) {
  con.screen.clear();
  con.screen.moveTo(10, 20);
  show(con, plainLines, text);
}

// An Empty file needs no write: opening it for output has already made it.
void writeContents(RecordFile& file, InitialContents contents) {
  switch (contents) {
    case InitialContents::Empty:
      return;
    case InitialContents::ColourScheme:
      file.writeItem(6);
      file.endLine();
      return;
    case InitialContents::EntryCounter:
      console::writeNumberLine(file, std::array{1.0, 1.0});
      return;
  }
}

void createFile(console::Console& con, const DataFileCreation& creation, int rank,
                SetupSave& save) {
  // Moved on just before each call, so that the handler knows which one failed: an error thrown by
  // writeContents is reported as "écriture".
  std::string_view step = "création";
  try {
    RecordFile& file = con.files.open(kFileNumber, creation.name, FileMode::Output);
    step = "écriture";
    writeContents(file, creation.contents);
    step = "fermeture";
    // The unit takes the finished file but does not give it its final name yet; that waits for
    // putFilesInPlace.
    save.unit.closeInto(file);
  } catch (const RunTimeError& error) {
    // Nothing is in place yet: every file keeps its old contents.
    save.unit.abandon();
    con.files.abandonAll();
    // Only RunTimeError is turned into a failure with a place. A break or a termination request
    // passes through to the caller.
    throw DataFileFailure(error.code, std::string(creation.name), step, rank);
  }
}

void createGroup(console::Console& con, std::ostream* plainLines,
                 std::span<const DataFileCreation> group, int firstRank, SetupSave& save) {
  int rank = firstRank;
  for (const DataFileCreation& creation : group) {
    // The rank advances for every file, including those without a progress number, so it stays the
    // position in the whole sequence.
    createFile(con, creation, rank++, save);
    if (creation.progressNumber == 0) continue;
    show(con, plainLines, "fichier " + std::to_string(creation.progressNumber));
    con.clock.pause(kShortPauseMs);
  }
}

// The names of the data files, each once, in the order of their first creation.
std::vector<std::string> dataFileNames() {
  // Repeats are dropped so that the backup is not asked for the same file twice. A linear search
  // is enough for 37 entries.
  std::vector<std::string> names;
  for (std::span<const DataFileCreation> group : {managementFiles(), accountAndTotalFiles()})
    for (const DataFileCreation& creation : group)
      if (std::find(names.begin(), names.end(), creation.name) == names.end())
        names.emplace_back(creation.name);
  return names;
}

// The rank of the first creation of `name` in the sequence.
int firstCreationOf(const std::string& name) {
  // A file created twice gets its earlier rank: kClosedMonths gives 8, not 34. A name found in
  // neither table gives 1, so the report still has a valid rank.
  int rank = 1;
  for (std::span<const DataFileCreation> group : {managementFiles(), accountAndTotalFiles()})
    for (const DataFileCreation& creation : group) {
      if (creation.name == name) return rank;
      ++rank;
    }
  return 1;
}

// French feminine ordinals, agreeing with "création": 1 gives "1re", 14 gives "14e".
std::string ordinal(int rank) { return std::to_string(rank) + (rank == 1 ? "re" : "e"); }

// The report must stay on one screen row: the most detailed place that fits
// in 80 columns, from "(création de cb5.dat, 14e sur 36)" down to the step and
// the file, then the file alone (the longest message leaves room for that).
std::string failureText(console::ErrorCode code, const std::string& name, std::string_view step,
                        int rank) {
  const std::string head = "Erreur " + std::to_string(console::errorNumber(code)) + " : " +
                           std::string(console::errorMessage(code)) + " (";
  const std::string where = std::string(step) + " de " + name;
  for (const std::string& place :
       {where + ", " + ordinal(rank) + " sur " + std::to_string(kCreationCount), where}) {
    std::string line = head + place + ")";
    // Measured after conversion because an accented letter takes two bytes in UTF-8 but one cell
    // on the screen: "création" is 9 bytes and 8 columns. A line of exactly 80 still fits.
    if (console::cp437(line).size() <= kReportColumns) return line;
  }
  return head + name + ")";
}

}  // namespace

std::span<const DataFileCreation> managementFiles() { return kManagementFiles; }
std::span<const DataFileCreation> accountAndTotalFiles() { return kAccountAndTotalFiles; }

// The base class is initialised first, so failureText reads the name before it is moved into
// fileName.
DataFileFailure::DataFileFailure(console::ErrorCode c, std::string name, std::string_view s,
                                 int rank)
    : std::runtime_error(failureText(c, name, s, rank)),
      code(c),
      fileName(std::move(name)),
      step(s),
      creation(rank) {}

std::string failureLine(const DataFileFailure& failure) { return failure.what(); }

// Runs on every way out of createDataFiles, exceptions included. Once the unit is decided the
// backup belongs with the new files and must stay.
SetupSave::~SetupSave() {
  if (backup && !unit.decided())
    console::removeBackup(con.files.directory(), backup->working.filename().string());
}

void backUpOldFiles(SetupSave& save, std::time_t when) {
  std::vector<std::string> names = dataFileNames();
  try {
    const std::filesystem::path& folder = save.con.files.directory();
    // Stored in `save` before it is added to the unit, so that the destructor can remove the
    // folder if adding it throws. It may be empty, and then the unit gets no backup.
    save.backup = console::prepareBackup(folder, names, when);
    // The backup is renamed into place first of all, and only with the new
    // files: a set-up interrupted before its unit is decided leaves none.
    if (save.backup)
      save.unit.addPrepared(save.backup->working, folder / save.backup->name, save.backup->name);
  } catch (const RunTimeError& error) {
    throw DataFileFailure(error.code, error.place, "sauvegarde", firstCreationOf(error.place));
  }
}

void createManagementFiles(console::Console& con, std::ostream* plainLines, SetupSave& save) {
  showHeading(con, plainLines, "CREATION DES FICHIERS GESTION PERIPHERIQUES");
  con.clock.pause(kShortPauseMs);
  // Set after the heading, so it applies to the progress lines and to what is written later, as
  // nothing here sets it back.
  con.screen.setColours(kMessageColour);
  createGroup(con, plainLines, kManagementFiles, 1, save);
}

// Comes before the commit: the files are written at this point, but the old ones are still in
// place.
void announceManagementFilesCreated(console::Console& con, std::ostream* plainLines) {
  con.screen.clear();
  con.screen.moveTo(1, 1);
  show(con, plainLines, " FICHIERS GESTION CREES ! ");
  con.clock.pause(kShortPauseMs);
}

// The first rank is 9 + 1 = 10, following the last management file.
void createAccountAndTotalFiles(console::Console& con, std::ostream* plainLines, SetupSave& save) {
  showHeading(con, plainLines, " CREATION DES FICHIERS COMPTES ET TOTAUX");
  createGroup(con, plainLines, kAccountAndTotalFiles, static_cast<int>(kManagementFiles.size()) + 1,
              save);
}

void putFilesInPlace(SetupSave& save) {
  try {
    save.unit.commit();
  } catch (const RunTimeError& error) {
    // The place may say that the next start finishes the set-up; when the
    // row cannot hold that, the file's name alone is kept.
    DataFileFailure failure(error.code, error.place, "mise en place", kCreationCount);
    // failureText does not measure its shortest form, so a long place can still overflow the row
    // and is checked here.
    if (console::cp437(failureLine(failure)).size() > kReportColumns) {
      // Keeps what stands before the first comma. Without a comma, find gives npos and substr
      // keeps the whole place.
      std::string name = error.place.substr(0, error.place.find(','));
      throw DataFileFailure(error.code, name, "mise en place", kCreationCount);
    }
    throw failure;
  }
}

void announceAllFilesCreated(console::Console& con, std::ostream* plainLines,
                             const SetupSave& save) {
  showHeading(con, plainLines, "TOUS LES FICHIERS SONT CREES ");
  // Told only after the commit, when the backup folder has its final name.
  if (save.backup) {
    con.screen.moveTo(12, 20);
    show(con, plainLines, "Anciens fichiers copiés dans " + save.backup->name + "/");
  }
  con.clock.pause(kLongPauseMs);
  con.screen.clear();
}

// The order matters: the backup enters the unit before any new file, and nothing takes its final
// name before putFilesInPlace. `save` is local, so an exception from any step also settles the
// backup.
void createDataFiles(console::Console& con, std::ostream* plainLines) {
  SetupSave save(con);
  backUpOldFiles(save, std::time(nullptr));
  createManagementFiles(con, plainLines, save);
  announceManagementFilesCreated(con, plainLines);
  createAccountAndTotalFiles(con, plainLines, save);
  putFilesInPlace(save);
  announceAllFilesCreated(con, plainLines, save);
}

namespace {

// The end of a run that stopped early: the report stays on the screen until
// the user has seen it, since restoring the terminal takes the screen away.
void waitForKeyAfterReport(console::Console& con) {
  con.screen.newLine();
  con.screen.newLine();
  con.screen.write(console::cp437("Appuyez sur une touche pour retourner au système"));
  // Keys typed while the files were being created must not end the report unseen.
  con.clock.pause(kShortPauseMs);
  // Done after the pause, so that keys typed during it are dropped as well.
  con.keyboard.discardPending();
  try {
    // A break counts as the awaited key. A termination request is not caught here and reaches the
    // outer handler of runOnScreen.
    con.keyboard.waitKey();
  } catch (const console::BreakRequested&) {
  }
  con.screen.newLine();
  con.terminal.present();
}

}  // namespace

// The two try blocks are needed because the inner handlers wait for a key, and a termination
// request can arrive during that wait: handlers of the same try would not catch it, the outer one
// does. Returns 0, kExitSetupFailed, or the status that stands for the signal.
int runOnScreen(console::Console& con) {
  try {
    try {
      createDataFiles(con);
      con.terminal.present();
      return 0;
    } catch (const DataFileFailure& failure) {
      // Starts the report on a fresh row, since its text may take all 80 columns.
      if (con.screen.column() != 1) con.screen.newLine();
      con.screen.write(console::cp437(failureLine(failure)));
      waitForKeyAfterReport(con);
      return console::kExitSetupFailed;
    } catch (const console::BreakRequested&) {
      // Nothing was put in place: every file keeps its old contents.
      con.files.abandonAll();
      con.screen.write("*Rupture*");
      waitForKeyAfterReport(con);
      return console::kExitSetupFailed;
    }
  } catch (const console::TerminationRequested& e) {
    con.files.abandonAll();
    return console::exitStatusForSignal(e.signalNumber);
  }
}

// Progress goes to `out` and the failure report to `err`, both in UTF-8, with no wait for a key.
// Only DataFileFailure is handled: break and termination requests go on to the caller.
int runWithPlainLines(console::Console& con, std::ostream& out, std::ostream& err) {
  try {
    createDataFiles(con, &out);
    return 0;
  } catch (const DataFileFailure& failure) {
    err << failureLine(failure) << '\n' << std::flush;
    return console::kExitSetupFailed;
  }
}

}  // namespace setup
