// Golden screens: what the user must see at one moment of a run, kept as text
// beside the tests (tests/golden/NAME.txt, written from the screen rules by
// tests/golden/compose.py, never captured from the program), and the check of
// a screen against one.
//
// A golden file holds 25 rows of glyphs, 25 rows of colour letters and their
// legend (foreground/background, "-" for a blank, whose foreground is not
// seen), the cells whose content varies (skipped by the check) and the
// cursor ("hidden", or its row, column and "visible").
#pragma once

#include <array>
#include <map>
#include <string>
#include <vector>

#include "console/terminal/screen.h"
#include "tests/support/vt_screen.h"

namespace testing_support {

struct GoldenCell {
  std::string glyph;  // UTF-8
  int fg = -1;        // -1: a blank, any foreground
  int bg = 0;
  bool variable = false;
};

struct GoldenScreen {
  std::string name;
  std::string what;               // the moment of the run it shows
  std::vector<GoldenCell> cells;  // 25 x 80, row by row
  bool cursorVisible = false;
  int cursorRow = 0;
  int cursorColumn = 0;
  const GoldenCell& at(int row, int col) const {
    return cells[static_cast<std::size_t>((row - 1) * 80 + (col - 1))];
  }
};

// Reads tests/golden/`name`.txt; throws std::runtime_error on a malformed file.
GoldenScreen loadGolden(const std::string& name);

// What differs between `golden` and the headless screen, one line per cell
// ("row R, column C: expected 'x' 14/1, got 'y' 7/0"), followed by both
// pictures of each row that differs; empty when they agree.
std::string differences(const GoldenScreen& golden, const console::Screen& screen);

// The same against what a real terminal shows (glyphs and the colours the eye
// sees, the cursor as the terminal draws it).
std::string differences(const GoldenScreen& golden, const vt::VtScreen& screen);

}  // namespace testing_support
