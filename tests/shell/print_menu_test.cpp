#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "console/terminal/keys.h"
#include "shell/application.h"
#include "shell/program.h"
#include "tests/printing/expected_loan_listing.h"
#include "tests/printing/print_fixture.h"
#include "tests/support/scripted_terminal.h"
#include "tests/support/test_support.h"

namespace {

namespace keys = console::keys;

class PrintMenu : public print_testing::PrintFixture {
 protected:
  void choose(int item) {
    for (int i = 1; i < item; ++i) terminal.type(keys::Down);
    terminal.type(keys::Enter);
  }

  tresovia::Application app{con};
};

TEST_F(PrintMenu, ItemsAtColumnTwentySeven) {
  terminal.type(keys::Escape);
  EXPECT_EQ(app.printMenu(), 0);
  const char* labels[] = {"==================", " IMPRIME entête   ", " IMPRIME emprunt  ",
                          " IMPRIME gestion  ", " SORTIE           "};
  for (int i = 0; i < 5; ++i) {
    EXPECT_EQ(con.screen.textAt(3 + i, 27, 18), labels[i]) << i;
  }
  EXPECT_FALSE(app.quitRequested());
}

TEST_F(PrintMenu, SeparatorOnlyShowsTheWorkScreen) {
  choose(1);
  EXPECT_EQ(app.printMenu(), 1);
  EXPECT_EQ(con.screen.textAt(6, 15, 2), "╔═");
  EXPECT_EQ(con.screen.textAt(7, 17, 2), "╔═");
  EXPECT_EQ(terminal.scriptedKeysLeft(), 0u);
  EXPECT_FALSE(dir.exists("imprimante.prn"));
}

TEST_F(PrintMenu, ArrowsOpenTheNeighbouringMenus) {
  terminal.type(keys::Left);
  EXPECT_EQ(app.printMenu(), tresovia::MenuToLeft);
  terminal.type(keys::Right);
  EXPECT_EQ(app.printMenu(), tresovia::MenuToRight);
}

TEST_F(PrintMenu, LastItemEndsTheRunAtOnce) {
  // The bar from the exit item to the print item, then the print menu's last item.
  for (int i = 0; i < 3; ++i) terminal.type(keys::Right);
  terminal.type(keys::Enter);
  choose(5);
  app.run();
  EXPECT_TRUE(app.quitRequested());
  EXPECT_EQ(terminal.scriptedKeysLeft(), 0u);
  EXPECT_FALSE(dir.exists("imprimante.prn"));
}

TEST_F(PrintMenu, LetterheadItemPrintsTheSavedLetterheadNotTheTypedOne) {
  dir.write("banq.dat", "SAVED\r\nA\r\nP\r\nT\r\n1\r\n2\r\nR\r\nPUB\r\n");
  tresovia::RunState typed;
  typed.header.companyName = "TYPED";
  tresovia::Application withTyped(con, typed);
  choose(2);
  terminal.type(" ");  // loading the letterhead
  terminal.type(" ");  // the printer check
  terminal.type(" ");  // the closing wait banner
  withTyped.printMenu();
  EXPECT_EQ(withTyped.state().header.companyName, "SAVED");
  std::string bytes = dir.read("imprimante.prn");
  EXPECT_NE(bytes.find("  SAVED  "), std::string::npos);
  EXPECT_EQ(bytes.find("TYPED"), std::string::npos);
  EXPECT_EQ(terminal.scriptedKeysLeft(), 0u);
}

TEST_F(PrintMenu, LetterheadItemWithTheEmptySetUpFileEndsBeforePrinting) {
  dir.write("banq.dat", "");
  choose(2);
  terminal.type(" ");
  try {
    app.printMenu();
    ADD_FAILURE() << "an empty letterhead was read";
  } catch (const console::RunTimeError& e) {
    EXPECT_EQ(e.code, console::ErrorCode::InputPastEnd);
  }
  EXPECT_FALSE(dir.exists("imprimante.prn"));
}

TEST_F(PrintMenu, BulletinItemOpensTheChooserWithoutTheWorkScreen) {
  choose(4);
  terminal.typeLine("9");
  terminal.type(" ");
  app.printMenu();
  EXPECT_EQ(con.screen.textAt(8, 25, 21), " COMPTE MENSUELS : 1 ");
  // No action frame: its outer box would stand at (6, 15).
  EXPECT_NE(con.screen.textAt(6, 15, 1), "╔");
  EXPECT_EQ(terminal.scriptedKeysLeft(), 0u);
  EXPECT_FALSE(dir.exists("imprimante.prn"));
}

}  // namespace

namespace {

// The whole program, headless, printing the letterhead to `setting`. With
// `afterReport` empty the run stops at the error report's key wait (-1);
// otherwise those keys follow the report's key and the run's status is
// returned. The screen is left in `screenText`.
int printLetterheadTo(const char* setting, const std::vector<std::string>& afterReport,
                      std::string& screenText) {
  testing_support::TempDir dir;
  dir.write("coul.dat", " 6 \r\n");
  dir.write("banq.dat", "NOM\r\nA\r\nP\r\nT\r\n1\r\n2\r\nR\r\nPUB\r\n");
  testing_support::ScriptedTerminal terminal;
  console::Console con(terminal, dir.path(), setting);
  terminal.type(" ");  // the title screen
  for (int i = 0; i < 3; ++i) terminal.type(keys::Right);
  terminal.type(keys::Enter);
  terminal.type(keys::Down);
  terminal.type(keys::Enter);
  terminal.type(" ");                            // loading the letterhead
  terminal.type(" ");                            // the printer check
  if (!afterReport.empty()) terminal.type(" ");  // the error report
  for (const std::string& key : afterReport) terminal.type(key);
  int status = -1;
  try {
    status = tresovia::runProgram(con);
  } catch (const console::KeysExhausted&) {
  }
  screenText = testing_support::dump(con.screen);
  return status;
}

// A printer that fails is told with its French message; the report's key
// brings back the main screen on the print menu, whose exit item then ends
// the run normally.
TEST(PrinterFailureReport, EachFailingDestinationIsReportedAndTheRunGoesOn) {
  struct Case {
    const char* setting;
    const char* message;
  } cases[] = {
      {"/dev/full", "Erreur d'entrée/sortie sur périphérique (/dev/full)"},
      {"/no-such-directory/imprimante.prn",
       "Périphérique non disponible (/no-such-directory/imprimante.prn)"},
      {"|cat > /dev/null; exit 2", "Erreur d'entrée/sortie sur périphérique"},
  };
  for (const Case& c : cases) {
    std::string screen;
    EXPECT_EQ(printLetterheadTo(c.setting, {}, screen), -1) << c.setting;
    EXPECT_NE(screen.find(c.message), std::string::npos) << c.setting << "\n" << screen;
    EXPECT_NE(screen.find("Appuyez sur une touche pour retourner au menu principal"),
              std::string::npos)
        << screen;
    // Enter opens the print menu again (the bar stayed on it); its fifth item ends the run.
    const std::vector<std::string> toTheEnd = {keys::Enter, keys::Down, keys::Down,
                                               keys::Down,  keys::Down, keys::Enter};
    EXPECT_EQ(printLetterheadTo(c.setting, toTheEnd, screen), 0) << c.setting << "\n" << screen;
  }
}

TEST_F(PrintMenu, MenuItemPrintsTheSavedDossierAfterItsScreenListing) {
  dir.write("empr1.dat", " 0 \r\n 0 \r\nMartin\r\n3 place Bellecour\r\n69002\r\nLyon\r\n");
  dir.write("empr2.dat", "E-42\r\nD-7\r\n01/02/2024\r\n 100000 \r\n 12 \r\n");
  dir.write("empr3.dat", " 12 \r\n 10 \r\n 1 \r\n 20240301 \r\n");
  tresovia::RunState typed;
  typed.loan.clientName = "typed, never saved";
  tresovia::Application withTyped(con, typed);
  terminal.type(console::keys::Down);
  terminal.type(console::keys::Down);
  terminal.type(console::keys::Enter);
  terminal.type(" ");  // the end of the screen listing
  terminal.type(" ");  // the printer check
  withTyped.printMenu();
  EXPECT_EQ(printed(), print_testing::expectedListing());
  EXPECT_EQ(con.screen.textAt(12, 18, 30), "VERIFIEZ L'IMPRIMANTE EN LIGNE");
  EXPECT_EQ(terminal.scriptedKeysLeft(), 0u);
}

}  // namespace
