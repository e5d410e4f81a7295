// The pull-down menus of the subsystems run their items on the Application's
// state: which record an item works on, and what it leaves behind.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "console/terminal/keys.h"
#include "console/text/cp437.h"
#include "tests/support/application_run.h"
#include "tests/support/sample_records.h"

namespace tresovia {
namespace {

using testing_support::dump;

struct MenuActions : testing::Test, testing_support::ApplicationRun {
  void SetUp() override { ActionFrame(con, colours); }
};

// Item 7 of the loan menu lists the saved dossier, not the one just typed.
TEST_F(MenuActions, ScheduleItemUsesTheSavedDossier) {
  LoanRecord saved = testing_support::sampleLoan();
  saved.annualRate = 12;
  RunState holdingSaved;
  holdingSaved.loan = saved;
  Application(con, holdingSaved).saveLoan();
  for (const char* answer : {"Autre", "x", "x", "x", "x", "x", "x", "5000", "3", "12", "2", "0"})
    terminal.typeLine(answer);
  app.enterLoan();
  ASSERT_EQ(app.state().loan.amount, 5000);
  for (int i = 0; i < 6; ++i) terminal.type(console::keys::Down);
  terminal.type(console::keys::Enter);
  terminal.type(" ");  // ends the listing
  EXPECT_EQ(app.loanMenu(), 7);
  EXPECT_EQ(app.state().loan.amount, 100000);
  EXPECT_EQ(app.state().loan.clientName, "Martin");
  // The schedule listed is the saved dossier's: its payment of 1434.71 on
  // each of its 120 rows, the last of them at the foot of the listing.
  EXPECT_EQ(
      con.screen.rowText(21),
      "\u2551      -0.14        1434.71         1420.51           14.20        120      0  \u2551")
      << dump(con.screen);
}

// A saved first instalment of 10^17 lies beyond the whole numbers a double
// counts one by one: the listing skips every instalment above n, so it shows
// no row and ends on its banner instead of counting for ever.
TEST_F(MenuActions, AFirstInstalmentTooLargeToCountListsNoRowAndEnds) {
  LoanRecord saved;
  saved.amount = 100000;
  saved.annualRate = 12;
  saved.paymentsPerYear = 12;
  saved.years = 10;
  saved.firstInstalment = 1e17;
  RunState holdingSaved;
  holdingSaved.loan = saved;
  Application(con, holdingSaved).saveLoan();
  ASSERT_NE(dir.read("empr3.dat").find(" 1D+17 "), std::string::npos) << dir.read("empr3.dat");
  for (int i = 0; i < 6; ++i) terminal.type(console::keys::Down);
  terminal.type(console::keys::Enter);
  terminal.type(" ");  // ends the listing
  EXPECT_EQ(app.loanMenu(), 7);
  EXPECT_EQ(terminal.scriptedKeysLeft(), 0u);
  EXPECT_NE(dump(con.screen).find("TOTAL INTERETS:      0.00"), std::string::npos)
      << dump(con.screen);
  EXPECT_EQ(con.screen.rowText(6).substr(0, 4), "    ") << "no instalment row";
}

class BankBookMenu : public ::testing::Test, public testing_support::ApplicationRun {};

TEST_F(BankBookMenu, SeparatorsShowOnlyTheWorkScreen) {
  for (int downs : {5, 7}) {
    for (int i = 0; i < downs; ++i) terminal.type(console::keys::Down);
    terminal.type(console::keys::Enter);
    EXPECT_EQ(app.bankBookMenu(), downs + 1);
    EXPECT_EQ(terminal.scriptedKeysLeft(), 0u);
    EXPECT_EQ(con.screen.textAt(7, 17, 3), "╔══");
  }
}

TEST_F(BankBookMenu, SaveRightAfterTheStartKeepsTheSavedNames) {
  const std::string saved = "Banque\r\nCaisse\r\nCCP\r\nLivret\r\nPEA\r\n";
  dir.write("compte.dat", saved);
  terminal.type(console::keys::Down);
  terminal.type(console::keys::Enter);
  terminal.type(" ");
  EXPECT_EQ(app.bankBookMenu(), 2);
  EXPECT_EQ(terminal.scriptedKeysLeft(), 0u);
  EXPECT_EQ(con.screen.textAt(12, centredColumn(33), 33), "Aucun nom de compte saisi ou lu :");
  EXPECT_EQ(dir.read("compte.dat"), saved);
}

TEST_F(BankBookMenu, CaptureLoadsTheSavedNamesNotTheTypedOnes) {
  dir.write("compte.dat", "Banque\r\nCaisse\r\nCCP\r\nLivret\r\nPEA\r\n");
  dir.write("compteur.dat", " 1  1 \r\n");
  terminal.type(console::keys::Enter);
  for (const char* name : {"n1", "n2", "n3", "n4", "n5"}) terminal.typeLine(name);
  terminal.type(" ");
  app.bankBookMenu();
  terminal.type(console::keys::Down);
  terminal.type(console::keys::Down);
  terminal.type(console::keys::Enter);
  terminal.typeLine("0");
  EXPECT_THROW(app.bankBookMenu(), console::KeysExhausted);
  EXPECT_EQ(con.screen.textAt(16, 52, 20), " N° Compte 1: Banque");
  EXPECT_EQ(app.state().accountNames.names[4], "PEA");
}

// One item of a pull-down: its label, and the help its highlight shows on row 25.
struct PullDownLine {
  const char* label;  // UTF-8
  const char* help;   // UTF-8
};

// Highlights each item of `menu` in turn (its first item, then one Down more
// each time): every label stands at `column` from row 3 down, and row 25
// shows, centred, the help of the item highlighted.
void expectItemsAndTheirHelp(testing_support::ApplicationRun& run, int (Application::*menu)(),
                             int column, const std::vector<PullDownLine>& items) {
  for (std::size_t highlighted = 0; highlighted < items.size(); ++highlighted) {
    for (std::size_t d = 0; d < highlighted; ++d) run.terminal.type(console::keys::Down);
    EXPECT_THROW((run.app.*menu)(), console::KeysExhausted);  // waiting on the item
    for (std::size_t k = 0; k < items.size(); ++k) {
      const int length = static_cast<int>(console::cp437(items[k].label).size());
      EXPECT_EQ(run.con.screen.textAt(3 + static_cast<int>(k), column, length), items[k].label)
          << k + 1;
    }
    const int helpLength = static_cast<int>(console::cp437(items[highlighted].help).size());
    EXPECT_EQ(run.con.screen.textAt(25, centredColumn(helpLength), helpLength),
              items[highlighted].help)
        << "item " << highlighted + 1;
  }
}

TEST_F(BankBookMenu, NineItemsAtColumnEighteenEachWithItsHelpText) {
  expectItemsAndTheirHelp(
      *this, &Application::bankBookMenu, 18,
      {
          {"SAISIE    N° compte   ", "saisie N° compte (5)   "},
          {"SAUVER    N° compte   ", "sauvegarde N°          "},
          {"SAISIE   ECRITURE     ", "saisies opérations     "},
          {"TABLEAU MENSUEL       ", "tableau des opérations "},
          {"CLOTURE MOIS          ", "clôture du mois        "},
          {"======================", "...................... "},
          {"CLOTURE GENERALE>2mois", "clôture op générales   "},
          {"======================", "...................... "},
          {"IMMOBILISATION INVES. ", "calcul d'amortissement immobilisation/ tableau"},
      });
}

// The other pull-downs, each with its column and its items.
TEST(PullDownMenus, EachItemAtItsPlaceWithItsHelpText) {
  struct Menu {
    const char* name;
    int (Application::*menu)();
    int column;
    std::vector<PullDownLine> items;
  };
  const char* const colourHelp = "couleur du fond d'écran";
  const Menu menus[] = {
      {"exit",
       &Application::exitMenu,
       2,
       {{"  SORTIE  ", "SORTIE TRESOVIA "}, {" A PROPOS ", "A VOIR"}}},
      {"loan",
       &Application::loanMenu,
       9,
       {{" SAISIE ENTETE  ", "saisie "},
        {" SAUVER ENTETE  ", "sauvegarde"},
        {" OUVRIR ENTETE  ", "ouvrir "},
        {" SAISIE emprunt ", "saisie emprunt"},
        {" SAUVE EMPRUNT  ", "sauvegarde des données"},
        {" COMPARAISON    ", "tableau de comparaison à d'autres taux et montants"},
        {" AMORTISSEMENT  ", "tableau des amortissements emprunt"}}},
      {"print",
       &Application::printMenu,
       27,
       {{"==================", "........................"},
        {" IMPRIME entête   ", "impression entête"},
        {" IMPRIME emprunt  ", "impression emprunt"},
        {" IMPRIME gestion  ", "impression comptes"},
        {" SORTIE           ", "sortie du logiciel"}}},
      {"colour",
       &Application::colourMenu,
       36,
       {{"===========", colourHelp},
        {"FOND BLEU  ", colourHelp},
        {"FOND CYAN  ", colourHelp},
        {"FOND ROUGE ", colourHelp},
        {"FOND MAUVE ", colourHelp},
        {"FOND MARRON", colourHelp},
        {"FOND GRIS  ", colourHelp},
        {"FOND VERT  ", colourHelp}}},
  };
  for (const Menu& m : menus) {
    SCOPED_TRACE(m.name);
    testing_support::ApplicationRun run;
    expectItemsAndTheirHelp(run, m.menu, m.column, m.items);
  }
}

TEST_F(BankBookMenu, ArrowsAndEscapeRunNothing) {
  for (const std::string& key :
       {console::keys::Escape, console::keys::Left, console::keys::Right}) {
    terminal.type(key);
    EXPECT_LT(app.bankBookMenu(), 1);
  }
}

}  // namespace
}  // namespace tresovia
