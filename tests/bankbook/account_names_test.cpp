// The five account names: typed, saved in compte.dat, loaded back; and the
// bank-book menu that reaches them.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "bankbook/storable_text.h"
#include "console/cp437.h"
#include "console/keys.h"
#include "console/run_time_error.h"
#include "shell/application.h"
#include "tests/support/test_support.h"

namespace {

class AccountNames : public ::testing::Test {
 protected:
  AccountNames() : con(t, dir.path()), app(con) {}

  testing_support::TempDir dir;
  console::Terminal t;
  console::Console con;
  tresovia::Application app;
};

TEST_F(AccountNames, FiveNamesAreTypedShownAndSavedAsTyped) {
  tresovia::ActionFrame(con, app.colours);
  for (const char* name : {"BNP 0123456", "Caisse", "", "\"Dupont, Marie\"", "\"  CCP \""})
    t.typeLine(name);
  t.type(" ");
  app.enterAccountNames();
  EXPECT_EQ(app.accountNames.names,
            (std::array<std::string, 5>{"BNP 0123456", "Caisse", "", "Dupont, Marie", "  CCP "}));
  EXPECT_EQ(con.screen.textAt(3, 3, 32), " 1 )  N° de compte : BNP 0123456");
  EXPECT_EQ(con.screen.textAt(6, 3, 34), " 4 )  N° de compte : Dupont, Marie");
  EXPECT_EQ(con.screen.cell(3, 3).fg, 11);
  EXPECT_FALSE(dir.exists("compte.dat")) << "typing does not save";

  app.saveAccountNames();
  EXPECT_EQ(dir.read("compte.dat"),
            "BNP 0123456\r\nCaisse\r\n\r\n\"Dupont, Marie\"\r\n\"  CCP \"\r\n");
  tresovia::Application other(con);
  other.loadAccountNames();
  EXPECT_EQ(other.accountNames.names, app.accountNames.names);
}

TEST_F(AccountNames, TheQuestionShowsTheOrderNumber) {
  t.typeLine("a");
  t.typeLine("b");
  EXPECT_THROW(app.enterAccountNames(), console::KeysExhausted);
  EXPECT_EQ(con.screen.textAt(3, 10, 15), "N° d'ordre : 3 ");
  EXPECT_EQ(con.screen.textAt(12, 18, 33), "Entrez un N° ou Nom de compte :  ");
}

TEST_F(AccountNames, SavingBeforeAnyNameWasTypedOrReadLeavesTheFileAndSaysSo) {
  const std::string saved = "Banque\r\nCaisse\r\nCCP\r\nLivret\r\nPEA\r\n";
  for (bool fileExists : {true, false}) {
    std::filesystem::remove(dir.path() / "compte.dat");
    if (fileExists) dir.write("compte.dat", saved);
    tresovia::ActionFrame(con, app.colours);
    t.type(" ");
    app.saveAccountNames();
    EXPECT_EQ(t.scriptedKeysLeft(), 0u) << "the message waits for a key";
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
  dir.write("compte.dat", "Banque\r\nCaisse\r\n\"CCP, Paris\"\r\nLivret\r\nPEA");
  app.loadAccountNames();
  app.saveAccountNames();
  EXPECT_EQ(dir.read("compte.dat"), "Banque\r\nCaisse\r\n\"CCP, Paris\"\r\nLivret\r\nPEA\r\n");
}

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
      app.loadAccountNames();
      ADD_FAILURE() << "no error for \"" << c.contents << "\"";
    } catch (const console::RunTimeError& e) {
      EXPECT_EQ(e.code, c.code);
    }
    con.files.abandonAll();
  }
}

TEST_F(AccountNames, ANameThatCannotBeStoredIsRefused) {
  t.typeLine("fin\x1a");
  t.typeLine("Caisse");
  EXPECT_THROW(app.enterAccountNames(), console::KeysExhausted);
  EXPECT_EQ(app.accountNames.names[0], "Caisse") << "asked again, then the next name";
  EXPECT_EQ(con.screen.textAt(3, 10, 15), "N° d'ordre : 2 ");
}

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

class BankBookMenu : public AccountNames {};

TEST_F(BankBookMenu, SeparatorsShowOnlyTheWorkScreen) {
  for (int downs : {5, 7}) {
    for (int i = 0; i < downs; ++i) t.type(console::keys::Down);
    t.type(console::keys::Enter);
    app.BankBookMenu();
    EXPECT_EQ(app.subResult, downs + 1);
    EXPECT_EQ(t.scriptedKeysLeft(), 0u);
    EXPECT_EQ(con.screen.textAt(7, 17, 3), "╔══");
  }
}

TEST_F(BankBookMenu, SaveRightAfterTheStartKeepsTheSavedNames) {
  const std::string saved = "Banque\r\nCaisse\r\nCCP\r\nLivret\r\nPEA\r\n";
  dir.write("compte.dat", saved);
  t.type(console::keys::Down);
  t.type(console::keys::Enter);
  t.type(" ");
  app.BankBookMenu();
  EXPECT_EQ(app.subResult, 2);
  EXPECT_EQ(t.scriptedKeysLeft(), 0u);
  EXPECT_EQ(con.screen.textAt(12, tresovia::centredColumn(33), 33),
            "Aucun nom de compte saisi ou lu :");
  EXPECT_EQ(dir.read("compte.dat"), saved);
}

TEST_F(BankBookMenu, CaptureLoadsTheSavedNamesNotTheTypedOnes) {
  dir.write("compte.dat", "Banque\r\nCaisse\r\nCCP\r\nLivret\r\nPEA\r\n");
  dir.write("compteur.dat", " 1  1 \r\n");
  t.type(console::keys::Enter);
  for (const char* name : {"n1", "n2", "n3", "n4", "n5"}) t.typeLine(name);
  t.type(" ");
  app.BankBookMenu();
  t.type(console::keys::Down);
  t.type(console::keys::Down);
  t.type(console::keys::Enter);
  t.typeLine("0");
  EXPECT_THROW(app.BankBookMenu(), console::KeysExhausted);
  EXPECT_EQ(con.screen.textAt(16, 52, 20), " N° Compte 1: Banque");
  EXPECT_EQ(app.accountNames.names[4], "PEA");
}

TEST_F(BankBookMenu, NineItemsAtColumnEighteenEachWithItsHelpText) {
  struct Item {
    const char* label;  // UTF-8
    const char* help;   // UTF-8
  };
  const std::vector<Item> items = {
      {"SAISIE    N° compte   ", "saisie N° compte (5)   "},
      {"SAUVER    N° compte   ", "sauvegarde N°          "},
      {"SAISIE   ECRITURE     ", "saisies opérations     "},
      {"TABLEAU MENSUEL       ", "tableau des opérations "},
      {"CLOTURE MOIS          ", "clôture du mois        "},
      {"======================", "...................... "},
      {"CLOTURE GENERALE>2mois", "clôture op générales   "},
      {"======================", "...................... "},
      {"IMMOBILISATION INVES. ", "calcul d'amortissement immobilisation/ tableau"},
  };
  for (std::size_t highlighted = 0; highlighted < items.size(); ++highlighted) {
    for (std::size_t d = 0; d < highlighted; ++d) t.type(console::keys::Down);
    EXPECT_THROW(app.BankBookMenu(), console::KeysExhausted);  // waiting on the item
    for (std::size_t k = 0; k < items.size(); ++k)
      EXPECT_EQ(con.screen.textAt(3 + static_cast<int>(k), 18, 22), items[k].label) << k + 1;
    const int helpLength = static_cast<int>(console::cp437(items[highlighted].help).size());
    EXPECT_EQ(con.screen.textAt(25, tresovia::centredColumn(helpLength), helpLength),
              items[highlighted].help)
        << "item " << highlighted + 1;
  }
}

TEST_F(BankBookMenu, ArrowsAndEscapeRunNothing) {
  for (const std::string& key :
       {console::keys::Escape, console::keys::Left, console::keys::Right}) {
    t.type(key);
    app.BankBookMenu();
    EXPECT_LT(app.subResult, 1);
  }
}

}  // namespace
