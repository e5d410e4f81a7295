// The entries of a listing or a search as a person or a spreadsheet reads
// them: one line an entry with its name, account, label, cheque, signed
// amount (an expense negative) and date; texts in UTF-8.
//   Table: a heading, aligned columns (the label cut to its column), and a
//          last line with the number of entries;
//   Csv:   a heading record "ecriture,compte,libelle,cheque,montant,date",
//          then a record an entry, the amount "-12.50".
#pragma once

#include <ostream>

#include "bankwork/entry_search.h"
#include "bankwork/report_output.h"

namespace bankwork {

class EntryTable {
 public:
  EntryTable(std::ostream& out, ReportForm form);
  void add(const NamedEntry& named);
  // The closing line of the table (nothing more for CSV).
  void finish();

 private:
  std::ostream& out_;
  ReportForm form_;
  long count_ = 0;
};

// The signed amount of `entry` in cents (an expense negative): the amount
// the bank book counts it for, to the cent.
std::int64_t signedCents(const BookEntry& entry);

}  // namespace bankwork
