// A line of numbers in a data file, each in its 14-column zone: the form of
// the entry counter, the month totals and the year totals. The record forms
// go through one table of their number fields, for both save and load.
#pragma once

#include <array>
#include <cstddef>
#include <span>

#include "console/storage/record_file.h"

namespace console {

// Writes `numbers` on `file` (open for writing): each in the plain number
// form, each after the first starting in the next 14-column zone, then the
// line end. Failures throw as for RecordFile::writeItem and endLine.
void writeNumberLine(RecordFile& file, std::span<const double> numbers);

// The number fields `fields` of `record`, in their order, as one number line.
template <class Record, std::size_t N>
void writeNumberLine(RecordFile& file, const Record& record,
                     const std::array<double Record::*, N>& fields) {
  std::array<double, N> numbers{};
  for (std::size_t k = 0; k < N; ++k) numbers[k] = record.*fields[k];
  writeNumberLine(file, numbers);
}

// A record whose number fields `fields` are read in their order from `file`
// (open for reading); the other fields keep their start values. Throws
// RunTimeError(InputPastEnd) when fewer than N numbers remain.
template <class Record, std::size_t N>
Record readNumberLine(RecordFile& file, const std::array<double Record::*, N>& fields) {
  Record record{};
  for (const auto field : fields) file.readItem(record.*field);
  return record;
}

}  // namespace console
