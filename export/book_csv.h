// The bank book as comma-separated text (csv_text.h), texts in UTF-8 and
// amounts in the spreadsheet form (spreadsheet_number.h). Pure: works on the
// entries it is given.
#pragma once

#include <string>

#include "export/book_months.h"
#include "export/csv_text.h"

namespace bookexport {

// One record of headings, "Mois,Compte,Libellé,Chèque N°,Montant,Dép/Rec,
// Date,Montant signé", then one record per entry, month by month and in
// capture order within a month: the month (1 to 12), the six texts of the
// entry exactly as typed, converted from code page 437 to UTF-8, and the
// amount as the monthly table counts it (bankbook/entry_amount.h), negative
// for an expense. Throws RunTimeError(Overflow), its place "cbM.dat,
// écriture N", for an amount too large for a double; nothing is returned then.
std::string entriesCsv(const BookMonths& book, LineEnd end);

// One record of headings, "Mois,Recettes,Dépenses,Solde", then one record per
// month from 1 to 12, an empty month included, with the totals the monthly
// table computes from its entries (expenses as a positive amount, balance =
// receipts - expenses), then a record "Année" with the year's: the twelve
// receipts, expenses and balances added up, as the general closing adds the
// months. Throws RunTimeError(Overflow) as entriesCsv does, with the place
// "cbM.dat" when a month's sum is too large, "total de l'année" when only
// the year's is.
std::string totalsCsv(const BookMonths& book, LineEnd end);

}  // namespace bookexport
