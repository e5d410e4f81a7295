// A row of a CSV statement that states a balance rather than a movement:
// its first filled field begins "Solde" ("Solde au 31/01/2027", "Solde
// créditeur", "Solde initial", "Solde final"), "Ancien solde" or "Nouveau
// solde", accents and case aside, and one of its later fields (or the
// first field's text after a ':') reads as an amount, the last such one.
// "Ancien", "initial", "précédent", "ouverture", "début" make it an
// opening balance, "nouveau", "final", "clôture", "fin" a closing one;
// a plain "Solde" leaves its end to its place and date (import/
// csv_statement.h). A "débiteur" balance, or one in the debit column, is
// negative whatever its sign. Its date is the first word of its fields that
// reads as a date. Pure.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "bookimport/statement_reader.h"

namespace bookimport {

struct CsvBalanceLine {
  std::optional<BalanceEnd> end;  // nothing: a plain "Solde"
  std::int64_t cents = 0;
  std::optional<CalendarDate> date;
};

// The balance `fields` state, or nothing when they are not a balance line.
// `debitColumn` is the debit column's index, -1 when there is none.
std::optional<CsvBalanceLine> csvBalanceLine(const std::vector<std::string>& fields,
                                             DecimalMark usual, int debitColumn);

}  // namespace bookimport
