// How an entry counts: the number at the start of its amount text, negative
// for an expense, and the totals it adds to.
#include "book/entry_amount.h"

#include <gtest/gtest.h>

#include <cmath>

#include "console/text/run_time_error.h"

namespace {

// Only the amount and the kind vary between cases; the account and label are fixed fillers, and
// the fields not set here keep their defaults.
tresovia::BookEntry entryOf(const char* amount, const char* kind) {
  tresovia::BookEntry entry;
  entry.account = "1";
  entry.label = "x";
  entry.amount = amount;
  entry.kind = kind;
  return entry;
}

TEST(EntryAmount, OnlyADWithOrWithoutBlanksIsAnExpense) {
  struct Case {
    const char* kind;
    bool expense;
  };
  // "dd" and "d r" show that one letter must remain once the spaces are dropped: starting with a d
  // is not enough.
  const Case cases[] = {
      {"d", true}, {"D", true},  {" D ", true}, {"  d", true},  {"r", false},   {"R", false},
      {"", false}, {"x", false}, {"dd", false}, {"d r", false}, {"\td", false},  // only the space
                                                                                 // is a blank of a
                                                                                 // typed answer
  };
  for (const Case& c : cases) EXPECT_EQ(tresovia::isExpense(c.kind), c.expense) << c.kind;
}

TEST(EntryAmount, TheAmountIsTheNumberAtTheStartOfTheTextSignedByTheKind) {
  struct Case {
    const char* amount;
    const char* kind;
    double signedAmount;
  };
  // The sign in the text and the sign of the kind multiply: "-3" as an expense gives 3. A space
  // between digits is skipped, so "1 250.50" is 1250.5, while a comma ends the number, so "12,50"
  // is 12.
  const Case cases[] = {
      {"500", "D", -500},  {"1 250.50", "r", 1250.5},
      {"12,50", "d", -12}, {"abc", "R", 0},
      {"", "d", 0},        {"-3", "d", 3},
      {"-3", "r", -3},     {"  7.25 EUR", "x", 7.25},
      {"1E3", "D", -1000}, {".5", "r", 0.5},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(tresovia::signedAmount(entryOf(c.amount, c.kind)), c.signedAmount)
        << c.amount << " / " << c.kind;
  }
  // EXPECT_EQ cannot tell -0 from 0, as they compare equal, so the sign bit is checked by itself.
  EXPECT_TRUE(std::signbit(tresovia::signedAmount(entryOf("0", "D"))))
      << "an expense of nothing is -0, shown as 0 by the number forms";
}

TEST(EntryAmount, EntriesAddToReceiptsOrExpensesAndTheBalanceFollows) {
  tresovia::MonthTotals totals;
  totals.month = 7;
  EXPECT_EQ(tresovia::countEntry(totals, entryOf("100", "r")), 100);
  EXPECT_EQ(tresovia::countEntry(totals, entryOf("30", " D")), -30);
  EXPECT_EQ(tresovia::countEntry(totals, entryOf("-5", "d")), 5)
      << "a negative expense lowers the expenses";
  // A kind that is not an expense counts as a receipt, even an unknown one: receipts 100 + 2.5 =
  // 102.5, expenses 30 - 5 = 25, balance 77.5.
  EXPECT_EQ(tresovia::countEntry(totals, entryOf("2.5", "?")), 2.5);
  EXPECT_EQ(totals.month, 7);
  EXPECT_EQ(totals.receipts, 102.5);
  EXPECT_EQ(totals.expenses, 25);
  EXPECT_EQ(totals.balance, 77.5);
}

TEST(EntryAmount, ANumberTooLargeIsAnOverflowAndCountsNothing) {
  tresovia::MonthTotals totals;
  // Starting from totals that are not zero lets the checks after the error show that the failed
  // entry changed none of them.
  tresovia::countEntry(totals, entryOf("10", "r"));
  try {
    tresovia::countEntry(totals, entryOf("1D400", "d"));
    FAIL() << "no error";
  } catch (const console::RunTimeError& e) {
    EXPECT_EQ(e.code, console::ErrorCode::Overflow);
  }
  EXPECT_EQ(totals.receipts, 10);
  EXPECT_EQ(totals.expenses, 0);
  EXPECT_EQ(totals.balance, 10);
  EXPECT_THROW(tresovia::signedAmount(entryOf("1E999", "r")), console::RunTimeError);
}

}  // namespace
