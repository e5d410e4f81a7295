// A bank statement in CSV: a header row, then one movement a row.
//
// The separator is the one of ";", tab and "," found most often in the
// header row (outside quotes); fields may be quoted, a quoted field holding
// separators, doubled quotes and line ends. The decimal mark is "," in a
// ";" or tab file and "." in a "," file where a lone mark could be either
// (import/statement_values.h). Columns are recognised from the header's
// names, accents, case and punctuation aside: the date ("Date", "Date
// opération", "Date comptable"…, "Date valeur" only when no other), the
// label ("Libellé…", "Intitulé", "Description", "Désignation", "Opération"),
// the amount ("Montant…", one signed column) or the debit and credit
// ("Débit…", "Crédit…"), the cheque number (a name holding "chèque"). The
// header is the first of the first ten non-empty rows where these are found
// (the rows above it, a bank's account summary, are left aside); with named
// columns (import/statement_reader.h columnsNamed) it is the first
// non-empty row, refused when it reads as a movement. Empty rows are
// skipped. A debit column's amount is an expense and a credit column's a
// receipt, their signs aside; a row must fill exactly one of them. Dates
// are read day first (import/statement_values.h), or month first when
// `dates` says so (import/qif_dates.h, an American bank's file); a date
// that reads only month first is refused with that hint.
//
// A balance line (import/csv_balance_line.h) above the header, or after it
// in place of a movement (its date column holds no date), states a balance.
// Its end is the one its title names; a plain "Solde" opens the movements
// when dated before them or on the first of their several days, closes
// them when dated after them or on the last, and otherwise opens them when
// it stands above them and closes them below. Of two opening balances the
// first is kept, of two closing ones the last; one titled wins over a plain
// one.
#pragma once

#include <vector>

#include "bookimport/statement_reader.h"

namespace bookimport {

StatementNotes readCsvStatement(StatementFile& file, const std::vector<ColumnRole>& columns,
                                DateOrder dates, const MovementSink& sink);

}  // namespace bookimport
