// The entries reconciled with a bank statement, kept in pointage.dat: one
// quoted line an entry, its name and the statement's closing date
// ("3:17","31/03/2027"). A folder without the file has nothing reconciled;
// no other program reads it. Its save replaces it whole as a save unit of
// its own (console/storage/save_unit.h): after a failure or a kill it holds
// all the old lines or all the new ones.
#pragma once

#include <map>
#include <string>
#include <vector>

#include "bankwork/entry_name.h"
#include "console/storage/record_files.h"

namespace bankwork {

// Each reconciled entry's name and the closing date it was reconciled at.
using ReconciledEntries = std::map<EntryName, std::string>;

// A line of pointage.dat that names no entry: the file is not rewritten,
// so that nothing of it is lost.
struct ReconciledEntriesDamaged {
  std::size_t line;  // from 1
};

// Reads pointage.dat; empty when it is absent. Throws RunTimeError naming
// it when it cannot be read or a line is short, ReconciledEntriesDamaged
// for a line that names no entry.
ReconciledEntries readReconciledEntries(console::RecordFiles& files);

// Adds `names` at `closingDate` ("dd/mm/yyyy") to those of `kept` (as read)
// and saves the whole as one unit. Throws RunTimeError (the file as it was
// before the save was decided).
void saveReconciledEntries(console::RecordFiles& files, const ReconciledEntries& kept,
                           const std::vector<EntryName>& names, const std::string& closingDate);

}  // namespace bankwork
