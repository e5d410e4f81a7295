/*
 * Turns the twelve months of entries into two CSV texts, one with a record per entry, the other
 * with a record per month and a closing one for the year. Both walk the months in order and append
 * to a single string, which is lost if an error is thrown midway. Errors from the amount
 * arithmetic keep their code but are rethrown with a place the user can look up: an entry, a month
 * file or the year.
 */
#include "export/book_csv.h"

#include <array>
#include <vector>

#include "bankbook/entry_amount.h"
#include "bankbook/month_totals.h"
#include "bankbook/year_totals.h"
#include "console/text/cp437.h"
#include "console/text/run_time_error.h"
#include "datafiles/data_file_names.h"
#include "export/spreadsheet_number.h"

namespace bookexport {

namespace {

// These headings stand in the order of the eight fields built in entriesCsv, so a column added or
// moved must change in both. The list is built on the first call and lives until the program ends,
// so the reference stays valid.
const std::vector<std::string>& entryHeadings() {
  static const std::vector<std::string> headings = {
      "Mois", "Compte", "Libellé", "Chèque N°", "Montant", "Dép/Rec", "Date", "Montant signé"};
  return headings;
}

const std::vector<std::string>& totalsHeadings() {
  static const std::vector<std::string> headings = {"Mois", "Recettes", "Dépenses", "Solde"};
  return headings;
}

// The number form of `value`; a sum that went past the largest double names
// `place`, since the form itself knows nothing of where the value came from.
std::string amountText(double value, const std::string& place) {
  try {
    return spreadsheetNumber(value);
  } catch (const console::RunTimeError& e) {
    throw console::RunTimeError(e.code, place);
  }
}

// The totals of `month`, every entry counted as the monthly table counts it.
tresovia::MonthTotals monthTotalsOf(const BookMonths& book, int month) {
  tresovia::MonthTotals totals;
  totals.month = month;
  const auto& entries = book.entries[static_cast<std::size_t>(month - 1)];
  for (std::size_t i = 0; i < entries.size(); ++i) {
    // The index counts from 0 but the place from 1: a failure at i = 0 in month 3 is reported as
    // "cb3.dat, écriture 1".
    try {
      tresovia::countEntry(totals, entries[i]);
    } catch (const console::RunTimeError& e) {
      throw console::RunTimeError(e.code, entryPlace(month, i));
    }
  }
  return totals;
}

}  // namespace

std::string entriesCsv(const BookMonths& book, LineEnd end) {
  std::string csv;
  appendCsvRecord(csv, entryHeadings(), end);
  for (int month = 1; month <= 12; ++month) {
    const auto& entries = book.entries[static_cast<std::size_t>(month - 1)];
    for (std::size_t i = 0; i < entries.size(); ++i) {
      const tresovia::BookEntry& entry = entries[i];
      double amount = 0;
      try {
        amount = tresovia::signedAmount(entry);
      } catch (const console::RunTimeError& e) {
        throw console::RunTimeError(e.code, entryPlace(month, i));
      }
      // The amount appears twice: fifth as the text typed, last as the signed number worked out
      // from it.
      const std::array<std::string, 8> fields = {std::to_string(month),
                                                 console::cp437ToUtf8(entry.account),
                                                 console::cp437ToUtf8(entry.label),
                                                 console::cp437ToUtf8(entry.cheque),
                                                 console::cp437ToUtf8(entry.amount),
                                                 console::cp437ToUtf8(entry.kind),
                                                 console::cp437ToUtf8(entry.date),
                                                 amountText(amount, entryPlace(month, i))};
      appendCsvRecord(csv, fields, end);
    }
  }
  return csv;
}

std::string totalsCsv(const BookMonths& book, LineEnd end) {
  std::string csv;
  appendCsvRecord(csv, totalsHeadings(), end);
  tresovia::YearTotals year;
  for (int month = 1; month <= 12; ++month) {
    const tresovia::MonthTotals totals = monthTotalsOf(book, month);
    // A month's sum that is too large throws below, at its own record, so the year record is
    // reached only when every month fits. Two months with receipts of 1e308 each pass, but their
    // sum of 2e308 exceeds a double and is reported under the year's place.
    year.receipts += totals.receipts;
    year.expenses += totals.expenses;
    year.balance += totals.balance;
    const std::string place = datafiles::monthFileName(month);
    const std::array<std::string, 4> fields = {
        std::to_string(month), amountText(totals.receipts, place),
        amountText(totals.expenses, place), amountText(totals.balance, place)};
    appendCsvRecord(csv, fields, end);
  }
  const std::string place = "total de l'année";
  const std::array<std::string, 4> fields = {"Année", amountText(year.receipts, place),
                                             amountText(year.expenses, place),
                                             amountText(year.balance, place)};
  appendCsvRecord(csv, fields, end);
  return csv;
}

}  // namespace bookexport
