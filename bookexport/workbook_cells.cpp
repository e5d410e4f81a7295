/*
 * Builds the row of cells for one entry of the book. entryCells tries a strict reading of the
 * amount (wholeNumber) and of the date (unambiguousDate), and falls back to the typed text when a
 * reading declines, so nothing typed is lost. unambiguousDate eats its text from the front with
 * takeDigits and takeSlash, each of which shortens the view it is given only when it succeeds.
 * These readings work on the code page 437 bytes; the conversion to UTF-8 happens as the text
 * cells are made.
 */
#include "bookexport/workbook_cells.h"

#include <cstddef>

#include "bookexport/book_totals.h"
#include "console/text/cp437.h"
#include "console/text/numbers.h"

namespace bookexport {

namespace {

bool isDigit(char c) { return c >= '0' && c <= '9'; }

// Only the space counts as a blank here: a tab stays in the text and makes the date reading fail.
std::string_view withoutBlanks(std::string_view text) {
  while (!text.empty() && text.front() == ' ') text.remove_prefix(1);
  while (!text.empty() && text.back() == ' ') text.remove_suffix(1);
  return text;
}

// The number of `fewest` to `most` digits at the start of `text`, which it
// then leaves; nullopt when there are fewer or more. A run longer than
// `most` is refused as soon as it is seen, before its value could overflow.
std::optional<int> takeDigits(std::string_view& text, std::size_t fewest, std::size_t most) {
  std::size_t count = 0;
  int value = 0;
  while (count < text.size() && isDigit(text[count])) {
    if (count == most) return std::nullopt;
    value = value * 10 + (text[count] - '0');
    ++count;
  }
  if (count < fewest) return std::nullopt;
  text.remove_prefix(count);
  return value;
}

bool takeSlash(std::string_view& text) {
  if (text.empty() || text.front() != '/') return false;
  text.remove_prefix(1);
  return true;
}

// The length of `month` (1 to 12) of `year`. A month outside the table throws
// std::out_of_range rather than reading what lies past the twelve lengths.
int daysIn(int month, int year) {
  constexpr std::array<int, 12> days = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  // 2024 and 2000 are leap years; 1900 divides by 100 but not by 400, so it is not.
  const bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
  // Month 0 gives -1, which becomes a huge std::size_t, so at() throws for it just as for 13.
  return month == 2 && leap ? 29 : days.at(static_cast<std::size_t>(month - 1));
}

// The kind stays at the default of Cell, which is Text.
Cell textCell(std::string text) {
  Cell cell;
  cell.text = std::move(text);
  return cell;
}

Cell numberCell(double value) {
  Cell cell;
  cell.kind = CellKind::Number;
  cell.number = value;
  return cell;
}

}  // namespace

std::optional<CalendarDate> unambiguousDate(std::string_view text) {
  text = withoutBlanks(text);
  const std::optional<int> day = takeDigits(text, 1, 2);
  if (!day || !takeSlash(text)) return std::nullopt;
  const std::optional<int> month = takeDigits(text, 1, 2);
  if (!month || !takeSlash(text)) return std::nullopt;
  const std::optional<int> year = takeDigits(text, 4, 4);
  if (!year || !text.empty()) return std::nullopt;
  // The month must be checked before daysIn uses it to index its table. The upper limit of the
  // year needs no test, as exactly four digits were taken.
  if (*year < 1900 || *month < 1 || *month > 12) return std::nullopt;
  // For "31/02/2027" daysIn gives 28, so the day is refused.
  if (*day < 1 || *day > daysIn(*month, *year)) return std::nullopt;
  return CalendarDate{*year, *month, *day};
}

const std::array<std::string_view, kEntryColumns>& entryHeadings() {
  // The order must match the cells entryCells returns, since only the position ties a heading to
  // its cell.
  static const std::array<std::string_view, kEntryColumns> headings = {
      "Mois",    "Compte",  "Nom du compte", "Libellé",      "Chèque N°",
      "Montant", "Dép/Rec", "Date",          "Montant signé"};
  return headings;
}

std::array<Cell, kEntryColumns> entryCells(const EntryAt& at, double signedAmount,
                                           const std::array<std::string, 5>& accountNames) {
  const tresovia::BookEntry& e = at.entry;
  const int account = accountOf(e);
  std::string name;
  // Accounts count from 1 and the array from 0. Without an account the name stays empty and gives
  // an empty text cell.
  if (account != kNoAccount) name = accountNames[static_cast<std::size_t>(account - 1)];
  const std::optional<double> amount = wholeNumber(e.amount);
  // The cell starts as text and becomes a date only if the reading succeeds; its text stays filled
  // in then too, so `kind` tells which field counts.
  Cell date = textCell(console::cp437ToUtf8(e.date));
  if (const std::optional<CalendarDate> day = unambiguousDate(e.date)) {
    date.kind = CellKind::Date;
    date.date = *day;
  }
  return {numberCell(at.month),
          textCell(console::cp437ToUtf8(e.account)),
          textCell(console::cp437ToUtf8(name)),
          textCell(console::cp437ToUtf8(e.label)),
          textCell(console::cp437ToUtf8(e.cheque)),
          amount ? numberCell(*amount) : textCell(console::cp437ToUtf8(e.amount)),
          textCell(console::cp437ToUtf8(e.kind)),
          date,
          numberCell(signedAmount)};
}

}  // namespace bookexport
