// The export's comma-separated text over arbitrary bytes, read back by the
// strict reader of the tests.
//
// The first byte chooses. Bit 7 set: the other bytes are fields separated by
// byte 0, written as one record, which must read back as exactly those
// fields. Otherwise the other bytes are the month file of month
// (first byte % 12) + 1, the eleven others empty: the book read from them,
// when it reads, must come back from the CSV of its entries record for
// record (the month, the six texts in UTF-8, the signed amount as a number
// to the cent): exactly as typed with --brut, and
// with the guard each text that starts as a formula after an apostrophe;
// and its totals must give the heading, twelve months and the year, four
// fields each. Bit 6 chooses LF ends instead of CR LF.
#include <fcntl.h>
#include <unistd.h>

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "book/entry_amount.h"
#include "bookexport/book_csv.h"
#include "bookexport/book_months.h"
#include "bookexport/csv_text.h"
#include "bookexport/spreadsheet_number.h"
#include "bookexport/text_output.h"
#include "console/text/cp437.h"
#include "console/text/run_time_error.h"
#include "datafiles/data_file_names.h"
#include "fuzz/fuzz_support.h"
#include "tests/support/csv_reader.h"

namespace {

using fuzzing::finding;
using fuzzing::visible;
using Record = std::vector<std::string>;

const fuzzing::ScratchDirectory& scratch() {
  static const fuzzing::ScratchDirectory directory("export");
  return directory;
}

void writeFile(const std::filesystem::path& path, std::string_view bytes) {
  const int descriptor = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  if (descriptor < 0) finding("fichier d'essai impossible à créer", path.string());
  std::size_t done = 0;
  while (done < bytes.size()) {
    const ssize_t written = ::write(descriptor, bytes.data() + done, bytes.size() - done);
    if (written <= 0) finding("fichier d'essai impossible à écrire", path.string());
    done += static_cast<std::size_t>(written);
  }
  ::close(descriptor);
}

// The records of `text`, each ended by `end`, by the tests' strict reader;
// nullopt when the text breaks its rules.
std::optional<std::vector<Record>> readCsv(std::string_view text, std::string_view end) {
  testing_support::ReadBack back = testing_support::readCsv(text, end);
  if (!back.fault.empty()) return std::nullopt;
  return std::move(back.records);
}

void checkOneRecord(std::string_view bytes, bookexport::LineEnd end, std::string_view endText) {
  Record fields(1);
  for (char c : bytes) {
    if (c == '\0') {
      fields.emplace_back();
    } else {
      fields.back() += c;
    }
  }
  std::vector<bookexport::CsvField> asFields;
  for (const std::string& field : fields) asFields.push_back({field});
  bookexport::CsvForm form;
  form.end = end;
  form.guard = bookexport::FormulaGuard::Off;
  std::string text;
  bookexport::appendCsvRecord(text, asFields, form);
  const std::optional<std::vector<Record>> back = readCsv(text, endText);
  if (!back) finding("enregistrement CSV illisible", visible(text));
  if (back->size() != 1 || (*back)[0] != fields)
    finding("enregistrement CSV relu autrement", visible(text));
}

// `written` must read back as a finite number within the 15 significant
// digits it is rounded to.
void checkAmount(const std::string& written, double counted, const std::string& where) {
  char* stop = nullptr;
  const double value = std::strtod(written.c_str(), &stop);
  if (written.empty() || *stop != '\0' || !std::isfinite(value))
    finding("montant exporté illisible comme nombre", where + " : " + written);
  // The amount is written to the cent, as the tables show it: within half a
  // cent of the counted one (and of the 15 digits it is written to), a
  // whole number of cents below 10^13, where a double still holds them.
  const double halfCent = 0.005 * (1 + 1e-9) + 1e-14 * std::fabs(counted);
  if (std::fabs(value - counted) > halfCent)
    finding("montant exporté loin du montant compté", where + " : " + written);
  const double cents = value * 100;
  if (std::fabs(value) < 1e13 && std::fabs(cents - std::round(cents)) > 1e-3)
    finding("montant exporté qui n'est pas au centime", where + " : " + written);
}

// Every entry of the book, in order, as the reading hands them over.
struct TypedEntries : bookexport::BookVisitor {
  void entry(const bookexport::EntryAt& at) override { entries.push_back(at.entry); }
  void monthRead(int) override {}
  std::vector<tresovia::BookEntry> entries;
};

// The text of the book's entries or totals in the plain form with `end`.
std::string csvOf(void (*write)(const std::filesystem::path&, const bookexport::BookCsvForm&,
                                bookexport::TextOutput&),
                  const std::filesystem::path& folder, bookexport::LineEnd end,
                  bookexport::FormulaGuard guard) {
  bookexport::BookCsvForm form = bookexport::plainCsvForm();
  form.csv.end = end;
  form.csv.guard = guard;
  bookexport::StringOutput out;
  write(folder, form, out);
  return out.text;
}

// What the guard makes of field `column` (1 to 6 of an entry row) `text`.
std::string guarded(std::size_t column, const std::string& text) {
  if (column == 4 && bookexport::isPlainNumber(text)) return text;
  return bookexport::startsAsFormula(text) ? "'" + text : text;
}

void checkEntries(int month, const std::vector<tresovia::BookEntry>& typed,
                  const std::string& entries, std::string_view endText,
                  bookexport::FormulaGuard guard) {
  const std::optional<std::vector<Record>> rows = readCsv(entries, endText);
  if (!rows) finding("CSV des écritures illisible", visible(entries));
  if (rows->size() != typed.size() + 1)
    finding("une ligne par écriture attendue", visible(entries));
  for (std::size_t i = 0; i < typed.size(); ++i) {
    const Record& row = (*rows)[i + 1];
    const tresovia::BookEntry& entry = typed[i];
    Record expected = {std::to_string(month),
                       console::cp437ToUtf8(entry.account),
                       console::cp437ToUtf8(entry.label),
                       console::cp437ToUtf8(entry.cheque),
                       console::cp437ToUtf8(entry.amount),
                       console::cp437ToUtf8(entry.kind),
                       console::cp437ToUtf8(entry.date)};
    if (guard == bookexport::FormulaGuard::On)
      for (std::size_t c = 1; c < expected.size(); ++c) expected[c] = guarded(c, expected[c]);
    if (row.size() != 8 || !std::equal(expected.begin(), expected.end(), row.begin()))
      finding("écriture relue autrement", visible(entries));
    checkAmount(row[7], tresovia::signedAmount(entry), "écriture " + std::to_string(i + 1));
  }
}

void checkBook(int month, std::string_view bytes, bookexport::LineEnd end,
               std::string_view endText) {
  const std::filesystem::path folder = scratch().path();
  for (int m = 1; m <= 12; ++m)
    writeFile(folder / datafiles::monthFileName(m), m == month ? bytes : "");
  TypedEntries typed;
  try {
    bookexport::readBookMonths(folder, typed);
  } catch (const console::RunTimeError& e) {
    // Bytes that are no month file: refused, as the program refuses them.
    if (e.code != console::ErrorCode::InputPastEnd && e.code != console::ErrorCode::OutOfMemory)
      finding("erreur de lecture inattendue", std::string(console::errorMessage(e.code)));
    return;
  }
  std::string raw;
  std::string entries;
  std::string totals;
  try {
    raw = csvOf(bookexport::writeEntriesCsv, folder, end, bookexport::FormulaGuard::Off);
    entries = csvOf(bookexport::writeEntriesCsv, folder, end, bookexport::FormulaGuard::On);
    totals = csvOf(bookexport::writeTotalsCsv, folder, end, bookexport::FormulaGuard::On);
  } catch (const console::RunTimeError& e) {
    if (e.code != console::ErrorCode::Overflow)
      finding("erreur inattendue de l'export", std::string(console::errorMessage(e.code)));
    return;
  }
  checkEntries(month, typed.entries, raw, endText, bookexport::FormulaGuard::Off);
  checkEntries(month, typed.entries, entries, endText, bookexport::FormulaGuard::On);
  const std::optional<std::vector<Record>> sums = readCsv(totals, endText);
  if (!sums || sums->size() != 14) finding("CSV des totaux illisible", visible(totals));
  for (const Record& row : *sums)
    if (row.size() != 4) finding("quatre champs par ligne de totaux attendus", visible(totals));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  const std::string_view bytes(reinterpret_cast<const char*>(data) + 1, size - 1);
  const bool lf = (data[0] & 0x40) != 0;
  const bookexport::LineEnd end = lf ? bookexport::LineEnd::Lf : bookexport::LineEnd::CrLf;
  const std::string_view endText = lf ? "\n" : "\r\n";
  if ((data[0] & 0x80) != 0) {
    checkOneRecord(bytes, end, endText);
  } else {
    checkBook(data[0] % 12 + 1, bytes, end, endText);
  }
  return 0;
}
