// The month a number names: a whole number from 1 to 12, and nothing else.
#include "book/month_number.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <optional>

namespace {

TEST(BookMonthNumber, OnlyAWholeNumberFromOneToTwelveNamesAMonth) {
  struct Case {
    double value;
    std::optional<int> month;
  };
  // 11.9999 would pass if the value were rounded and 1.5 if it were truncated. NaN compares false
  // with every bound, so a test that only rejects values below 1 or above 12 would let it through.
  const Case cases[] = {
      {1, 1},
      {5.0, 5},
      {12, 12},
      {0, std::nullopt},
      {13, std::nullopt},
      {-1, std::nullopt},
      {0.999, std::nullopt},
      {1.5, std::nullopt},
      {11.9999, std::nullopt},
      {12.0001, std::nullopt},
      {std::nan(""), std::nullopt},
      {std::numeric_limits<double>::infinity(), std::nullopt},
      {-std::numeric_limits<double>::infinity(), std::nullopt},
  };
  for (const Case& c : cases) EXPECT_EQ(tresovia::wholeMonth(c.value), c.month) << c.value;
}

}  // namespace
