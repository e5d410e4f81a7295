// A bank statement in OFX 1 (SGML) or OFX 2 (XML), read through libofx.
//
// libofx reads the statement's structure, its character set and the texts
// of each bank transaction (<STMTTRN>): the label is its NAME followed by its
// MEMO (either alone when the other is missing), the cheque number its
// CHECKNUM. The date and the amount are taken from the transaction's own
// DTPOSTED and TRNAMT texts, found by a scan of the file that also gives
// each transaction's line: the date is the statement's calendar day (the
// first eight digits, whatever time zone follows, which libofx would shift),
// and an amount that does not read exactly ("12.3.4", "abc", which libofx
// would take as 12.3 and 0) is refused with its line instead of imported.
// A transaction libofx sees and the scan does not, or the other way round,
// refuses the statement.
#pragma once

#include "import/statement_reader.h"

namespace bookimport {

void readOfxStatement(StatementFile& file, const MovementSink& sink);

}  // namespace bookimport
