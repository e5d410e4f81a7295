// A bank statement in QIF: a "!Type:Bank" line (or Cash, CCard, Oth A,
// Oth L), then records of one field a line, each ended by "^": D the date,
// T the amount (U where T is missing), P the payee, M the memo, N the
// number; the other fields of a QIF record (C, A, L, the split lines S, E,
// $, %) are read and left aside. The label is the payee, or the memo when
// there is no payee; the number is the cheque number. "!Option" and
// "!Clear" lines are left aside, and so are the records of an "!Account"
// block. Amounts take "." as their decimal mark where a lone mark could be
// either (import/statement_values.h); the dates' order is found from the
// file or said by `dates` (import/qif_dates.h).
#pragma once

#include <vector>

#include "bookimport/statement_reader.h"

namespace bookimport {

StatementNotes readQifStatement(StatementFile& file, DateOrder dates, const MovementSink& sink);

}  // namespace bookimport
