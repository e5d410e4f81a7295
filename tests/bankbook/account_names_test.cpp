// The five account names: typed, saved in compte.dat and loaded back.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "bankbook/account_names_screens.h"
#include "bankbook/refused_text.h"
#include "console/terminal/keys.h"
#include "console/text/cp437.h"
#include "console/text/run_time_error.h"
#include "tests/support/headless_run.h"
#include "ui/ask_until_accepted.h"
#include "ui/widgets.h"

namespace {

// GoogleTest builds a new fixture for each test, so each one starts with names neither typed nor
// read, the state the refused save below depends on.
class AccountNames : public ::testing::Test, public testing_support::HeadlessRun {
 protected:
  tresovia::AccountNames accountNames;
};

TEST_F(AccountNames, FiveNamesAreTypedShownAndSavedAsTyped) {
  tresovia::ActionFrame(con, colours);
  // One answer for each of the five questions. The quotes let a comma or outer blanks be typed and
  // are not part of the name; the empty answer is accepted as a name.
  for (const char* name : {"BNP 0123456", "Caisse", "", "\"Dupont, Marie\"", "\"  CCP \""})
    terminal.typeLine(name);
  // For the key awaited once the five names are in.
  terminal.type(" ");
  tresovia::enterAccountNames(ui(), accountNames);
  EXPECT_EQ(accountNames.names,
            (std::array<std::string, 5>{"BNP 0123456", "Caisse", "", "Dupont, Marie", "  CCP "}));
  // Name n is listed on row 2 + n: the first on row 3, the fourth on row 6.
  EXPECT_EQ(con.screen.textAt(3, 3, 32), " 1 )  N° de compte : BNP 0123456");
  EXPECT_EQ(con.screen.textAt(6, 3, 34), " 4 )  N° de compte : Dupont, Marie");
  EXPECT_EQ(con.screen.cell(3, 3).fg, 11);
  EXPECT_FALSE(dir.exists("compte.dat")) << "typing does not save";

  tresovia::saveAccountNames(ui(), accountNames);
  // A name is quoted in the file just where a plain line would not read back the same: for its
  // comma, or for its outer blanks. The empty name keeps its line, otherwise the later names would
  // move up by one.
  EXPECT_EQ(dir.read("compte.dat"),
            "BNP 0123456\r\nCaisse\r\n\r\n\"Dupont, Marie\"\r\n\"  CCP \"\r\n");
  tresovia::AccountNames other;
  other = tresovia::loadAccountNames(con.files);
  EXPECT_EQ(other.names, accountNames.names);
}

TEST_F(AccountNames, TheQuestionShowsTheOrderNumber) {
  terminal.typeLine("a");
  terminal.typeLine("b");
  // Two answers are scripted, so the keys run out at the third question. The exception leaves the
  // screen as it stood then, which lets the test read the question.
  EXPECT_THROW(tresovia::enterAccountNames(ui(), accountNames), console::KeysExhausted);
  EXPECT_EQ(con.screen.textAt(3, 10, 15), "N° d'ordre : 3 ");
  EXPECT_EQ(con.screen.textAt(12, 18, 33), "Entrez un N° ou Nom de compte :  ");
}

// Runs with and without a file, because the refusal must neither overwrite the five saved names
// nor create a file of empty ones.
TEST_F(AccountNames, SavingBeforeAnyNameWasTypedOrReadLeavesTheFileAndSaysSo) {
  const std::string saved = "Banque\r\nCaisse\r\nCCP\r\nLivret\r\nPEA\r\n";
  for (bool fileExists : {true, false}) {
    std::filesystem::remove(dir.path() / "compte.dat");
    if (fileExists) dir.write("compte.dat", saved);
    tresovia::ActionFrame(con, colours);
    terminal.type(" ");
    tresovia::saveAccountNames(ui(), accountNames);
    EXPECT_EQ(terminal.scriptedKeysLeft(), 0u) << "the message waits for a key";
    EXPECT_EQ(con.screen.textAt(12, tresovia::centredColumn(33), 33),
              "Aucun nom de compte saisi ou lu :");
    EXPECT_EQ(con.screen.textAt(13, tresovia::centredColumn(28), 28),
              "compte.dat n'est pas modifié");
    if (fileExists) {
      EXPECT_EQ(dir.read("compte.dat"), saved);
    } else {
      EXPECT_FALSE(dir.exists("compte.dat"));
    }
  }
}

TEST_F(AccountNames, NamesReadBackAreSavedAgain) {
  // The last name has no line end and is still read; the save then adds one. No key is scripted,
  // so a successful save that waited for one would throw KeysExhausted.
  dir.write("compte.dat", "Banque\r\nCaisse\r\n\"CCP, Paris\"\r\nLivret\r\nPEA");
  accountNames = tresovia::loadAccountNames(con.files);
  tresovia::saveAccountNames(ui(), accountNames);
  EXPECT_EQ(dir.read("compte.dat"), "Banque\r\nCaisse\r\n\"CCP, Paris\"\r\nLivret\r\nPEA\r\n");
}

// Three ways to fall short: no file, an empty file, and two names where five are needed. The first
// has its own error code; the other two run past the end of the input.
TEST_F(AccountNames, LoadingNeedsFiveNames) {
  struct Case {
    bool exists;
    std::string contents;
    console::ErrorCode code;
  };
  for (const Case& c : std::vector<Case>{{false, "", console::ErrorCode::FileNotFound},
                                         {true, "", console::ErrorCode::InputPastEnd},
                                         {true, "a\r\nb\r\n", console::ErrorCode::InputPastEnd}}) {
    std::filesystem::remove(dir.path() / "compte.dat");
    if (c.exists) dir.write("compte.dat", c.contents);
    try {
      accountNames = tresovia::loadAccountNames(con.files);
      // ADD_FAILURE records the failure and lets the remaining cases run, where FAIL would leave
      // the test.
      ADD_FAILURE() << "no error for \"" << c.contents << "\"";
    } catch (const console::RunTimeError& e) {
      EXPECT_EQ(e.code, c.code);
    }
    // Drops whatever the failed load left open before the next case removes and rewrites the file.
    con.files.abandonAll();
  }
}

TEST_F(AccountNames, ANameThatCannotBeStoredIsRefused) {
  // The name ends in character 26, the end-of-file mark of DOS text files, which would cut the
  // file short when read. The refusal keeps the order number, so Caisse becomes the first name and
  // the screen stops at question 2.
  terminal.typeLine("fin\x1a");
  terminal.typeLine("Caisse");
  EXPECT_THROW(tresovia::enterAccountNames(ui(), accountNames), console::KeysExhausted);
  EXPECT_EQ(accountNames.names[0], "Caisse") << "asked again, then the next name";
  EXPECT_EQ(con.screen.textAt(3, 10, 15), "N° d'ordre : 2 ");
}

// A refused name reaching the last column is wiped to the end of its row:
// the question asked again stands on a row holding nothing of it.
TEST_F(AccountNames, ARefusedNameIsWipedToTheLastColumn) {
  // The question fills 33 columns from column 18, so the answer starts at 51. Its 29 letters and
  // the control character make 30, ending exactly at column 80.
  const std::string refused = std::string(29, 'x') + "\x1a";  // from column 51 to 80
  terminal.typeLine(refused);
  EXPECT_THROW(tresovia::enterAccountNames(ui(), accountNames), console::KeysExhausted);
  EXPECT_EQ(con.screen.textAt(12, 18, 33), "Entrez un N° ou Nom de compte :  ");
  EXPECT_EQ(con.screen.textAt(12, 51, 30), std::string(30, ' '));
  EXPECT_EQ(con.screen.textAt(3, 10, 15), "N° d'ordre : 1 ") << "asked again";
}

// Tells apart two ways of storing a text: alone on its line, where quotes are added when needed,
// and as a field that is always quoted. A quote inside the text defeats the second every time, but
// the first only when something else forces quoting, such as a comma or a leading quote. Character
// 26 defeats both.
TEST(StorableText, WhatReadsBackWhole) {
  using tresovia::TextStore;
  struct Case {
    std::string text;
    bool ownLine;
    bool quotedField;
  };
  for (const Case& c : std::vector<Case>{
           {"Dupont", true, true},
           {"Dupont, Marie", true, true},
           {"  blancs ", true, true},
           {"12\"", true, false},       // a quote inside a plain line stays
           {"\"cité\"", false, false},  // a leading quote needs quoting, and holds one
           {"a, \"b\"", false, false},
           {"fin\x1a", false, false},
           {"", true, true},
       }) {
    EXPECT_EQ(tresovia::readsBackWhole(c.text, TextStore::OwnLine), c.ownLine) << c.text;
    EXPECT_EQ(tresovia::readsBackWhole(c.text, TextStore::QuotedField), c.quotedField) << c.text;
  }
}

}  // namespace
