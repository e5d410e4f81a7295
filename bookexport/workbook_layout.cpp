#include "bookexport/workbook_layout.h"

#include <xlsxwriter.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <initializer_list>
#include <utility>

#include "console/text/run_time_error.h"

namespace bookexport {

namespace {

constexpr std::size_t kStyles = 5;
constexpr std::size_t kHeaderNameLength = 80;
// The charts of "Mois": the library's default size, in pixels, under the
// table and a row.
constexpr std::int32_t kChartWidth = 480;
constexpr std::int32_t kChartGap = 16;
constexpr lxw_row_t kChartRow = 15;
// A4, in the library's paper codes.
constexpr std::uint8_t kA4 = 9;

std::size_t indexOf(ColumnStyle style) { return static_cast<std::size_t>(style); }

// What a refusal of the library while laying out means for the user.
void checkLayout(lxw_error error, const std::string& place) {
  if (error == LXW_NO_ERROR) return;
  const bool tooLong = error == LXW_ERROR_255_STRING_LENGTH_EXCEEDED ||
                       error == LXW_ERROR_MAX_STRING_LENGTH_EXCEEDED;
  const console::ErrorCode code = tooLong ? console::ErrorCode::Overflow
                                  : error == LXW_ERROR_MEMORY_MALLOC_FAILED
                                      ? console::ErrorCode::OutOfMemory
                                      : console::ErrorCode::FileAccessError;
  throw console::RunTimeError(code, place);
}

void align(lxw_format* format, ColumnStyle style) {
  switch (style) {
    case ColumnStyle::Month:
    case ColumnStyle::Code:
    case ColumnStyle::Date:
      format_set_align(format, LXW_ALIGN_CENTER);
      break;
    case ColumnStyle::Text:
      format_set_align(format, LXW_ALIGN_LEFT);
      format_set_indent(format, 1);
      break;
    case ColumnStyle::Amount:
      format_set_align(format, LXW_ALIGN_RIGHT);
      format_set_indent(format, 1);
      break;
  }
}

}  // namespace

double textWidth(std::string_view text) {
  return static_cast<double>(std::count_if(text.begin(), text.end(), [](char c) {
    return (static_cast<unsigned char>(c) & 0xc0u) != 0x80u;
  }));
}

namespace {

// `text` cut to `most` code points, never inside one.
std::string_view cutTo(std::string_view text, std::size_t most) {
  std::size_t points = 0;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if ((static_cast<unsigned char>(text[i]) & 0xc0u) == 0x80u) continue;
    if (points == most) return text.substr(0, i);
    ++points;
  }
  return text;
}

// The width of `value` shown as kAmountFormat: its integer digits, a
// separator every three, the sign, the decimal mark and two decimals.
double amountWidth(double value) {
  int count = 1;
  for (double whole = std::floor(std::fabs(value)); whole >= 10 && count < 400; whole /= 10)
    ++count;
  return count + (count - 1) / 3 + (value < 0 ? 1 : 0) + 3;
}

}  // namespace

WorkbookFormats::WorkbookFormats(lxw_workbook* workbook) : workbook_(workbook) {
  for (std::size_t s = 0; s < kStyles; ++s) {
    const auto style = static_cast<ColumnStyle>(s);
    headings_[s] = workbook_add_format(workbook_);
    format_set_bold(headings_[s]);
    format_set_bottom(headings_[s], LXW_BORDER_THIN);
    align(headings_[s], style);
    for (std::size_t w = 0; w < 2; ++w) {
      lxw_format* format = workbook_add_format(workbook_);
      align(format, style);
      if (style == ColumnStyle::Amount) format_set_num_format(format, kAmountFormat);
      if (style == ColumnStyle::Date) format_set_num_format(format, kDateFormat);
      if (w == 1) {
        format_set_bold(format);
        format_set_top(format, LXW_BORDER_THIN);
      }
      cells_[s][w] = format;
    }
  }
}

lxw_format* WorkbookFormats::heading(ColumnStyle style) const { return headings_[indexOf(style)]; }

lxw_format* WorkbookFormats::cell(ColumnStyle style, RowWeight weight) const {
  return cells_[indexOf(style)][weight == RowWeight::Total ? 1 : 0];
}

double shownWidth(const Cell& cell, ColumnStyle style) {
  switch (cell.kind) {
    case CellKind::Number:
      return style == ColumnStyle::Amount ? amountWidth(cell.number) : 4;
    case CellKind::Date:
      return 10;
    case CellKind::Text:
      break;
  }
  return textWidth(cell.text);
}

std::string pageHeader(std::string_view businessName) {
  std::string header = "&L";
  for (char c : cutTo(businessName, kHeaderNameLength)) {
    if (c == '&') header += '&';
    header += c;
  }
  return header + "&R&A";
}

void setUpPages(lxw_worksheet* sheet, std::string_view businessName, const std::string& place) {
  worksheet_set_landscape(sheet);
  worksheet_set_paper(sheet, kA4);
  worksheet_fit_to_pages(sheet, 1, 0);
  worksheet_center_horizontally(sheet);
  checkLayout(worksheet_repeat_rows(sheet, 0, 0), place);
  checkLayout(worksheet_set_header(sheet, pageHeader(businessName).c_str()), place);
  checkLayout(worksheet_set_footer(sheet, kPageFooter), place);
}

namespace {

// A chart of `type` over the months 1 to 12 (rows 2 to 13, column A) with
// one series for each of `columns`, named by its heading in row 1.
lxw_chart* monthsChart(lxw_workbook* workbook, std::uint8_t type, const char* title,
                       std::initializer_list<lxw_col_t> columns) {
  const char* sheet = "Mois";
  lxw_chart* chart = workbook_add_chart(workbook, type);
  if (chart == nullptr) throw console::RunTimeError(console::ErrorCode::OutOfMemory, sheet);
  for (const lxw_col_t column : columns) {
    lxw_chart_series* series = chart_add_series(chart, nullptr, nullptr);
    if (series == nullptr) throw console::RunTimeError(console::ErrorCode::OutOfMemory, sheet);
    chart_series_set_categories(series, sheet, 1, 0, 12, 0);
    chart_series_set_values(series, sheet, 1, column, 12, column);
    chart_series_set_name_range(series, sheet, 0, column);
  }
  chart_title_set_name(chart, title);
  chart_axis_set_name(chart->x_axis, "Mois");
  chart_axis_set_num_format(chart->y_axis, "#,##0");
  chart_legend_set_position(chart, LXW_CHART_LEGEND_BOTTOM);
  return chart;
}

}  // namespace

void insertMonthsChart(lxw_workbook* workbook, lxw_worksheet* sheet) {
  // The library draws one type per chart: the receipts and expenses as
  // columns, and beside them the balance as a line over the same months.
  lxw_chart* columns =
      monthsChart(workbook, LXW_CHART_COLUMN, "Recettes et dépenses par mois", {1, 2});
  lxw_chart* line = monthsChart(workbook, LXW_CHART_LINE, "Solde par mois", {3});
  // Below the year's row, with a row between, side by side.
  lxw_chart_options beside = {};
  beside.x_offset = kChartWidth + kChartGap;
  checkLayout(worksheet_insert_chart(sheet, kChartRow, 0, columns), "Mois");
  checkLayout(worksheet_insert_chart_opt(sheet, kChartRow, 0, line, &beside), "Mois");
}

}  // namespace bookexport
