// The dates and amounts of a bank statement, read from their texts.
//
// Dates: dd/mm/yyyy, dd/mm/yy (the year 20yy) or yyyy-mm-dd, a day or month
// of one digit accepted, every date checked against its month's length.
// Amounts: a sign (- or +) before or after the digits, blanks, no-break
// spaces and apostrophes between digit groups, a trailing "€" or "EUR";
// the decimal mark is the last point or comma followed by one or two
// digits; the other mark, or the same one followed by exactly three digits
// where the statement's own decimal mark is the other one, separates
// thousands in groups of three. Amounts are whole cents: more than two
// decimals, or more than 999 999 999 999.99, does not read.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace bookimport {

struct CalendarDate {
  int year = 0;
  int month = 0;  // 1 to 12
  int day = 0;    // 1 to the month's length
  friend bool operator==(const CalendarDate&, const CalendarDate&) = default;
  // yyyymmdd: dates compare as these numbers do.
  int number() const { return year * 10000 + month * 100 + day; }
};

// The date `text` names (blanks around it allowed), or nothing.
std::optional<CalendarDate> readDate(std::string_view text);

// The date of an OFX date-time, its first eight digits yyyymmdd (the time and
// zone after them, if any, left aside: the statement's own calendar day).
std::optional<CalendarDate> readOfxDate(std::string_view text);

// The form written into an entry's date field: "dd/mm/yyyy".
std::string entryDate(const CalendarDate& date);

// Which mark a statement uses for decimals, where a lone mark followed by
// three digits could be either.
enum class DecimalMark { Comma, Point };

// The signed amount in cents that `text` holds, or nothing.
std::optional<std::int64_t> readAmount(std::string_view text, DecimalMark usual);

// The form written into an entry's amount field: the amount without sign,
// a decimal point and two decimals ("1250.50", "0.07").
std::string entryAmount(std::int64_t cents);

}  // namespace bookimport
