// The run-time error report on the screen: the message and its place, an
// empty row, the prompt; the keys typed before it, and during its settle of
// 0.3 s, are dropped, one key typed after is taken; every open file is closed,
// a file being rewritten keeping its old contents.
#include "console/fatal_error.h"

#include <gtest/gtest.h>

#include <string>

#include "tests/support/scripted_terminal.h"
#include "tests/support/test_support.h"

namespace {

TEST(RunTimeErrorReport, ShowsTheMessageDropsTheKeysBeforeItAndTakesOneAfterItsSettle) {
  testing_support::TempDir dir;
  dir.write("cb5.dat", " 57 \r\n");
  testing_support::ScriptedTerminal terminal;
  console::Console con(terminal, dir.path());
  console::RecordFile& file = con.files.open(1, "cb5.dat", console::FileMode::Output);
  file.writeItem(58);
  con.screen.moveTo(3, 1);
  con.screen.write("Calcul");
  terminal.typeAhead("a");  // typed just before the failure
  terminal.type("b");       // typed once the report waits
  const std::int64_t before = terminal.nowMicros();

  console::reportFatalError(con, console::RunTimeError(console::ErrorCode::DiskFull, "cb5.dat"),
                            console::AfterReport::EndOfRun);

  EXPECT_EQ(con.screen.rowText(3).substr(0, 7), "Calcul ");
  EXPECT_EQ(con.screen.rowText(4), "Disque saturé (cb5.dat)" + std::string(57, ' '));
  EXPECT_EQ(con.screen.rowText(5), std::string(80, ' '));
  EXPECT_EQ(con.screen.rowText(6),
            "Appuyez sur une touche pour retourner au système" + std::string(32, ' '));
  EXPECT_EQ(con.screen.row(), 7);
  EXPECT_EQ(con.screen.column(), 1);
  EXPECT_EQ(terminal.nowMicros() - before, 300'000) << "the settle before the keys are dropped";
  EXPECT_EQ(terminal.scriptedKeysLeft(), 0u) << "the key after the settle was taken";
  EXPECT_EQ(terminal.poll(), "") << "the key typed before was dropped";
  EXPECT_EQ(dir.read("cb5.dat"), " 57 \r\n") << "the file being rewritten keeps its contents";
}

// The last line says where the key goes: the main screen after a failed
// menu action, the system when the run ends with the report.
TEST(RunTimeErrorReport, ItsLastLineSaysWhereTheKeyGoes) {
  struct Case {
    console::AfterReport after;
    std::string lastLine;  // the whole row, 80 columns
  } cases[] = {
      {console::AfterReport::BackToMenu,
       "Appuyez sur une touche pour retourner au menu principal" + std::string(25, ' ')},
      {console::AfterReport::EndOfRun,
       "Appuyez sur une touche pour retourner au système" + std::string(32, ' ')},
  };
  for (const Case& c : cases) {
    testing_support::ScriptedTerminal terminal;
    console::Console con(terminal);
    con.screen.moveTo(10, 1);
    terminal.type(" ");
    console::reportFatalError(con, console::RunTimeError(console::ErrorCode::FileNotFound, "x"),
                              c.after);
    EXPECT_EQ(con.screen.rowText(11), "Fichier non trouvé (x)" + std::string(58, ' '));
    EXPECT_EQ(con.screen.rowText(13), c.lastLine);
  }
}

}  // namespace
