/*
 * Turns the month files into separated text, either one record per entry or one per month plus the
 * year. Each export writes its headings, then passes a visitor to readBookMonths, which calls it
 * back for each entry and at each month's end. EntriesWriter writes as entries arrive, while
 * TotalsWriter only counts them and writes when a month is complete. Records go straight to the
 * output, so an error midway leaves the earlier ones there.
 */
#include "bookexport/book_csv.h"

#include <array>
#include <optional>
#include <string>

#include "bookexport/book_months.h"
#include "bookexport/book_totals.h"
#include "console/text/cp437.h"

namespace bookexport {

namespace {

// In the order of `fields` in EntriesWriter::entry; the two lists have to change together.
constexpr std::array<CsvField, 8> kEntryHeadings = {
    CsvField{"Mois"},    CsvField{"Compte"},  CsvField{"Libellé"}, CsvField{"Chèque N°"},
    CsvField{"Montant"}, CsvField{"Dép/Rec"}, CsvField{"Date"},    CsvField{"Montant signé"}};

constexpr std::array<CsvField, 4> kTotalsHeadings = {CsvField{"Mois"}, CsvField{"Recettes"},
                                                     CsvField{"Dépenses"}, CsvField{"Solde"}};

void writeStart(const BookCsvForm& form, std::span<const CsvField> headings, TextOutput& out) {
  // The text's start goes first in the record, since a byte order mark counts as one only at the
  // very beginning.
  std::string record(csvTextStart(form.csv));
  appendCsvRecord(record, headings, form.csv);
  out.write(record);
}

class EntriesWriter : public BookVisitor {
 public:
  EntriesWriter(const BookCsvForm& form, TextOutput& out) : form_(form), out_(out) {}

  void entry(const EntryAt& at) override {
    const tresovia::BookEntry& e = at.entry;
    const std::string month = std::to_string(at.month);
    const std::string amount = console::cp437ToUtf8(e.amount);
    const std::array<std::string, 5> texts = {
        console::cp437ToUtf8(e.account), console::cp437ToUtf8(e.label),
        console::cp437ToUtf8(e.cheque), console::cp437ToUtf8(e.kind), console::cp437ToUtf8(e.date)};
    // Computed before the record is built, so an amount that overflows leaves nothing of its own
    // entry on the output.
    const std::string signedAmount =
        spreadsheetNumber(centRounded(signedAmountAt(at)), form_.decimal);
    const std::array<CsvField, 8> fields = {CsvField{month, FieldKind::Number},
                                            CsvField{texts[0]},
                                            CsvField{texts[1]},
                                            CsvField{texts[2]},
                                            amountField(amount),
                                            CsvField{texts[3]},
                                            CsvField{texts[4]},
                                            CsvField{signedAmount, FieldKind::Number}};
    // One buffer serves every entry: cleared here, it does not repeat the record before.
    record_.clear();
    appendCsvRecord(record_, fields, form_.csv);
    out_.write(record_);
  }
  void monthRead(int) override {}

 private:
  // The amount as typed, but for a spreadsheet set up in French the number
  // the rules read from the whole text with its decimal comma: "650.5" is
  // a text there, and SUM would leave it out.
  CsvField amountField(const std::string& typed) {
    if (form_.decimal == DecimalMark::Comma) {
      if (const std::optional<double> value = wholeNumber(typed)) {
        // Kept in a member, the text outlives this call and lasts until a later entry replaces it.
        // centRounded is not applied here, unlike in the signed column.
        amount_ = spreadsheetNumber(*value, DecimalMark::Comma);
        return CsvField{amount_, FieldKind::Number};
      }
    }
    // Reached with the decimal point form, or when wholeNumber finds no number in the text. The
    // typed text then goes out unchanged, and counts as a number only if isPlainNumber agrees.
    return CsvField{typed, isPlainNumber(typed) ? FieldKind::Number : FieldKind::Text};
  }

  const BookCsvForm& form_;
  TextOutput& out_;
  std::string record_;
  std::string amount_;
};

class TotalsWriter : public BookVisitor {
 public:
  TotalsWriter(const BookCsvForm& form, TextOutput& out) : form_(form), out_(out) {}

  void entry(const EntryAt& at) override { totals_.count(at); }
  void monthRead(int month) override {
    // Throws if a sum of this month has overflowed, before its row is written; the rows of earlier
    // months are already out.
    const tresovia::MonthTotals totals = totals_.month(month);
    writeRow(std::to_string(month), totals.receipts, totals.expenses, totals.balance);
  }
  // To be called after readBookMonths has returned, when totals_ covers all twelve months.
  void writeYear() {
    const tresovia::YearTotals year = totals_.year();
    writeRow("Année", year.receipts, year.expenses, year.balance);
  }

 private:
  // Rounding to the cent happens only here, on finished sums. The year is added up from unrounded
  // months, so its row can differ by a cent from the sum of the month rows shown.
  void writeRow(const std::string& what, double receipts, double expenses, double balance) {
    const std::array<std::string, 3> numbers = {
        spreadsheetNumber(centRounded(receipts), form_.decimal),
        spreadsheetNumber(centRounded(expenses), form_.decimal),
        spreadsheetNumber(centRounded(balance), form_.decimal)};
    // The first field is marked as a number even for "Année": it is a month number or that fixed
    // word, not text typed by the user.
    const std::array<CsvField, 4> fields = {
        CsvField{what, FieldKind::Number}, CsvField{numbers[0], FieldKind::Number},
        CsvField{numbers[1], FieldKind::Number}, CsvField{numbers[2], FieldKind::Number}};
    std::string record;
    appendCsvRecord(record, fields, form_.csv);
    out_.write(record);
  }

  const BookCsvForm& form_;
  TextOutput& out_;
  BookTotals totals_;
};

}  // namespace

// The defaults of BookCsvForm and CsvForm are the plain form, so changing one of them changes this
// export too.
BookCsvForm plainCsvForm() { return BookCsvForm{}; }

BookCsvForm frenchCsvForm() {
  BookCsvForm form;
  form.csv.separator = ';';
  form.csv.byteOrderMark = ByteOrderMark::Written;
  form.decimal = DecimalMark::Comma;
  return form;
}

void writeEntriesCsv(const std::filesystem::path& folder, const BookCsvForm& form,
                     TextOutput& out) {
  writeStart(form, kEntryHeadings, out);
  EntriesWriter writer(form, out);
  readBookMonths(folder, writer);
}

void writeTotalsCsv(const std::filesystem::path& folder, const BookCsvForm& form, TextOutput& out) {
  writeStart(form, kTotalsHeadings, out);
  TotalsWriter writer(form, out);
  readBookMonths(folder, writer);
  writer.writeYear();
}

}  // namespace bookexport
