// Months as the bank book names them: the numbers 1 to 12, compared exactly.
#pragma once

#include <optional>

namespace tresovia {

// The month that `value` names: a whole number from 1 to 12 (5.0 is 5);
// nothing for any other value (0, 13, 2.5, a NaN).
std::optional<int> wholeMonth(double value);

}  // namespace tresovia
