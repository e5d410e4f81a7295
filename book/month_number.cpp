/*
 * Accepts a double as a month only when it is exactly one.
 */
#include "book/month_number.h"

#include <cmath>

namespace tresovia {

std::optional<int> wholeMonth(double value) {
  // A NaN fails both comparisons, so the negated test refuses it.
  if (!(value >= 1 && value <= 12) || std::floor(value) != value) return std::nullopt;
  return static_cast<int>(value);
}

}  // namespace tresovia
