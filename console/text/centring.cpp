#include "console/text/centring.h"

namespace console {

int centredColumn(int length) {
  // Counted in half columns, so that a half rounds to even without floating point.
  const int twice = 82 - length;
  if (twice % 2 == 0) return twice / 2;
  // Odd: the start lies halfway between `below` and `below + 1` (the
  // division is exact, so it holds for a negative `twice` too).
  const int below = (twice - 1) / 2;
  return below % 2 == 0 ? below : below + 1;
}

}  // namespace console
