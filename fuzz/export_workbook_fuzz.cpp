// The workbook's input side over arbitrary month files: the bytes are the
// month file of month (first byte % 12) + 1, the eleven others empty, and
// compte.dat the bytes up to the first byte 0 when bit 7 of the first byte
// is set. The book, when it reads, must give each entry its nine cells with
// the values read back from its texts (every text the entry's own in UTF-8,
// a number cell only where the number rules read the whole amount, a date
// cell only for a day that the typed text names), and the workbook must be
// written whole through libxlsxwriter, a ZIP container in place of its
// target; a refusal may only be one the program reports (a short entry, a
// file too large, an amount or a text too large).
#include <fcntl.h>
#include <unistd.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <string>
#include <string_view>
#include <vector>

#include "book/entry_amount.h"
#include "bookexport/book_months.h"
#include "bookexport/book_totals.h"
#include "bookexport/book_workbook.h"
#include "bookexport/workbook_cells.h"
#include "console/text/cp437.h"
#include "console/text/numbers.h"
#include "console/text/run_time_error.h"
#include "datafiles/data_file_names.h"
#include "fuzz/fuzz_support.h"

namespace {

using bookexport::Cell;
using bookexport::CellKind;
using fuzzing::finding;
using fuzzing::visible;

const fuzzing::ScratchDirectory& scratch() {
  static const fuzzing::ScratchDirectory directory("export_workbook");
  return directory;
}

void writeFile(const std::filesystem::path& path, std::string_view bytes) {
  std::ofstream file(path, std::ios::binary | std::ios::trunc);
  file.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  if (!file) finding("fichier d'essai impossible à écrire", path.string());
}

void expectText(const Cell& cell, const std::string& typed, const char* column) {
  if (cell.kind != CellKind::Text || cell.text != console::cp437ToUtf8(typed))
    finding("texte d'une cellule autre que le texte saisi",
            std::string(column) + " : " + visible(typed));
}

// The date `typed` names, read back from its digits: the cell's day, month
// and year must be those numbers.
void expectDateOf(const Cell& cell, const std::string& typed) {
  int day = 0;
  int month = 0;
  int year = 0;
  char rest = 0;
  const int read = std::sscanf(typed.c_str(), " %d/%d/%d %c", &day, &month, &year, &rest);
  if (read != 3 || cell.date.day != day || cell.date.month != month || cell.date.year != year)
    finding("date relue autrement", visible(typed));
}

// Checks the nine cells of each entry against its texts.
class CellCheck : public bookexport::BookVisitor {
 public:
  void entry(const bookexport::EntryAt& at) override {
    const tresovia::BookEntry& e = at.entry;
    const double amount = bookexport::signedAmountAt(at);
    const auto cells = bookexport::entryCells(at, amount, names_);
    if (cells[0].kind != CellKind::Number || cells[0].number != at.month)
      finding("mois relu autrement");
    expectText(cells[1], e.account, "compte");
    expectText(cells[3], e.label, "libellé");
    expectText(cells[4], e.cheque, "chèque");
    expectText(cells[6], e.kind, "dép/rec");
    if (cells[5].kind == CellKind::Number) {
      if (cells[5].number != console::numericValue(e.amount))
        finding("montant relu autrement", visible(e.amount));
    } else {
      expectText(cells[5], e.amount, "montant");
    }
    if (cells[7].kind == CellKind::Date) {
      expectDateOf(cells[7], e.date);
    } else {
      expectText(cells[7], e.date, "date");
    }
    if (cells[8].kind != CellKind::Number || !std::isfinite(cells[8].number) ||
        cells[8].number != tresovia::signedAmount(e))
      finding("montant signé relu autrement", visible(e.amount));
  }
  void monthRead(int) override {}

 private:
  std::array<std::string, 5> names_{};
};

bool isReportedRefusal(console::ErrorCode code) {
  return code == console::ErrorCode::InputPastEnd || code == console::ErrorCode::OutOfMemory ||
         code == console::ErrorCode::Overflow;
}

void checkWorkbook(const std::filesystem::path& folder) {
  const std::filesystem::path target = folder / "classeur.xlsx";
  std::filesystem::remove(target);
  try {
    bookexport::BookWorkbook workbook(target, folder);
    workbook.writeBook(folder);
    workbook.finish();
  } catch (const console::RunTimeError& e) {
    if (!isReportedRefusal(e.code))
      finding("erreur inattendue du classeur",
              e.place + " : " + std::string(console::errorMessage(e.code)));
    if (std::filesystem::exists(target)) finding("classeur laissé après un refus");
    return;
  }
  std::ifstream written(target, std::ios::binary);
  char start[2] = {};
  written.read(start, 2);
  if (start[0] != 'P' || start[1] != 'K') finding("le classeur n'est pas un conteneur ZIP");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  std::string_view bytes(reinterpret_cast<const char*>(data) + 1, size - 1);
  const std::filesystem::path folder = scratch().path();
  std::string_view names;
  if ((data[0] & 0x80) != 0) {
    const std::size_t end = bytes.find('\0');
    names = bytes.substr(0, end);
    bytes = end == std::string_view::npos ? std::string_view() : bytes.substr(end + 1);
  }
  writeFile(folder / datafiles::kAccountNames, names);
  const int month = data[0] % 12 + 1;
  for (int m = 1; m <= 12; ++m)
    writeFile(folder / datafiles::monthFileName(m), m == month ? bytes : "");
  CellCheck check;
  try {
    bookexport::readBookMonths(folder, check);
  } catch (const console::RunTimeError& e) {
    if (!isReportedRefusal(e.code))
      finding("erreur de lecture inattendue", std::string(console::errorMessage(e.code)));
  }
  checkWorkbook(folder);
  return 0;
}
