// The reversal of a mistaken entry. The month files are a journal: no line
// is ever rewritten, so an entry is cancelled by a new one that nets it to
// zero: the same account, cheque and amount, the other kind (D for R, R for
// D), the label "ANNUL M:K " and the mistaken entry's label, cut to the field's
// length, dated as asked, at the end of the month file of its date. It is
// saved as a capture's last entry is, with the counter and its row one
// higher, as one unit (console/storage/save_unit.h).
#pragma once

#include <optional>
#include <string>

#include "bankwork/entry_search.h"
#include "bookimport/statement_values.h"
#include "console/storage/record_files.h"

namespace bankwork {

// Why a reversal is refused, in one French line (UTF-8).
struct ReversalRefused {
  std::string reason;
};

struct PlannedReversal {
  NamedEntry mistaken;
  NamedEntry reversal;  // its name is the line it will take
};

// The reversal of the entry `name` dated `date`. Reads every month file once.
// Throws ReversalRefused when no entry has that name, when the entry is
// itself a reversal (naming the entry it reverses) or is already reversed
// (naming the entry that reverses it); RunTimeError when a month file
// cannot be read.
PlannedReversal planReversal(console::RecordFiles& files, const EntryName& name,
                             const bookimport::CalendarDate& date);

// Appends the planned reversal with the counter one higher, as one save.
// Throws RunTimeError (every file left as it was before the save was decided).
void saveReversal(console::RecordFiles& files, const PlannedReversal& planned);

}  // namespace bankwork
