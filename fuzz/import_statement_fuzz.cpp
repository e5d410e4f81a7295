// The import over arbitrary statements, into a fresh data folder each time.
//
// The first byte chooses the account ((byte % 5) + 1) and, with bit 3 set,
// --annee 2027; bit 4 names the columns (--colonnes date,libelle,montant);
// bits 5 and 6 say the order of QIF dates (--dates mja, --dates jma); bit
// 7 chooses account 2 for the statement account 22222222 (--compte
// 2=22222222), the others going to the first byte's account.
// The other bytes are the statement. Never a crash; a statement refused
// leaves every month file and the counter as they were; one accepted
// must read back from the month files as the very movements the reader
// handed over (the year's, in their order, each in its month's file with
// the account, label and cheque number in code page 437, the amount without
// sign, D or R, the date dd/mm/yyyy), the counter advanced by their number;
// and a second import of it must change nothing. OFX statements are read
// too: their reading takes the same time for each byte as the CSV's. The
// balances the reader tells are at most one of each end an account, an
// OFX's closing ones only, a QIF's none.
#include <fcntl.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "book/book_entry.h"
#include "bookimport/book_text.h"
#include "bookimport/import_run.h"
#include "bookimport/statement_reader.h"
#include "console/storage/record_file.h"
#include "datafiles/data_file_names.h"
#include "fuzz/fuzz_support.h"

namespace {

using fuzzing::finding;
using fuzzing::visible;

const fuzzing::ScratchDirectory& scratch() {
  static const fuzzing::ScratchDirectory directory("import");
  return directory;
}

void writeFile(const std::filesystem::path& path, std::string_view bytes) {
  FILE* file = std::fopen(path.c_str(), "wb");
  if (file == nullptr) finding("fichier d'essai impossible à créer", path.string());
  if (std::fwrite(bytes.data(), 1, bytes.size(), file) != bytes.size())
    finding("écriture impossible");
  std::fclose(file);
}

std::string readFile(const std::filesystem::path& path) {
  std::string bytes;
  FILE* file = std::fopen(path.c_str(), "rb");
  if (file == nullptr) finding("fichier illisible", path.string());
  char block[4096];
  for (std::size_t got; (got = std::fread(block, 1, sizeof block, file)) != 0;)
    bytes.append(block, got);
  std::fclose(file);
  return bytes;
}

const char* const kCounter = " 1             1 \r\n";

// The folder the set-up leaves: twelve empty month files and the counter.
void freshFolder(const std::filesystem::path& folder) {
  std::filesystem::remove_all(folder);
  std::filesystem::create_directories(folder);
  for (int m = 1; m <= 12; ++m) writeFile(folder / datafiles::monthFileName(m), "");
  writeFile(folder / datafiles::kEntryCounter, kCounter);
}

std::vector<std::vector<tresovia::BookEntry>> monthEntries(const std::filesystem::path& folder) {
  std::vector<std::vector<tresovia::BookEntry>> months(12);
  console::RecordFiles files(folder);
  for (int m = 1; m <= 12; ++m) {
    console::RecordFile& file =
        files.open(1, datafiles::monthFileName(m), console::FileMode::Input);
    while (!file.atEnd()) months[m - 1].push_back(tresovia::readEntryLine(file));
    file.close();
  }
  return months;
}

std::string expectedDate(const bookimport::CalendarDate& d) {
  char text[16];
  std::snprintf(text, sizeof text, "%02d/%02d/%04d", d.day, d.month, d.year);
  return text;
}

std::string expectedAmount(std::int64_t cents) {
  const unsigned long long whole = cents < 0 ? static_cast<unsigned long long>(-cents) : cents;
  char text[32];
  std::snprintf(text, sizeof text, "%llu.%02llu", whole / 100, whole % 100);
  return text;
}

void compare(const tresovia::BookEntry& found, const bookimport::Movement& m, int account) {
  auto check = [&](const std::string& field, const std::string& got, const std::string& wanted) {
    if (got != wanted)
      finding("écriture relue différente du mouvement", field + " : " + visible(got) +
                                                            " au lieu de " + visible(wanted) +
                                                            ", ligne " + std::to_string(m.line));
  };
  check("compte", found.account, std::to_string(account));
  check("libellé", found.label, bookimport::bookText(m.label).text);
  check("chèque", found.cheque, bookimport::bookText(m.cheque).text);
  check("montant", found.amount, expectedAmount(m.cents));
  check("sens", found.kind, m.cents < 0 ? "D" : "R");
  check("date", found.date, expectedDate(m.date));
}

void checkBalances(const bookimport::StatementNotes& notes, bookimport::StatementFormat format) {
  const auto& balances = notes.balances;
  for (std::size_t k = 0; k < balances.size(); ++k) {
    if (format == bookimport::StatementFormat::Qif) finding("solde d'un QIF");
    if (format == bookimport::StatementFormat::Ofx &&
        balances[k].end == bookimport::BalanceEnd::Opening)
      finding("solde initial d'un OFX");
    for (std::size_t j = 0; j < k; ++j)
      if (balances[j].end == balances[k].end && balances[j].account == balances[k].account)
        finding("deux soldes du même bout d'un compte", visible(balances[k].account));
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  const std::filesystem::path folder = scratch().path() / "livre";
  const std::filesystem::path statementPath = scratch().path() / "releve";
  freshFolder(folder);
  writeFile(statementPath, std::string_view(reinterpret_cast<const char*>(data) + 1, size - 1));
  bookimport::ImportRequest request;
  request.account = data[0] % 5 + 1;
  if (data[0] & 8) request.year = 2027;
  if (data[0] & 16) request.columns = bookimport::columnsNamed("date,libelle,montant");
  if (data[0] & 32) request.dates = bookimport::DateOrder::MonthFirst;
  if (data[0] & 64) request.dates = bookimport::DateOrder::DayFirst;
  if (data[0] & 128) request.accountsByNumber = {{"22222222", 2}};
  request.statements = {statementPath};
  std::ostringstream out, err;
  const int status = bookimport::runImport(folder, request, out, err);
  const auto months = monthEntries(folder);
  if (status != 0) {
    for (const auto& month : months)
      if (!month.empty()) finding("relevé refusé mais écritures ajoutées", err.str());
    if (readFile(folder / datafiles::kEntryCounter) != kCounter)
      finding("relevé refusé mais compteur changé");
    return 0;
  }
  // The movements as the reader hands them over, the year's only.
  std::vector<std::vector<bookimport::Movement>> expected(12);
  std::size_t count = 0;
  int year = request.year.value_or(0);
  bookimport::StatementFile file(statementPath);
  const bookimport::StatementNotes notes = bookimport::readStatement(
      file, request.columns, request.dates, [&](const bookimport::Movement& m) {
        if (year == 0) year = m.date.year;
        if (m.date.year != year) return;
        expected[m.date.month - 1].push_back(m);
        ++count;
      });
  checkBalances(notes, bookimport::formatOf(file));
  for (int m = 0; m < 12; ++m) {
    if (months[m].size() != expected[m].size())
      finding("nombre d'écritures d'un mois différent", datafiles::monthFileName(m + 1));
    for (std::size_t k = 0; k < months[m].size(); ++k)
      compare(months[m][k], expected[m][k],
              expected[m][k].account == "22222222" && (data[0] & 128) ? 2 : request.account);
  }
  const std::string counter = readFile(folder / datafiles::kEntryCounter);
  std::string wanted = " " + std::to_string(1 + count) + " ";
  wanted += std::string(14 - wanted.size() % 14, ' ') + " " + std::to_string(1 + count) + " \r\n";
  if (counter != wanted)
    finding("compteur faux", visible(counter) + " au lieu de " + visible(wanted));
  std::vector<std::string> before;
  for (int m = 1; m <= 12; ++m) before.push_back(readFile(folder / datafiles::monthFileName(m)));
  std::ostringstream againOut, againErr;
  if (bookimport::runImport(folder, request, againOut, againErr) != 0)
    finding("second import refusé", againErr.str());
  for (int m = 1; m <= 12; ++m)
    if (readFile(folder / datafiles::monthFileName(m)) != before[m - 1])
      finding("second import du même relevé a changé un mois", datafiles::monthFileName(m));
  return 0;
}
