// What the tests of the data-file layer share: a fresh folder per test, a
// small file system mounted on request, and short ways to plant and read
// bytes, list a folder and catch the run-time error of an action.
#pragma once

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <set>
#include <sstream>
#include <string>
#include <string_view>

#include "console/text/run_time_error.h"
#include "tests/support/file_fault_seam.h"

namespace console {

namespace fs = std::filesystem;

inline std::string slurp(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream bytes;
  bytes << in.rdbuf();
  return bytes.str();
}

inline void plant(const fs::path& path, std::string_view bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

inline std::set<std::string> entriesOf(const fs::path& directory) {
  std::set<std::string> names;
  for (const auto& entry : fs::directory_iterator(directory))
    names.insert(entry.path().filename().string());
  return names;
}

inline mode_t permissionsOf(const fs::path& path) {
  struct stat status {};
  EXPECT_EQ(::stat(path.c_str(), &status), 0) << path;
  return status.st_mode & 07777;
}

// The run-time error that `action` throws, or nothing when it returns.
inline std::optional<RunTimeError> failureOf(const std::function<void()>& action) {
  try {
    action();
  } catch (const RunTimeError& error) {
    return error;
  }
  return std::nullopt;
}

inline std::string blanks(std::size_t count) { return std::string(count, ' '); }

class RecordFileTest : public ::testing::Test {
 protected:
  void SetUp() override {
    static int serial = 0;
    directory_ =
        fs::temp_directory_path() /
        ("tresovia-record-file-" + std::to_string(::getpid()) + "-" + std::to_string(++serial) +
         "-" + ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::create_directories(directory_);
  }

  void TearDown() override {
    if (mounted_) ::umount2(mountPoint().c_str(), MNT_DETACH);
    std::error_code ignored;
    fs::remove_all(directory_, ignored);
  }

  fs::path mountPoint() const { return directory_ / "small"; }

  // Mounts a tmpfs of `size` bytes on mountPoint(); false when this process
  // may not mount (not root, or no such privilege in this container).
  bool mountSmallFilesystem(const std::string& size) {
    if (::geteuid() != 0) return false;
    fs::create_directory(mountPoint());
    std::string options = "size=" + size + ",mode=0755";
    if (::mount("tmpfs", mountPoint().c_str(), "tmpfs", 0, options.c_str()) != 0) {
      mountRefusal_ = std::strerror(errno);
      return false;
    }
    mounted_ = true;
    return true;
  }

  // Fills the mounted file system until the system refuses more data.
  void fillUp() {
    std::ofstream filler(mountPoint() / "filler", std::ios::binary);
    std::string block(4096, 'x');
    while (filler.write(block.data(), static_cast<std::streamsize>(block.size())) &&
           filler.flush()) {
    }
  }

  fs::path directory_;
  bool mounted_ = false;
  std::string mountRefusal_ = "not running as root";
};

// A record-file test that arms failures through the file layer's seam: the
// failure a test left armed is disarmed before the folder is removed, so
// neither the clean-up nor the next test meets it.
class FaultedRecordFileTest : public RecordFileTest {
 protected:
  void TearDown() override {
    clearFileFailure();
    RecordFileTest::TearDown();
  }
};

}  // namespace console
