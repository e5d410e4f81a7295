// The entry each movement becomes: its kind from the sign of its amount,
// the amount without sign, the date and the month file it goes to.
#include "bookimport/import_plan.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

namespace {

TEST(PlannedEntry, TheKindAndTheAmountComeFromTheSignedCents) {
  struct Case {
    std::int64_t cents;
    const char* amount;
    const char* kind;
  };
  const Case cases[] = {
      {-123456, "1234.56", "D"}, {-1, "0.01", "D"},
      {0, "0.00", "R"},  // nothing paid out: no expense
      {1, "0.01", "R"},          {180000, "1800.00", "R"},
  };
  for (const Case& c : cases) {
    bookimport::Movement movement;
    movement.date = {2027, 3, 9};
    movement.cents = c.cents;
    movement.label = "Caf\xC3\xA9";
    movement.cheque = "0012";
    const bookimport::PlannedEntry planned = bookimport::plannedEntry(movement, 4);
    EXPECT_EQ(planned.entry.kind, c.kind) << c.cents;
    EXPECT_EQ(planned.entry.amount, c.amount) << c.cents;
    EXPECT_EQ(planned.entry.account, "4");
    EXPECT_EQ(planned.entry.label, "Caf\x82");
    EXPECT_EQ(planned.entry.cheque, "0012");
    EXPECT_EQ(planned.entry.date, "09/03/2027");
    EXPECT_EQ(planned.month, 3);
  }
}

}  // namespace
