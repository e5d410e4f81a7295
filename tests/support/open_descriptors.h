// The descriptors the test process holds open, for tests that check a
// failure or an abandoned file releases every descriptor it took: a program
// that leaked one per failed save would run out of them in a long session.
#pragma once

#include <filesystem>

namespace testing_support {

// The number of entries of /proc/self/fd, less the one the count itself opens.
inline int openDescriptorCount() {
  int count = 0;
  for (const auto& entry : std::filesystem::directory_iterator("/proc/self/fd")) {
    (void)entry;
    ++count;
  }
  return count - 1;
}

}  // namespace testing_support
