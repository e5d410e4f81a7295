/*
 * Checks the loan arithmetic behind an amortization table: rounding to the cent, the monthly
 * payment, the rows of interest and remaining capital, and the errors that end a computation. The
 * schedule tests send a loan through buildSchedule and read the table it returns, where row 0
 * holds the starting capital and instalment k sits in row k. Rows past the last instalment stay
 * zero, which shows where filling stopped.
 */
#include "loan/amortization_schedule.h"

#include <gtest/gtest.h>

#include <cmath>

#include "console/text/run_time_error.h"
#include "tests/support/sample_records.h"

namespace tresovia {
namespace {

using testing_support::loanOf;

struct CentCase {
  double x;
  double expected;
};

class RoundToCent : public testing::TestWithParam<CentCase> {};

// The negative cases show that the cut goes down, not toward zero: -1.234 plus about 0.005 is
// -1.229, which becomes -1.23, where dropping the extra digits would give -1.22.
TEST_P(RoundToCent, CutsAfterAddingTheProgramsHalfCent) {
  EXPECT_EQ(roundToCent(GetParam().x), GetParam().expected) << GetParam().x;
}

// 1.005 and 0.0049999993 round up only because the added constant lies above
// 0.005; with the float nearest 0.005 they would stay at 1.00 and 0.00.
INSTANTIATE_TEST_SUITE_P(Cases, RoundToCent,
                         testing::Values(CentCase{1434.7149, 1434.71}, CentCase{1000.0, 1000.0},
                                         CentCase{1.005, 1.01}, CentCase{0.0049999993, 0.01},
                                         CentCase{0.004999999, 0.0}, CentCase{2.675, 2.68},
                                         CentCase{-1.234, -1.23}, CentCase{-0.001, 0.0},
                                         CentCase{-0.02, -0.02}, CentCase{0.0, 0.0}));

struct PaymentCase {
  double amount, rate, years;
  double payment;
};

class Payment : public testing::TestWithParam<PaymentCase> {};

TEST_P(Payment, IsTheAnnuityRoundedToTheCent) {
  const PaymentCase& c = GetParam();
  const AmortizationSchedule s = buildSchedule(loanOf(c.amount, c.rate, c.years));
  EXPECT_EQ(s.payment, c.payment);
  EXPECT_EQ(s.periodCount, c.years * 12);
  EXPECT_EQ(s.monthlyRate, c.rate / 1200);
  EXPECT_EQ(s.capital, c.amount);
}

INSTANTIATE_TEST_SUITE_P(Cases, Payment,
                         testing::Values(PaymentCase{100000, 12, 10, 1434.71},
                                         PaymentCase{12000, 6, 1, 1032.80},
                                         PaymentCase{100000, 7.5, 10, 1187.02},
                                         PaymentCase{100000, 7, 10, 1161.08}));

// Worked by hand, 1% a month on 100000 is 1000.00 of interest, so 434.71 of the 1434.71 payment
// repays capital.
TEST(Schedule, FirstRowOfTwelvePercentOverTenYears) {
  const AmortizationSchedule s = buildSchedule(loanOf(100000, 12, 10));
  EXPECT_EQ(s.capitalDue[0], 100000);
  EXPECT_EQ(s.interest[0], 0);
  EXPECT_EQ(s.interest[1], 1000.00);
  EXPECT_NEAR(s.payment - s.interest[1], 434.71, 1e-9);
  EXPECT_NEAR(s.capitalDue[1], 100000 - 434.71, 1e-9);
  // Payment and interest are rounded apart, so the last capital due misses 0
  // by a few cents.
  EXPECT_NEAR(s.capitalDue[120], -0.14, 1e-6);
  EXPECT_EQ(s.capitalDue[121], 0);
}

TEST(Schedule, TwelveRowsOfSixPercentOverOneYear) {
  struct Row {
    double capitalDue, principal, interest;
  };
  // Each row follows from the one before: 12000 * 0.005 = 60.00 interest, 1032.80 - 60.00 = 972.80
  // principal, 11027.20 left; then 11027.20 * 0.005 = 55.136, kept as 55.14.
  const Row rows[] = {
      {11027.20, 972.80, 60.00}, {10049.54, 977.66, 55.14}, {9066.99, 982.55, 50.25},
      {8079.52, 987.47, 45.33},  {7087.12, 992.40, 40.40},  {6089.76, 997.36, 35.44},
      {5087.41, 1002.35, 30.45}, {4080.05, 1007.36, 25.44}, {3067.65, 1012.40, 20.40},
      {2050.19, 1017.46, 15.34}, {1027.64, 1022.55, 10.25}, {-0.02, 1027.66, 5.14}};
  const AmortizationSchedule s = buildSchedule(loanOf(12000, 6, 1));
  double totalInterest = 0;
  for (int k = 1; k <= 12; ++k) {
    const Row& row = rows[k - 1];
    EXPECT_NEAR(s.capitalDue[k], row.capitalDue, 1e-6) << k;
    EXPECT_NEAR(s.payment - s.interest[k], row.principal, 1e-6) << k;
    EXPECT_NEAR(s.interest[k], row.interest, 1e-9) << k;
    totalInterest += s.interest[k];
  }
  // Twelve payments make 12393.60 and repay 12000.02, counting the last row's overshoot of 0.02,
  // which leaves 393.58.
  EXPECT_NEAR(totalInterest, 393.58, 1e-6);
  EXPECT_EQ(s.interest[13], 0);
}

TEST(Schedule, RefillStartsFromAZeroedTable) {
  AmortizationSchedule s = buildSchedule(loanOf(100000, 12, 10));
  const AmortizationSchedule fresh = s;
  // These marks lie beyond the 120 instalments, so rewriting the rows alone would leave them in
  // place; the refill has to clear the whole table.
  s.capitalDue[300] = 7;
  s.interest[400] = 7;
  fillScheduleTable(s);
  EXPECT_EQ(s.capitalDue, fresh.capitalDue);
  EXPECT_EQ(s.interest, fresh.interest);
  EXPECT_EQ(s.payment, 1434.71);
}

TEST(Schedule, FractionalCountStopsAtItsWholePart) {
  const AmortizationSchedule s = buildSchedule(loanOf(10000, 6, 1.1));  // n = 13.2
  EXPECT_NE(s.interest[13], 0);
  EXPECT_EQ(s.interest[14], 0);
  EXPECT_EQ(s.capitalDue[14], 0);
}

// A count of -12 raises no error, and even row 0 stays zero instead of receiving the capital.
TEST(Schedule, NegativeDurationLeavesTheTableEmpty) {
  const AmortizationSchedule s = buildSchedule(loanOf(10000, 6, -1));
  EXPECT_EQ(s.capitalDue[0], 0);
  EXPECT_EQ(s.interest[1], 0);
}

TEST(Schedule, FiveHundredInstalmentsFit) {
  // Written 500.0 because 500 / 12 in integers would give 41 years, or 492 instalments.
  const AmortizationSchedule s = buildSchedule(loanOf(10000, 5, 500.0 / 12));
  EXPECT_EQ(s.periodCount, 500);
  EXPECT_NE(s.interest[500], 0);
}

// Loans that cannot yield a schedule. With r the monthly rate, a duration of 0 makes (1 + r)^n
// equal 1 and the annuity's divisor zero; -1200 makes 1 + r zero; 1200000 leads to 1001^120, near
// 1e360 and above a double's range; -2400 over 1.1 years raises -1 to the power 13.2, which has no
// real value; 45 years need 540 rows.
struct FailureCase {
  double rate, years;
  console::ErrorCode code;
};

class ScheduleFailure : public testing::TestWithParam<FailureCase> {};

TEST_P(ScheduleFailure, EndsTheRunWithItsError) {
  try {
    buildSchedule(loanOf(100000, GetParam().rate, GetParam().years));
    // Reached only when buildSchedule returns normally; without it a missing error would let the
    // test pass.
    FAIL() << "no error";
  } catch (const console::RunTimeError& e) {
    EXPECT_EQ(e.code, GetParam().code);
  }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ScheduleFailure,
    testing::Values(FailureCase{0, 10, console::ErrorCode::DivisionByZero},
                    FailureCase{7, 0, console::ErrorCode::DivisionByZero},
                    FailureCase{-1200, 10, console::ErrorCode::DivisionByZero},
                    FailureCase{1200000, 10, console::ErrorCode::Overflow},
                    FailureCase{-2400, 1.1, console::ErrorCode::IllegalFunctionCall},
                    FailureCase{7, 45, console::ErrorCode::SubscriptOutOfRange},
                    FailureCase{7, 501.0 / 12, console::ErrorCode::SubscriptOutOfRange}));

TEST(ScheduleRow, RoundsAndChecksTheIndex) {
  EXPECT_EQ(scheduleRow(0), 0);
  EXPECT_EQ(scheduleRow(500), 500);
  // A half does not always go up: 2.5 selects row 2. The accepted rows run from 0 to 500
  // inclusive.
  EXPECT_EQ(scheduleRow(2.5), 2);
  EXPECT_THROW(scheduleRow(501), console::RunTimeError);
  EXPECT_THROW(scheduleRow(-1), console::RunTimeError);
}

}  // namespace
}  // namespace tresovia
