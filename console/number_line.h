// A line of numbers in a data file, each in its 14-column zone: the form of
// the entry counter, the month totals and the year totals.
#pragma once

#include <span>

#include "console/record_file.h"

namespace console {

// Writes `numbers` on `file` (open for writing): each in the plain number
// form, each after the first starting in the next 14-column zone, then the
// line end. Failures throw as for RecordFile::writeItem and endLine.
void writeNumberLine(RecordFile& file, std::span<const double> numbers);

}  // namespace console
