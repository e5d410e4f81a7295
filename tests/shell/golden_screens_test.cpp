// The main program's screens against their golden pictures (tests/golden),
// written from the screen rules: a run headless, stopped where it waits for
// a key that was not typed, and every cell of the screen, its glyph and its
// colours, and the cursor, held against the picture.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "console/terminal/keys.h"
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
  std::vector<std::string> keys;                                // after the title screen's key
  std::vector<std::pair<std::string, std::string>> files = {};  // over a fresh folder's
};

void PrintTo(const GoldenCase& c, std::ostream* out) { *out << c.golden; }

// The keys that open pull-down `menu` (1 to 5) and choose its item `item`.
std::vector<std::string> choose(int menu, int item) {
  std::vector<std::string> keys;
  for (int i = 1; i < menu; ++i) keys.push_back(Right);
  keys.push_back(Enter);
  for (int i = 1; i < item; ++i) keys.push_back(Down);
  keys.push_back(Enter);
  return keys;
}

std::vector<std::string> operator+(std::vector<std::string> keys,
                                   const std::vector<std::string>& more) {
  keys.insert(keys.end(), more.begin(), more.end());
  return keys;
}

// A saved loan dossier: `amount` at `rate` % over `years` years, 12 a year.
std::vector<std::pair<std::string, std::string>> dossier(const std::string& amount,
                                                         const std::string& rate,
                                                         const std::string& years) {
  return {{"empr1.dat", " 0 \r\n 0 \r\nDupont\r\n1 rue Haute\r\n75001\r\nParis\r\n"},
          {"empr2.dat", "PR-1\r\nD-7\r\n01/02/94\r\n " + amount + " \r\n " + rate + " \r\n"},
          {"empr3.dat", " 12 \r\n " + years + " \r\n 1 \r\n 0 \r\n"}};
}

const std::pair<std::string, std::string> kAccountNames{
    "compte.dat", "BNP 1234\r\nCCP 5678\r\nCAISSE\r\nLIVRET A\r\nCREDIT\r\n"};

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
      {"loan_entry", choose(2, 4)},
      {"bulletin_choice", choose(4, 4)},
      {"letterhead_save", choose(2, 2)},
      {"month_closing", choose(3, 5)},
      {"general_closing",
       choose(3, 7) + std::vector<std::string>{" "},
       {{"ttg.dat",
         " 3             1500          250.5          1249.5 \r\n"
         " 5             100           30             70 \r\n"}}},
      {"general_closing_closed_again",
       choose(3, 7) + std::vector<std::string>{" "},
       {{"ttg.dat",
         " 5             100           30             70 \r\n"
         " 3             1500          250.5          1249.5 \r\n"
         " 5             120           30             90 \r\n"}}},
      {"printer_check",
       choose(4, 2) + std::vector<std::string>{" "},
       {{"banq.dat",
         "DUPONT SARL\r\n12 rue Haute\r\n75001\r\nParis\r\n01\r\n02\r\nR-1\r\nPub\r\n"}}},
      {"schedule_listing", choose(2, 7), dossier("12000", "6", "1")},
      {"comparison_grid", choose(2, 6), dossier("100000", "7", "10")},
      {"account_names_entry", choose(3, 1)},
      {"entry_capture",
       choose(3, 3) + std::vector<std::string>{"0", Enter},
       {kAccountNames, {"compteur.dat", " 1             1 \r\n"}}},
      {"monthly_table",
       choose(3, 4) + std::vector<std::string>{" ", "2", Enter},
       {kAccountNames,
        {"compteur.dat", " 5             1 \r\n"},
        {"cb2.dat",
         "\"1\",\"loyer\",\"12\",\"100\",\"r\",\"01/02\"\r\n"
         "\"2\",\"vente, lot 3\",\"13\",\"50.5\",\"r\",\"03/02\"\r\n"
         "\"1\",\"gaz\",\"14\",\"30\",\"d\",\"04/02\"\r\n"}}},
      {"depreciation_table",
       choose(3, 9) + std::vector<std::string>{"1",   "0",   "0", "0",   "0", Enter, "3",
                                               Enter, "1",   "5", Enter, "1", "2",   Enter,
                                               "5",   Enter, "1", "9",   "9", "4",   Enter}},
  };
}

class GoldenScreens : public ::testing::TestWithParam<GoldenCase>,
                      public testing_support::HeadlessRun {
 protected:
  void SetUp() override {
    dir.write("coul.dat", " 6 \r\n");
    dir.write("banq.dat", "");
    for (const auto& [name, bytes] : GetParam().files) dir.write(name, bytes);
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
