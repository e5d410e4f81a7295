// The numbers of a QIF date as written, before their order is known: each
// form read, and every text that is no date refused.
#include "bookimport/qif_dates.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace {

using bookimport::QifDateText;

// "first/second/year", "'" for an apostrophe year, "iso" for YYYY-MM-DD;
// "none" when the text is no date.
std::string shown(const std::optional<QifDateText>& date) {
  if (!date) return "none";
  return std::to_string(date->first) + "/" + std::to_string(date->second) +
         (date->apostropheYear ? "'" : "/") + std::to_string(date->year) +
         (date->isoForm ? " iso" : "");
}

TEST(QifDateText, EachFormIsReadAndEveryOtherTextRefused) {
  struct Case {
    const char* text;
    const char* numbers;
  };
  const Case cases[] = {
      {"5/1/2027", "5/1/2027"},
      {"05/01/27", "5/1/2027"},
      {"5.1.2027", "5/1/2027"},
      {"5-1-27", "5/1/2027"},
      {"1/5'27", "1/5'2027"},
      {"1/ 5'27", "1/5'2027"},
      {" 1\t/5/2027 ", "1/5/2027"},
      {"2027-01-05", "1/5/2027 iso"},
      {"2027-1-5", "1/5/2027 iso"},
      {"31/12/1999", "31/12/1999"},
      // No first number, or no separator after it.
      {"/5/2027", "none"},
      {".05.27", "none"},
      {"-5-27", "none"},
      {"'5'27", "none"},
      {"", "none"},
      {"5", "none"},
      {"123/5/2027", "none"},
      {"5:1:2027", "none"},
      // No second number, or nothing after it.
      {"5//2027", "none"},
      {"5/", "none"},
      {"5/1", "none"},
      {"5/123/2027", "none"},
      // Another mark before the year, or a year of 1, 3 or 5 digits.
      {"5/1.2027", "none"},
      {"5.1/2027", "none"},
      {"5/1-2027", "none"},
      {"5/1/7", "none"},
      {"5/1/202", "none"},
      {"5/1/20271", "none"},
      {"5/1/2027x", "none"},
      // The ISO form whole or nothing.
      {"2027-01-5x", "none"},
      {"2027-01/05", "none"},
      {"2027-01", "none"},
      {"2027-001-05", "none"},
      {"20x7-01-05", "none"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(shown(bookimport::qifDateText(c.text)), c.numbers) << '"' << c.text << '"';
}

}  // namespace
