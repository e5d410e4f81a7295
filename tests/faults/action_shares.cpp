/*
 * Expands a list of actions into one test parameter per share, and turns each parameter into its
 * test name.
 */
#include "tests/faults/action_shares.h"

namespace faults {

std::vector<ActionShare> actionShares(const std::vector<std::string>& actions) {
  std::vector<ActionShare> shares;
  for (const std::string& action : actions) {
    const std::size_t count = action == "tresovia-init" ? kSetUpShares : 1;
    for (std::size_t index = 0; index < count; ++index)
      shares.push_back({action, Share{index, count}});
  }
  return shares;
}

std::string actionShareName(const testing::TestParamInfo<ActionShare>& info) {
  std::string name;
  // gtest accepts only letters, digits and underscores in these names, so a hyphen cannot stay.
  for (char c : info.param.action) name += c == '-' ? '_' : c;
  const std::string share = info.param.share.name();
  return share.empty() ? name : name + "_" + share;
}

}  // namespace faults
