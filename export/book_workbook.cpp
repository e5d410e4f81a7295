#include "export/book_workbook.h"

#include <xlsxwriter.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <optional>
#include <span>
#include <vector>

#include "console/storage/durable_file.h"
#include "console/text/cp437.h"
#include "console/text/run_time_error.h"
#include "datafiles/data_file_names.h"
#include "export/book_totals.h"
#include "export/workbook_cells.h"

namespace bookexport {

namespace {

namespace fs = std::filesystem;

// Rows a sheet holds, the headings included.
constexpr lxw_row_t kRowsPerSheet = 1048576;
constexpr double kWidestColumn = 60;

// What a refusal of the library means for the user.
console::ErrorCode codeOf(lxw_error error) {
  switch (error) {
    case LXW_ERROR_MAX_STRING_LENGTH_EXCEEDED:
    case LXW_ERROR_WORKSHEET_INDEX_OUT_OF_RANGE:
      return console::ErrorCode::Overflow;
    case LXW_ERROR_MEMORY_MALLOC_FAILED:
      return console::ErrorCode::OutOfMemory;
    default:
      // Other library errors are told apart by errno, so this must run before any call that could
      // change it.
      return errno == ENOSPC ? console::ErrorCode::DiskFull : console::ErrorCode::FileAccessError;
  }
}

void check(lxw_error error, const std::string& place) {
  if (error != LXW_NO_ERROR) throw console::RunTimeError(codeOf(error), place);
}

// The width in characters of a UTF-8 text: its code points.
double widthOf(std::string_view text) {
  return static_cast<double>(std::count_if(text.begin(), text.end(), [](char c) {
    // Bytes of the form 10xxxxxx continue a character and are skipped: "Dépenses" is 9 bytes but
    // counts 8. The cast keeps the mask working on unsigned values where char is signed.
    return (static_cast<unsigned char>(c) & 0xc0u) != 0x80u;
  }));
}

// The formats of the workbook, made once.
struct Formats {
  // The workbook owns the formats and frees them when it closes, so this struct only borrows the
  // pointers and needs no destructor.
  explicit Formats(lxw_workbook* workbook)
      : heading(workbook_add_format(workbook)),
        amount(workbook_add_format(workbook)),
        date(workbook_add_format(workbook)) {
    format_set_bold(heading);
    format_set_num_format(amount, "0.00");
    format_set_num_format(date, "dd/mm/yyyy");
  }
  lxw_format* heading;
  lxw_format* amount;
  lxw_format* date;
};

// One sheet being written row by row: its headings bold and frozen, the
// widths its texts need, set once it is complete.
class Sheet {
 public:
  // Writing the headings first matters: in constant-memory mode the library takes rows in
  // increasing order only, and row 0 cannot be filled in later. There is one width per heading,
  // starting at 8, and widen() does not check its index, so a cell's column must be less than the
  // number of headings.
  Sheet(lxw_workbook* workbook, const std::string& name, const Formats& formats,
        std::span<const std::string> headings)
      : sheet_(workbook_add_worksheet(workbook, name.c_str())),
        formats_(formats),
        widths_(headings.size(), 8),
        name_(name) {
    if (sheet_ == nullptr) throw console::RunTimeError(console::ErrorCode::OutOfMemory, name);
    worksheet_freeze_panes(sheet_, 1, 0);
    for (std::size_t c = 0; c < headings.size(); ++c)
      writeText(0, c, headings[c], formats_.heading, name);
  }

  lxw_row_t rows() const { return rows_; }

  // Rows must come in increasing order. `place` is what an error names if the library refuses the
  // cell.
  void put(lxw_row_t row, std::size_t column, const Cell& cell, const std::string& place) {
    const auto col = static_cast<lxw_col_t>(column);
    switch (cell.kind) {
      case CellKind::Number:
        check(worksheet_write_number(sheet_, row, col, cell.number, amountFormat(column)), place);
        // Numbers and dates get a fixed minimum width, since their displayed text is made by the
        // spreadsheet and cannot be measured here.
        widen(column, 12);
        break;
      case CellKind::Date: {
        lxw_datetime day = {cell.date.year, cell.date.month, cell.date.day, 0, 0, 0};
        check(worksheet_write_datetime(sheet_, row, col, &day, formats_.date), place);
        widen(column, 11);
        break;
      }
      case CellKind::Text:
        writeText(row, column, cell.text, nullptr, place);
        break;
    }
    rows_ = std::max(rows_, row + 1);
  }

  // Sets the widths and the autofilter over every row written.
  void complete(std::size_t columns, const std::string& place) {
    // Two characters of margin are added and the result is capped: a widest text of 20 gives 22,
    // one of 70 gives 60 rather than 72.
    for (std::size_t c = 0; c < widths_.size(); ++c)
      check(worksheet_set_column(sheet_, static_cast<lxw_col_t>(c), static_cast<lxw_col_t>(c),
                                 std::min(widths_[c] + 2, kWidestColumn), nullptr),
            place);
    // Library rows count from 0, so the last one is rows_ - 1. The headings have set rows_ to at
    // least 1, which keeps this from wrapping on a sheet without entries.
    check(worksheet_autofilter(sheet_, 0, 0, rows_ - 1, static_cast<lxw_col_t>(columns - 1)),
          place);
  }

  const std::string& name() const { return name_; }

 private:
  // Number cells show two decimals, except in the first column (the month).
  lxw_format* amountFormat(std::size_t column) const {
    return column == 0 ? nullptr : formats_.amount;
  }
  void writeText(lxw_row_t row, std::size_t column, std::string_view text, lxw_format* format,
                 const std::string& place) {
    // The library takes a C string, and a string_view need not end with a null byte, hence the
    // copy.
    const std::string copy(text);
    check(worksheet_write_string(sheet_, row, static_cast<lxw_col_t>(column), copy.c_str(), format),
          place);
    widen(column, widthOf(text));
    rows_ = std::max(rows_, row + 1);
  }
  void widen(std::size_t column, double width) {
    widths_[column] = std::max(widths_[column], width);
  }

  lxw_worksheet* sheet_;
  const Formats& formats_;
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
  // Formats and names are kept by reference and must outlive this object. The first sheet is
  // started at once, so a book without entries still gets its headings.
  EntrySheets(lxw_workbook* workbook, const Formats& formats,
              const std::array<std::string, 5>& names)
      : workbook_(workbook), formats_(formats), names_(names) {
    startSheet();
  }

  void entry(const EntryAt& at) override {
    // Counted before any cell is written, so an amount that is too large throws without leaving
    // part of a row.
    const double amount = totals_.count(at);
    // Rows run from 0 to 1048575, so reaching 1048576 means the sheet is full. The check comes
    // before writing, so a new sheet is started only when an entry needs it.
    if (row_ == kRowsPerSheet) {
      complete();
      startSheet();
    }
    const std::string place = entryPlace(at.month, at.index);
    const std::array<Cell, kEntryColumns> cells = entryCells(at, amount, names_);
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
    // emplace destroys the previous Sheet object, but its worksheet belongs to the workbook and
    // stays there.
    sheet_.emplace(workbook_, name, formats_, headingsOf(entryHeadings()));
    row_ = 1;
  }

  lxw_workbook* workbook_;
  const Formats& formats_;
  const std::array<std::string, 5>& names_;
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

Cell text(std::string value) {
  Cell cell;
  cell.text = std::move(value);
  return cell;
}

// Month m goes on row m, below the headings, and the year on row 13. The totals throw here if a
// sum has overflowed.
void writeMonthsSheet(lxw_workbook* workbook, const Formats& formats, const BookTotals& totals) {
  const std::vector<std::string> headings = {"Mois", "Recettes", "Dépenses", "Solde"};
  Sheet sheet(workbook, "Mois", formats, headings);
  for (int m = 1; m <= 12; ++m) {
    const tresovia::MonthTotals t = totals.month(m);
    const std::array<Cell, 4> cells = {number(m), number(t.receipts), number(t.expenses),
                                       number(t.balance)};
    for (std::size_t c = 0; c < cells.size(); ++c)
      sheet.put(static_cast<lxw_row_t>(m), c, cells[c], "Mois");
  }
  const tresovia::YearTotals y = totals.year();
  const std::array<Cell, 4> year = {text("Année"), number(y.receipts), number(y.expenses),
                                    number(y.balance)};
  for (std::size_t c = 0; c < year.size(); ++c) sheet.put(13, c, year[c], "Mois");
  sheet.complete(headings.size(), "Mois");
}

// The order must match the columns writeAccountsSheet() fills: month, accounts 1 to 5, then
// entries without an account. An unnamed account is headed "Compte 3" alone, without empty
// brackets.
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

void writeAccountsSheet(lxw_workbook* workbook, const Formats& formats, const BookTotals& totals,
                        const std::array<std::string, 5>& names) {
  const std::vector<std::string> headings = accountHeadings(names);
  Sheet sheet(workbook, "Comptes", formats, headings);
  // Accounts 1 to 5 in their columns, the entries of no account last.
  const std::array<int, 6> columns = {1, 2, 3, 4, 5, kNoAccount};
  // The thirteenth pass writes the year's row. Column 0 holds the label, so balance c goes in
  // column c + 1, and kNoAccount ends in column 6.
  for (int m = 1; m <= 13; ++m) {
    const auto row = static_cast<lxw_row_t>(m);
    sheet.put(row, 0, m <= 12 ? number(m) : text("Année"), "Comptes");
    for (std::size_t c = 0; c < columns.size(); ++c) {
      const double balance =
          m <= 12 ? totals.accountBalance(m, columns[c]) : totals.accountYearBalance(columns[c]);
      sheet.put(row, c + 1, number(balance), "Comptes");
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

void BookWorkbook::writeBook(const fs::path& folder) {
  const std::array<std::string, 5> names = readAccountNames(folder);
  const Formats formats(workbook_);
  EntrySheets entries(workbook_, formats, names);
  readBookMonths(folder, entries);
  // entry() completes a sheet only when another must follow, so the last one is completed here,
  // before other sheets are added.
  entries.complete();
  writeMonthsSheet(workbook_, formats, entries.totals());
  writeAccountsSheet(workbook_, formats, entries.totals(), names);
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
