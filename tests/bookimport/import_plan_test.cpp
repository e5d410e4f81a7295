// The entry each movement becomes: its kind from the sign of its amount,
// the amount without sign, the date and the month file it goes to.
#include "bookimport/import_plan.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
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

// "account date cents D|R label" of the key of an entry, "none" for none.
std::string keyShown(const tresovia::BookEntry& entry) {
  const std::optional<bookimport::EntryKey> key = bookimport::keyOf(entry);
  if (!key) return "none";
  return std::to_string(key->account) + " " + std::to_string(key->date) + " " +
         std::to_string(key->cents) + " " + (key->expense ? "D" : "R") + " " + key->label;
}

// An entry typed by hand counts by what its fields mean; one whose account,
// date or amount no movement could have has no key.
TEST(EntryKey, EachFieldReadAsItsValue) {
  struct Case {
    tresovia::BookEntry entry;
    const char* key;
  };
  const Case cases[] = {
      {{"1", "EDF", "", "45.20", "D", "05/01/2027"}, "1 20270105 4520 D EDF"},
      {{"2", "EDF", "", "45.2", "d", "5/1/2027"}, "2 20270105 4520 D EDF"},
      {{"3", "EDF", "12", "45", "R", "2027-01-05"}, "3 20270105 4500 R EDF"},
      {{"4", "EDF", "", "0.01", "x", "05/01/27"}, "4 20270105 1 R EDF"},
      {{"5", "EDF ", "", "1e12", "D", "05/01/2027"}, "5 20270105 100000000000000 D EDF "},
      {{"5.0", "EDF", "", "-3", "D", "05/01/2027"}, "5 20270105 300 D EDF"},
      // No account a movement goes to.
      {{"0", "EDF", "", "1", "D", "05/01/2027"}, "none"},
      {{"6", "EDF", "", "1", "D", "05/01/2027"}, "none"},
      {{"1.5", "EDF", "", "1", "D", "05/01/2027"}, "none"},
      {{"", "EDF", "", "1", "D", "05/01/2027"}, "none"},
      // No date, or no amount in whole cents within the largest.
      {{"1", "EDF", "", "1", "D", "05/01"}, "none"},
      {{"1", "EDF", "", "1", "D", "32/01/2027"}, "none"},
      {{"1", "EDF", "", "45.205", "D", "05/01/2027"}, "none"},
      {{"1", "EDF", "", "1.1e12", "D", "05/01/2027"}, "none"},
      {{"1", "EDF", "", "1e13", "D", "05/01/2027"}, "none"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(keyShown(c.entry), c.key) << c.entry.account << " " << c.entry.amount;
}

}  // namespace
