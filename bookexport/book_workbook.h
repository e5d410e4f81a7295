// The bank book as an Office Open XML workbook (.xlsx), written through
// libxlsxwriter in its constant-memory mode: the rows go to the library's
// temporary files as the month files are read, so what is held at any time
// is one month file and one row, whatever the size of the books.
//
// Sheets: "Écritures", one row per entry under the headings of
// workbook_cells.h (bold, frozen, with an autofilter), continued on
// "Écritures 2", "Écritures 3"... past the 1,048,575 entries a sheet holds;
// "Mois", each month's receipts, expenses and balance and the year's, with
// their charts; "Comptes", each month's and the year's balance of accounts 1
// to 5 and of the entries of no account (book_totals.h). Every computed
// figure is to the cent as the tables show it (spreadsheet_number.h); how
// each sheet looks and prints is workbook_layout.h's, its pages headed by
// the letterhead's business name (letterhead_name.h). Every text is a
// string cell: no text is ever a formula.
//
// The workbook is built in the temporary file of a finished output beside
// the target (console/storage/finished_file.h), flushed to disk and renamed
// over it only once complete, so a failed export leaves no half workbook and
// never replaces anything but a regular file that is no data file.
#pragma once

#include <cstddef>
#include <filesystem>
#include <string>
#include <vector>

#include "console/storage/finished_file.h"

struct lxw_workbook;

namespace bookexport {

// The entries a sheet holds under its headings: a sheet has 1,048,576 rows.
inline constexpr std::size_t kEntriesPerSheet = 1048575;

class BookWorkbook {
 public:
  // Begins the workbook that will replace (or create) `target`, an export
  // run in the data folder `folder`, reserving its temporary file. Throws
  // console::OutputRefused for a target no output may replace, and
  // RunTimeError, its place the target as given, with what the system said
  // (PathNotFound for a missing folder, AccessDenied...); nothing is created
  // then.
  BookWorkbook(const std::filesystem::path& target, const std::filesystem::path& folder);
  BookWorkbook(const BookWorkbook&) = delete;
  BookWorkbook& operator=(const BookWorkbook&) = delete;
  // A workbook not finished is abandoned: its temporary file goes, the
  // target stays as it was.
  ~BookWorkbook();

  // Writes every sheet from the month files, compte.dat and banq.dat of
  // `folder` (book_months.h). Throws what their reading throws, and
  // RunTimeError(Overflow) naming the entry for an amount too large or a
  // text longer than a cell holds (32,767 characters), or naming the month
  // or the year for a sum too large (book_totals.h). `entriesPerSheet` (1
  // to kEntriesPerSheet, taken within those bounds) is where an entry sheet
  // ends and the next begins: a whole sheet's worth unless a test asks for
  // fewer, so that the run over to the next sheet is seen with a small book.
  void writeBook(const std::filesystem::path& folder,
                 std::size_t entriesPerSheet = kEntriesPerSheet);

  // Assembles the file, flushes it to disk and renames it over the target.
  // Throws RunTimeError naming the target (DiskFull...), the target then
  // left as it was.
  void finish();

  // Temporaries of earlier exports left in the target's folder because they
  // have another name too.
  const std::vector<std::string>& leftTemporaries() const { return file_.leftTemporaries(); }

 private:
  void abandon() noexcept;

  std::string place_;
  console::FinishedFile file_;
  lxw_workbook* workbook_ = nullptr;
};

// True when `target` is, or would be, one of the data files of `folder`
// (datafiles/data_file_names.h), by its name or by being the same file
// through a link (console::isDataFileTarget): an export must never replace
// the books.
bool isDataFileOf(const std::filesystem::path& folder, const std::filesystem::path& target);

}  // namespace bookexport
