/*
 * Writes entries as an aligned table or as CSV, one at a time as they are handed in. The
 * constructor writes the heading at once, add writes one row, and finish closes the report and
 * must come after the last add. Both forms take their cells from cellsOf, so they show the same
 * values.
 */
#include "bankwork/entry_table.h"

#include <cmath>
#include <vector>

#include "bookexport/csv_text.h"
#include "console/text/cp437.h"

namespace bankwork {

namespace {

struct Column {
  const char* title;
  std::size_t width;
  Align align;
};

// The order here is also that of cellsOf, of the CSV heading and of the amount's index in
// writeCsv. A column that is moved or added must change in all four places.
constexpr Column kColumns[] = {{"Écriture", 8, Align::Left},  {"Cpte", 4, Align::Left},
                               {"Libellé", 30, Align::Left},  {"Chèque", 10, Align::Left},
                               {"Montant", 12, Align::Right}, {"Date", 10, Align::Left}};

std::vector<std::string> cellsOf(const NamedEntry& named) {
  const BookEntry& e = named.entry;
  return {nameText(named.name),          console::cp437ToUtf8(e.account),
          console::cp437ToUtf8(e.label), console::cp437ToUtf8(e.cheque),
          centsText(signedCents(e)),     console::cp437ToUtf8(e.date)};
}

std::string tableLine(const std::vector<std::string>& cells) {
  std::string line;
  for (std::size_t k = 0; k < cells.size(); ++k) {
    if (k != 0) line += ' ';
    line += column(cells[k], kColumns[k].width, kColumns[k].align);
  }
  // The blanks that pad the last cells are cut off. On a line of blanks only, npos + 1 wraps to 0
  // and an empty line results.
  return line.substr(0, line.find_last_not_of(' ') + 1) + '\n';
}

void writeCsv(std::ostream& out, const std::vector<std::string>& cells) {
  std::vector<bookexport::CsvField> fields;
  // Index 4 is the amount, the one cell written as a number; the account and cheque stay text.
  for (std::size_t k = 0; k < cells.size(); ++k)
    fields.push_back(
        {cells[k], k == 4 ? bookexport::FieldKind::Number : bookexport::FieldKind::Text});
  std::string record;
  bookexport::appendCsvRecord(record, fields, {});
  out << record;
}

}  // namespace

std::int64_t signedCents(const BookEntry& entry) {
  const double value = countedAmount(entry);
  // The bound keeps the conversion in range: 1e15 * 100 is 1e17, while a 64-bit integer reaches
  // about 9.2e18.
  if (!std::isfinite(value) || std::fabs(value) > 1e15) return 0;
  return std::llround(value * 100);
}

EntryTable::EntryTable(std::ostream& out, ReportForm form) : out_(out), form_(form) {
  std::vector<std::string> titles;
  // The titles pass through tableLine like any row, which lines them up with the cells below.
  for (const Column& c : kColumns) titles.emplace_back(c.title);
  if (form_ == ReportForm::Csv)
    writeCsv(out_, {"ecriture", "compte", "libelle", "cheque", "montant", "date"});
  else
    out_ << tableLine(titles);
}

void EntryTable::add(const NamedEntry& named) {
  ++count_;
  if (form_ == ReportForm::Csv)
    writeCsv(out_, cellsOf(named));
  else
    out_ << tableLine(cellsOf(named));
}

void EntryTable::finish() {
  // French keeps the singular for zero, so an empty table ends with "0 écriture". CSV gets no
  // count line, which leaves it with records only.
  if (form_ == ReportForm::Table)
    out_ << count_ << (count_ > 1 ? " écritures" : " écriture") << '\n';
  out_ << std::flush;
}

}  // namespace bankwork
