// The sizes of the terminal's window the program can draw in, and what the
// program tells the terminal library (ncurses) about them.
//
// ncurses keeps three copies of the whole window, some 84 bytes a cell, and
// holds sizes only up to 32767: a window of 9999 x 9999 would take gigabytes,
// one of 65535 columns overflows it. So the program draws only in a window of
// 80 x 25 to 500 x 500 (at most some 21 MB of ncurses' buffers); any other
// size shows a message instead, until the window is made usable again, and
// ncurses is then told a size of at most 80 x 25, enough for the message.
//
// Pure rules, no system call.
#pragma once

#include <optional>
#include <string>

namespace console {

struct WindowSize {
  int rows = 0;
  int columns = 0;
  bool operator==(const WindowSize&) const = default;
};

// The largest window drawn in, each way.
inline constexpr int kLargestWindowRows = 500;
inline constexpr int kLargestWindowColumns = 500;
// The largest size ncurses holds, each way.
inline constexpr int kLargestLibrarySize = 32767;

enum class WindowFit { Usable, TooSmall, TooLarge };

// Usable from 80 x 25 to kLargestWindowColumns x kLargestWindowRows; TooSmall
// when either side is under 80 columns or 25 rows (even if the other is too
// large: the message to enlarge comes first), otherwise TooLarge.
WindowFit windowFit(WindowSize window);

// The size ncurses is told for `window`: the window itself when usable,
// otherwise each side cut to at most 25 rows and 80 columns, and at least 1.
WindowSize librarySize(WindowSize window);

// The two lines shown (UTF-8) instead of the screen in a window that is not
// usable, as `fit` says (not Usable).
struct WindowMessage {
  std::string first;
  std::string second;
};
WindowMessage windowMessage(WindowFit fit);

// The size the settings COLUMNS and LINES give (either may be null), for a
// terminal that does not tell its own: only when both are whole numbers from
// 1 to kLargestLibrarySize.
std::optional<WindowSize> sizeFromSettings(const char* columns, const char* lines);

// The French line that refuses a COLUMNS or LINES setting ncurses cannot
// hold (a whole number over kLargestLibrarySize), naming the setting and its
// value; std::nullopt when neither is such a number.
std::optional<std::string> refusedSizeSetting(const char* columns, const char* lines);

}  // namespace console
