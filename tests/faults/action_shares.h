// The saving actions of the campaign tests, each cut into the shares its
// campaign needs to run beside the rest of the suite: the set-up writes every
// file of a new folder, so its campaigns are many times longer than any
// other action's and are cut into kSetUpShares; every other action is one
// share. A test takes one ActionShare as its parameter, so that each share
// is a test of its own that ctest runs beside the others.
#pragma once

#include <gtest/gtest.h>

#include <cstddef>
#include <string>
#include <vector>

#include "tests/faults/share.h"

namespace faults {

inline constexpr std::size_t kSetUpShares = 8;

struct ActionShare {
  std::string action;  // as the driver names it ("tresovia-init")
  Share share;
};

// Every share of every one of `actions`, in their order.
std::vector<ActionShare> actionShares(const std::vector<std::string>& actions);

// The test's name: the action with '_' for '-', then its share when cut
// ("tresovia_init_share_3_of_12").
std::string actionShareName(const testing::TestParamInfo<ActionShare>& info);

}  // namespace faults
