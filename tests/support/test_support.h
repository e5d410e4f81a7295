// What the tests share: a headless run (console on a scripted terminal, its
// data files in a fresh temporary directory) and ways to read the screen.
#pragma once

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

// The foreground and background of every cell of a span, "fg/bg" when they
// are all the same, else "mixed".
std::string coloursOf(const console::Screen& screen, int row, int col, int length);

// A picture of the screen for failure messages: 25 rows of glyphs.
std::string dump(const console::Screen& screen);

}  // namespace testing_support
