/*
 * Draws text-mode widgets by placing the cursor and writing code-page-437 bytes, and runs the two
 * loops that wait for a key. The screen's current colours and cursor are shared state: DrawBox and
 * PrintCentred use the colours they find, so callers set them first. MenuSelector paints the
 * labels, then repeats one cycle: highlight an item, show its help, wait for a key, and let
 * reactToKey move the selection or end the menu. Rows, columns and item numbers count from 1.
 */
#include "ui/widgets.h"

#include <optional>
#include <string>

#include "console/terminal/keys.h"
#include "console/text/cp437.h"

namespace tresovia {

using console::Console;
using console::Screen;

// A negative count is clamped before the cast, which would otherwise turn it into a huge unsigned
// length.
std::string repeat(unsigned char ch, int count) {
  return std::string(static_cast<std::size_t>(count > 0 ? count : 0), static_cast<char>(ch));
}

namespace {

constexpr unsigned char kDoubleCross = 206;  // ╬
constexpr unsigned char kDarkShade = 178;    // ▓
const std::string kBanner = " o o  A T T E N T E  o o  ";

}  // namespace

void DrawBox(Screen& screen, int top, int left, int bottom, int right) {
  // Width between the two side edges: columns 15 to 65 give 49.
  int inner = right - left + 1 - 2;
  screen.moveTo(top, left);
  screen.write("\xC9" + repeat(205, inner) + "\xBB");
  for (int row = top + 1; row <= bottom - 1; ++row) {
    screen.moveTo(row, left);
    screen.write("\xBA" + repeat(' ', inner) + "\xBA");
  }
  screen.moveTo(bottom, left);
  screen.write("\xC8" + repeat(205, inner) + "\xBC");
}

void PrintCentred(Screen& screen, int row, std::string_view text) {
  screen.moveTo(row, centredColumn(static_cast<int>(text.size())));
  screen.write(text);
}

void DrawBackdrop(Screen& screen, int fore, int back) {
  screen.setTextWindow(2, 24);
  screen.setColours(fore, back);
  screen.clear();
  screen.moveTo(6, 1);
  const std::string band = repeat(kDoubleCross, 50);
  for (int colour = 1; colour <= 15; ++colour) {
    screen.setColours(colour);
    screen.nextZone();
    screen.write(band);
    screen.newLine();
  }
  // Written after the bands, which fill rows 6 to 20, so the version text replaces part of the one
  // on row 18.
  screen.moveTo(18, 33);
  screen.setColours(15);
  screen.write("TRESOVIA V. 1.0");
  screen.newLine();
  screen.resetTextWindow();
}

void StatusLine(Screen& screen, const ColourTable& colours, std::string_view text) {
  screen.setColours(colours.roleColour(Role::BarFore), colours.roleColour(Role::BarBack));
  screen.moveTo(25, 1);
  // Blanking the whole row first removes what a longer earlier text would leave on either side.
  screen.write(std::string(80, ' '));
  PrintCentred(screen, 25, text);
}

namespace {

// A pull-down list's frame, on a fresh backdrop, and its shadow.
void drawPullDownFrame(Screen& screen, const ColourTable& colours,
                       const std::vector<MenuItem>& items) {
  auto role = [&](Role r) { return colours.roleColour(r); };
  const int n = static_cast<int>(items.size());
  DrawBackdrop(screen, role(Role::ScreenFore), role(Role::ScreenBack));
  // The list must not be empty, and the first label's length sets the frame's width for all items.
  const MenuItem& first = items.front();
  const MenuItem& last = items.back();
  int width = static_cast<int>(first.label.size());
  screen.setColours(role(Role::BarFore), role(Role::PanelBack));
  // With 4 items on rows 3 to 6 and 12-character labels at column 10, the box spans rows 2 to 7
  // and columns 9 to 23; the shadow takes columns 24 and 25 on rows 3 to 7, then row 8 from column
  // 12 to 25.
  DrawBox(screen, first.row - 1, first.column - 1, first.row + n, first.column + width + 1);
  screen.setColours(role(Role::Accent), 0);
  for (int row = first.row; row <= first.row + n; ++row) {
    screen.moveTo(row, first.column + width + 2);
    screen.write(repeat(kDarkShade, 2));
  }
  screen.moveTo(last.row + 2, last.column + 2);
  screen.write(repeat(kDarkShade, static_cast<int>(last.label.size()) + 2));
}

// What `key` does to a menu of `n` items on item `selected`: the result the
// menu returns, or nullopt with `selected` moved (or a beep) to go on.
std::optional<int> reactToKey(Console& con, const std::string& key, MenuLayout layout, int n,
                              int& selected) {
  const bool horizontal = layout == MenuLayout::Bar;
  // Both moves wrap within 1 to n: with n = 4, previous takes 1 to (4 - 2 + 1) % 4 + 1 = 4, and
  // next takes 4 to 4 % 4 + 1 = 1.
  auto previous = [&] { selected = ((n - 2 + selected) % n) + 1; };
  auto next = [&] { selected = (selected % n) + 1; };
  if (key == console::keys::Enter) return selected;
  if (key == console::keys::Escape) return MenuCancelled;
  if (key == console::keys::Up) {
    if (horizontal) {
      con.speaker.beep();
    } else {
      previous();
    }
  } else if (key == console::keys::Down) {
    if (horizontal) return selected;
    next();
  } else if (key == console::keys::Left) {
    if (!horizontal) return MenuToLeft;
    previous();
  } else if (key == console::keys::Right) {
    if (!horizontal) return MenuToRight;
    next();
  } else {
    con.speaker.beep();
  }
  return std::nullopt;
}

}  // namespace

int MenuSelector(Console& con, const ColourTable& colours, int initial,
                 const std::vector<MenuItem>& items, MenuLayout layout) {
  Screen& screen = con.screen;
  auto role = [&](Role r) { return colours.roleColour(r); };
  if (layout == MenuLayout::PullDown) {
    drawPullDownFrame(screen, colours, items);
  } else {
    screen.setColours(role(Role::BarFore), role(Role::BarBack));
    screen.moveTo(1, 1);
    screen.write(std::string(80, ' '));
  }
  // Labels come after the frame, because DrawBox blanks the inside of the box.
  screen.setColours(role(Role::BarFore), role(Role::BarBack));
  for (const MenuItem& item : items) {
    screen.moveTo(item.row, item.column);
    screen.write(item.label);
  }
  int selected = initial;
  while (true) {
    // Stays bound to the highlighted item while reactToKey changes `selected`; the index is
    // unchecked, so `initial` must lie in 1 to n.
    const MenuItem& item = items[static_cast<std::size_t>(selected - 1)];
    con.terminal.setEmphasisColours(role(Role::HighlightFore), role(Role::Accent));
    screen.setColours(role(Role::HighlightFore), role(Role::Accent));
    screen.moveTo(item.row, item.column);
    screen.write(item.label);
    StatusLine(screen, colours, item.help);

    std::string key = con.keyboard.waitKey();

    // The highlight is removed before the key is acted on, so it is gone on every way out of the
    // menu too.
    screen.setColours(role(Role::ScreenBack), role(Role::BarBack));
    screen.moveTo(item.row, item.column);
    screen.write(item.label);
    const int n = static_cast<int>(items.size());
    if (std::optional<int> result = reactToKey(con, key, layout, n, selected)) return *result;
  }
}

void WaitBanner(Console& con) {
  Screen& screen = con.screen;
  screen.setColours(11, 9);
  con.keyboard.discardPending();
  while (con.keyboard.poll().empty()) {
    con.speaker.beep();
    for (int i = 1; i <= 10; ++i) {
      con.clock.pause(kBannerStepMs);
      screen.moveTo(1, 4);
      // The start offset falls from 9 to 0, so the text grows from its last 17 characters to all
      // 26, always from column 4.
      screen.write(std::string_view(kBanner).substr(static_cast<std::size_t>(10 - i)));
      screen.newLine();
    }
  }
}

void ActionFrame(Console& con, const ColourTable& colours) {
  Screen& screen = con.screen;
  con.speaker.beep();
  // Clears rows 1 and 25 as well, which DrawBackdrop's own window of rows 2 to 24 leaves out.
  screen.clear();
  DrawBackdrop(screen, colours.roleColour(Role::ScreenFore), colours.roleColour(Role::ScreenBack));
  DrawBox(screen, 6, 15, 20, 65);
  // The outer box must come first, since drawing it blanks everything inside, this one included.
  DrawBox(screen, 7, 17, 19, 63);
  screen.setColours(11);
  con.clock.pause(kBannerStepMs * 1.5);
}

}  // namespace tresovia
