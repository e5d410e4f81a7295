// A bank statement in OFX 1 (SGML) or OFX 2 (XML), its elements read as they
// come (import/ofx_elements.h), so that time and memory stay those of one
// transaction whatever the statement's size.
//
// Each bank transaction (<STMTTRN>, of a bank, card or investment account)
// is one movement: its date the statement's calendar day of DTPOSTED (the
// first eight digits, whatever time and zone follow), its amount TRNAMT
// read exactly ("12.3.4" or "abc" is refused with its line), its label the
// NAME followed by the MEMO (either alone when the other is missing or the
// same), its cheque number CHECKNUM, its account the ACCTID of the
// statement it is in. A statement without any transaction is refused.
//
// The LEDGERBAL of each statement is its account's closing balance: BALAMT
// read exactly as TRNAMT is, dated by DTASOF when present. OFX states no
// opening balance.
#pragma once

#include "bookimport/statement_reader.h"

namespace bookimport {

StatementNotes readOfxStatement(StatementFile& file, const MovementSink& sink);

}  // namespace bookimport
