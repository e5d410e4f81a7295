#include "book/book_entry.h"

#include <array>

namespace tresovia {

namespace {

// The six fields in their order on the line; the reader and the writer both
// go through this one table.
constexpr std::array<std::string BookEntry::*, 6> kEntryFields = {
    &BookEntry::account, &BookEntry::label, &BookEntry::cheque,
    &BookEntry::amount,  &BookEntry::kind,  &BookEntry::date};

}  // namespace

void writeEntryLine(console::RecordFile& file, const BookEntry& entry) {
  std::vector<console::QuotedValue> values;
  values.reserve(kEntryFields.size());
  for (const auto field : kEntryFields) values.emplace_back(entry.*field);
  file.writeQuoted(values);
}

BookEntry readEntryLine(console::RecordFile& file) {
  BookEntry entry;
  readEntryLine(file, entry);
  return entry;
}

void readEntryLine(console::RecordFile& file, BookEntry& entry) {
  for (const auto field : kEntryFields) file.readItem(entry.*field);
}

}  // namespace tresovia
