// The power-loss exploration of one saving action: its calls recorded in a
// fault-free run, every folder a power loss may leave under the model of
// crash_states.h, and on each a start of the programs, judged against the
// folders before and after the save.
#pragma once

#include <cstddef>
#include <filesystem>
#include <string>
#include <vector>

#include "tests/faults/crash_states.h"
#include "tests/faults/fault_campaign.h"
#include "tests/faults/share.h"

namespace faults {

struct PowerLossFindings {
  std::size_t calls = 0;             // calls recorded (so calls + 1 moments of a power loss)
  std::size_t states = 0;            // distinct folders a power loss may leave
  std::size_t judged = 0;            // of them, the ones the share started and judged
  std::size_t unsound = 0;           // folders the start did not bring to all old or all new
  std::vector<std::string> details;  // one line for each of the first unsound ones
};

// Explores `reference`'s action with `workers` runs at once, in folders of
// `workDirectory`. A folder is sound when, after a start, no file is damaged
// (neither its old nor its new bytes: a partial line among them), the save
// is not mixed, nothing is left over (a temporary, a working folder), the
// start ends with status 0, and, for a folder a power loss after the save's
// end may leave, every file is new. Throws std::runtime_error when the
// fault-free run does not end "ok" or its record cannot be read. Only the
// folders `share` holds are started and judged, by the moment each first
// arises at: the sequence of calls sets it, where the order of the folders
// of one moment hangs on the random names of the run's temporaries.
PowerLossFindings explorePowerLoss(const Tools& tools, const Reference& reference,
                                   const std::filesystem::path& workDirectory,
                                   Exploration exploration, unsigned workers, Share share = {});

}  // namespace faults
