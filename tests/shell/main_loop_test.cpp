// Whole runs of the main program headless: start-up, the title screen, the
// main screen, the bar and the pull-downs, the colour choice, the ways out.
#include <gtest/gtest.h>

#include "console/terminal/keys.h"
#include "console/text/cp437.h"
#include "shell/application.h"
#include "shell/program.h"
#include "tests/support/headless_run.h"
#include "tests/support/scripted_terminal.h"

namespace {

using console::keys::Down;
using console::keys::Enter;
using console::keys::Escape;
using console::keys::Left;
using console::keys::Right;
using console::keys::Up;
using testing_support::coloursOf;

// Keys are queued first, then runToEnd drives the whole program on the inherited console and
// folder. The screen stays as the run left it, so the checks read it afterwards.
class MainLoopTest : public ::testing::Test, public testing_support::HeadlessRun {
 protected:
  // A colour file must exist before any run: without one the program ends with status 1 before its
  // title screen. A test needing other contents overwrites this one before it runs.
  void SetUp() override { dir.write("coul.dat", " 6 \r\n"); }

  // Runs the program on the queued keys; returns its exit status, or -1 when
  // it stopped waiting for a key that was not queued.
  int runToEnd() {
    try {
      return tresovia::runProgram(con);
    } catch (const console::KeysExhausted&) {
      // Running out of keys is how most of these tests stop, with the program waiting and its
      // picture intact. -1 keeps that apart from 0, a chosen exit, and 1, an error or break
      // report.
      return -1;
    }
  }
  void keys(std::initializer_list<std::string> list) {
    for (const auto& k : list) terminal.type(k);
  }
  const console::Screen& screen() const { return con.screen; }
};

TEST_F(MainLoopTest, TheMainScreenHasItsPanelsBarAndStatusLine) {
  // The space answers the title screen's key wait; the run then stops at the bar.
  keys({" "});
  ASSERT_EQ(runToEnd(), -1);
  const auto& s = screen();
  EXPECT_EQ(s.textAt(10, 32, 17), "TRESOVIA:  V.1.01");
  // The pair is foreground/background, and a single pair is expected for the whole stretch of
  // cells.
  EXPECT_EQ(coloursOf(s, 10, 32, 17), "2/0");
  EXPECT_EQ(s.textAt(11, 31, 20), "Utilisez les flèches");
  EXPECT_EQ(coloursOf(s, 11, 31, 20), "5/0");
  EXPECT_EQ(
      s.textAt(9, 25, 32), "╔" + std::string() + [] {
        // "═" takes several bytes in UTF-8, so std::string's repeat constructor can't build the
        // line. 30 of them and the two corners make the 32 cells compared.
        std::string line;
        for (int i = 0; i < 30; ++i) line += "═";
        return line;
      }() + "╗");
  EXPECT_EQ(coloursOf(s, 9, 25, 32), "3/0");
  const char* labels[] = {"nom:", "adresse:", "codeP:", "ville:", "tel:", "fax:", "N°r:", "pub:"};
  const int labelColours[] = {3, 2, 4, 5, 6, 7, 9, 10};
  for (int i = 0; i < 8; ++i) {
    std::string label = labels[i];
    // textAt counts screen cells, not UTF-8 bytes: "N°r:" is 5 bytes but 4 cells. The cell after
    // each label is compared too and must be blank.
    int length = static_cast<int>(console::cp437(label).size());
    EXPECT_EQ(s.textAt(16 + i, 5, length + 1), label + " ") << i;
    EXPECT_EQ(s.cell(16 + i, 5).fg, labelColours[i]);
    EXPECT_EQ(s.cell(16 + i, 5).bg, 0);
  }
  // Bar: " SORTIE " highlighted below the bar, the others on row 1.
  EXPECT_EQ(s.textAt(3, 2, 8), " SORTIE ");
  EXPECT_EQ(coloursOf(s, 3, 2, 8), "0/3");
  // The names start at columns 9, 18, 27 and 36, which are also the columns where their pull-downs
  // open.
  EXPECT_EQ(s.textAt(1, 9, 35), "EMPRUNT  GESTION  IMPRIME  COULEURS");
  EXPECT_EQ(coloursOf(s, 1, 1, 80), "14/1");
  // Row 25 is centred: 18 cells on 80 columns start at (80 - 18) / 2 + 1 = 32.
  EXPECT_EQ(s.textAt(25, 32, 18), "SORTIE du logiciel");
  EXPECT_EQ(s.cell(2, 1).bg, 6);  // brown backdrop of scheme 6
}

TEST_F(MainLoopTest, EscapeOnTheBarRedrawsTheBarOnTheItemLastChosen) {
  keys({" ", Right, Right});
  ASSERT_EQ(runToEnd(), -1);
  std::vector<std::string> before;
  // Rows 1 and 25 are left out because they hold the bar and the status line. Row 2 goes to index
  // 0, hence before[row - 2] below.
  for (int row = 2; row <= 24; ++row) before.push_back(screen().rowText(row));
  testing_support::ScriptedTerminal again;
  // The second run has its own terminal and console on the same folder, so the first screen stays
  // available for comparison.
  console::Console con2(again, dir.path());
  for (const auto& k : {std::string(" "), Right, Right, Escape}) again.type(k);
  EXPECT_THROW(tresovia::runProgram(con2), console::KeysExhausted);
  for (int row = 2; row <= 24; ++row) EXPECT_EQ(con2.screen.rowText(row), before[row - 2]) << row;
  EXPECT_EQ(coloursOf(con2.screen, 3, 2, 8), "0/3");    // back on " SORTIE ", the main item
  EXPECT_EQ(coloursOf(con2.screen, 1, 18, 8), "14/1");  // redrawn as never visited
}

TEST_F(MainLoopTest, DownOpensTheHighlightedMenuAndUpOnlyBeeps) {
  // Up costs one bell and leaves the highlight on SORTIE; Right then moves to EMPRUNT, and Down
  // opens its menu as Enter would.
  keys({" ", Up, Right, Down});
  ASSERT_EQ(runToEnd(), -1);
  EXPECT_EQ(screen().textAt(3, 9, 16), " SAISIE ENTETE  ");
  EXPECT_EQ(coloursOf(screen(), 3, 9, 16), "0/3");
  EXPECT_EQ(terminal.bellCount(), 1);
}

// The keys follow the title screen's key; row, column and label say where the first item of the
// newly opened pull-down must stand.
struct WalkCase {
  std::vector<std::string> keys;
  int row;
  int column;
  std::string label;
};

// WithParamInterface adds the parameter alone. TestWithParam would bring in a second
// ::testing::Test base beside the one from MainLoopTest.
class MenuWalkTest : public MainLoopTest, public ::testing::WithParamInterface<WalkCase> {};

TEST_P(MenuWalkTest, LeftAndRightOpenTheNeighbouringPullDown) {
  terminal.type(" ");
  for (const auto& k : GetParam().keys) terminal.type(k);
  ASSERT_EQ(runToEnd(), -1);
  // The byte length serves as the cell count here because every label in the table is plain ASCII.
  EXPECT_EQ(
      screen().textAt(GetParam().row, GetParam().column, static_cast<int>(GetParam().label.size())),
      GetParam().label)
      << testing_support::dump(screen());
  EXPECT_EQ(screen().cell(GetParam().row, GetParam().column).bg, 3);  // highlighted: first item
}

// The bar wraps at both ends. In the third case Left goes from SORTIE round to COULEURS, Enter
// opens that menu, and Right wraps back to the exit menu at column 2.
INSTANTIATE_TEST_SUITE_P(
    Walks, MenuWalkTest,
    ::testing::Values(WalkCase{{Enter, Left}, 3, 36, "==========="},          // exit -> colours
                      WalkCase{{Enter, Right}, 3, 9, " SAISIE ENTETE  "},     // exit -> loan
                      WalkCase{{Left, Enter, Right}, 3, 2, "  SORTIE  "},     // colours -> exit
                      WalkCase{{Right, Enter, Right}, 3, 18, "SAISIE    N"},  // loan -> bank book
                      WalkCase{{Right, Right, Enter, Right}, 3, 27, "=================="},
                      WalkCase{{Left, Left, Enter, Right}, 3, 36, "==========="}));

TEST_F(MainLoopTest, EscapeInAPullDownBringsBackTheMainScreenOnTheSameItem) {
  keys({" ", Right, Right, Enter, Escape});
  ASSERT_EQ(runToEnd(), -1);
  EXPECT_EQ(screen().textAt(10, 32, 17), "TRESOVIA:  V.1.01");
  // GESTION is still highlighted: Escape inside a pull-down keeps the bar's item, whereas Escape
  // on the bar itself goes back to SORTIE.
  EXPECT_EQ(coloursOf(screen(), 1, 18, 8), "0/3");
  EXPECT_EQ(screen().textAt(25, 37, 8), "TRESOVIA");
}

TEST_F(MainLoopTest, AnActionEndsOnTheMainScreenNotOnItsMenu) {
  // A menu opens on its first item, so five Downs reach the sixth.
  keys({" ", Right, Right, Enter, Down, Down, Down, Down, Down, Enter});  // separator item
  ASSERT_EQ(runToEnd(), -1);
  EXPECT_EQ(screen().textAt(10, 32, 17), "TRESOVIA:  V.1.01");
}

TEST_F(MainLoopTest, TheExitItemEndsWithABlankGreyOnBlackScreen) {
  keys({" ", Enter, Enter});
  EXPECT_EQ(runToEnd(), 0);
  for (int row : {1, 13, 25}) {
    EXPECT_EQ(screen().rowText(row), std::string(80, ' '));
    EXPECT_EQ(coloursOf(screen(), row, 1, 80), "7/0");
  }
}

TEST_F(MainLoopTest, ThePrintMenusExitItemEndsTheProgramToo) {
  // Two Lefts wrap from SORTIE through COULEURS to IMPRIME. Up from the first item, a separator,
  // then wraps to the exit item.
  keys({" ", Left, Left, Enter, Up, Enter});
  EXPECT_EQ(runToEnd(), 0);
  EXPECT_EQ(coloursOf(screen(), 12, 1, 80), "7/0");
}

TEST_F(MainLoopTest, TheAboutBoxShowsOverTheActionFrameUntilAKey) {
  // No key is queued for the box, so the run stops with it still up.
  keys({" ", Enter, Down, Enter});
  ASSERT_EQ(runToEnd(), -1);
  EXPECT_EQ(screen().textAt(11, 20, 2), "╔═");
  EXPECT_EQ(coloursOf(screen(), 11, 20, 41), "3/0");
  EXPECT_EQ(screen().textAt(12, 27, 15), "TRESOVIA V. 1.0");
  EXPECT_EQ(coloursOf(screen(), 12, 27, 15), "14/0");
  EXPECT_EQ(screen().textAt(1, 4, 26), " o o  A T T E N T E  o o  ");
}

TEST_F(MainLoopTest, TheTitleScreenIgnoresKeysTypedBeforeIt) {
  // Had the title screen accepted this key, the run would have gone on to the main screen and the
  // prompt checked below would be gone.
  terminal.typeAhead("x");
  ASSERT_EQ(runToEnd(), -1);
  const auto& s = screen();
  EXPECT_EQ(s.textAt(24, 30, 22), "appuyez sur une touche");
  EXPECT_EQ(coloursOf(s, 24, 30, 22), "4/0");
  EXPECT_EQ(s.textAt(8, 18, 45), "PROGRAMME De GESTION /IMMOBILISATION/ EMPRUNT");
  EXPECT_EQ(coloursOf(s, 8, 18, 45), "12/0");
  EXPECT_EQ(s.textAt(11, 16, 5), "▀▀█▀▀");
  EXPECT_EQ(coloursOf(s, 11, 16, 51), "2/0");
  EXPECT_EQ(coloursOf(s, 12, 16, 51), "13/0");
  EXPECT_EQ(coloursOf(s, 13, 16, 51), "11/0");
  EXPECT_EQ(s.textAt(11, 15, 1), "█");
  EXPECT_EQ(s.cell(11, 15).fg, 8);
  EXPECT_EQ(s.textAt(16, 21, 1), "░");
  EXPECT_EQ(coloursOf(s, 16, 21, 40), "11/0");
  EXPECT_EQ(coloursOf(s, 17, 16, 50), "12/0");
  EXPECT_EQ(coloursOf(s, 18, 12, 58), "14/0");  // the pillars cover columns 11 and 70
  EXPECT_EQ(s.textAt(5, 8, 4), "╔══╗");
  EXPECT_EQ(s.textAt(3, 11, 1), "╔");
  EXPECT_EQ(s.textAt(21, 70, 1), "╝");
  EXPECT_EQ(s.cell(5, 8).fg, 13);
  EXPECT_EQ(s.textAt(22, 1, 80), std::string(80, ' '));
}

// Each item of the colour menu from the second on chooses the scheme of its
// number; the backdrop shows the scheme's role 1 (a background of 8 or more
// shows as that value minus 8).
TEST(ColourMenu, EachItemChoosesTheSchemeOfItsNumber) {
  // Indexed by scheme number; entries 0 and 1 are fillers, since the loop starts at 2.
  const int backdrop[9] = {0, 0, 1, 3, 4, 5, 6, 7, 2};
  for (int item = 2; item <= 8; ++item) {
    testing_support::HeadlessRun run;
    run.dir.write("coul.dat", " 6 \r\n");
    for (const std::string& key : {std::string(" "), Left, Enter}) run.terminal.type(key);
    // Item n needs n - 1 Downs.
    for (int i = 1; i < item; ++i) run.terminal.type(Down);
    run.terminal.type(Enter);
    EXPECT_THROW(tresovia::runProgram(run.con), console::KeysExhausted);
    EXPECT_EQ(run.dir.read("coul.dat"), " " + std::to_string(item) + " \r\n") << item;
    EXPECT_EQ(run.con.screen.cell(2, 1).bg, backdrop[item]) << item;
  }
}

TEST_F(MainLoopTest, ChoosingAColourRedrawsAtOnceSavesItAndTheNextRunUsesIt) {
  keys({" ", Left, Enter, Down, Enter});  // "FOND BLEU  "
  ASSERT_EQ(runToEnd(), -1);
  EXPECT_EQ(dir.read("coul.dat"), " 2 \r\n");
  EXPECT_EQ(screen().cell(2, 1).bg, 1);
  EXPECT_EQ(coloursOf(screen(), 1, 36, 8), "0/7");  // the bar reopens on COULEURS, in scheme 2

  // A fresh console on the same folder has to get scheme 2 from the saved file, not from anything
  // the first run held in memory.
  testing_support::ScriptedTerminal next;
  console::Console con2(next, dir.path());
  next.type(" ");
  EXPECT_THROW(tresovia::runProgram(con2), console::KeysExhausted);
  EXPECT_EQ(con2.screen.cell(2, 1).bg, 1);
}

TEST_F(MainLoopTest, TheSeparatorItemAndEscapeLeaveTheSavedSchemeAlone) {
  // The extra blanks are a marker: the program saves a scheme as " 6 \r\n", so even rewriting the
  // same number would change these bytes.
  dir.write("coul.dat", " 6   \r\n");
  keys({" ", Left, Enter, Enter, Left, Enter, Escape});
  ASSERT_EQ(runToEnd(), -1);
  EXPECT_EQ(dir.read("coul.dat"), " 6   \r\n");
}

TEST_F(MainLoopTest, SchemeOneIsUsedWhenTheFileSaysSo) {
  dir.write("coul.dat", " 1 \r\n");
  keys({" "});
  ASSERT_EQ(runToEnd(), -1);
  EXPECT_EQ(screen().cell(2, 1).bg, 0);
  EXPECT_EQ(screen().cell(1, 1).bg, 7);
}

TEST_F(MainLoopTest, AnUnknownSchemeStartsInSchemeSixWithoutRewritingTheFile) {
  // A number above the menu's schemes, text, a fraction and a negative number each fall back to
  // scheme 6.
  for (const char* bytes : {" 9 \r\n", "abc\r\n", " 2.5 \r\n", "-1\r\n"}) {
    testing_support::TempDir other;
    other.write("coul.dat", bytes);
    testing_support::ScriptedTerminal t;
    console::Console c(t, other.path());
    t.type(" ");
    EXPECT_THROW(tresovia::runProgram(c), console::KeysExhausted);
    EXPECT_EQ(c.screen.cell(2, 1).bg, 6) << bytes;
    EXPECT_EQ(other.read("coul.dat"), bytes);
  }
}

// fileExists separates a missing file from an empty one; bytes is not used when it is false.
struct StartFailure {
  bool fileExists;
  std::string bytes;
  std::string message;
};

class StartFailureTest : public MainLoopTest, public ::testing::WithParamInterface<StartFailure> {};

TEST_P(StartFailureTest, ABadColourFileEndsTheRunBeforeTheTitleScreen) {
  // SetUp has already put a colour file in the fixture's own folder, so the missing-file case
  // needs another one.
  testing_support::TempDir other;
  if (GetParam().fileExists) other.write("coul.dat", GetParam().bytes);
  testing_support::ScriptedTerminal t;
  console::Console c(t, other.path());
  t.typeAhead("early");
  // This key is for the report's wait; without it the run would throw instead of returning 1.
  t.type("k");
  EXPECT_EQ(tresovia::runProgram(c), 1);
  std::string all = testing_support::dump(c.screen);
  EXPECT_NE(all.find(GetParam().message + " (coul.dat)"), std::string::npos) << all;
  EXPECT_NE(all.find("Appuyez sur une touche pour retourner au système"), std::string::npos);
  // The search is case-sensitive: the title's prompt has a small "a", the report's a capital, so
  // this shows that the title was not drawn.
  EXPECT_EQ(all.find("appuyez sur une touche"), std::string::npos);
  EXPECT_EQ(t.scriptedKeysLeft(), 0u);
}

// An empty file has no value to read and ends the run, unlike a readable but unknown value, which
// falls back to scheme 6.
INSTANTIATE_TEST_SUITE_P(Files, StartFailureTest,
                         ::testing::Values(StartFailure{false, "", "Fichier non trouvé"},
                                           StartFailure{true, "",
                                                        "Entrée hors des limites du fichier"}));

TEST_F(MainLoopTest, CtrlCEndsTheRunWithTheBreakReport) {
  // Ctrl-C arrives while the bar waits for a key; "k" then dismisses the report so that the run
  // can return 1.
  keys({" ", Right, console::keys::CtrlC, "k"});
  EXPECT_EQ(runToEnd(), 1);
  std::string all = testing_support::dump(screen());
  EXPECT_NE(all.find("*Rupture*"), std::string::npos) << all;
  EXPECT_NE(all.find("Appuyez sur une touche pour retourner au système"), std::string::npos);
}

}  // namespace
