// How the workbook reads on screen and on paper: the format of each cell by
// the style of its column, the widths that keep one column's figures from
// touching the next one's, the page setup an accountant prints with (A4
// landscape, one page wide, the heading row on every page, the business
// name and "page N / M" in the margins), and the chart of the "Mois" sheet.
// The cells themselves are decided elsewhere (workbook_cells.h).
#pragma once

#include <string>
#include <string_view>

#include "bookexport/workbook_cells.h"

struct lxw_workbook;
struct lxw_worksheet;
struct lxw_format;

namespace bookexport {

// What a column holds, which decides its alignment. A number sits right
// against the column's right edge less one indent and a text starts one
// indent in, so a number never touches the text beside it; a month and a
// one-letter kind are centred.
enum class ColumnStyle { Month, Text, Code, Amount, Date };

// A row of totals is bold.
enum class RowWeight { Plain, Total };

// The number format of the amounts: two decimals and the thousands
// separator, which a French spreadsheet shows as "10 000,00".
inline constexpr const char* kAmountFormat = "#,##0.00";
inline constexpr const char* kDateFormat = "dd/mm/yyyy";

class WorkbookFormats {
 public:
  explicit WorkbookFormats(lxw_workbook* workbook);
  lxw_format* heading(ColumnStyle style) const;
  lxw_format* cell(ColumnStyle style, RowWeight weight) const;

 private:
  lxw_workbook* workbook_;
  lxw_format* headings_[5];
  lxw_format* cells_[5][2];
};

// The characters `cell` takes in a column of `style` as the spreadsheet
// shows it: an amount with its separators and two decimals ("-10 000,00" is
// 10), any other number (a month) 4, a date 10, a text its code points.
double shownWidth(const Cell& cell, ColumnStyle style);
// The width of a UTF-8 text: its code points.
double textWidth(std::string_view text);

// The header of every printed page: `businessName` (the letterhead's, in
// UTF-8) at the left, every "&" doubled so that none is read as a code, cut
// to 80 code points; the sheet's name at the right.
std::string pageHeader(std::string_view businessName);
// The footer: "page N / M" in the centre.
inline constexpr const char* kPageFooter = "&Cpage &P / &N";

// The page setup of `sheet`: A4 landscape, one page wide and as many long
// as it takes, the first row repeated on each, the header and footer above.
// Throws RunTimeError(Overflow), its place `place`, when the library
// refuses the header.
void setUpPages(lxw_worksheet* sheet, std::string_view businessName, const std::string& place);

// The charts under the twelve month rows of the "Mois" sheet: receipts and
// expenses as columns by month, and beside it the balance as a line over
// the same months. Throws RunTimeError, its place "Mois", when the library
// refuses them.
void insertMonthsChart(lxw_workbook* workbook, lxw_worksheet* sheet);

}  // namespace bookexport
