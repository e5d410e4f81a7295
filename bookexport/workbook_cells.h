// What each cell of the workbook's entry sheet holds for one entry: a
// number, a text or a date, decided from the entry's texts alone. Pure; the
// workbook writer (book_workbook.h) only puts these cells in place, so every
// text stays a string cell and can never become a formula.
#pragma once

#include <array>
#include <optional>
#include <string>
#include <string_view>

#include "bookexport/book_months.h"
#include "bookexport/spreadsheet_number.h"

namespace bookexport {

struct CalendarDate {
  int year = 0;
  int month = 0;
  int day = 0;
};

// The date `text` names when it carries day, month and year unambiguously:
// "dd/mm/yyyy", day and month of one or two digits, the year of four from
// 1900 to 9999 (what a workbook's dates reach), a day that month has;
// blanks around it allowed. "05/01/2027" is 5 January 2027; "05/01",
// "5-1-2027", "31/02/2027" and "05/01/27" are no date.
std::optional<CalendarDate> unambiguousDate(std::string_view text);

enum class CellKind { Number, Text, Date };

struct Cell {
  CellKind kind = CellKind::Text;
  double number = 0;  // Number
  std::string text;   // Text, in UTF-8
  CalendarDate date;  // Date
};

inline constexpr std::size_t kEntryColumns = 9;

// The headings of the entry sheet: "Mois", "Compte", "Nom du compte",
// "Libellé", "Chèque N°", "Montant", "Dép/Rec", "Date", "Montant signé".
const std::array<std::string_view, kEntryColumns>& entryHeadings();

// The cells of `at` under those headings: the month as a number; the
// account text; the name of its account (book_totals.h accountOf; empty for
// none) from `accountNames`; the label and the cheque number as texts; the
// amount as a number where wholeNumber reads it, else its text; the kind as
// a text; the date as a date where unambiguousDate reads it, else its text;
// `signedAmount` as a number. Every text converted from code page 437 to
// UTF-8.
std::array<Cell, kEntryColumns> entryCells(const EntryAt& at, double signedAmount,
                                           const std::array<std::string, 5>& accountNames);

}  // namespace bookexport
