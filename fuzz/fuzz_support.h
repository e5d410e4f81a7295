// What the fuzz targets share: how a finding is reported, how bytes become
// keys, and a scratch directory on a memory file system.
//
// A finding prints its French description and the facts it names on standard
// error, then aborts, so that the fuzzer keeps the input as a crash.
#pragma once

#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <string_view>
#include <system_error>

#include "tests/support/scripted_terminal.h"

namespace fuzzing {

// Ends the run as a finding: `what` and `detail` on standard error, then abort.
[[noreturn]] inline void finding(std::string_view what, std::string_view detail = {}) {
  std::fprintf(stderr, "\n*** Constat : %.*s\n", static_cast<int>(what.size()), what.data());
  if (!detail.empty()) {
    std::fprintf(stderr, "    %.*s\n", static_cast<int>(detail.size()), detail.data());
  }
  std::abort();
}

// A text with its unprintable bytes as \xHH, for a finding's detail.
inline std::string visible(std::string_view bytes) {
  std::string out;
  for (unsigned char c : bytes) {
    if (c >= 32 && c < 127 && c != '\\') {
      out += static_cast<char>(c);
    } else {
      char hex[5];
      std::snprintf(hex, sizeof hex, "\\x%02x", c);
      out += hex;
    }
  }
  return out;
}

// Queues the keys that `bytes` stand for on the scripted `terminal`: each byte
// is one key, except byte 0, which takes the next byte as the scan code of a
// key without a character (a 0 at the very end stands alone).
inline void typeKeys(testing_support::ScriptedTerminal& terminal, const std::uint8_t* bytes,
                     std::size_t size) {
  for (std::size_t i = 0; i < size; ++i) {
    if (bytes[i] == 0 && i + 1 < size) {
      terminal.type(std::string(1, '\0') + static_cast<char>(bytes[i + 1]));
      ++i;
    } else {
      terminal.type(std::string(1, static_cast<char>(bytes[i])));
    }
  }
}

// A new directory of its own for the run of a target, on /dev/shm when the
// machine has it (files written and flushed there cost no disk), else in the
// system's temporary directory. Removed when the process ends normally.
class ScratchDirectory {
 public:
  explicit ScratchDirectory(std::string_view purpose) {
    std::filesystem::path base = "/dev/shm";
    std::error_code error;
    if (!std::filesystem::is_directory(base, error) || access(base.c_str(), W_OK) != 0) {
      base = std::filesystem::temp_directory_path();
    }
    path_ = base / ("tresovia-fuzz-" + std::string(purpose) + "-" + std::to_string(getpid()));
    std::filesystem::remove_all(path_, error);
    std::filesystem::create_directories(path_);
  }
  ~ScratchDirectory() {
    std::error_code ignored;
    std::filesystem::remove_all(path_, ignored);
  }
  ScratchDirectory(const ScratchDirectory&) = delete;
  ScratchDirectory& operator=(const ScratchDirectory&) = delete;
  const std::filesystem::path& path() const { return path_; }

 private:
  std::filesystem::path path_;
};

}  // namespace fuzzing
