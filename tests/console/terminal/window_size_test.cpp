// Which window sizes the program draws in, what it tells ncurses, and which
// COLUMNS and LINES settings it refuses.
#include "console/terminal/window_size.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace {

using console::WindowFit;
using console::WindowSize;

// Checks the window size rules as plain functions of their arguments, with no terminal open. A
// window is first classed by windowFit(), librarySize() gives the size to tell ncurses for it, and
// windowMessage() turns an unusable class into two lines for the user. The COLUMNS and LINES
// settings take a separate path: refusedSizeSetting() names one that is too big, and
// sizeFromSettings() builds a size from the pair. Mind the order: settings go in as columns then
// lines, while a WindowSize holds rows first.
TEST(WindowSize, From80By25To500By500IsDrawnInAndAnythingElseIsNot) {
  struct Case {
    WindowSize window;
    WindowFit fit;
    WindowSize told;
  };
  // A usable window is told as it is. One that is too small has each side held between 1 and the
  // 25 by 80 minimum, so 1 by 65535 becomes 1 by 80. Too small wins when the other side is too
  // large, and a window that is only too large is told as 25 by 80.
  const Case cases[] = {
      {{25, 80}, WindowFit::Usable, {25, 80}},
      {{500, 500}, WindowFit::Usable, {500, 500}},
      {{60, 200}, WindowFit::Usable, {60, 200}},
      {{24, 80}, WindowFit::TooSmall, {24, 80}},
      {{25, 79}, WindowFit::TooSmall, {25, 79}},
      {{0, 0}, WindowFit::TooSmall, {1, 1}},
      {{1, 65535}, WindowFit::TooSmall, {1, 80}},
      {{65535, 1}, WindowFit::TooSmall, {25, 1}},
      {{2, 40000}, WindowFit::TooSmall, {2, 80}},
      {{40000, 2}, WindowFit::TooSmall, {25, 2}},
      {{501, 80}, WindowFit::TooLarge, {25, 80}},
      {{25, 501}, WindowFit::TooLarge, {25, 80}},
      {{9999, 9999}, WindowFit::TooLarge, {25, 80}},
      {{65535, 65535}, WindowFit::TooLarge, {25, 80}},
  };
  for (const Case& c : cases) {
    const std::string name =
        std::to_string(c.window.rows) + " x " + std::to_string(c.window.columns);
    EXPECT_EQ(console::windowFit(c.window), c.fit) << name;
    EXPECT_EQ(console::librarySize(c.window), c.told) << name;
  }
}

TEST(WindowSize, EachUnusableWindowSaysWhatToDo) {
  // The first line names the trouble and the second the remedy. The limits appear in the text, so
  // changing a bound of windowFit() means changing these too.
  EXPECT_EQ(console::windowMessage(WindowFit::TooSmall).first,
            "Le terminal est trop petit pour TRESOVIA.");
  EXPECT_EQ(console::windowMessage(WindowFit::TooSmall).second,
            "Agrandissez-le à 80 colonnes et 25 lignes au moins.");
  EXPECT_EQ(console::windowMessage(WindowFit::TooLarge).first,
            "Le terminal est trop grand pour TRESOVIA.");
  EXPECT_EQ(console::windowMessage(WindowFit::TooLarge).second,
            "Réduisez-le à 500 colonnes et 500 lignes au plus.");
}

TEST(WindowSize, ASizeSettingNcursesCannotHoldIsRefusedByName) {
  struct Case {
    const char* columns;
    const char* lines;
    // Empty when both settings are accepted; otherwise the whole message, with the value quoted as
    // it was typed.
    std::optional<std::string> refusal;
  };
  const std::string over = " : la bibliothèque du terminal (ncurses) ne prend pas plus de 32767 ";
  // 32767 passes and 32768 is the first refused. Nineteen nines exceed the largest signed 64-bit
  // number, about 9.22e18, so such a value must be refused by its length and not by a wrapped
  // result.
  const Case cases[] = {
      {nullptr, nullptr, std::nullopt},
      {"80", "25", std::nullopt},
      {"32767", "32767", std::nullopt},
      {"abc", "-5", std::nullopt},  // not numbers: ncurses ignores them
      {"", "", std::nullopt},
      {"32768", nullptr,
       "COLUMNS=32768" + over +
           "colonnes ; corrigez ou retirez COLUMNS (la taille de la "
           "fenêtre est lue du terminal)"},
      {"9999999", nullptr,
       "COLUMNS=9999999" + over +
           "colonnes ; corrigez ou retirez COLUMNS (la taille de la "
           "fenêtre est lue du terminal)"},
      {"80", "100000",
       "LINES=100000" + over +
           "lignes ; corrigez ou retirez LINES (la taille de la fenêtre est "
           "lue du terminal)"},
      // 18 digits are counted, 19 are too long to count: both are over.
      {"999999999999999999", nullptr,
       "COLUMNS=999999999999999999" + over +
           "colonnes ; corrigez ou retirez COLUMNS (la "
           "taille de la fenêtre est lue du terminal)"},
      {"80", "9999999999999999999",
       "LINES=9999999999999999999" + over +
           "lignes ; corrigez ou retirez LINES (la "
           "taille de la fenêtre est lue du terminal)"},
      {"99999999999999999999999", nullptr,
       "COLUMNS=99999999999999999999999" + over +
           "colonnes ; corrigez ou retirez COLUMNS (la "
           "taille de la fenêtre est lue du terminal)"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(console::refusedSizeSetting(c.columns, c.lines), c.refusal)
        << (c.columns ? c.columns : "null") << " " << (c.lines ? c.lines : "null");
  }
}

TEST(WindowSize, TheSettingsGiveTheSizeOfATerminalThatDoesNotKnowItsOwn) {
  EXPECT_EQ(console::sizeFromSettings("100", "40"), (WindowSize{40, 100}));
  // Both ends of the range, 1 and 32767, are taken on either side. The drawing limits do not count
  // here: this size is returned although one row is too few to draw in.
  EXPECT_EQ(console::sizeFromSettings("32767", "1"), (WindowSize{1, 32767}));
  EXPECT_EQ(console::sizeFromSettings("1", "32767"), (WindowSize{32767, 1}));
  // Both settings must be present, within the range and made of digits alone; one bad side leaves
  // no size at all, not half of one. "1e3" is read neither as 1 nor as 1000.
  EXPECT_EQ(console::sizeFromSettings("40", "0"), std::nullopt);
  EXPECT_EQ(console::sizeFromSettings("40", "32768"), std::nullopt);
  EXPECT_EQ(console::sizeFromSettings("100", nullptr), std::nullopt);
  EXPECT_EQ(console::sizeFromSettings(nullptr, "40"), std::nullopt);
  EXPECT_EQ(console::sizeFromSettings("0", "40"), std::nullopt);
  EXPECT_EQ(console::sizeFromSettings("32768", "40"), std::nullopt);
  EXPECT_EQ(console::sizeFromSettings("1e3", "40"), std::nullopt);
}

}  // namespace
