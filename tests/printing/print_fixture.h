// What the print tests share: a headless run whose printer writes to the
// default file of a fresh data folder, and the bytes printed so far.
#pragma once

#include <gtest/gtest.h>

#include <cstddef>
#include <string>

#include "tests/support/headless_run.h"

namespace print_testing {

class PrintFixture : public testing::Test, public testing_support::HeadlessRun {
 protected:
  // The bytes sent to the printer, "" when nothing was printed.
  std::string printed() const {
    return dir.exists("imprimante.prn") ? dir.read("imprimante.prn") : std::string();
  }
};

inline std::string blanks(int n) { return std::string(static_cast<std::size_t>(n), ' '); }

}  // namespace print_testing
