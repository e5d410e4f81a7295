// A refusal told at a fixed place: each line of the complaint on its own row
// from the message row down, the answer blanked, and the complaint wiped once
// an answer is accepted.
#include "ui/ask_until_accepted.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/support/headless_run.h"

namespace {

TEST(AskUntilAccepted, AComplaintAtAFixedPlaceTakesOneRowALineAndIsWipedAfter) {
  testing_support::HeadlessRun run;
  console::Screen& screen = run.con.screen;
  screen.resetTextWindow();
  screen.writeAt(10, 5, "reponse refusee");
  tresovia::QuestionPlace place;
  place.fixed = true;
  place.row = 10;
  place.column = 5;
  place.width = 15;
  place.messageRow = 20;
  const std::vector<std::string> complaint = {"ligne un", "ligne deux", "fin"};
  tresovia::tellRefusal(run.con, place, complaint);
  EXPECT_EQ(screen.textAt(20, 5, 8), "ligne un");
  EXPECT_EQ(screen.textAt(21, 5, 10), "ligne deux");
  EXPECT_EQ(screen.textAt(22, 5, 3), "fin");
  EXPECT_EQ(screen.textAt(10, 5, 15), std::string(15, ' ')) << "the refused answer is blanked";
  EXPECT_EQ(screen.textAt(19, 5, 14), std::string(14, ' '));
  tresovia::wipeRefusal(run.con, place, complaint);
  for (int row = 19; row <= 23; ++row)
    EXPECT_EQ(screen.textAt(row, 1, 80), std::string(80, ' ')) << "row " << row;
}

}  // namespace
