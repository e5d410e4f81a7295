// The year file ttg.dat: one month totals line a month closing, appended in
// the order of the closings. A month closed again (twice in a row, or after
// more entries) replaces its earlier closing in the year: the year counts
// each month once, by its latest line. The file keeps every line it was
// given; only its reading chooses.
#pragma once

#include <array>
#include <cstddef>
#include <functional>
#include <optional>

#include "book/month_totals.h"
#include "console/storage/record_files.h"

namespace tresovia {

// Adds `totals` as one line at the end of ttg.dat (created when missing).
void appendClosedMonth(console::RecordFiles& files, const MonthTotals& totals, int number = 1);

// The closings of ttg.dat, month by month: how many lines name each month,
// and which line is its latest.
class MonthClosings {
 public:
  int of(int month) const { return count_[index(month)]; }
  bool anyClosedAgain() const;
  // True when line `line` (from 0) of ttg.dat, which names `month` (nothing
  // for a line naming no month), counts in the year.
  bool counts(std::optional<int> month, std::size_t line) const;
  void add(int month, std::size_t line);

 private:
  static std::size_t index(int month) { return static_cast<std::size_t>(month - 1); }
  std::array<int, 12> count_{};
  std::array<std::size_t, 12> latest_{};
};

// What a reading of ttg.dat makes of a last line cut short (a closing that
// a power cut left unfinished).
enum class CutClosing {
  Refused,         // RunTimeError(InputPastEnd): the year's sums need every line
  EndsTheClosings  // the lines before it are the closings
};

// Reads ttg.dat whole under file `number` and returns its closings:
// RunTimeError FileNotFound when it is missing, InputPastEnd when a line is
// short and `cut` refuses it, before anything is shown or printed.
MonthClosings readMonthClosings(console::RecordFiles& files, int number = 1,
                                CutClosing cut = CutClosing::Refused);

// Hands `visit`, in the order of the file, each line of ttg.dat that counts
// in the year by `closings`: the latest line of each month, and every line of
// a damaged file that names no month (it has no later closing to give way
// to). A year whose months were each closed once is handed over line for
// line, so it sums in the same order to the last bit.
void forEachCountedClosing(console::RecordFiles& files, const MonthClosings& closings,
                           const std::function<void(const MonthTotals&)>& visit, int number = 1);

}  // namespace tresovia
