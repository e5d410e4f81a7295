// What the tests share: a headless run (console on a scripted terminal, its
// data files in a fresh temporary directory) and ways to read the screen.
#pragma once

#include <sys/types.h>

#include <filesystem>
#include <string>
#include <string_view>

#include "console/console.h"

namespace testing_support {

// A directory of its own for one test, removed afterwards.
class TempDir {
 public:
  TempDir();
  ~TempDir();
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;
  const std::filesystem::path& path() const { return path_; }
  // Writes `bytes` to the file `name` in the directory.
  void write(const std::string& name, std::string_view bytes) const;
  // The bytes of file `name`.
  std::string read(const std::string& name) const;
  bool exists(const std::string& name) const;

 private:
  std::filesystem::path path_;
};

// A character device like the system's `name` ("null", "full") for a test
// that plants a link to one: for root, a node of the same numbers made in
// `folder` (so that a faulty program replacing it replaces only the test's
// copy, never the system's); for anyone else, /dev/NAME itself, which they
// cannot replace.
std::filesystem::path deviceForTest(const TempDir& folder, const std::string& name);

// Another process holding the data-folder lock of `folder`, as a second
// program on the folder would find it: a child that takes the lock, reports
// that it holds it, then sleeps until it is killed. Killed with SIGKILL (the
// way that leaves the system alone to release the lock) by killHard() or at
// the latest by the destructor.
class FolderLockHolder {
 public:
  explicit FolderLockHolder(const std::filesystem::path& folder);
  ~FolderLockHolder();
  FolderLockHolder(const FolderLockHolder&) = delete;
  FolderLockHolder& operator=(const FolderLockHolder&) = delete;
  // True once the child holds the lock.
  bool holding() const { return holding_; }
  // kill -9 of the child, and the wait for its end.
  void killHard();

 private:
  int child_ = -1;
  bool holding_ = false;
};

// The foreground and background of every cell of a span, "fg/bg" when they
// are all the same, else "mixed".
std::string coloursOf(const console::Screen& screen, int row, int col, int length);

// A picture of the screen for failure messages: 25 rows of glyphs.
std::string dump(const console::Screen& screen);

}  // namespace testing_support
