// The folders a power loss may leave during a saving action.
//
// A kill keeps the page cache: every call made is on disk. A power loss
// keeps only what the disk holds. From the record of the file system calls
// of one fault-free run (fault_shim's FAULT_RECORD), this builds, for each
// moment between two calls, every folder the disk may hold after a power
// loss then, under this persistence model:
//   - the bytes written to a file and not yet flushed by fsync may be lost
//     in part: any number of its unflushed writes, in order, is kept, the
//     next one possibly torn (its first half kept);
//   - a change of a name (a creation, a rename, a removal, a new folder) not
//     yet flushed by an fsync of its folder may be undone: any subset of the
//     unflushed name changes is kept (every subset when there are at most
//     Exploration::everySubsetUpTo of them; beyond, each prefix and each
//     suffix of them in order, each one alone and each one left out, and
//     Exploration::sampledSubsets subsets drawn at random);
//   - what an fsync made durable stays, whatever follows (a flushed file
//     keeps its bytes under every name it has; a flushed folder its names).
// A file's bytes and its names are independent: a name may survive with
// bytes that did not, and the other way round.
#pragma once

#include <cstddef>
#include <filesystem>
#include <string>
#include <vector>

#include "tests/faults/fault_campaign.h"

namespace faults {

// The folder a crash at `moment` may leave: the recorded calls before it
// were made, the others not.
struct CrashState {
  std::size_t moment = 0;     // calls made, from 0 (before the first) to all
  bool afterTheSave = false;  // may also arise once every call was made
  Snapshot folder;
};

// How far the exploration of the unflushed name changes goes.
struct Exploration {
  std::size_t everySubsetUpTo;
  std::size_t sampledSubsets;
};
// The test suite's (a minute at most for every action together), and the
// long run of scripts/fault-campaign --power-loss.
inline constexpr Exploration kSuiteExploration{4, 8};
inline constexpr Exploration kLongExploration{8, 64};

// Every distinct folder a power loss may leave, under the model above, in
// the folder that held `prepared` when the recorded run began; `record` is
// the bytes FAULT_RECORD received, `dataFolder` the absolute folder the
// shim watched. Each folder appears once, at the first moment it may arise.
// Throws std::runtime_error on a record it cannot read (a call it does not
// model, such as writev, or a path outside the folder).
std::vector<CrashState> crashStates(const Snapshot& prepared, const std::string& record,
                                    const std::filesystem::path& dataFolder,
                                    Exploration exploration = kSuiteExploration);

}  // namespace faults
