// The main program's screens against their golden pictures (tests/golden),
// written from the screen rules: a run headless, stopped where it waits for
// a key that was not typed, and every cell of the screen, its glyph and its
// colours, and the cursor, held against the picture.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "console/keys.h"
#include "shell/program.h"
#include "tests/support/golden_screen.h"
#include "tests/support/headless_run.h"

namespace {

using console::keys::CtrlC;
using console::keys::Down;
using console::keys::Enter;
using console::keys::Right;

struct GoldenCase {
  const char* golden;
  std::vector<std::string> keys;  // after the title screen's key
};

// The moment each picture shows, and the keys that lead there in a fresh
// folder (scheme 6, the files as the set-up utility leaves them).
std::vector<GoldenCase> cases() {
  return {
      {"main_screen", {}},
      {"exit_menu", {Enter}},
      {"loan_menu", {Right, Enter}},
      {"bank_menu", {Right, Right, Enter}},
      {"print_menu", {Right, Right, Right, Enter}},
      {"colour_menu", {Right, Right, Right, Right, Enter}},
      {"about_box", {Enter, Down, Enter}},
      {"letterhead_entry", {Right, Enter, Enter}},
      {"error_report", {Right, Enter, Down, Down, Enter, " "}},
      {"break_report", {Right, Enter, Enter, CtrlC}},
  };
}

class GoldenScreens : public ::testing::TestWithParam<GoldenCase>,
                      public testing_support::HeadlessRun {
 protected:
  void SetUp() override {
    dir.write("coul.dat", " 6 \r\n");
    dir.write("banq.dat", "");
  }
  // Runs the program until it waits for a key that was not typed.
  void runUntilTheWait() {
    try {
      tresovia::runProgram(con);
      ADD_FAILURE() << "the program ended instead of waiting";
    } catch (const console::KeysExhausted&) {
    }
  }
};

TEST(GoldenScreen, TheTitleScreen) {
  testing_support::HeadlessRun run;
  run.dir.write("coul.dat", " 6 \r\n");
  try {
    tresovia::runProgram(run.con);
    ADD_FAILURE() << "the program ended instead of waiting";
  } catch (const console::KeysExhausted&) {
  }
  std::string differences =
      testing_support::differences(testing_support::loadGolden("title"), run.con.screen);
  EXPECT_TRUE(differences.empty()) << differences;
}

TEST_P(GoldenScreens, MatchesItsPicture) {
  terminal.type(" ");
  for (const auto& key : GetParam().keys) terminal.type(key);
  runUntilTheWait();
  std::string differences =
      testing_support::differences(testing_support::loadGolden(GetParam().golden), con.screen);
  EXPECT_TRUE(differences.empty()) << differences;
}

INSTANTIATE_TEST_SUITE_P(MainProgram, GoldenScreens, ::testing::ValuesIn(cases()),
                         [](const auto& param) { return std::string(param.param.golden); });

}  // namespace
