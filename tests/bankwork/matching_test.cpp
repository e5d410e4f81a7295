// The matching rule on its own: a movement and an entry by the import's
// key, then a cheque by its number; each on one side matched once.
#include <gtest/gtest.h>

#include "bankwork/reconciliation.h"

namespace {

using bankwork::NamedEntry;
using bookimport::Movement;

NamedEntry entry(std::size_t line, const char* account, const char* label, const char* cheque,
                 const char* amount, const char* kind, const char* date) {
  return {{1, line}, {account, label, cheque, amount, kind, date}};
}

Movement movement(int line, int day, std::int64_t cents, const char* label,
                  const char* cheque = "") {
  return {line, {2027, 1, day}, cents, label, cheque, ""};
}

std::vector<std::size_t> lines(const std::vector<NamedEntry>& entries) {
  std::vector<std::size_t> result;
  for (const NamedEntry& e : entries) result.push_back(e.name.line);
  return result;
}

TEST(Matching, EachFieldIsComparedByWhatItMeans) {
  const std::vector<NamedEntry> book = {
      entry(1, "1", "LOYER", "", "650", "d", "5/1/2027"),       // same meaning
      entry(2, "1", "LOYER", "", "650.00", "D", "06/01/2027"),  // another day
      entry(3, "1", "Loyer", "", "650.00", "D", "05/01/2027"),  // another label
      entry(4, "1", "LOYER", "", "650.00", "R", "05/01/2027"),  // another kind
      entry(5, "1", "LOYER", "", "650.01", "D", "05/01/2027"),  // another cent
  };
  const auto r = bankwork::reconcile({movement(2, 5, -65000, "LOYER")}, book, 1);
  ASSERT_EQ(r.matched.size(), 1u);
  EXPECT_EQ(r.matched[0].entry.name.line, 1u);
  EXPECT_EQ(r.matched[0].kind, bankwork::MatchKind::Exact);
  EXPECT_EQ(lines(r.bookOnly), (std::vector<std::size_t>{2, 3, 4, 5}));
  EXPECT_TRUE(r.statementOnly.empty());
}

// Two identical movements and one entry: one matched, one left over.
TEST(Matching, EachEntryMatchesOneMovementAtMost) {
  const std::vector<NamedEntry> book = {entry(1, "1", "FRAIS", "", "8", "D", "31/01/2027")};
  const auto r = bankwork::reconcile(
      {movement(2, 31, -800, "FRAIS"), movement(3, 31, -800, "FRAIS")}, book, 1);
  ASSERT_EQ(r.matched.size(), 1u);
  EXPECT_EQ(r.matched[0].movement.line, 2);
  ASSERT_EQ(r.statementOnly.size(), 1u);
  EXPECT_EQ(r.statementOnly[0].line, 3);
}

// A cheque by its number, amount and kind, whatever its date and label; an
// exact match is never taken by a cheque's.
TEST(Matching, ACheckMatchesByItsNumber) {
  const std::vector<NamedEntry> book = {
      entry(1, "1", "EDF", " 1234 ", "120", "D", "20/01/2027"),
      entry(2, "1", "GAZ", "1235", "80", "D", "21/01/2027"),
      entry(3, "1", "CHEQUE 1235", "1235", "80", "D", "25/01/2027"),
  };
  const auto r = bankwork::reconcile(
      {movement(2, 25, -8000, "CHEQUE 1235", "1235"), movement(3, 26, -12000, "CHQ", "1234"),
       movement(4, 26, -12001, "CHQ", "1234"), movement(5, 26, 12000, "CHQ", "1234")},
      book, 1);
  ASSERT_EQ(r.matched.size(), 2u);
  EXPECT_EQ(r.matched[0].entry.name.line, 3u);
  EXPECT_EQ(r.matched[0].kind, bankwork::MatchKind::Exact);
  EXPECT_EQ(r.matched[1].entry.name.line, 1u);
  EXPECT_EQ(r.matched[1].kind, bankwork::MatchKind::ByCheque);
  EXPECT_EQ(lines(r.bookOnly), (std::vector<std::size_t>{2}));
  ASSERT_EQ(r.statementOnly.size(), 2u);
}

// The capture takes a date as free text: a cheque typed "20/01" is found by
// its number, while the import's rule finds no entry without a year.
TEST(Matching, ACheckTypedWithoutAYearIsFoundByItsNumber) {
  const std::vector<NamedEntry> book = {entry(1, "1", "EDF", "1234", "120", "D", "20/01"),
                                        entry(2, "1", "LOYER", "", "650", "D", "05/01")};
  const auto r = bankwork::reconcile(
      {movement(2, 26, -12000, "CHQ", "1234"), movement(3, 5, -65000, "LOYER")}, book, 1);
  ASSERT_EQ(r.matched.size(), 1u);
  EXPECT_EQ(r.matched[0].entry.name.line, 1u);
  EXPECT_EQ(lines(r.bookOnly), (std::vector<std::size_t>{2}));
}

TEST(Matching, AnEntryOfAnotherAccountOrWithoutAmountMatchesNothing) {
  const std::vector<NamedEntry> book = {entry(1, "2", "LOYER", "12", "650", "D", "05/01/2027"),
                                        entry(2, "1", "LOYER", "", "x", "D", "05/01/2027")};
  const auto r = bankwork::reconcile({movement(2, 5, -65000, "LOYER", "12")}, book, 1);
  EXPECT_TRUE(r.matched.empty());
  EXPECT_EQ(lines(r.bookOnly), (std::vector<std::size_t>{1, 2}));
}

}  // namespace
