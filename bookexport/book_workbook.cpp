#include "bookexport/book_workbook.h"

#include <xlsxwriter.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <optional>
#include <span>
#include <vector>

#include "bookexport/book_totals.h"
#include "bookexport/letterhead_name.h"
#include "bookexport/spreadsheet_number.h"
#include "bookexport/workbook_cells.h"
#include "bookexport/workbook_layout.h"
#include "console/storage/durable_file.h"
#include "console/text/cp437.h"
#include "console/text/run_time_error.h"
#include "datafiles/data_file_names.h"

namespace bookexport {

namespace {

namespace fs = std::filesystem;

constexpr double kWidestColumn = 60;
// What a column takes beyond its widest cell: the indent and a margin.
constexpr double kColumnPadding = 3;

// What a refusal of the library means for the user.
console::ErrorCode codeOf(lxw_error error) {
  switch (error) {
    case LXW_ERROR_MAX_STRING_LENGTH_EXCEEDED:
    case LXW_ERROR_WORKSHEET_INDEX_OUT_OF_RANGE:
      return console::ErrorCode::Overflow;
    case LXW_ERROR_MEMORY_MALLOC_FAILED:
      return console::ErrorCode::OutOfMemory;
    default:
      return errno == ENOSPC ? console::ErrorCode::DiskFull : console::ErrorCode::FileAccessError;
  }
}

void check(lxw_error error, const std::string& place) {
  if (error != LXW_NO_ERROR) throw console::RunTimeError(codeOf(error), place);
}

Cell textCell(std::string value) {
  Cell cell;
  cell.text = std::move(value);
  return cell;
}

// What a sheet is made with: the workbook, its formats and the business
// name its pages are headed with.
struct SheetSetting {
  lxw_workbook* workbook;
  const WorkbookFormats& formats;
  const std::string& businessName;
};

// One sheet being written row by row: its headings bold and frozen, each
// column aligned by its style, the page setup, and the widths its cells
// need, set once it is complete.
class Sheet {
 public:
  Sheet(const SheetSetting& setting, const std::string& name, std::span<const std::string> headings,
        std::span<const ColumnStyle> styles)
      : sheet_(workbook_add_worksheet(setting.workbook, name.c_str())),
        formats_(setting.formats),
        styles_(styles.begin(), styles.end()),
        widths_(headings.size(), 8),
        name_(name) {
    if (sheet_ == nullptr) throw console::RunTimeError(console::ErrorCode::OutOfMemory, name);
    worksheet_freeze_panes(sheet_, 1, 0);
    setUpPages(sheet_, console::cp437ToUtf8(setting.businessName), name);
    for (std::size_t c = 0; c < headings.size(); ++c)
      writeText(0, c, headings[c], formats_.heading(styles_[c]), name);
  }

  lxw_row_t rows() const { return rows_; }
  lxw_worksheet* handle() const { return sheet_; }

  void put(lxw_row_t row, std::size_t column, const Cell& cell, const std::string& place,
           RowWeight weight = RowWeight::Plain) {
    const auto col = static_cast<lxw_col_t>(column);
    lxw_format* format = formats_.cell(styles_[column], weight);
    switch (cell.kind) {
      case CellKind::Number:
        check(worksheet_write_number(sheet_, row, col, cell.number, format), place);
        break;
      case CellKind::Date: {
        lxw_datetime day = {cell.date.year, cell.date.month, cell.date.day, 0, 0, 0};
        check(worksheet_write_datetime(sheet_, row, col, &day, format), place);
        break;
      }
      case CellKind::Text:
        writeText(row, column, cell.text, format, place);
        break;
    }
    widen(column, shownWidth(cell, styles_[column]));
    rows_ = std::max(rows_, row + 1);
  }

  // Sets the widths and the autofilter over every row written.
  void complete(std::size_t columns, const std::string& place) {
    for (std::size_t c = 0; c < widths_.size(); ++c)
      check(worksheet_set_column(sheet_, static_cast<lxw_col_t>(c), static_cast<lxw_col_t>(c),
                                 std::min(widths_[c] + kColumnPadding, kWidestColumn), nullptr),
            place);
    check(worksheet_autofilter(sheet_, 0, 0, rows_ - 1, static_cast<lxw_col_t>(columns - 1)),
          place);
  }

  const std::string& name() const { return name_; }

 private:
  void writeText(lxw_row_t row, std::size_t column, std::string_view text, lxw_format* format,
                 const std::string& place) {
    const std::string copy(text);
    check(worksheet_write_string(sheet_, row, static_cast<lxw_col_t>(column), copy.c_str(), format),
          place);
    widen(column, textWidth(text));
    rows_ = std::max(rows_, row + 1);
  }
  void widen(std::size_t column, double width) {
    widths_[column] = std::max(widths_[column], width);
  }

  lxw_worksheet* sheet_;
  const WorkbookFormats& formats_;
  std::vector<ColumnStyle> styles_;
  std::vector<double> widths_;
  lxw_row_t rows_ = 0;
  std::string name_;
};

std::vector<std::string> headingsOf(std::span<const std::string_view> names) {
  return std::vector<std::string>(names.begin(), names.end());
}

// The entry sheets, filled as the book is read, and the totals gathered.
class EntrySheets : public BookVisitor {
 public:
  EntrySheets(const SheetSetting& setting, const std::array<std::string, 5>& names,
              std::size_t entriesPerSheet)
      : setting_(setting),
        names_(names),
        lastRow_(
            static_cast<lxw_row_t>(std::clamp<std::size_t>(entriesPerSheet, 1, kEntriesPerSheet))) {
    startSheet();
  }

  void entry(const EntryAt& at) override {
    const double amount = totals_.count(at);
    if (row_ > lastRow_) {
      complete();
      startSheet();
    }
    const std::string place = entryPlace(at.month, at.index);
    const std::array<Cell, kEntryColumns> cells = entryCells(at, centRounded(amount), names_);
    for (std::size_t c = 0; c < cells.size(); ++c) sheet_->put(row_, c, cells[c], place);
    ++row_;
  }
  void monthRead(int) override {}

  void complete() { sheet_->complete(kEntryColumns, sheet_->name()); }
  const BookTotals& totals() const { return totals_; }

 private:
  void startSheet() {
    ++count_;  // the sheet before is complete; the library keeps it
    const std::string name = count_ == 1 ? "Écritures" : "Écritures " + std::to_string(count_);
    sheet_.emplace(setting_, name, headingsOf(entryHeadings()), kEntryStyles);
    row_ = 1;
  }

  static constexpr std::array<ColumnStyle, kEntryColumns> kEntryStyles = {
      ColumnStyle::Month, ColumnStyle::Text, ColumnStyle::Text,
      ColumnStyle::Text,  ColumnStyle::Text, ColumnStyle::Amount,
      ColumnStyle::Code,  ColumnStyle::Date, ColumnStyle::Amount};

  const SheetSetting& setting_;
  const std::array<std::string, 5>& names_;
  // The row of a sheet's last entry, under the headings on row 0.
  lxw_row_t lastRow_;
  std::optional<Sheet> sheet_;
  int count_ = 0;
  lxw_row_t row_ = 1;
  BookTotals totals_;
};

Cell number(double value) {
  Cell cell;
  cell.kind = CellKind::Number;
  cell.number = value;
  return cell;
}

// A computed figure, to the cent as the tables show it.
Cell figure(double value) { return number(centRounded(value)); }

void writeMonthsSheet(const SheetSetting& setting, const BookTotals& totals) {
  const std::vector<std::string> headings = {"Mois", "Recettes", "Dépenses", "Solde"};
  const std::array<ColumnStyle, 4> styles = {ColumnStyle::Month, ColumnStyle::Amount,
                                             ColumnStyle::Amount, ColumnStyle::Amount};
  Sheet sheet(setting, "Mois", headings, styles);
  for (int m = 1; m <= 12; ++m) {
    const tresovia::MonthTotals t = totals.month(m);
    const std::array<Cell, 4> cells = {number(m), figure(t.receipts), figure(t.expenses),
                                       figure(t.balance)};
    for (std::size_t c = 0; c < cells.size(); ++c)
      sheet.put(static_cast<lxw_row_t>(m), c, cells[c], "Mois");
  }
  const tresovia::YearTotals y = totals.year();
  const std::array<Cell, 4> year = {textCell("Année"), figure(y.receipts), figure(y.expenses),
                                    figure(y.balance)};
  for (std::size_t c = 0; c < year.size(); ++c) sheet.put(13, c, year[c], "Mois", RowWeight::Total);
  sheet.complete(headings.size(), "Mois");
  insertMonthsChart(setting.workbook, sheet.handle());
}

std::vector<std::string> accountHeadings(const std::array<std::string, 5>& names) {
  std::vector<std::string> headings = {"Mois"};
  for (int k = 1; k <= 5; ++k) {
    const std::string& name = names[static_cast<std::size_t>(k - 1)];
    std::string heading = "Compte " + std::to_string(k);
    if (!name.empty()) heading += " (" + console::cp437ToUtf8(name) + ")";
    headings.push_back(heading);
  }
  headings.push_back("Sans compte");
  return headings;
}

void writeAccountsSheet(const SheetSetting& setting, const BookTotals& totals,
                        const std::array<std::string, 5>& names) {
  const std::vector<std::string> headings = accountHeadings(names);
  std::vector<ColumnStyle> styles(headings.size(), ColumnStyle::Amount);
  styles.front() = ColumnStyle::Month;
  Sheet sheet(setting, "Comptes", headings, styles);
  // Accounts 1 to 5 in their columns, the entries of no account last.
  const std::array<int, 6> columns = {1, 2, 3, 4, 5, kNoAccount};
  for (int m = 1; m <= 13; ++m) {
    const auto row = static_cast<lxw_row_t>(m);
    const RowWeight weight = m <= 12 ? RowWeight::Plain : RowWeight::Total;
    sheet.put(row, 0, m <= 12 ? number(m) : textCell("Année"), "Comptes", weight);
    for (std::size_t c = 0; c < columns.size(); ++c) {
      const double balance =
          m <= 12 ? totals.accountBalance(m, columns[c]) : totals.accountYearBalance(columns[c]);
      sheet.put(row, c + 1, figure(balance), "Comptes", weight);
    }
  }
  sheet.complete(headings.size(), "Comptes");
}

}  // namespace

bool isDataFileOf(const fs::path& folder, const fs::path& target) {
  return console::isDataFileTarget(target, folder);
}

BookWorkbook::BookWorkbook(const fs::path& target, const fs::path& folder)
    : place_(target.string()) {
  // The temporary is created here, so that a refusal is known before any
  // work; the library then writes into it by its name.
  file_.open(target, folder, place_);
  lxw_workbook_options options = {};
  options.constant_memory = LXW_TRUE;
  // The rows wait beside the workbook, on its disk, rather than in a /tmp
  // that may be memory.
  const std::string scratch = console::durable::directoryOf(file_.temporary()).string();
  options.tmpdir = const_cast<char*>(scratch.c_str());
  workbook_ = workbook_new_opt(file_.temporary().c_str(), &options);
  if (workbook_ == nullptr) {
    abandon();
    throw console::RunTimeError(console::ErrorCode::OutOfMemory, place_);
  }
}

BookWorkbook::~BookWorkbook() { abandon(); }

void BookWorkbook::writeBook(const fs::path& folder, std::size_t entriesPerSheet) {
  const std::array<std::string, 5> names = readAccountNames(folder);
  const std::string businessName = readBusinessName(folder);
  const WorkbookFormats formats(workbook_);
  const SheetSetting setting{workbook_, formats, businessName};
  EntrySheets entries(setting, names, entriesPerSheet);
  readBookMonths(folder, entries);
  entries.complete();
  writeMonthsSheet(setting, entries.totals());
  writeAccountsSheet(setting, entries.totals(), names);
}

void BookWorkbook::finish() {
  errno = 0;
  const lxw_error closed = workbook_close(workbook_);
  workbook_ = nullptr;
  if (closed != LXW_NO_ERROR) {
    const console::ErrorCode code = codeOf(closed);
    abandon();
    throw console::RunTimeError(code, place_);
  }
  // Flushed, renamed over the target and the folder flushed: a crash leaves
  // the old file or the whole new one.
  file_.finish();
}

void BookWorkbook::abandon() noexcept {
  if (workbook_ != nullptr) {
    // The library writes its file only when closed; closing it into the
    // temporary file is the one way to free what it holds.
    workbook_close(workbook_);
    workbook_ = nullptr;
  }
  file_.abandon();
}

}  // namespace bookexport
