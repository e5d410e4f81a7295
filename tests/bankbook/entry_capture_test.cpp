// Entry capture: the dialogue, the month files it appends to and the counter
// it writes back.
#include "bankbook/entry_capture.h"

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "bankbook/refused_text.h"
#include "console/storage/save_unit.h"
#include "console/text/cp437.h"
#include "console/text/run_time_error.h"
#include "tests/support/file_fault_seam.h"
#include "tests/support/headless_run.h"
#include "tests/support/scripted_terminal.h"
#include "ui/ask_until_accepted.h"
#include "ui/widgets.h"

namespace {

using console::cp437;

// One entry's answers in the order the dialogue asks for them. They are all text, so a case can
// type an empty cheque number, a month such as "05", or an amount whose last zero must survive
// into the file ("62.30").
struct Typed {
  std::string account, label, cheque, amount, kind, date, month;
};

// A capture on a console of its own, as a run that has loaded no account names.
struct FreshCapture {
  // The console is held by reference, so the terminal, the folder and the console must be declared
  // before the capture and outlive it; the tests below declare them in that order.
  explicit FreshCapture(console::Console& c) : con(c) {}

  console::Console& con;
  tresovia::ColourTable colours = testing_support::builtInColours();
  tresovia::AccountNames accountNames;
  tresovia::EntryCounter counter;
  tresovia::BookEntry currentEntry;

  // Passes the members by reference, so the counter and the entry keep whatever the dialogue had
  // put in them when it ended, even if it ended by an exception.
  void captureEntries() {
    tresovia::captureEntries({con, colours}, accountNames, counter, currentEntry);
  }
  int role(tresovia::Role r) const { return colours.roleColour(r); }
};

// The whole script of keys is queued first and captureEntries() then runs through it in one call.
// Where a script stops early, the next read throws console::KeysExhausted, and the screen and
// files stay as they were at that question. Tests use this to look at a dialogue halfway.
class EntryCapture : public ::testing::Test, public testing_support::HeadlessRun {
 protected:
  EntryCapture() {
    // The first number is the entry counter and the second the row. Each entry typed raises both
    // by one, the counter from the correction typed at the first question and the row from the 12
    // read here.
    dir.write("compteur.dat", " 57           12 \r\n");
    // The fourth name is left empty on purpose: its line on the screen must still appear, with
    // nothing after the colon.
    accountNames.names = {"BNP 123", "Caisse", "CCP", "", "Livret"};
  }

  // Types the six fields and the month of one entry.
  void typeEntry(const Typed& e) {
    // Walks the fields in the order of the questions. The keys are only queued here, so a refused
    // answer shifts everything typed after it onto the wrong question.
    for (const std::string* field :
         {&e.account, &e.label, &e.cheque, &e.amount, &e.kind, &e.date, &e.month})
      terminal.typeLine(*field);
  }
  // "o" at "Autre Saisie": the entry is appended, the banner takes a key.
  void anotherEntry() {
    // The blank after the answer is for the banner. Without it the banner would take the first key
    // of the next entry's account.
    terminal.typeLine("o");
    terminal.type(" ");
  }
  // Any other answer, then "o" at the check: saved, the banner takes a key.
  void lastEntryConfirmed() {
    // Two answers are needed: "n" refuses another entry and leads to the check, and "o" there
    // accepts the last entry. The blank is then the banner's key.
    terminal.typeLine("n");
    terminal.typeLine("o");
    terminal.type(" ");
  }

  tresovia::AccountNames accountNames;
  tresovia::EntryCounter counter;
  tresovia::BookEntry currentEntry;
};

// Covers both ways an entry reaches its file: the first two are appended when another entry is
// asked for, the third by the save at the check. The order in cb5.dat must not show the
// difference.
TEST_F(EntryCapture, ThreeEntriesAreAppendedInOrderAndTheCounterSaved) {
  terminal.typeLine("20");
  typeEntry({"1", "Loyer", "1001", "450", "D", "01/05", "5"});
  anotherEntry();
  typeEntry({"2", "Salaire", "", "1800.5", "R", "02/05", "5"});
  anotherEntry();
  typeEntry({"1", "EDF", "1002", "62.30", "d", "03/05", "5"});
  lastEntryConfirmed();
  tresovia::captureEntries(ui(), accountNames, counter, currentEntry);

  // Fields are stored as typed: the amount keeps its last zero, the kind its lower case "d", and
  // the cheque left empty becomes a pair of quotes, so each line still has six fields.
  EXPECT_EQ(dir.read("cb5.dat"),
            "\"1\",\"Loyer\",\"1001\",\"450\",\"D\",\"01/05\"\r\n"
            "\"2\",\"Salaire\",\"\",\"1800.5\",\"R\",\"02/05\"\r\n"
            "\"1\",\"EDF\",\"1002\",\"62.30\",\"d\",\"03/05\"\r\n");
  // Three entries after a correction to 20 give 20 + 3 = 23, and the row goes from 12 to 15. The
  // first number is padded to 14 characters: " 23 " is 4, so 10 blanks follow.
  EXPECT_EQ(dir.read("compteur.dat"), " 23 " + std::string(10, ' ') + " 15 \r\n");
  EXPECT_EQ(con.screen.textAt(20, 6, 18), "Compteur sortie 23");
  EXPECT_EQ(con.screen.textAt(22, 6, 23), "SAUVE LES DONNEES !!!!!");
  EXPECT_EQ(con.screen.cell(22, 6).fg, 15);
  // A missing key would have thrown, so an empty script shows that the dialogue asked exactly the
  // questions answered here.
  EXPECT_EQ(terminal.scriptedKeysLeft(), 0u);
}

// The entry's last answer (its month) is greeted by two beeps before the
// question of another entry, and no beep comes before it.
TEST_F(EntryCapture, TheEntrysLastAnswerIsGreetedByTwoBeeps) {
  terminal.typeLine("20");
  typeEntry({"1", "Loyer", "1001", "450", "D", "01/05", "5"});
  // The script ends with the month, so the dialogue stops at the question of another entry, before
  // anything is appended.
  EXPECT_THROW(tresovia::captureEntries(ui(), accountNames, counter, currentEntry),
               console::KeysExhausted);
  EXPECT_EQ(terminal.bellCount(), 2);
  EXPECT_NE(testing_support::dump(con.screen).find("Autre Saisie"), std::string::npos)
      << testing_support::dump(con.screen);
  // The question stands in the confirmation box, rows 5 to 9, columns 40 to 77.
  const console::Screen& s = con.screen;
  // Cells hold CP437 codes: 0xC9, 0xBB, 0xC8 and 0xBC are the corners of a double frame and 0xBA
  // its upright side.
  EXPECT_EQ(s.cell(5, 40).ch, 0xC9);
  EXPECT_EQ(s.cell(5, 77).ch, 0xBB);
  EXPECT_EQ(s.cell(9, 40).ch, 0xC8);
  EXPECT_EQ(s.cell(9, 77).ch, 0xBC);
  // The question stands on this same row, so the side still being here shows that its text did not
  // run over the frame.
  EXPECT_EQ(s.cell(7, 77).ch, 0xBA);
  EXPECT_EQ(s.textAt(7, 42, 21), "Autre Saisie O/N :   ");
  EXPECT_EQ(s.cell(7, 42).fg, 10);
}

TEST_F(EntryCapture, TheScreenShowsCounterAccountsAndPromptsInTheirColours) {
  // A correction of 0 makes the first entry number 1, which tells the two counters on row 2 apart:
  // 0 at the start, 1 in progress.
  terminal.typeLine("0");
  typeEntry({"2", "Essence", "77", "40", "D", "04/05", "5"});
  terminal.typeLine("n");
  EXPECT_THROW(tresovia::captureEntries(ui(), accountNames, counter, currentEntry),
               console::KeysExhausted);  // waiting at the check

  const console::Screen& s = con.screen;
  EXPECT_EQ(s.textAt(2, 1, 20), "compteur début :  0 ");
  EXPECT_EQ(s.cell(2, 1).fg, 14);
  EXPECT_EQ(s.textAt(2, 50, 20), "compteur en cours 1 ");
  EXPECT_EQ(s.cell(2, 50).fg, 15);
  EXPECT_EQ(s.textAt(1, 30, 29), "Ajustement compteur fichier  ");
  // Widths are counted in cells, not in bytes: the degree sign takes two bytes in UTF-8 but one
  // cell on the screen.
  EXPECT_EQ(s.textAt(16, 52, 21), " N° Compte 1: BNP 123");
  EXPECT_EQ(s.cell(16, 52).fg, 2);
  EXPECT_EQ(s.cell(20, 52).fg, 7);
  EXPECT_EQ(s.textAt(16, 6, 23), " Ventilation dépense: D");
  EXPECT_EQ(s.cell(17, 6).fg, 9);
  EXPECT_EQ(s.textAt(6, 6, 21), "Chèque N°         :  ");
  EXPECT_EQ(s.cell(6, 6).fg, 4);
  EXPECT_EQ(s.textAt(10, 6, 20), "MOIS en chiffres  : ");
  // The check reuses the place of the question of another entry, (7, 42), but in colour 14 instead
  // of 10.
  EXPECT_EQ(s.textAt(7, 42, 32), "DERNIERE SAISIE CORRECTE O/N :? ");
  EXPECT_EQ(s.cell(7, 42).fg, 14);
  // Account n has its line on row 15 + n, so the amount for account 2 belongs on row 17.
  EXPECT_EQ(s.textAt(17, 33, 2), "40") << "account 2: amount beside its line";
  EXPECT_EQ(s.cell(17, 33).fg, 11);
  EXPECT_EQ(con.speaker.lastTune().empty(), false);
  // The file still holds the old numbers at this point: the counter is written only once the check
  // is answered with "o".
  EXPECT_EQ(dir.read("compteur.dat"), " 57           12 \r\n");
}

// Each question of an entry on its own row at column 6, in its own colour,
// the answer after it; the five account lines and the legend beside them.
TEST_F(EntryCapture, EachQuestionAndAccountLineStandsOnItsRowInItsColour) {
  terminal.typeLine("0");
  typeEntry({"2", "Essence", "77", "40", "D", "04/05", "5"});
  terminal.typeLine("n");
  EXPECT_THROW(tresovia::captureEntries(ui(), accountNames, counter, currentEntry),
               console::KeysExhausted);  // waiting at the check
  struct Line {
    int row;
    int column;
    std::string text;
    int colour;
  };
  // Lines with an answer include it, so the table also fixes the column where the answer starts:
  // the six prompts are padded to 21 cells, which puts each answer at column 27.
  const Line lines[] = {
      {4, 6, "COMPTE  1.2.3.4.5 :  2", 2},   {5, 6, "LIBELLE           :  Essence", 3},
      {6, 6, "Chèque N°         :  77", 4},  {7, 6, "MONTANT           :  40", 5},
      {8, 6, "CHOIX R ou D      :  D", 9},   {9, 6, "DATE              :  04/05", 11},
      {16, 52, " N° Compte 1: BNP 123", 2},  {17, 52, " N° Compte 2: Caisse", 3},
      {18, 52, " N° Compte 3: CCP", 5},      {19, 52, " N° Compte 4: ", 6},
      {20, 52, " N° Compte 5: Livret", 7},   {16, 6, " Ventilation dépense: D", 4},
      {17, 6, " Ventilation recette: R", 9},
  };
  const console::Screen& s = con.screen;
  for (const Line& line : lines) {
    // cp437() gives one byte per cell, where the UTF-8 text is longer: "Chèque N°         :  77"
    // is 25 bytes but 23 cells. Using the UTF-8 length would read past the line.
    const int width = static_cast<int>(cp437(line.text).size());
    EXPECT_EQ(s.textAt(line.row, line.column, width), line.text) << line.row;
    // Comparing only the width of the text would let leftovers of an earlier or longer answer
    // pass, so the next cell must be blank too.
    EXPECT_EQ(s.textAt(line.row, line.column + width, 1), " ") << line.row << ": nothing after";
    EXPECT_EQ(s.cell(line.row, line.column).fg, line.colour) << line.row;
  }
}

// A correction typed long enough to wrap onto row 2: the corrected counter is
// still shown at (2, 1), over the wrapped answer.
TEST_F(EntryCapture, ACorrectionThatWrapsStillShowsTheCounterAtRowTwo) {
  // The prompt fills columns 30 to 58 of row 1, so at most 22 cells are left for the answer. These
  // 31 characters wrap onto row 2, yet their value is simply 7.
  terminal.typeLine(std::string(30, '0') + "7");
  EXPECT_THROW(tresovia::captureEntries(ui(), accountNames, counter, currentEntry),
               console::KeysExhausted);  // at the first field
  EXPECT_EQ(con.screen.textAt(2, 1, 20), "compteur début :  7 ");
  EXPECT_EQ(con.screen.cell(2, 1).fg, 14);
}

// No key is typed at all, so the dialogue stops at its first question and shows what is drawn
// before any answer.
TEST_F(EntryCapture, TheCounterReadStandsInItsBoxesWhileTheCorrectionWaits) {
  EXPECT_THROW(tresovia::captureEntries(ui(), accountNames, counter, currentEntry),
               console::KeysExhausted);  // at the correction prompt
  const console::Screen& s = con.screen;
  // coloursOf() describes a run of cells as "foreground/background", so one comparison covers both
  // colours over the whole run.
  const std::string panel = std::to_string(role(tresovia::Role::Accent)) + "/" +
                            std::to_string(role(tresovia::Role::PanelBack));
  struct Box {
    int top, left, bottom, right;
  };
  // The boxes share edges in column (30 beside 31, 49 beside 50) and in row (14 above 15), so a
  // frame that is one cell out would overwrite a neighbour's corner and fail here.
  for (const Box& b :
       std::vector<Box>{{15, 50, 23, 77}, {15, 4, 23, 30}, {3, 4, 14, 77}, {15, 31, 23, 49}}) {
    EXPECT_EQ(s.textAt(b.top, b.left, 1), "╔") << b.top << "," << b.left;
    EXPECT_EQ(s.textAt(b.top, b.right, 1), "╗") << b.top << "," << b.right;
    EXPECT_EQ(s.textAt(b.bottom, b.left, 1), "╚") << b.bottom << "," << b.left;
    EXPECT_EQ(s.textAt(b.bottom, b.right, 1), "╝") << b.bottom << "," << b.right;
    // The bottom edge is measured over its full length, both corners included, hence the + 1.
    EXPECT_EQ(testing_support::coloursOf(s, b.bottom, b.left, b.right - b.left + 1), panel);
  }
  // The counter shown is the 57 from the file, since nothing is corrected yet. It stands in the
  // panel colours; once corrected, it is drawn again in colour 14.
  EXPECT_EQ(s.textAt(2, 1, 21), "compteur début :  57 ");
  EXPECT_EQ(testing_support::coloursOf(s, 2, 1, 21), panel);
  EXPECT_EQ(s.textAt(1, 30, 29), "Ajustement compteur fichier  ");
  EXPECT_EQ(testing_support::coloursOf(s, 1, 30, 29),
            "15/" + std::to_string(role(tresovia::Role::PanelBack)));
  // Only the pitches are compared, in the order played, so the lengths of the notes can change
  // without touching this test.
  std::vector<int> heard;
  for (const console::Note& n : con.speaker.lastTune()) heard.push_back(n.frequencyHz);
  // The tune is part of the opening screen: it has been played before the correction is read.
  EXPECT_EQ(heard, (std::vector<int>{1319, 1397, 1568, 1319, 1397, 1175, 1047}));
}

TEST_F(EntryCapture, AfterTheFirstAppendTheDialogueDrawsOnTheBannersBackground) {
  const std::string panel = std::to_string(role(tresovia::Role::Accent)) + "/" +
                            std::to_string(role(tresovia::Role::PanelBack));
  terminal.typeLine("0");
  typeEntry({"1", "Loyer", "1001", "450", "D", "01/05", "5"});
  // "o" appends the entry, but no key follows for the banner, so the run stops with the banner
  // still on the screen.
  terminal.typeLine("o");
  EXPECT_THROW(tresovia::captureEntries(ui(), accountNames, counter, currentEntry),
               console::KeysExhausted);  // on the banner of the append
  const console::Screen& s = con.screen;
  EXPECT_EQ(s.textAt(12, 18, 14), "ENREGISTREMENT");
  EXPECT_EQ(testing_support::coloursOf(s, 12, 18, 14),
            "10/" + std::to_string(role(tresovia::Role::PanelBack)))
      << "in the colours of the question just answered";
  // The line is already in the month file while the banner waits, so a run that ends at the banner
  // has still kept the entry.
  EXPECT_EQ(dir.read("cb5.dat"), "\"1\",\"Loyer\",\"1001\",\"450\",\"D\",\"01/05\"\r\n");

  // A second run from a folder of its own: the first one ended at its banner, and repeating the
  // entry in the same folder would add a second line to cb5.dat.
  testing_support::TempDir d;
  d.write("compteur.dat", " 57           12 \r\n");
  testing_support::ScriptedTerminal term;
  console::Console c2(term, d.path());
  FreshCapture a{c2};
  for (const char* key : {"0", "1", "Loyer", "1001", "450", "D", "01/05", "5", "o"})
    term.typeLine(key);
  // The key missing from the first run. It lets the banner finish, and what is drawn from here on
  // shows the colours the banner leaves set.
  term.type(" ");
  term.typeLine("2");  // the next entry's account; the dialogue waits at its label
  EXPECT_THROW(a.captureEntries(), console::KeysExhausted);
  const console::Screen& s2 = c2.screen;
  // The banner's background 1 (set as 9) stays under everything drawn next.
  EXPECT_EQ(s2.textAt(3, 24, 17), "╔═══════════════╗");
  EXPECT_EQ(testing_support::coloursOf(s2, 3, 24, 17), "15/1");
  EXPECT_EQ(testing_support::coloursOf(s2, 11, 25, 15), "15/1") << "the wiped inside of the box";
  // The first entry was number 1 after the correction to 0, so the second is number 2, now on the
  // banner's background.
  EXPECT_EQ(s2.textAt(2, 50, 20), "compteur en cours 2 ");
  EXPECT_EQ(testing_support::coloursOf(s2, 2, 50, 20), "15/1");
  EXPECT_EQ(testing_support::coloursOf(s2, 4, 6, 22), "2/1") << "prompt and answer";
  EXPECT_EQ(s2.textAt(5, 6, 21), "LIBELLE           :  ");
  EXPECT_EQ(testing_support::coloursOf(s2, 5, 6, 21), "3/1");
  // Only what is drawn anew changes background. The frame and, below, the account lines come from
  // the start of the capture and must not be repainted.
  EXPECT_EQ(testing_support::coloursOf(s2, 3, 4, 1), panel)
      << "the frame drawn first keeps its colours";
  EXPECT_EQ(testing_support::coloursOf(s2, 16, 52, 14),
            "2/" + std::to_string(a.role(tresovia::Role::PanelBack)));
}

TEST_F(EntryCapture, TheAmountIsShownOnTheRowOfItsAccount) {
  struct Case {
    std::string account;
    int row;
  };
  // " 2" and "3 " are accepted as accounts 2 and 3: blanks around the digit do not count, neither
  // in the check of the answer nor in the choice of the row.
  for (const Case& c : std::vector<Case>{{"1", 16}, {" 2", 17}, {"3 ", 18}, {"4", 19}, {"5", 20}}) {
    testing_support::TempDir d;
    d.write("compteur.dat", " 1  1 \r\n");
    testing_support::ScriptedTerminal term;
    console::Console c2(term, d.path());
    FreshCapture a{c2};
    // The last "n" refuses another entry, so the run stops at the check with the amount still
    // displayed. The pointer from c_str() stays valid because c lives through the loop.
    for (const char* key : {"0", c.account.c_str(), "l", "", "987", "r", "", "3", "n"})
      term.typeLine(key);
    EXPECT_THROW(a.captureEntries(), console::KeysExhausted);
    // All five rows are read, not just the expected one, so an amount drawn twice or on a
    // neighbour's row fails as well.
    for (int row = 16; row <= 20; ++row)
      EXPECT_EQ(c2.screen.textAt(row, 33, 3), row == c.row ? "987" : "   ")
          << "account " << c.account << " row " << row;
  }
}

TEST_F(EntryCapture, NoAtTheCheckDropsTheEntryAndAsksTheCounterAgain) {
  terminal.typeLine("0");
  typeEntry({"1", "Erreur", "", "10", "D", "", "5"});
  // The first "n" refuses another entry, the second says at the check that the last entry is
  // wrong. That second answer sends the dialogue back to the correction of the counter.
  terminal.typeLine("n");
  terminal.typeLine("n");  // the last entry is wrong
  terminal.typeLine("0");  // the counter is corrected again: the retyped entry is number 1 again
  typeEntry({"1", "Correct", "", "10", "D", "", "5"});
  // An empty answer is not "o", so it leads to the check, where the script ends.
  terminal.typeLine("");
  EXPECT_THROW(tresovia::captureEntries(ui(), accountNames, counter, currentEntry),
               console::KeysExhausted);

  // Neither entry has reached the disk: the first was dropped, and the second still waits for its
  // check.
  EXPECT_FALSE(dir.exists("cb5.dat"));
  EXPECT_EQ(dir.read("compteur.dat"), " 57           12 \r\n");
  // The number restarts from the correction, 0 + 1 = 1, while the row goes on from where it stood:
  // 12, then 13 for the dropped entry and 14 for the retyped one.
  EXPECT_EQ(con.screen.textAt(2, 50, 20), "compteur en cours 1 ");
  EXPECT_EQ(counter.row, 14) << "the dropped entry keeps its row";
}

// The file name is built from the value of the answer, not from its text: "05" and "5.0" both lead
// to cb5.dat, and no cb05.dat comes into being.
TEST_F(EntryCapture, MonthsAsTypedChooseTheirFile) {
  terminal.typeLine("0");
  typeEntry({"1", "a", "", "1", "r", "", "05"});
  anotherEntry();
  typeEntry({"1", "b", "", "2", "r", "", "12"});
  anotherEntry();
  typeEntry({"1", "c", "", "3", "r", "", "5.0"});
  lastEntryConfirmed();
  tresovia::captureEntries(ui(), accountNames, counter, currentEntry);

  // The entry for December was typed between these two, so the month file is chosen anew for each
  // entry and lines for the same month still follow each other in order.
  EXPECT_EQ(dir.read("cb5.dat"),
            "\"1\",\"a\",\"\",\"1\",\"r\",\"\"\r\n\"1\",\"c\",\"\",\"3\",\"r\",\"\"\r\n");
  EXPECT_EQ(dir.read("cb12.dat"), "\"1\",\"b\",\"\",\"2\",\"r\",\"\"\r\n");
}

TEST_F(EntryCapture, AMonthThatNamesNoMonthIsAskedAgain) {
  terminal.typeLine("0");
  for (const char* key : {"1", "a", "", "1", "r", ""}) terminal.typeLine(key);
  // The script ends right after the refusal, so the complaint and the repeated question are both
  // still on the screen.
  terminal.typeLine("13");
  EXPECT_THROW(tresovia::captureEntries(ui(), accountNames, counter, currentEntry),
               console::KeysExhausted);
  // The text goes to CP437 and back so that it is compared in the form textAt() returns, with each
  // accented letter counted as one of the 58 cells.
  EXPECT_EQ(
      con.screen.textAt(13, 6, 58),
      console::cp437ToUtf8(cp437("Le mois doit être un nombre entier de 1 à 12 : recommencez")));
  EXPECT_EQ(con.screen.textAt(10, 6, 20), "MOIS en chiffres  : ");
  EXPECT_EQ(con.screen.textAt(10, 26, 2), "  ") << "the refused answer is wiped";

  testing_support::TempDir d;
  d.write("compteur.dat", " 1  1 \r\n");
  testing_support::ScriptedTerminal term;
  console::Console c2(term, d.path());
  FreshCapture a{c2};
  term.typeLine("0");
  // Each refused answer fails for its own reason: below the range, not whole, negative, and too
  // large for a double. The overflow must be refused like the others instead of ending the
  // capture. The final 3 is accepted.
  for (const char* key : {"1", "a", "", "1", "r", "", "0", "2.5", "-3", "1E400", "3"})
    term.typeLine(key);
  term.typeLine("x");  // not "o": on to the check
  term.typeLine("o");
  term.type(" ");
  a.captureEntries();
  EXPECT_EQ(d.read("cb3.dat"), "\"1\",\"a\",\"\",\"1\",\"r\",\"\"\r\n");
  // 2.5 must not be rounded or cut to a neighbouring month, so cb2.dat has to be absent, just as
  // cb0.dat and cb13.dat are for answers outside the range.
  for (const char* other : {"cb0.dat", "cb2.dat", "cb13.dat"}) EXPECT_FALSE(d.exists(other));
  EXPECT_EQ(c2.screen.textAt(13, 6, 20), std::string(20, ' ')) << "the complaint is wiped";
}

// Only one of the five accounts is kept: an empty answer, a 6 and any
// other text are refused below the question, which is asked again at its
// place; the entry is saved under the account finally typed.
TEST_F(EntryCapture, AnAccountOtherThanOneToFiveIsAskedAgain) {
  terminal.typeLine("0");
  // The account is judged as text, not by its value: "1.0" is refused here although "5.0" is
  // accepted as a month, and "2 bis" is not cut down to 2.
  for (const char* refused : {"", "6", "0", "12", "2 bis", "x", "1.0"}) {
    terminal.typeLine(refused);
  }
  typeEntry({"2", "Essence", "", "45.20", "D", "20/01/2027", "1"});
  lastEntryConfirmed();
  const auto bellsBefore = terminal.bellCount();
  tresovia::captureEntries(ui(), accountNames, counter, currentEntry);
  EXPECT_EQ(dir.read("cb1.dat"), "\"2\",\"Essence\",\"\",\"45.20\",\"D\",\"20/01/2027\"\r\n");
  // Seven answers are refused, so seven beeps are the least. The bound is not exact because other
  // steps beep too, such as the two beeps after the month.
  EXPECT_GE(terminal.bellCount() - bellsBefore, 7u) << "each refusal beeps";
  EXPECT_EQ(terminal.scriptedKeysLeft(), 0u);
}

// The script stops after one refusal, which leaves the complaint on row 13 and the repeated
// question on row 4 for inspection.
TEST_F(EntryCapture, ARefusedAccountIsToldAndItsAnswerWiped) {
  terminal.typeLine("0");
  terminal.typeLine("6");
  EXPECT_THROW(tresovia::captureEntries(ui(), accountNames, counter, currentEntry),
               console::KeysExhausted);
  EXPECT_EQ(con.screen.textAt(13, 6, 53), "Le compte doit être un chiffre de 1 à 5 : recommencez");
  // The three blanks after the prompt cover the place where the refused 6 stood.
  EXPECT_EQ(con.screen.textAt(4, 6, 24), "COMPTE  1.2.3.4.5 :  " + std::string(3, ' '))
      << "asked again at its place";
  EXPECT_FALSE(dir.exists("cb1.dat"));
}

TEST_F(EntryCapture, FractionalAndZeroCountersCountOnFromTheCorrection) {
  // The correction may have a fraction, and it is carried along: 10.5 and two entries give 12.5,
  // while the row, counted apart, goes from 12 to 14.
  terminal.typeLine("10.5");
  typeEntry({"1", "a", "", "1", "r", "", "1"});
  anotherEntry();
  typeEntry({"1", "b", "", "1", "r", "", "1"});
  // Ends the entries with an empty answer, then confirms with a capital "O", which must count the
  // same as "o".
  terminal.typeLine("");
  terminal.typeLine("O");
  terminal.type(" ");
  tresovia::captureEntries(ui(), accountNames, counter, currentEntry);
  // " 12.5 " takes 6 characters, so 8 blanks fill up the 14 before the row.
  EXPECT_EQ(dir.read("compteur.dat"), " 12.5 " + std::string(8, ' ') + " 14 \r\n");
  EXPECT_EQ(con.screen.textAt(20, 6, 20), "Compteur sortie 12.5");
}

TEST_F(EntryCapture, TextsWithCommasAndBlanksReadBackAsTyped) {
  terminal.typeLine("0");
  // Quotes typed around an answer are taken off, and they protect the comma and the outer blanks
  // inside it. The file writer then puts its own quotes around each field.
  typeEntry({"1", "\"Loyer, mars\"", "\"  12 \"", "100", "R", "\"1,5\"", "3"});
  lastEntryConfirmed();
  tresovia::captureEntries(ui(), accountNames, counter, currentEntry);
  EXPECT_EQ(dir.read("cb3.dat"), "\"1\",\"Loyer, mars\",\"  12 \",\"100\",\"R\",\"1,5\"\r\n");

  // Reads the line back item by item, as a check that what was written can be parsed: exactly six
  // items, and then the end of the file. A comma taken for a separator would leave items over.
  console::RecordFile& file = con.files.open(1, "cb3.dat", console::FileMode::Input);
  std::vector<std::string> fields(6);
  for (std::string& f : fields) file.readItem(f);
  EXPECT_TRUE(file.atEnd());
  file.close();
  EXPECT_EQ(fields, (std::vector<std::string>{"1", "Loyer, mars", "  12 ", "100", "R", "1,5"}));
}

TEST_F(EntryCapture, AFieldThatWouldDamageItsLineIsRefusedAndAskedAgain) {
  // A quote inside the text would end the quoted field too early, and 0x1A is the DOS mark for the
  // end of a text file, so either one would spoil the reading of the line.
  for (const std::string& bad : {std::string("Dupont \"fils\""), std::string("fin\x1a")}) {
    testing_support::TempDir d;
    d.write("compteur.dat", " 1  1 \r\n");
    testing_support::ScriptedTerminal term;
    console::Console c2(term, d.path());
    FreshCapture a{c2};
    term.typeLine("0");
    term.typeLine("1");
    // Nothing is typed after the refused label, so the run stops at the repeated question with the
    // message still shown.
    term.typeLine(bad);  // the label
    auto beepsBefore = term.bellCount();
    EXPECT_THROW(a.captureEntries(), console::KeysExhausted);
    EXPECT_EQ(c2.screen.textAt(13, 6, 52), console::cp437ToUtf8(tresovia::refusedTextMessage()));
    EXPECT_GT(term.bellCount(), beepsBefore);
    // The prompt takes 21 cells and the 9 blanks after it must have replaced the start of the
    // refused text.
    EXPECT_EQ(c2.screen.textAt(5, 6, 30), "LIBELLE           :  " + std::string(9, ' '))
        << "asked again at its place";

    // The same refusal again, this time followed by a good label, to show that the dialogue
    // carries on from there and clears the message.
    testing_support::TempDir d2;
    d2.write("compteur.dat", " 1  1 \r\n");
    testing_support::ScriptedTerminal term2;
    console::Console c3(term2, d2.path());
    FreshCapture a2{c3};
    // Only the label is typed twice: the refused text and its replacement. The other answers
    // follow once each, so a dialogue that asked again for the account would go out of step and
    // fail.
    for (const std::string& key :
         {std::string("0"), std::string("1"), bad, std::string("Dupont fils"), std::string(""),
          std::string("5"), std::string("d"), std::string(""), std::string("4"), std::string("n"),
          std::string("o")})
      term2.typeLine(key);
    term2.type(" ");
    a2.captureEntries();
    EXPECT_EQ(d2.read("cb4.dat"), "\"1\",\"Dupont fils\",\"\",\"5\",\"d\",\"\"\r\n");
    EXPECT_EQ(c3.screen.textAt(13, 6, 52), std::string(52, ' '));
  }
}

// The largest double typed as the counter is saved in a form that the next
// capture reads back as a number, not as an overflow.
TEST_F(EntryCapture, TheLargestCounterIsSavedInAFormTheNextCaptureReads) {
  // Adding 1 for the entry changes nothing at this size, because a double cannot hold the
  // difference, so the value saved is still the largest one.
  terminal.typeLine("1.7976931348623157E308");
  typeEntry({"1", "a", "", "1", "r", "", "5"});
  lastEntryConfirmed();
  tresovia::captureEntries(ui(), accountNames, counter, currentEntry);
  // The last digit is cut, not rounded: 1.797693134862316D+308 would lie above the largest double.
  // The number takes 24 characters, so 4 blanks fill up to 28, twice the usual 14.
  EXPECT_EQ(dir.read("compteur.dat"),
            " 1.797693134862315D+308 " + std::string(4, ' ') + " 13 \r\n");

  // Opens the same folder with a new console and no keys, so the saved counter is read back and
  // shown before the first question stops the run.
  testing_support::ScriptedTerminal next;
  console::Console c2(next, dir.path());
  FreshCapture a2{c2};
  EXPECT_THROW(a2.captureEntries(), console::KeysExhausted);  // at the correction prompt
  EXPECT_EQ(c2.screen.textAt(2, 1, 41), "compteur début :  1.797693134862315D+308 ");
}

TEST_F(EntryCapture, TheBookGoesOnPastRowFiveHundred) {
  // Counter and row both start at 499, so the three entries go through 500 and end at 502, on
  // either side of the round number.
  dir.write("compteur.dat", " 499          499 \r\n");
  terminal.typeLine("499");
  for (int i = 0; i < 2; ++i) {
    typeEntry({"1", "a", "", "1", "r", "", "6"});
    anotherEntry();
  }
  typeEntry({"1", "c", "", "1", "r", "", "6"});
  lastEntryConfirmed();
  tresovia::captureEntries(ui(), accountNames, counter, currentEntry);
  EXPECT_EQ(dir.read("compteur.dat"), " 502 " + std::string(9, ' ') + " 502 \r\n");
  const std::string book = dir.read("cb6.dat");
  // Each entry ends with one line feed, so counting them counts the entries and shows that none
  // was dropped on the way.
  EXPECT_EQ(std::count(book.begin(), book.end(), '\n'), 3);
}

// Without compteur.dat the capture cannot number an entry: it ends with the
// file error before the first question, and no month file is touched.
TEST_F(EntryCapture, AMissingCounterFileEndsTheCaptureBeforeAnyQuestion) {
  std::filesystem::remove(dir.path() / "compteur.dat");
  // An answer is queued although none should be taken: the unchanged number of keys further down
  // shows that the error came first.
  terminal.typeLine("20");
  const std::size_t keysBefore = terminal.scriptedKeysLeft();
  try {
    tresovia::captureEntries(ui(), accountNames, counter, currentEntry);
    FAIL() << "no error";
  } catch (const console::RunTimeError& e) {
    EXPECT_EQ(e.code, console::ErrorCode::FileNotFound);
  }
  EXPECT_EQ(terminal.scriptedKeysLeft(), keysBefore) << "no question was asked";
  // The failed reading must not leave an empty counter file behind, which a later run would find
  // in place of the missing one.
  EXPECT_FALSE(dir.exists("compteur.dat"));
  for (int m = 1; m <= 12; ++m) EXPECT_FALSE(dir.exists("cb" + std::to_string(m) + ".dat"));
}

// A month file that refuses the entry appended to it: a folder in its place,
// or a file without write permission (read-only for root too).
struct RefusingMonthFile {
  // Used only as the text of a failure message. The error code is what tells the two faults apart,
  // both when they are set up and when they are checked.
  const char* fault;
  console::ErrorCode code;
};
constexpr RefusingMonthFile kRefusingMay[] = {
    {"a folder in place of cb5.dat", console::ErrorCode::FileAccessError},
    {"cb5.dat without write permission", console::ErrorCode::AccessDenied}};
// One earlier entry, so that in the read-only case a file that was cut short or rewritten shows up
// as a changed text.
const std::string kMayBefore = "\"2\",\"Avril\",\"\",\"5\",\"R\",\"\"\r\n";

void putInPlace(const testing_support::TempDir& dir, const RefusingMonthFile& f) {
  const std::filesystem::path may = dir.path() / "cb5.dat";
  if (f.code == console::ErrorCode::FileAccessError) {
    std::filesystem::create_directory(may);
  } else {
    // The content must be written before the permission is taken away, since the file no longer
    // accepts writing afterwards.
    dir.write("cb5.dat", kMayBefore);
    std::filesystem::permissions(may, std::filesystem::perms::owner_read);
  }
}

void expectLeftAsItWas(const testing_support::TempDir& dir, const RefusingMonthFile& f) {
  if (f.code == console::ErrorCode::FileAccessError) {
    // A folder has no text to compare, so it is enough that it is still a folder and was not
    // replaced by a file.
    EXPECT_TRUE(std::filesystem::is_directory(dir.path() / "cb5.dat")) << f.fault;
  } else {
    EXPECT_EQ(dir.read("cb5.dat"), kMayBefore) << f.fault;
  }
}

// An append that fails ends the capture with the file error; the entries
// appended before it stay in their month file, the month file that refused
// the entry is left as it was, and the counter file keeps its saved value.
TEST_F(EntryCapture, AFailingAppendEndsTheCaptureAndLosesNothingSaved) {
  for (const RefusingMonthFile& c : kRefusingMay) {
    // Each fault gets its own folder, console and keys, so nothing from the first case, such as
    // cb4.dat, reaches the second.
    testing_support::HeadlessRun run;
    run.dir.write("compteur.dat", " 57           12 \r\n");
    putInPlace(run.dir, c);
    FreshCapture capture{run.con};
    run.terminal.typeLine("20");
    // The first entry goes to April, which works, and the next one to May, which is refused. Two
    // months are needed to see that a failure in one file leaves the other alone.
    for (const char* key : {"1", "Loyer", "1001", "450", "D", "01/04", "4", "o"})
      run.terminal.typeLine(key);
    run.terminal.type(" ");
    // No key follows the last "o": the append fails before its banner would read one.
    for (const char* key : {"2", "Salaire", "", "1800", "R", "02/05", "5", "o"})
      run.terminal.typeLine(key);
    try {
      capture.captureEntries();
      ADD_FAILURE() << c.fault << ": no error";
    } catch (const console::RunTimeError& e) {
      EXPECT_EQ(e.code, c.code) << c.fault;
    }
    EXPECT_EQ(run.dir.read("cb4.dat"), "\"1\",\"Loyer\",\"1001\",\"450\",\"D\",\"01/04\"\r\n")
        << c.fault;
    // The first append did not write the counter either. It keeps its old value until the check,
    // and this run never gets there.
    EXPECT_EQ(run.dir.read("compteur.dat"), " 57           12 \r\n") << c.fault;
    expectLeftAsItWas(run.dir, c);
  }
}

// The save at the check writes the counter and appends the last entry as one:
// a month file that refuses the entry leaves the counter as it was, so the
// next capture hands out the same numbers again.
TEST_F(EntryCapture, ASaveWhoseEntryIsRefusedLeavesTheCounterAsItWas) {
  for (const RefusingMonthFile& c : kRefusingMay) {
    testing_support::HeadlessRun run;
    run.dir.write("compteur.dat", " 57           12 \r\n");
    putInPlace(run.dir, c);
    FreshCapture capture{run.con};
    run.terminal.typeLine("20");
    // "n" and then "o" lead to the save at the check, where the counter and the entry are written
    // together, unlike the append after "o" alone.
    for (const char* key : {"2", "Salaire", "", "1800", "R", "02/05", "5", "n", "o"})
      run.terminal.typeLine(key);
    run.terminal.type(" ");
    try {
      capture.captureEntries();
      ADD_FAILURE() << c.fault << ": no error";
    } catch (const console::RunTimeError& e) {
      EXPECT_EQ(e.code, c.code) << c.fault;
      // The error names the month file and not compteur.dat, although the same save writes both,
      // so the message points at the file that refused.
      EXPECT_EQ(e.place, "cb5.dat") << c.fault;
    }
    EXPECT_EQ(run.dir.read("compteur.dat"), " 57           12 \r\n") << c.fault;
    expectLeftAsItWas(run.dir, c);
    // The refused save must also clear away the temporary files it had prepared.
    EXPECT_TRUE(console::staleTemporaryFiles(run.dir.path()).empty()) << c.fault;
  }
}

// A kill at each rename of the save (in a child process), then the start-up
// recovery: the counter and the last entry are saved both or neither.
TEST_F(EntryCapture, AKillDuringTheSaveKeepsTheCounterWithItsEntry) {
  const std::string counterBefore = " 57           12 \r\n";
  // One entry after a correction to 20 gives counter 21 and row 13.
  const std::string counterAfter = " 21            13 \r\n";
  const std::string entry = "\"2\",\"Salaire\",\"\",\"1800\",\"R\",\"02/05\"\r\n";
  // Stops the save at its first, second and third rename in turn. If a run has fewer renames than
  // that, the child reaches its end and both files must be new.
  for (int occurrence = 1; occurrence <= 3; ++occurrence) {
    testing_support::HeadlessRun run;
    run.dir.write("compteur.dat", counterBefore);
    FreshCapture capture{run.con};
    run.terminal.typeLine("20");
    for (const char* key : {"2", "Salaire", "", "1800", "R", "02/05", "5", "n", "o"})
      run.terminal.typeLine(key);
    run.terminal.type(" ");
    // The child gets a copy of the queued keys and of the console, but works on the same folder,
    // which is how the parent can see what the interrupted save left.
    pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      // Set in the child only, so the renames done by the parent's recovery are not hit. The child
      // must leave through _exit(), since running on would execute the rest of the tests twice and
      // the destructors of objects the parent still uses.
      console::injectFileFailure(console::FileCall::Rename, occurrence, console::kKillAtCall);
      try {
        capture.captureEntries();
      } catch (...) {
        ::_exit(2);
      }
      ::_exit(0);
    }
    int status = 0;
    // The recovery may start only once the child has ended; otherwise both processes would work on
    // the same files.
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    console::recoverInterruptedSaves(run.dir.path());
    std::string counterSaved = run.dir.read("compteur.dat");
    // A month file that does not exist counts as empty, because there was none before the save.
    std::string may = run.dir.exists("cb5.dat") ? run.dir.read("cb5.dat") : "";
    // Any mix fails: a new counter without the entry would skip a number, and an entry with the
    // old counter would let the next capture give the same number again.
    bool bothOld = counterSaved == counterBefore && may.empty();
    bool bothNew = counterSaved == counterAfter && may == entry;
    EXPECT_TRUE(bothOld || bothNew) << "kill at rename " << occurrence << ": compteur.dat \""
                                    << counterSaved << "\", cb5.dat \"" << may << "\"";
    EXPECT_TRUE(console::staleTemporaryFiles(run.dir.path()).empty());
  }
}

}  // namespace
