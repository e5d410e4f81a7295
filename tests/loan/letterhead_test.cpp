/*
 * Checks a company letterhead as it is typed in, saved to banq.dat and loaded again. Keys are
 * queued on a scripted terminal before each call, since the code under test reads them while it
 * runs; a script that runs dry ends the call with KeysExhausted. The tests then look at three
 * places: the header's fields, the text left on the screen and the bytes of the file. Quoting
 * links them, because a text with commas or outer blanks must survive the trip through the file.
 */
#include "loan/letterhead.h"

#include <gtest/gtest.h>

#include <string>

#include "console/text/cp437.h"
#include "console/text/run_time_error.h"
#include "tests/support/headless_run.h"
#include "ui/widgets.h"

namespace tresovia {
namespace {

using testing_support::dump;

// GoogleTest builds a new fixture for each test, so a test starts with an empty header and its own
// headless run.
struct Letterhead : testing::Test, testing_support::HeadlessRun {
  CompanyHeader header;

  void SetUp() override { ActionFrame(con, colours); }
};

TEST_F(Letterhead, EightQuestionsAtTheirPlacesReplaceTheFields) {
  for (const char* answer : {"Dupont SA", "3 rue Haute", "75001", "   Paris  ", "0102030405",
                             "0102030406", "B 123", "Le meilleur"})
    terminal.typeLine(answer);
  enterHeader(ui(), header);
  EXPECT_EQ(header.companyName, "Dupont SA");
  // The blanks typed around the town are dropped from the field, although the screen keeps them as
  // echoed.
  EXPECT_EQ(header.town, "Paris");
  EXPECT_EQ(header.advert, "Le meilleur");
  const console::Screen& s = con.screen;
  EXPECT_EQ(s.textAt(8, 18, 30), "RAISON SOCIALE:    ? Dupont SA") << dump(s);
  EXPECT_EQ(s.textAt(12, 18, 20), "VILLE:  ?    Paris  ");
  EXPECT_EQ(s.textAt(16, 18, 20), "N\u00b0registre:  ? B 123");
  EXPECT_EQ(s.textAt(17, 18, 24), "PUBLICITE: ? Le meilleur");
  EXPECT_EQ(s.cell(8, 18).fg, 15);
  EXPECT_EQ(s.cell(8, 18).bg, role(Role::ScreenBack));
  EXPECT_EQ(s.textAt(9, 18, 10), "          ");
  // Each question on its row, its prompt, "? " and the answer typed.
  const struct {
    int row;
    const char* shown;  // UTF-8
  } rows[] = {
      {8, "RAISON SOCIALE:    ? Dupont SA"},
      {10, "ADRESSE:  ? 3 rue Haute"},
      {11, "CODE postal: ? 75001"},
      {12, "VILLE:  ?    Paris  "},
      {14, "TEL:  ? 0102030405"},
      {15, "FAX:  ? 0102030406"},
      {16, "N\u00b0registre:  ? B 123"},
      {17, "PUBLICITE: ? Le meilleur"},
  };
  for (const auto& row : rows) {
    // The length is counted in CP437, where a character takes one byte and one cell; in UTF-8 the
    // degree sign takes two bytes and would make the row one column too long.
    const int length = static_cast<int>(console::cp437(row.shown).size());
    EXPECT_EQ(s.textAt(row.row, 18, length), row.shown) << "row " << row.row;
  }
  const CompanyHeader typed = {"Dupont SA",  "3 rue Haute", "75001", "Paris",
                               "0102030405", "0102030406",  "B 123", "Le meilleur"};
  EXPECT_EQ(header.address, typed.address);
  EXPECT_EQ(header.postCode, typed.postCode);
  EXPECT_EQ(header.phone, typed.phone);
  EXPECT_EQ(header.fax, typed.fax);
  EXPECT_EQ(header.registryNumber, typed.registryNumber);
}

TEST_F(Letterhead, SavedFileHoldsEightLinesAndReadsBackWhole) {
  // The values cover the awkward cases: a comma, an empty phone, quotes inside a text, and blanks
  // at both ends.
  header = {
      "Dupont, Fils et Cie", "3 rue Haute", "75001", "Paris", "", "0102", "B \"12\"", "  Pub  "};
  terminal.type(" ");
  saveHeader(ui(), header);
  EXPECT_EQ(con.screen.textAt(12, 18, 37), "ENREGISTREMENT:    appuyez sur ENTREE");
  // A text that would not read back whole goes between double quotes; the
  // others are written unchanged.
  EXPECT_EQ(dir.read("banq.dat"),
            "\"Dupont, Fils et Cie\"\r\n3 rue Haute\r\n75001\r\nParis\r\n\r\n0102\r\nB "
            "\"12\"\r\n\"  Pub  \"\r\n");
  const CompanyHeader saved = header;
  // Emptied so that the values checked below can come only from the file.
  header = {};
  terminal.type(" ");
  loadHeader(ui(), header);
  EXPECT_EQ(con.screen.textAt(12, 18, 39), "LECTURE EN COURS appuyez sur une touche");
  EXPECT_EQ(header.companyName, saved.companyName);
  EXPECT_EQ(header.address, saved.address);
  EXPECT_EQ(header.phone, "");
  EXPECT_EQ(header.registryNumber, "B \"12\"");
  EXPECT_EQ(header.advert, "  Pub  ");
}

TEST_F(Letterhead, CommaTypedBetweenQuotesIsSavedAndReadBackWhole) {
  // The typed quotes keep the comma inside a single answer and are not part of the stored name.
  // Saving has to add its own quotes for the name to load whole.
  terminal.typeLine("\"Dupont, Fils et Cie\"");
  for (int i = 0; i < 7; ++i) terminal.typeLine("x" + std::to_string(i));
  enterHeader(ui(), header);
  terminal.type(" ");
  saveHeader(ui(), header);
  header = {};
  terminal.type(" ");
  loadHeader(ui(), header);
  EXPECT_EQ(header.companyName, "Dupont, Fils et Cie");
  EXPECT_EQ(header.address, "x0");
  EXPECT_EQ(header.advert, "x6");
}

TEST_F(Letterhead, FileWrittenWithoutQuotesStaysReadable) {
  dir.write("banq.dat", "A\r\nB\r\nC\r\nD\r\nE\r\nF\r\nG\r\nH\r\n");
  terminal.type(" ");
  loadHeader(ui(), header);
  EXPECT_EQ(header.companyName, "A");
  // The eighth line landing in the last field shows that no line was skipped or split on the way.
  EXPECT_EQ(header.advert, "H");
}

TEST_F(Letterhead, CtrlZInAnAnswerIsRefusedAtTheQuestion) {
  // Character 0x1A is the DOS end-of-file mark in text files, so a saved answer holding it would
  // cut the reading short.
  terminal.type("\x1A");
  terminal.typeLine("bad");
  // The script stops at the question asked again.
  EXPECT_THROW(enterHeader(ui(), header), console::KeysExhausted);
  // The refused answer has not reached the header.
  EXPECT_EQ(header.companyName, "");
  const console::Screen& s = con.screen;
  EXPECT_EQ(s.textAt(10, 1, 55), "Caract\u00e8re Ctrl+Z interdit : ce texte ne se relirait pas")
      << dump(s);
  EXPECT_EQ(s.textAt(11, 1, 27), "Recommencer depuis le d\u00e9but");
  EXPECT_EQ(s.textAt(12, 1, 21), "RAISON SOCIALE:    ? ");
  // The earlier call used up its script, so this one starts over and needs all eight answers.
  terminal.typeLine("Dupont SA");
  for (int i = 0; i < 7; ++i) terminal.typeLine("x");
  enterHeader(ui(), header);
  EXPECT_EQ(header.companyName, "Dupont SA");
}

// A null pointer and an empty string are different cases: the first leaves no file and expects
// FileNotFound, the second creates a file with nothing in it and expects InputPastEnd, as does a
// file that stops after three of the eight lines.
struct LoadFailure {
  const char* contents;  // nullptr: no file
  console::ErrorCode code;
};

// WithParamInterface adds only the parameter. TestWithParam would bring in a second testing::Test
// base beside the one Letterhead already has.
class LetterheadLoad : public Letterhead, public testing::WithParamInterface<LoadFailure> {};

TEST_P(LetterheadLoad, EndsWithTheFileError) {
  if (GetParam().contents) dir.write("banq.dat", GetParam().contents);
  // With a key waiting, a pause for one cannot end the call with KeysExhausted in place of the
  // file error.
  terminal.type(" ");
  try {
    loadHeader(ui(), header);
    FAIL() << "no error";
  } catch (const console::RunTimeError& e) {
    EXPECT_EQ(e.code, GetParam().code);
  }
}

INSTANTIATE_TEST_SUITE_P(Cases, LetterheadLoad,
                         testing::Values(LoadFailure{nullptr, console::ErrorCode::FileNotFound},
                                         LoadFailure{"", console::ErrorCode::InputPastEnd},
                                         LoadFailure{"A\r\nB\r\nC\r\n",
                                                     console::ErrorCode::InputPastEnd}));

}  // namespace
}  // namespace tresovia
