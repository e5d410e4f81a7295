// The bank book as separated text (csv_text.h), texts in UTF-8 and amounts
// in the spreadsheet form (spreadsheet_number.h), written record by record
// as the month files are read (book_months.h): what it holds at any time is
// one month file and one record.
#pragma once

#include <filesystem>

#include "bookexport/csv_text.h"
#include "bookexport/spreadsheet_number.h"
#include "bookexport/text_output.h"

namespace bookexport {

// The form of the whole text: its records, and the decimal mark of the
// numbers it computes.
struct BookCsvForm {
  CsvForm csv;
  DecimalMark decimal = DecimalMark::Point;
};

// The plain form (commas, decimal points, CR LF, the guard) and the form for
// a spreadsheet set up in French (semicolons, decimal commas, the UTF-8 byte
// order mark, CR LF, the guard).
BookCsvForm plainCsvForm();
BookCsvForm frenchCsvForm();

// Writes on `out` the text's start (csvTextStart), one record of headings,
// "Mois,Compte,Libellé,Chèque N°,Montant,Dép/Rec,Date,Montant signé", then
// one record per entry of the month files of `folder`, month by month and
// in capture order within a month: the month (1 to 12), the six texts of the
// entry exactly as typed, converted from code page 437 to UTF-8, and the
// amount as the monthly table counts it (book/entry_amount.h), negative
// for an expense. The six texts are texts for the guard, except an amount
// that isPlainNumber, which no spreadsheet takes for a formula. Throws what
// readBookMonths throws, and RunTimeError(Overflow), its place "cbM.dat,
// écriture N", for an amount too large for a double; what was written on
// `out` then is no whole export.
void writeEntriesCsv(const std::filesystem::path& folder, const BookCsvForm& form, TextOutput& out);

// Writes on `out` the text's start, one record of headings,
// "Mois,Recettes,Dépenses,Solde", then one record per month from 1 to 12,
// an empty month included, with the totals the monthly table computes from
// its entries (expenses as a positive amount, balance = receipts -
// expenses), then a record "Année" with the year's (book_totals.h). Throws
// as writeEntriesCsv does, with the place "cbM.dat" when a month's sum is
// too large, "total de l'année" when only the year's is.
void writeTotalsCsv(const std::filesystem::path& folder, const BookCsvForm& form, TextOutput& out);

}  // namespace bookexport
