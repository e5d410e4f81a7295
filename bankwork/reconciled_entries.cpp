/*
 * Loads pointage.dat into a map ordered by entry name and writes the whole map back through a save
 * unit. The caller reads first and passes that map to the save, since lines missing from it would
 * be lost.
 */
#include "bankwork/reconciled_entries.h"

#include "console/storage/save_unit.h"
#include "console/text/run_time_error.h"
#include "datafiles/data_file_names.h"

namespace bankwork {

namespace {

// Reading and saving share this file number, so the read closes or abandons its file before it
// returns.
constexpr int kReconciledNumber = 24;

}  // namespace

ReconciledEntries readReconciledEntries(console::RecordFiles& files) {
  ReconciledEntries entries;
  console::RecordFile* file = nullptr;
  try {
    file = &files.open(kReconciledNumber, datafiles::kReconciledEntries, console::FileMode::Input);
  } catch (const console::RunTimeError& e) {
    if (e.code == console::ErrorCode::FileNotFound) return entries;
    throw;
  }
  try {
    for (std::size_t line = 1; !file->atEnd(); ++line) {
      std::string name, date;
      file->readItem(name);
      file->readItem(date);
      const std::optional<EntryName> entry = readEntryName(name);
      // The throw passes through the handler below, which abandons the file first.
      if (!entry) throw ReconciledEntriesDamaged{line};
      entries[*entry] = date;
    }
  } catch (...) {
    file->abandon();
    throw;
  }
  file->close();
  return entries;
}

void saveReconciledEntries(console::RecordFiles& files, const ReconciledEntries& kept,
                           const std::vector<EntryName>& names, const std::string& closingDate) {
  ReconciledEntries all = kept;
  // emplace leaves a name already present untouched, so its first closing date stands.
  for (const EntryName& name : names) all.emplace(name, closingDate);
  console::SaveUnit unit(files);
  try {
    console::RecordFile& file =
        files.open(kReconciledNumber, datafiles::kReconciledEntries, console::FileMode::Output);
    for (const auto& [name, date] : all)
      file.writeQuoted({console::QuotedValue(nameText(name)), console::QuotedValue(date)});
    unit.closeInto(file);
    unit.commit();
  } catch (...) {
    files.abandonAll();
    throw;
  }
}

}  // namespace bankwork
