// One share of a campaign's cases: the campaign of a long action is cut into
// `count` shares that separate test processes run side by side, each taking
// the cases whose rank leaves `index` modulo `count`. The rank must be the
// same in every process (a moment of the save, a struck call; never an order
// that hangs on a run's random names), so that together the shares take
// every case exactly once. Taking every count-th rank rather than a block
// gives each share cases from the whole save, early and late calls alike.
#pragma once

#include <cstddef>
#include <string>

namespace faults {

struct Share {
  std::size_t index = 0;  // from 0 to count - 1
  std::size_t count = 1;

  bool holds(std::size_t item) const { return item % count == index; }
  // "share_2_of_8", for a test's name; empty for the whole campaign.
  std::string name() const {
    if (count == 1) return "";
    return "share_" + std::to_string(index + 1) + "_of_" + std::to_string(count);
  }
};

}  // namespace faults
