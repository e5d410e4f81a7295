// The widgets every screen is built from: boxes, centred texts, the backdrop,
// the status line, the menu selector, the wait banner and the action frame.
//
// Texts are code-page-437 byte strings. Widgets that use colour roles read the
// current scheme afresh at every call, so a scheme change shows at once.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "console/console.h"
#include "console/text/centring.h"
#include "ui/colours.h"

namespace tresovia {

// One step of the wait banner's animation; the action frame pauses 1.5 times as long.
// A key is noticed only between cycles of ten steps, so the step is short enough
// for a key to act within 0.35 s, and long enough (about 33 steps a second) for
// the banner's growth to be seen.
inline constexpr double kBannerStepMs = 30;

// One entry of a menu: its label at (row, column) and the help text shown on
// the status line while it is highlighted.
struct MenuItem {
  std::string label;
  int row = 1;
  int column = 1;
  std::string help;
};

// MenuSelector results besides an item number.
inline constexpr int MenuCancelled = 0;
inline constexpr int MenuToLeft = -2;
inline constexpr int MenuToRight = -3;

// The column where a text of `length` characters starts when centred (one
// rule for the screen and the printer).
using console::centredColumn;

// `count` copies of the code-page-437 byte `ch` ("" for a count below 1): the
// rules, bands and blocks the screens are drawn with.
std::string repeat(unsigned char ch, int count);

// A double-line box from (top, left) to (bottom, right) in the current
// colours, its inside blanked; bottom = top + 1 gives only the two edges.
void DrawBox(console::Screen& screen, int top, int left, int bottom, int right);

// Writes `text` (1 to 80 characters) centred on `row`; no line break.
void PrintCentred(console::Screen& screen, int row, std::string_view text);

// The patterned backdrop of rows 2 to 24: blank in `back`, fifteen rows of
// "╬" in colours 1 to 15, the version line. Leaves foreground 15 on `back`
// and the text window on rows 1 to 25.
void DrawBackdrop(console::Screen& screen, int fore, int back);

// Row 25 blanked in BarFore on BarBack and `text` centred on it.
void StatusLine(console::Screen& screen, const ColourTable& colours, std::string_view text);

// How a menu lays out its items: the main bar, or a vertical pull-down list.
enum class MenuLayout { Bar, PullDown };

// Runs a menu: the bar (MenuLayout::Bar) or a vertical list with its frame and
// shadow, starting on item `initial` (1 to n). Returns the item chosen with
// Enter (or with the down arrow on the bar), MenuCancelled for Escape, and in
// a vertical list MenuToLeft / MenuToRight for the left and right arrows.
// Redraws only the item that changes and the status line at each key.
// Leaves the colours at ScreenBack on BarBack.
int MenuSelector(console::Console& con, const ColourTable& colours, int initial,
                 const std::vector<MenuItem>& items, MenuLayout layout);

// The animated " o o  A T T E N T E  o o  " banner on row 1, until a key is
// pressed after at least one full cycle (keys typed before are discarded);
// the key is consumed. Leaves the colours at 11 on 9.
void WaitBanner(console::Console& con);

// The work screen most actions start with: a beep, the whole screen cleared,
// the backdrop, a double frame around rows 8 to 18. Leaves foreground 11 on ScreenBack.
void ActionFrame(console::Console& con, const ColourTable& colours);

}  // namespace tresovia
