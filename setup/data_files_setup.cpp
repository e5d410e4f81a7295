#include "setup/data_files_setup.h"

#include <array>

#include "console/cp437.h"

namespace setup {

namespace {

using console::FileMode;
using console::RecordFile;
using console::RunTimeError;

constexpr std::array<DataFileCreation, 9> kManagementFiles{{
    {"coul.dat", InitialContents::ColourScheme, 1},
    {"banq.dat", InitialContents::Empty, 2},
    {"empr1.dat", InitialContents::Empty, 3},
    {"empr2.dat", InitialContents::Empty, 4},
    {"empr3.dat", InitialContents::Empty, 5},
    {"compte.dat", InitialContents::Empty, 6},
    {"compteur.dat", InitialContents::EntryCounter, 7},
    {"ttg.dat", InitialContents::Empty, 8},
    {"ttgan.dat", InitialContents::Empty, 0},
}};

constexpr std::array<DataFileCreation, 27> kAccountAndTotalFiles{{
    {"cb1.dat", InitialContents::Empty, 9},   {"cb2.dat", InitialContents::Empty, 10},
    {"cb3.dat", InitialContents::Empty, 11},  {"cb4.dat", InitialContents::Empty, 12},
    {"cb5.dat", InitialContents::Empty, 13},  {"cb6.dat", InitialContents::Empty, 14},
    {"cb7.dat", InitialContents::Empty, 15},  {"cb8.dat", InitialContents::Empty, 16},
    {"cb9.dat", InitialContents::Empty, 17},  {"cb10.dat", InitialContents::Empty, 18},
    {"cb11.dat", InitialContents::Empty, 19}, {"cb12.dat", InitialContents::Empty, 20},
    {"tt1.dat", InitialContents::Empty, 21},  {"tt2.dat", InitialContents::Empty, 22},
    {"tt3.dat", InitialContents::Empty, 23},  {"tt4.dat", InitialContents::Empty, 24},
    {"tt5.dat", InitialContents::Empty, 25},  {"tt6.dat", InitialContents::Empty, 26},
    {"tt7.dat", InitialContents::Empty, 27},  {"tt8.dat", InitialContents::Empty, 28},
    {"tt9.dat", InitialContents::Empty, 29},  {"tt10.dat", InitialContents::Empty, 30},
    {"tt11.dat", InitialContents::Empty, 31}, {"tt12.dat", InitialContents::Empty, 32},
    {"ttg.dat", InitialContents::Empty, 33},  {"ttgan.dat", InitialContents::Empty, 34},
    {"empr.dat", InitialContents::Empty, 35},
}};

static_assert(kManagementFiles.size() + kAccountAndTotalFiles.size() == kCreationCount);

constexpr int kFileNumber = 1;
constexpr int kMessageColour = 10;
constexpr std::size_t kReportColumns = 80;

// Writes `text` (UTF-8) at the cursor and ends the line, on the screen and as
// one plain line.
void show(console::Console& con, std::ostream* plainLines, std::string_view text) {
  con.screen.write(console::cp437(text));
  con.screen.newLine();
  if (plainLines != nullptr) *plainLines << text << '\n' << std::flush;
}

void showHeading(console::Console& con, std::ostream* plainLines, std::string_view text) {
  con.screen.clear();
  con.screen.moveTo(10, 20);
  show(con, plainLines, text);
}

void writeContents(RecordFile& file, InitialContents contents) {
  switch (contents) {
    case InitialContents::Empty:
      return;
    case InitialContents::ColourScheme:
      file.writeItem(6);
      file.endLine();
      return;
    case InitialContents::EntryCounter:
      file.writeItem(1);
      file.nextZone();
      file.writeItem(1);
      file.endLine();
      return;
  }
}

void createFile(console::Console& con, const DataFileCreation& creation, int rank) {
  std::string_view step = "création";
  try {
    RecordFile& file = con.files.open(kFileNumber, creation.name, FileMode::Output);
    step = "écriture";
    writeContents(file, creation.contents);
    step = "fermeture";
    file.close();
  } catch (const RunTimeError& error) {
    // The failing file keeps its old contents: its new ones are discarded.
    con.files.abandonAll();
    throw DataFileFailure(error.code, std::string(creation.name), step, rank);
  }
}

void createGroup(console::Console& con, std::ostream* plainLines,
                 std::span<const DataFileCreation> group, int firstRank) {
  int rank = firstRank;
  for (const DataFileCreation& creation : group) {
    createFile(con, creation, rank++);
    if (creation.progressNumber == 0) continue;
    show(con, plainLines, "fichier " + std::to_string(creation.progressNumber));
    con.clock.pause(kShortPauseMs);
  }
}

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
    if (console::cp437(line).size() <= kReportColumns) return line;
  }
  return head + name + ")";
}

}  // namespace

std::span<const DataFileCreation> managementFiles() { return kManagementFiles; }
std::span<const DataFileCreation> accountAndTotalFiles() { return kAccountAndTotalFiles; }

DataFileFailure::DataFileFailure(console::ErrorCode c, std::string name, std::string_view s,
                                 int rank)
    : std::runtime_error(failureText(c, name, s, rank)),
      code(c),
      fileName(std::move(name)),
      step(s),
      creation(rank) {}

std::string failureLine(const DataFileFailure& failure) { return failure.what(); }

void createManagementFiles(console::Console& con, std::ostream* plainLines) {
  showHeading(con, plainLines, "CREATION DES FICHIERS GESTION PERIPHERIQUES");
  con.clock.pause(kShortPauseMs);
  con.screen.setColours(kMessageColour);
  createGroup(con, plainLines, kManagementFiles, 1);
}

void announceManagementFilesCreated(console::Console& con, std::ostream* plainLines) {
  con.screen.clear();
  con.screen.moveTo(1, 1);
  show(con, plainLines, " FICHIERS GESTION CREES ! ");
  con.clock.pause(kShortPauseMs);
}

void createAccountAndTotalFiles(console::Console& con, std::ostream* plainLines) {
  showHeading(con, plainLines, " CREATION DES FICHIERS COMPTES ET TOTAUX");
  createGroup(con, plainLines, kAccountAndTotalFiles,
              static_cast<int>(kManagementFiles.size()) + 1);
}

void announceAllFilesCreated(console::Console& con, std::ostream* plainLines) {
  showHeading(con, plainLines, "TOUS LES FICHIERS SONT CREES ");
  con.clock.pause(kLongPauseMs);
  con.screen.clear();
}

void createDataFiles(console::Console& con, std::ostream* plainLines) {
  createManagementFiles(con, plainLines);
  announceManagementFilesCreated(con, plainLines);
  createAccountAndTotalFiles(con, plainLines);
  announceAllFilesCreated(con, plainLines);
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
  con.keyboard.discardPending();
  try {
    con.keyboard.waitKey();
  } catch (const console::BreakRequested&) {
  }
  con.screen.newLine();
  con.terminal.present();
}

}  // namespace

int runOnScreen(console::Console& con) {
  try {
    try {
      createDataFiles(con);
      con.terminal.present();
      return 0;
    } catch (const DataFileFailure& failure) {
      if (con.screen.column() != 1) con.screen.newLine();
      con.screen.write(console::cp437(failureLine(failure)));
      waitForKeyAfterReport(con);
      return kExitAfterFailure;
    } catch (const console::BreakRequested&) {
      // The files already created keep their new contents; the others are untouched.
      con.files.abandonAll();
      con.screen.write("*Rupture*");
      waitForKeyAfterReport(con);
      return kExitAfterFailure;
    }
  } catch (const console::TerminationRequested& e) {
    con.files.abandonAll();
    return 128 + e.signalNumber;
  }
}

int runWithPlainLines(console::Console& con, std::ostream& out, std::ostream& err) {
  try {
    createDataFiles(con, &out);
    return 0;
  } catch (const DataFileFailure& failure) {
    err << failureLine(failure) << '\n' << std::flush;
    return kExitAfterFailure;
  }
}

}  // namespace setup
