/*
 * Checks the set-up that writes the fresh data files of a folder, from its single stages up to the
 * built program. A set-up runs through one SetupSave in a fixed order: old files may be backed up,
 * two groups of files are created, putFilesInPlace makes them visible, and a last announcement
 * closes the run. Most tests run these stages on a scripted terminal in a temporary folder, then
 * compare the folder's files with expectedFiles() and the screen or the plain lines with the
 * expected texts. Failures are provoked by write-protected files, a full disk, injected system
 * call errors, a kill or a folder mode, and must leave the old files as they were.
 */
#include "setup/data_files_setup.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <fstream>
#include <map>
#include <optional>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "console/storage/save_unit.h"
#include "console/text/cp437.h"
#include "datafiles/data_file_names.h"
#include "tests/support/file_fault_seam.h"
#include "tests/support/scripted_terminal.h"
#include "tests/support/test_support.h"

namespace setup {
namespace {

namespace fs = std::filesystem;
using testing_support::coloursOf;
using testing_support::dump;
using testing_support::TempDir;

const std::string kColourLine = " 6 \r\n";
// " 1 " fills columns 0-2, the zone blanks reach column 14, then " 1 ".
const std::string kCounterLine = " 1 " + std::string(11, ' ') + " 1 \r\n";

// The 35 files a set-up leaves, with their bytes.
std::map<std::string, std::string> expectedFiles() {
  // Eleven fixed names here and twelve months of two files below give 11 + 24 = 35. The set-up
  // reports 37 creations, so the number of creations and the number of files must not be confused.
  std::map<std::string, std::string> files{
      {"coul.dat", kColourLine},
      {"banq.dat", ""},
      {"empr1.dat", ""},
      {"empr2.dat", ""},
      {"empr3.dat", ""},
      {"compte.dat", ""},
      {"compteur.dat", kCounterLine},
      {"ttg.dat", ""},
      {"ttgan.dat", ""},
      {"empr.dat", ""},
      {"pointage.dat", ""},
  };
  for (int month = 1; month <= 12; ++month) {
    files["cb" + std::to_string(month) + ".dat"] = "";
    files["tt" + std::to_string(month) + ".dat"] = "";
  }
  return files;
}

// Every file of `directory` (hidden ones too) with its bytes; folders apart.
std::map<std::string, std::string> filesIn(const fs::path& directory) {
  // The map sorts by name, so the unspecified order of directory_iterator does not affect
  // comparisons.
  std::map<std::string, std::string> files;
  for (const auto& entry : fs::directory_iterator(directory)) {
    // Backup folders are left out here, so a run that made one can still equal expectedFiles().
    if (entry.is_directory()) continue;
    // Binary mode and whole-buffer reading keep the "\r\n" endings exactly as they stand on disk.
    std::ifstream in(entry.path(), std::ios::binary);
    std::ostringstream bytes;
    // For an empty file this inserts nothing and sets the stream's failbit, but str() still gives
    // the empty string that is wanted.
    bytes << in.rdbuf();
    files[entry.path().filename().string()] = bytes.str();
  }
  return files;
}

// The folders of `directory`: the backups a set-up made.
std::vector<std::string> foldersIn(const fs::path& directory) {
  // The order of the names is that of the directory, so callers compare with an empty list or look
  // at a single folder.
  std::vector<std::string> folders;
  for (const auto& entry : fs::directory_iterator(directory))
    if (entry.is_directory()) folders.push_back(entry.path().filename().string());
  return folders;
}

// The lines a whole set-up shows, in order.
std::vector<std::string> expectedLines() {
  std::vector<std::string> lines{"CREATION DES FICHIERS GESTION PERIPHERIQUES"};
  // The first group creates nine files but shows eight messages, and the second creates 28 files
  // and shows 27, so the numbering ends at 35 and not at 37.
  for (int n = 1; n <= 8; ++n) lines.push_back("fichier " + std::to_string(n));
  lines.push_back(" FICHIERS GESTION CREES ! ");
  lines.push_back(" CREATION DES FICHIERS COMPTES ET TOTAUX");
  for (int n = 9; n <= 35; ++n) lines.push_back("fichier " + std::to_string(n));
  lines.push_back("TOUS LES FICHIERS SONT CREES ");
  return lines;
}

std::vector<std::string> linesOf(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  // getline gives the same lines whether or not the text ends with a newline; a test that cares
  // about the final newline must check it apart.
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

std::string trimmedRow(const console::Screen& screen, int row) {
  std::string text = screen.rowText(row);
  // On a blank row find_last_not_of returns npos, and npos + 1 wraps to 0, so the result is the
  // empty string.
  return text.substr(0, text.find_last_not_of(' ') + 1);
}

void expectBlankRows(const console::Screen& screen, int first, int last) {
  for (int row = first; row <= last; ++row)
    EXPECT_EQ(trimmedRow(screen, row), "") << "row " << row << "\n" << dump(screen);
}

void writeProtect(const TempDir& dir, const std::string& name, std::string_view oldBytes) {
  // The bytes go in before the mode changes, since an ordinary user could no longer write to the
  // file once it is 0444. A failed assertion here ends this helper, not the test that called it.
  dir.write(name, oldBytes);
  ASSERT_EQ(::chmod((dir.path() / name).c_str(), 0444), 0);
}

TEST(DataFilesSetup, LeavesTheThirtyFiveFilesWithTheirInitialBytes) {
  TempDir dir;
  testing_support::ScriptedTerminal terminal;
  console::Console con(terminal, dir.path());
  createDataFiles(con);
  EXPECT_EQ(filesIn(dir.path()), expectedFiles());
}

// The set-up creates the files of the one list of data files, no more and
// no fewer: what the programs trust at start is what the set-up makes.
TEST(DataFilesSetup, CreatesEachFileOfTheListOfDataFiles) {
  TempDir dir;
  testing_support::ScriptedTerminal terminal;
  console::Console con(terminal, dir.path());
  createDataFiles(con);
  std::set<std::string> listed(datafiles::kAllDataFiles.begin(), datafiles::kAllDataFiles.end());
  // The set drops repeated names, so equal sizes prove that the list holds none.
  EXPECT_EQ(listed.size(), datafiles::kAllDataFiles.size()) << "a name listed twice";
  std::set<std::string> created;
  for (const auto& [name, bytes] : filesIn(dir.path())) created.insert(name);
  EXPECT_EQ(created, listed);
  for (const std::string& name : listed) EXPECT_TRUE(datafiles::isDataFileName(name)) << name;
  EXPECT_FALSE(datafiles::isDataFileName(".sauvegarde-en-cours"));
  // One past the last month: the names run from cb1.dat to cb12.dat.
  EXPECT_FALSE(datafiles::isDataFileName("cb13.dat"));
}

// The old contents differ in kind and length from the fresh ones, so a file that was appended to
// or overwritten in part would show. Each run has its own scope, so the first console is gone
// before the second opens the same folder.
TEST(DataFilesSetup, ASecondRunReplacesEveryDataFileAndGivesTheSameBytes) {
  TempDir dir;
  dir.write("coul.dat", " 3 \r\n");
  dir.write("banq.dat", "DUPONT SARL\r\n12 rue des Lilas\r\n");
  dir.write("compteur.dat", " 57 " + std::string(10, ' ') + " 4 \r\n");
  dir.write("cb3.dat", "\"57\",\"03/03\",\"loyer\",\"x\",\"y\",-450\r\n");
  dir.write("ttg.dat", " 1  2  3 \r\n");
  {
    testing_support::ScriptedTerminal terminal;
    console::Console con(terminal, dir.path());
    createDataFiles(con);
  }
  std::map<std::string, std::string> first = filesIn(dir.path());
  EXPECT_EQ(first, expectedFiles());
  {
    testing_support::ScriptedTerminal terminal;
    console::Console con(terminal, dir.path());
    createDataFiles(con);
  }
  EXPECT_EQ(filesIn(dir.path()), first);
}

TEST(DataFilesSetup, ShowsEachStageOnTheScreenAndPacesItWithTheShortPause) {
  TempDir dir;
  testing_support::ScriptedTerminal terminal;
  console::Console con(terminal, dir.path());
  // A reference, so the checks after each stage read the screen as that stage left it.
  const console::Screen& screen = con.screen;
  // One SetupSave goes through all the stages: the created files wait in it until putFilesInPlace,
  // which is why the folder is checked for their absence twice below.
  SetupSave save(con);

  createManagementFiles(con, nullptr, save);
  EXPECT_EQ(trimmedRow(screen, 10),
            std::string(19, ' ') + "CREATION DES FICHIERS GESTION PERIPHERIQUES");
  // The heading is 43 characters long and starts in column 20, after the 19 blanks checked above.
  EXPECT_EQ(coloursOf(screen, 10, 20, 43), "7/0");
  for (int n = 1; n <= 8; ++n) {
    // Message n stands on row 10 + n, so the eight messages fill rows 11 to 18 and the cursor
    // waits at the start of row 19.
    EXPECT_EQ(trimmedRow(screen, 10 + n), "fichier " + std::to_string(n)) << dump(screen);
    EXPECT_EQ(coloursOf(screen, 10 + n, 1, 9), "10/0");
  }
  expectBlankRows(screen, 1, 9);
  expectBlankRows(screen, 19, 25);
  EXPECT_EQ(screen.row(), 19);
  EXPECT_EQ(screen.column(), 1);
  // The heading and eight messages; the ninth file has no message and no pause.
  EXPECT_DOUBLE_EQ(con.clock.nowMs(), 9 * kShortPauseMs);
  for (const auto& [name, bytes] : expectedFiles())
    EXPECT_FALSE(dir.exists(name)) << name << ": nothing is in place before the last stage";

  announceManagementFilesCreated(con, nullptr);
  EXPECT_EQ(trimmedRow(screen, 1), " FICHIERS GESTION CREES !");
  EXPECT_EQ(coloursOf(screen, 1, 1, 80), "10/0");
  expectBlankRows(screen, 2, 25);
  // Announcing the first group clears its messages, leaves one line on row 1 and takes one more
  // pause: 9 + 1 = 10.
  EXPECT_DOUBLE_EQ(con.clock.nowMs(), 10 * kShortPauseMs);

  createAccountAndTotalFiles(con, nullptr, save);
  // 27 messages from row 11 on: the 14th reaches row 24, and the line breaks
  // after it and after the 13 others scroll the window (rows 1 to 24) 14 times,
  // which takes the heading away and leaves row 24 empty.
  for (int row = 1; row <= 23; ++row)
    EXPECT_EQ(trimmedRow(screen, row), "fichier " + std::to_string(row + 12)) << dump(screen);
  expectBlankRows(screen, 24, 25);
  EXPECT_EQ(coloursOf(screen, 24, 1, 80), "10/0");
  EXPECT_EQ(screen.row(), 24);
  // This stage adds 27 pauses for its heading and 27 messages, so 10 + 27 = 37 short pauses have
  // passed.
  EXPECT_DOUBLE_EQ(con.clock.nowMs(), 37 * kShortPauseMs);
  EXPECT_FALSE(dir.exists("coul.dat"));

  // The announcement of success comes after this call, so the final message cannot be shown while
  // the old files are still in place.
  putFilesInPlace(save);
  EXPECT_EQ(filesIn(dir.path()), expectedFiles());
  announceAllFilesCreated(con, nullptr, save);
  // The final message is already gone: the screen is cleared after the long pause, which is why
  // another test reads the bytes sent to the display.
  expectBlankRows(screen, 1, 25);
  EXPECT_DOUBLE_EQ(con.clock.nowMs(), 37 * kShortPauseMs + kLongPauseMs);
  EXPECT_EQ(filesIn(dir.path()), expectedFiles());
}

TEST(DataFilesSetup, TheScrollingStartsWhenTheMessagesReachTheLastRowOfTheWindow) {
  TempDir dir;
  // The 14th message of the second group is the last one that needs no scroll:
  // make the 15th creation of that group fail and look at the screen it left.
  writeProtect(dir, "tt3.dat", "");
  testing_support::ScriptedTerminal terminal;
  console::Console con(terminal, dir.path());
  SetupSave save(con);
  // The first two stages must succeed for the screen to be in the state the second group starts
  // from; tt3.dat belongs to that group.
  createManagementFiles(con, nullptr, save);
  announceManagementFilesCreated(con, nullptr);
  // The group starts with cb1.dat as creation 10, so tt1.dat is 22 and tt3.dat is 24, the 15th of
  // the group. Fourteen messages, "fichier 9" to "fichier 22", are out by then.
  EXPECT_THROW(createAccountAndTotalFiles(con, nullptr, save), DataFileFailure);
  const console::Screen& screen = con.screen;
  // The line break after the 14th message has scrolled the window once: the heading went from row
  // 10 to row 9 and "fichier 22" from row 24 to row 23.
  EXPECT_EQ(trimmedRow(screen, 9),
            std::string(19, ' ') + " CREATION DES FICHIERS COMPTES ET TOTAUX")
      << dump(screen);
  EXPECT_EQ(coloursOf(screen, 9, 20, 40), "10/0");
  EXPECT_EQ(trimmedRow(screen, 10), "fichier 9");
  EXPECT_EQ(trimmedRow(screen, 23), "fichier 22");
  expectBlankRows(screen, 24, 25);
}

TEST(DataFilesSetup, TheFinalMessageIsShownBeforeTheLongPause) {
  TempDir dir;
  // The display's bytes go to a folder of their own, so the data folder holds nothing but what the
  // set-up puts there.
  TempDir scratch;
  fs::path shown = scratch.path() / "display.bin";
  int fd = ::open(shown.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
  ASSERT_GE(fd, 0);
  {
    // The inner scope destroys the console and the terminal before the descriptor they write to is
    // closed.
    testing_support::ScriptedTerminal terminal;
    terminal.attachDisplay(fd, "xterm");
    console::Console con(terminal, dir.path());
    SetupSave save(con);
    createManagementFiles(con, nullptr, save);
    announceManagementFilesCreated(con, nullptr);
    createAccountAndTotalFiles(con, nullptr, save);
    putFilesInPlace(save);
    // The clock is read just before the last stage, so the difference is that stage's pause alone
    // and not the 37 short ones before it.
    double before = con.clock.nowMs();
    announceAllFilesCreated(con, nullptr, save);
    EXPECT_DOUBLE_EQ(con.clock.nowMs() - before, kLongPauseMs);
  }
  ::close(fd);
  // Every pause shows the screen first, so what the terminal received holds
  // the final message although the screen is cleared after the pause.
  std::string bytes = scratch.read("display.bin");
  EXPECT_NE(bytes.find("TOUS LES FICHIERS SONT CREES"), std::string::npos);
  EXPECT_NE(bytes.find("fichier 35"), std::string::npos);
}

TEST(DataFilesSetup, PlainLinesGiveEveryTextShownInOrder) {
  TempDir dir;
  testing_support::ScriptedTerminal terminal;
  console::Console con(terminal, dir.path());
  std::ostringstream out;
  std::ostringstream err;
  // With no failure the status is 0 and the error stream stays empty, so a calling script can rely
  // on either.
  EXPECT_EQ(runWithPlainLines(con, out, err), 0);
  EXPECT_EQ(linesOf(out.str()), expectedLines());
  EXPECT_EQ(err.str(), "");
  EXPECT_EQ(filesIn(dir.path()), expectedFiles());
}

struct FailureCase {
  std::string protectedFile;
  // Rank among the 37 creations, counted from 1, as the report prints it.
  int creation;
  std::string lastMessage;  // the last progress line before the failure
};

// Each case runs as a test of its own with a fresh folder, so one failing case does not hide the
// others.
class FailingSetup : public ::testing::TestWithParam<FailureCase> {};

// Old data in files before and after the failing one; the failing file is
// write-protected with old contents of its own.
TEST_P(FailingSetup, StopsAtTheFileThatCannotBeCreatedAndChangesNoFile) {
  const FailureCase& c = GetParam();
  TempDir dir;
  std::map<std::string, std::string> old{{"coul.dat", " 2 \r\n"},
                                         {"compteur.dat", " 9 " + std::string(11, ' ') + " 3 \r\n"},
                                         {"cb5.dat", "\"1\",\"a\"\r\n"},
                                         {"tt12.dat", " 10  20 \r\n"},
                                         {"empr.dat", "x\r\n"}};
  for (const auto& [name, bytes] : old)
    if (name != c.protectedFile) dir.write(name, bytes);
  writeProtect(dir, c.protectedFile, "ancien\r\n");

  testing_support::ScriptedTerminal terminal;
  console::Console con(terminal, dir.path());
  std::ostringstream out;
  std::ostringstream err;
  EXPECT_EQ(runWithPlainLines(con, out, err), console::kExitSetupFailed);
  // The report writes the first rank as "1re" and the others as "2e", "9e" and so on.
  EXPECT_EQ(err.str(), "Erreur 70 : Accès refusé (création de " + c.protectedFile + ", " +
                           std::to_string(c.creation) + (c.creation == 1 ? "re" : "e") +
                           " sur 37)\n");
  std::vector<std::string> lines = linesOf(out.str());
  // back() on an empty vector is undefined, so the test must stop here if no line came out.
  ASSERT_FALSE(lines.empty());
  EXPECT_EQ(lines.back(), c.lastMessage);

  // The set-up is one save: every file is as it was, no backup stays (it
  // would only repeat the untouched files), no temporary file either.
  std::map<std::string, std::string> expected = old;
  // The index replaces the old entry or adds a new one, so the map describes the folder in both
  // kinds of case.
  expected[c.protectedFile] = "ancien\r\n";
  EXPECT_EQ(filesIn(dir.path()), expected);
  EXPECT_EQ(foldersIn(dir.path()), std::vector<std::string>{});
  struct stat status {};
  ASSERT_EQ(::stat((dir.path() / c.protectedFile).c_str(), &status), 0);
  // The mode is checked as well as the bytes: a file that was replaced or made writable and then
  // restored would not pass unnoticed.
  EXPECT_EQ(status.st_mode & 0777, 0444u);
}

// The last message trails the rank by one in the first group and by two in the second, because
// creation 9 shows none. For tt7.dat, creation 28, the last success is creation 27, which printed
// "fichier 26". The first file of each group fails right after its heading.
INSTANTIATE_TEST_SUITE_P(
    Cases, FailingSetup,
    ::testing::Values(FailureCase{"coul.dat", 1, "CREATION DES FICHIERS GESTION PERIPHERIQUES"},
                      FailureCase{"banq.dat", 2, "fichier 1"},
                      FailureCase{"ttgan.dat", 9, "fichier 8"},
                      FailureCase{"cb1.dat", 10, " CREATION DES FICHIERS COMPTES ET TOTAUX"},
                      FailureCase{"tt7.dat", 28, "fichier 26"},
                      FailureCase{"empr.dat", 36, "fichier 34"}),
    [](const ::testing::TestParamInfo<FailureCase>& testCase) {
      std::string name = testCase.param.protectedFile;
      // GoogleTest accepts letters, digits and underscores in a case name, so the name is cut at
      // the dot: "tt7.dat" becomes "tt7". Two cases for the same file would clash.
      return name.substr(0, name.find('.'));
    });

TEST(DataFilesSetup, AFailureOnTheScreenShowsTheReportLineAndWaitsForAKey) {
  TempDir dir;
  writeProtect(dir, "banq.dat", "");
  testing_support::ScriptedTerminal terminal;
  console::Console con(terminal, dir.path());
  terminal.typeAhead("x");  // typed during the set-up: must not end the report
  terminal.type("\r");
  EXPECT_EQ(runOnScreen(con), console::kExitSetupFailed);
  const console::Screen& screen = con.screen;
  // The report goes on the row after the last message, and the prompt two rows below it, with a
  // blank row between.
  EXPECT_EQ(trimmedRow(screen, 11), "fichier 1") << dump(screen);
  EXPECT_EQ(trimmedRow(screen, 12), "Erreur 70 : Accès refusé (création de banq.dat, 2e sur 37)");
  expectBlankRows(screen, 13, 13);
  EXPECT_EQ(trimmedRow(screen, 14), "Appuyez sur une touche pour retourner au système");
  EXPECT_EQ(terminal.scriptedKeysLeft(), 0u);
  // coul.dat had been created before the failure, yet it is absent: files that were ready are
  // dropped with the rest.
  EXPECT_EQ(filesIn(dir.path()), (std::map<std::string, std::string>{{"banq.dat", ""}}));
}

TEST(DataFilesSetup, ASuccessfulRunOnTheScreenEndsOnAClearedScreenWithoutWaiting) {
  TempDir dir;
  testing_support::ScriptedTerminal terminal;
  console::Console con(terminal, dir.path());
  EXPECT_EQ(runOnScreen(con), 0);  // no key typed: a wait would throw KeysExhausted
  expectBlankRows(con.screen, 1, 25);
  // The same total as the staged test reaches by hand, which shows that the screen run adds no
  // pause of its own.
  EXPECT_DOUBLE_EQ(con.clock.nowMs(), 37 * kShortPauseMs + kLongPauseMs);
  EXPECT_EQ(filesIn(dir.path()), expectedFiles());
}

TEST(DataFilesSetup, AFullDiskStopsTheSetUpWithItsOwnNumber) {
  if (::geteuid() != 0) GTEST_SKIP() << "mounting a small file system needs root";
  TempDir dir;
  fs::path place = dir.path() / "small";
  fs::create_directory(place);
  // A file system of 64 KiB fills up at once and leaves the machine's own disks alone. Where
  // mounting is not permitted even to root, as in some containers, the test is skipped.
  if (::mount("tmpfs", place.c_str(), "tmpfs", 0, "size=64k") != 0)
    GTEST_SKIP() << "no small file system: " << std::strerror(errno);
  {
    std::ofstream filler(place / "filler", std::ios::binary);
    std::string block(4096, 'x');
    // The flush hands each block to the system at once; without it the stream could hold bytes
    // back and the loop would notice the full disk late.
    while (filler.write(block.data(), static_cast<std::streamsize>(block.size())) &&
           filler.flush()) {
    }
  }
  testing_support::ScriptedTerminal terminal;
  // coul.dat comes first and is not empty, so it is the file that meets the full disk.
  console::Console con(terminal, place);
  std::ostringstream out;
  std::ostringstream err;
  int status = runWithPlainLines(con, out, err);
  // The files must be listed before the unmount below, after which the folder shows the empty
  // directory that was underneath.
  std::map<std::string, std::string> left = filesIn(place);
  ::umount2(place.c_str(), MNT_DETACH);

  EXPECT_EQ(status, console::kExitSetupFailed);
  // Nothing could hold the colour line: the write or the close reports it.
  EXPECT_TRUE(err.str() == "Erreur 61 : Disque saturé (écriture de coul.dat, 1re sur 37)\n" ||
              err.str() == "Erreur 61 : Disque saturé (fermeture de coul.dat, 1re sur 37)\n")
      << err.str();
  EXPECT_EQ(left.size(), 1u) << "only the filler stays, no temporary file";
}

// --- The files a set-up replaces: kept in a dated backup folder.

// 22 December 2026, 17:15:00, local time.
std::time_t backupTime() {
  std::tm local{};
  // tm_year counts from 1900 and tm_mon from 0, so 126 and 11 mean December 2026.
  local.tm_year = 2026 - 1900;
  local.tm_mon = 11;
  local.tm_mday = 22;
  local.tm_hour = 17;
  local.tm_min = 15;
  // A negative value lets mktime find out whether summer time applies, so the hour stays 17 in any
  // time zone and matches the 171500 of the folder name.
  local.tm_isdst = -1;
  return std::mktime(&local);
}

mode_t modeOf(const fs::path& path) {
  struct stat status {};
  EXPECT_EQ(::stat(path.c_str(), &status), 0) << path;
  // The mask keeps the set-id and sticky bits too, so a stray one shows in a comparison. If stat
  // fails, the zeroed struct gives 0 and the failure is already recorded.
  return status.st_mode & 07777;
}

TEST(DataFilesSetup, TheBooksReplacedAreCopiedWithTheirModesAndTheFinalScreenSaysWhere) {
  TempDir dir;
  dir.write("banq.dat", "DUPONT SARL\r\n");
  ASSERT_EQ(::chmod((dir.path() / "banq.dat").c_str(), 0600), 0);
  dir.write("cb3.dat", "\"57\",\"loyer\",\"\",\"450\",\"d\",\"03/03\"\r\n");
  ASSERT_EQ(::chmod((dir.path() / "cb3.dat").c_str(), 0640), 0);
  // A name outside the list of data files must be neither copied to the backup nor changed.
  dir.write("notes.txt", "pas un fichier de données");
  // An earlier backup of the same second is never touched.
  fs::create_directory(dir.path() / "sauvegarde-20261222-171500");
  dir.write("sauvegarde-20261222-171500/cb3.dat", "ancienne sauvegarde");

  testing_support::ScriptedTerminal terminal;
  console::Console con(terminal, dir.path());
  std::ostringstream lines;
  {
    SetupSave save(con);
    // The backup is taken before the creations, while the old files are still there to copy. The
    // fixed time makes the folder name predictable.
    backUpOldFiles(save, backupTime());
    // The test stops here if no backup was made, because the next line reads through it.
    ASSERT_TRUE(save.backup);
    // The plain name is taken by the folder made above, so the new one gets the suffix "-2".
    ASSERT_EQ(save.backup->name, "sauvegarde-20261222-171500-2");
    createManagementFiles(con, &lines, save);
    announceManagementFilesCreated(con, &lines);
    createAccountAndTotalFiles(con, &lines, save);
    putFilesInPlace(save);
    announceAllFilesCreated(con, &lines, save);
  }
  const fs::path backup = dir.path() / "sauvegarde-20261222-171500-2";
  // Two data files existed, so two are copied; the files that the set-up creates for the first
  // time have nothing to back up.
  EXPECT_EQ(filesIn(backup),
            (std::map<std::string, std::string>{
                {"banq.dat", "DUPONT SARL\r\n"},
                {"cb3.dat", "\"57\",\"loyer\",\"\",\"450\",\"d\",\"03/03\"\r\n"}}));
  EXPECT_EQ(modeOf(backup / "banq.dat"), 0600u);
  EXPECT_EQ(modeOf(backup / "cb3.dat"), 0640u);
  EXPECT_EQ(modeOf(backup), modeOf(dir.path())) << "no wider access than the originals";
  EXPECT_EQ(dir.read("sauvegarde-20261222-171500/cb3.dat"), "ancienne sauvegarde");
  // The old bytes are now in the backup alone, and the file in the data folder is the fresh, empty
  // one.
  EXPECT_EQ(dir.read("banq.dat"), "");
  EXPECT_EQ(dir.read("notes.txt"), "pas un fichier de données");
  // The backup line comes after "TOUS LES FICHIERS SONT CREES ", as the last line of the run.
  EXPECT_EQ(linesOf(lines.str()).back(),
            "Anciens fichiers copiés dans sauvegarde-20261222-171500-2/");

  // The final message and the backup line stand on the screen during the long pause.
  TempDir other;
  other.write("compte.dat", "Banque\r\n");
  TempDir scratch;
  fs::path shown = scratch.path() / "display.bin";
  int fd = ::open(shown.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
  ASSERT_GE(fd, 0);
  {
    testing_support::ScriptedTerminal display;
    display.attachDisplay(fd, "xterm");
    console::Console shownCon(display, other.path());
    SetupSave save(shownCon);
    backUpOldFiles(save, backupTime());
    createManagementFiles(shownCon, nullptr, save);
    announceManagementFilesCreated(shownCon, nullptr);
    createAccountAndTotalFiles(shownCon, nullptr, save);
    putFilesInPlace(save);
    announceAllFilesCreated(shownCon, nullptr, save);
  }
  ::close(fd);
  EXPECT_NE(scratch.read("display.bin").find("sauvegarde-20261222-171500/"), std::string::npos);
}

TEST(DataFilesSetup, AFailedSetUpKeepsNoBackupSinceNoFileChanged) {
  TempDir dir;
  dir.write("cb3.dat", "\"57\",\"loyer\"\r\n");
  // tt3.dat is reached late, at creation 24, when cb3.dat has already been dealt with, so there is
  // work to undo.
  writeProtect(dir, "tt3.dat", "ancien\r\n");
  testing_support::ScriptedTerminal terminal;
  console::Console con(terminal, dir.path());
  std::ostringstream out;
  std::ostringstream err;
  EXPECT_EQ(runWithPlainLines(con, out, err), console::kExitSetupFailed);
  EXPECT_EQ(foldersIn(dir.path()), std::vector<std::string>{});
  EXPECT_EQ(filesIn(dir.path()),
            (std::map<std::string, std::string>{{"cb3.dat", "\"57\",\"loyer\"\r\n"},
                                                {"tt3.dat", "ancien\r\n"}}));
}

// A kill at each rename of the set-up (in a child process), then the start-up
// recovery: the folder holds the old books or the fresh files, never a mix.
TEST(DataFilesSetup, AKillPartWayNeverLeavesAHalfResetFolder) {
  // 36 renames: the intent record, then the 35 files.
  for (int occurrence : {1, 2, 18, 36}) {
    // Rename 1 strikes before the intent record is in place, rename 2 at the first file after it,
    // 18 in the middle and 36 at the last file. Each kill gets a folder of its own.
    TempDir dir;
    dir.write("coul.dat", " 2 \r\n");
    dir.write("compteur.dat", " 9 " + std::string(11, ' ') + " 3 \r\n");
    dir.write("cb12.dat", "\"1\",\"a\"\r\n");
    const std::map<std::string, std::string> before = filesIn(dir.path());
    // The fault is injected in the child alone, so the kill spares the test process, and the
    // parent can look at what was left.
    pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      testing_support::ScriptedTerminal terminal;
      console::Console con(terminal, dir.path());
      // Injected after the console is built, so the count starts with the set-up's own calls.
      console::injectFileFailure(console::FileCall::Rename, occurrence, console::kKillAtCall);
      // The child leaves through _exit on both paths, so it neither runs the parent's test
      // clean-up nor removes the shared folder. Status 0 or 2 is no signal, so a rename that was
      // never reached fails the check below.
      try {
        createDataFiles(con);
      } catch (...) {
        ::_exit(2);
      }
      ::_exit(0);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFSIGNALED(status)) << "rename " << occurrence << " was reached";
    console::recoverInterruptedSaves(dir.path());
    // filesIn also lists hidden files, so a record or temporary file that recovery left behind
    // would match neither state.
    std::map<std::string, std::string> after = filesIn(dir.path());
    EXPECT_TRUE(after == before || after == expectedFiles())
        << "kill at rename " << occurrence << ": " << after.size() << " files";
  }
}

// A mode that cannot be set, at any file of the set-up (the backup's
// copies or the new files), fails the set-up: no file changes, no backup
// stays, and the report names the cause, where the mode used to be
// narrowed to 0600 without a word.
TEST(DataFilesSetup, AModeThatCannotBeSetFailsTheSetUpAndChangesNothing) {
  for (int occurrence : {1, 2, 3, 4, 20, 37}) {
    TempDir dir;
    dir.write("coul.dat", " 2 \r\n");
    dir.write("banq.dat", "Ma SARL\r\n");
    // The state to come back to is read after both old files are written and before any fault is
    // set.
    const std::map<std::string, std::string> before = filesIn(dir.path());
    testing_support::ScriptedTerminal terminal;
    console::Console con(terminal, dir.path());
    std::ostringstream out;
    std::ostringstream err;
    console::injectFileFailure(console::FileCall::Chmod, occurrence, EPERM);
    const int status = runWithPlainLines(con, out, err);
    // The fault is cleared before the checks, so one that was not reached cannot strike in the
    // next round or the next test.
    console::clearFileFailure();
    EXPECT_EQ(status, console::kExitSetupFailed) << "mode #" << occurrence << ": " << out.str();
    // rfind with position 0 tests for a prefix. The rest of the line is left open because the step
    // and the file depend on which call failed.
    EXPECT_EQ(err.str().rfind("Erreur 70 : Accès refusé (", 0), 0u) << err.str();
    EXPECT_EQ(filesIn(dir.path()), before) << "mode #" << occurrence;
    EXPECT_EQ(foldersIn(dir.path()), std::vector<std::string>{}) << "mode #" << occurrence;
  }
}

// In a folder its user may write but not list (mode 0300), the set-up
// cannot flush the folder as its unit needs before the intent record, and
// fails there, its backup already made: no backup stays, its working folder
// goes whatever mode it was given, and no file changes. Run as an
// unprivileged user (nobody, when this process is root), for whom the mode
// holds.
TEST(DataFilesSetup, AFailedSetUpInAFolderThatCannotBeListedLeavesNoBackup) {
  const uid_t self = ::geteuid();
  // 65534 is the usual number of the user nobody. Root ignores permission bits, so as root the
  // test would not meet the refusal it is about.
  const uid_t user = self == 0 ? 65534 : self;
  TempDir dir;
  dir.write("coul.dat", " 2 \r\n");
  dir.write("cb4.dat", "\"1\",\"a\"\r\n");
  const std::map<std::string, std::string> before = filesIn(dir.path());
  if (self == 0) {
    // The folder and its files go to that user, so the owner bits of mode 0300 apply to it.
    ASSERT_EQ(::chown(dir.path().c_str(), user, user), 0);
    for (const char* name : {"coul.dat", "cb4.dat"})
      ASSERT_EQ(::chown((dir.path() / name).c_str(), user, user), 0);
  }
  // The mode changes last: the files had to be written and listed first, and listing needs the
  // read bit that 0300 takes away.
  ASSERT_EQ(::chmod(dir.path().c_str(), 0300), 0);
  pid_t child = ::fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    // The group changes before the user, since a process that has given up root may no longer
    // change its group. Setting the real, effective and saved ids leaves no way back.
    if (self == 0 && (::setresgid(user, user, user) != 0 || ::setresuid(user, user, user) != 0))
      ::_exit(3);
    testing_support::ScriptedTerminal terminal;
    console::Console con(terminal, dir.path());
    std::ostringstream out;
    std::ostringstream err;
    const int run = runWithPlainLines(con, out, err);
    // The folder name holds the current time, so the check stops at "sauvegarde-". The child has
    // no way to report through the test framework, so its status speaks: 0 as expected, 3 no
    // change of user, 4 any other result.
    const bool reported =
        err.str().rfind("Erreur 70 : Accès refusé (mise en place de sauvegarde-", 0) == 0;
    ::_exit(run == console::kExitSetupFailed && reported ? 0 : 4);
  }
  int status = 0;
  // The parent waits before it gives the folder mode 0700 back; the child must run under 0300, and
  // the checks below need to list the folder.
  ASSERT_EQ(::waitpid(child, &status, 0), child);
  ::chmod(dir.path().c_str(), 0700);
  if (WIFEXITED(status) && WEXITSTATUS(status) == 3) GTEST_SKIP() << "cannot become nobody";
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
  // Recovery runs first, as at a program's start, and must find nothing that changes the old
  // files.
  console::recoverInterruptedSaves(dir.path());
  EXPECT_EQ(foldersIn(dir.path()), std::vector<std::string>{});
  std::map<std::string, std::string> after = filesIn(dir.path());
  EXPECT_EQ(after, before);
}

struct ReportLineCase {
  console::ErrorCode code;
  std::string fileName;
  std::string step;
  int creation;
  std::string line;
};

// The longest message leaves too little room for the whole place: the report
// keeps as much of it as one 80-column row holds.
TEST(DataFilesSetup, TheReportLineKeepsWhatFitsOnOneRow) {
  using console::ErrorCode;
  // The rank goes first, then the step, until the line fits. With error 75, "fermeture de
  // ttgan.dat" makes exactly 80 columns, while "fermeture de compteur.dat" would make 83, so the
  // file name alone stays, for 70. For cb5.dat the rank would have made 89 columns instead of 77.
  const std::vector<ReportLineCase> cases = {
      {ErrorCode::AccessDenied, "banq.dat", "création", 2,
       "Erreur 70 : Accès refusé (création de banq.dat, 2e sur 37)"},
      {ErrorCode::FileAccessError, "cb5.dat", "création", 14,
       "Erreur 75 : Erreur de chemin d'accès/d'accès au fichier (création de cb5.dat)"},
      {ErrorCode::FileAccessError, "ttgan.dat", "fermeture", 34,
       "Erreur 75 : Erreur de chemin d'accès/d'accès au fichier (fermeture de ttgan.dat)"},
      {ErrorCode::FileAccessError, "compteur.dat", "fermeture", 7,
       "Erreur 75 : Erreur de chemin d'accès/d'accès au fichier (compteur.dat)"},
      {ErrorCode::DeviceIOError, "compteur.dat", "écriture", 7,
       "Erreur 57 : Erreur d'entrée/sortie sur périphérique (écriture de compteur.dat)"},
  };
  for (const ReportLineCase& c : cases) {
    EXPECT_EQ(failureLine(DataFileFailure(c.code, c.fileName, c.step, c.creation)), c.line);
  }
}

// Every error, at every step of every creation, gives one row of at most 80
// columns that still names the error and the file.
TEST(DataFilesSetup, EveryReportLineFitsOnOneRow) {
  std::vector<DataFileCreation> creations(managementFiles().begin(), managementFiles().end());
  // The second group follows the first, so index + 1 is the rank of a creation, as in a real run.
  creations.insert(creations.end(), accountAndTotalFiles().begin(), accountAndTotalFiles().end());
  // The loop covers the codes up to OutOfMemory; an error added with a higher value needs this
  // bound moved.
  for (int code = 0; code <= static_cast<int>(console::ErrorCode::OutOfMemory); ++code) {
    const auto error = static_cast<console::ErrorCode>(code);
    for (std::size_t i = 0; i < creations.size(); ++i) {
      for (const char* step : {"création", "écriture", "fermeture"}) {
        const std::string name(creations[i].name);
        const std::string line =
            failureLine(DataFileFailure(error, name, step, static_cast<int>(i) + 1));
        // In code page 437 a character is one byte, so the size counts columns. The UTF-8 line is
        // longer, since each accented letter takes two bytes.
        EXPECT_LE(console::cp437(line).size(), 80u) << line;
        EXPECT_EQ(line.rfind("Erreur " + std::to_string(console::errorNumber(error)) + " : " +
                                 std::string(console::errorMessage(error)) + " (",
                             0),
                  0u)
            << line;
        // Either the rank follows the name after a comma, or the shortened place ends with the
        // name and its bracket. The second test compares positions, so "name)" must be the very
        // end of the line.
        EXPECT_TRUE(line.find(" de " + name + ", ") != std::string::npos ||
                    line.find(name + ")") == line.size() - name.size() - 1)
            << line;
      }
    }
  }
}

// Each system call of the creations failing once, in an empty folder: the
// report names the error, the step and the file with its rank among the 37
// creations, and the folder is left empty, no file and no temporary in it.
// A failure of the unit's own record or rename names the step that puts the
// files in place.
TEST(DataFilesSetup, EachFailingCallOfTheCreationsIsReportedAndLeavesNothing) {
  struct Case {
    console::FileCall call;
    // Counted from 1 over the calls of that kind during the run.
    int occurrence;
    int error;
    std::string report;
  };
  // Each creation opens one file, so open 37 is pointage.dat. Writes count the files with
  // contents: write 1 belongs to coul.dat and write 2 to compteur.dat, reported under "fermeture".
  // Rename 1 is the record of the whole unit, reported with the first file's name and the last
  // rank.
  const Case cases[] = {
      {console::FileCall::Open, 1, EACCES,
       "Erreur 70 : Accès refusé (création de coul.dat, 1re sur 37)"},
      {console::FileCall::Open, 10, EACCES,
       "Erreur 70 : Accès refusé (création de cb1.dat, 10e sur 37)"},
      {console::FileCall::Open, 37, EACCES,
       "Erreur 70 : Accès refusé (création de pointage.dat, 37e sur 37)"},
      // The first file with contents is the counter, the seventh creation.
      {console::FileCall::Write, 2, EACCES,
       "Erreur 70 : Accès refusé (fermeture de compteur.dat, 7e sur 37)"},
      {console::FileCall::FileFlush, 2, EACCES,
       "Erreur 70 : Accès refusé (fermeture de banq.dat, 2e sur 37)"},
      {console::FileCall::FileFlush, 3, ENOSPC,
       "Erreur 61 : Disque saturé (fermeture de empr1.dat, 3e sur 37)"},
      {console::FileCall::Close, 36, EACCES,
       "Erreur 70 : Accès refusé (fermeture de empr.dat, 36e sur 37)"},
      {console::FileCall::Rename, 1, EACCES,
       "Erreur 70 : Accès refusé (mise en place de coul.dat, 37e sur 37)"},
  };
  for (const Case& c : cases) {
    TempDir dir;
    testing_support::ScriptedTerminal terminal;
    console::Console con(terminal, dir.path());
    std::ostringstream out;
    std::ostringstream err;
    // Set after the console is built, so the calls of its construction do not shift the count.
    console::injectFileFailure(c.call, c.occurrence, c.error);
    const int status = runWithPlainLines(con, out, err);
    console::clearFileFailure();
    EXPECT_EQ(status, console::kExitSetupFailed) << c.report;
    EXPECT_EQ(err.str(), c.report + "\n");
    // is_empty sees hidden files and folders too, so a leftover of any kind fails the check.
    EXPECT_TRUE(fs::is_empty(dir.path())) << c.report;
  }
}

// --- The built program, run as a script runs it.

struct ProgramRun {
  // Stays -1 when the program could not be started or did not end by a normal exit, which no real
  // exit status can equal.
  int status = -1;
  std::string out;
  std::string err;
};

ProgramRun runProgramIn(const fs::path& directory, const fs::path& scratch) {
  const char* buildDir = std::getenv("TRESOVIA_BUILD_DIR");
  // The variable must be set: a path cannot be built from a null pointer. BuiltProgram::SetUp
  // skips the test when it is missing.
  fs::path program = fs::path(buildDir) / "tresovia_init";
  fs::path errFile = scratch / "stderr.txt";
  // The program works in its current folder, hence the cd. Its input comes from /dev/null, so it
  // has no keyboard to wait for, and its errors go to a file in the scratch folder, because popen
  // catches standard output alone and a file in the data folder would upset the comparisons.
  std::string command = "cd '" + directory.string() + "' && '" + program.string() +
                        "' </dev/null 2>'" + errFile.string() + "'";
  ProgramRun run;
  FILE* pipe = ::popen(command.c_str(), "r");
  if (pipe == nullptr) return run;
  char buffer[4096];
  // The output is read to its end before pclose, so the program cannot block on a full pipe or
  // lose its reader.
  for (std::size_t n; (n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0;)
    run.out.append(buffer, n);
  int raw = ::pclose(pipe);
  // A death by signal gives -1 and not a status that could pass for a normal end.
  run.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
  std::ifstream in(errFile, std::ios::binary);
  std::ostringstream bytes;
  bytes << in.rdbuf();
  run.err = bytes.str();
  return run;
}

class BuiltProgram : public ::testing::Test {
 protected:
  void SetUp() override {
    const char* buildDir = std::getenv("TRESOVIA_BUILD_DIR");
    // A skip or a failed assertion in SetUp keeps the test body from running, so the bodies need
    // not check for the program again.
    if (buildDir == nullptr) GTEST_SKIP() << "TRESOVIA_BUILD_DIR is set by CTest";
    ASSERT_TRUE(fs::exists(fs::path(buildDir) / "tresovia_init")) << "build tresovia_init first";
  }
  TempDir data;
  // Keeps the captured error output away from the data folder, whose whole contents are compared.
  TempDir scratch;
};

TEST_F(BuiltProgram, WithoutATerminalCreatesTheFilesAndWritesPlainLines) {
  ProgramRun run = runProgramIn(data.path(), scratch.path());
  EXPECT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(linesOf(run.out), expectedLines());
  // linesOf gives the same lines without a final newline, so it is checked here.
  EXPECT_EQ(run.out.back(), '\n');
  EXPECT_EQ(run.err, "");
  EXPECT_EQ(filesIn(data.path()), expectedFiles());
  EXPECT_EQ(foldersIn(data.path()), std::vector<std::string>{}) << "nothing to back up";
}

TEST_F(BuiltProgram, AFolderWithBooksKeepsThemInADatedBackupAndSaysWhere) {
  data.write("cb1.dat", "\"1\",\"x\"\r\n");
  ProgramRun run = runProgramIn(data.path(), scratch.path());
  EXPECT_EQ(run.status, 0) << run.err;
  std::vector<std::string> folders = foldersIn(data.path());
  // The checks below read folders[0], so the test must stop unless there is exactly one.
  ASSERT_EQ(folders.size(), 1u);
  // regex_match takes the whole name, so a "-2" suffix would fail: this folder has no earlier
  // backup to clash with.
  EXPECT_TRUE(std::regex_match(folders[0], std::regex("sauvegarde-[0-9]{8}-[0-9]{6}")))
      << folders[0];
  std::vector<std::string> lines = expectedLines();
  lines.push_back("Anciens fichiers copiés dans " + folders[0] + "/");
  EXPECT_EQ(linesOf(run.out), lines);
  EXPECT_EQ(filesIn(data.path() / folders[0]),
            (std::map<std::string, std::string>{{"cb1.dat", "\"1\",\"x\"\r\n"}}));
  EXPECT_EQ(filesIn(data.path()), expectedFiles());
}

TEST_F(BuiltProgram, AFolderHeldByAnotherProgramIsLeftAloneUntilThatProgramIsKilled) {
  data.write("cb1.dat", "\"1\",\"x\"\r\n");
  testing_support::FolderLockHolder other(data.path());
  // Without a lock really held, the refusal below would prove nothing.
  ASSERT_TRUE(other.holding());
  ProgramRun refused = runProgramIn(data.path(), scratch.path());
  EXPECT_EQ(refused.status, 3);
  EXPECT_EQ(refused.err,
            "tresovia_init : Dossier de données déjà utilisé par un autre programme TRESOVIA\n");
  // The refusal comes before the first heading, and the books are neither backed up nor replaced.
  EXPECT_EQ(refused.out, "");
  EXPECT_EQ(filesIn(data.path()).size(), 1u) << "nothing written";
  EXPECT_EQ(data.read("cb1.dat"), "\"1\",\"x\"\r\n");

  // The holder gets no chance to clean up, so this shows that a dead program does not keep the
  // folder closed.
  other.killHard();
  ProgramRun afterKill = runProgramIn(data.path(), scratch.path());
  EXPECT_EQ(afterKill.status, 0) << afterKill.err;
  // The old line is gone from cb1.dat, so the second run did the set-up and did not just end with
  // status 0.
  EXPECT_EQ(data.read("cb1.dat"), "");
}

TEST_F(BuiltProgram, AFailingRunEndsWithANonZeroStatusAndReportsOnStandardError) {
  writeProtect(data, "compte.dat", "");
  ProgramRun run = runProgramIn(data.path(), scratch.path());
  EXPECT_NE(run.status, 0);
  EXPECT_EQ(run.err, "Erreur 70 : Accès refusé (création de compte.dat, 6e sur 37)\n");
  EXPECT_EQ(linesOf(run.out).back(), "fichier 5");
  // compteur.dat would have been the creation after the failing one and coul.dat was the first, so
  // the two checks cover both sides of the failure.
  EXPECT_FALSE(data.exists("compteur.dat"));
  EXPECT_FALSE(data.exists("coul.dat")) << "a failed set-up changes no file";
}

}  // namespace
}  // namespace setup
