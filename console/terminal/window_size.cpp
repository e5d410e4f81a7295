/*
 * Sorts a window size into usable, too small or too large, and derives from that verdict the size
 * meant for ncurses and the French message. COLUMNS and LINES are parsed separately through
 * wholeNumber: sizeFromSettings returns nothing for values it cannot use, while refusedSizeSetting
 * words an error for oversized ones. No state is kept between calls.
 */
#include "console/terminal/window_size.h"

#include <algorithm>
#include <cstring>

#include "console/terminal/screen.h"

namespace console {

namespace {

// The value of a setting made of digits only (at most 18 of them), else
// std::nullopt.
std::optional<long long> wholeNumber(const char* value) {
  // Eighteen digits stay below 10^18, so the sum below cannot overflow a long long.
  if (value == nullptr || *value == '\0' || std::strlen(value) > 18) return std::nullopt;
  long long n = 0;
  for (const char* p = value; *p != '\0'; ++p) {
    if (*p < '0' || *p > '9') return std::nullopt;
    n = n * 10 + (*p - '0');
  }
  return n;
}

}  // namespace

WindowFit windowFit(WindowSize window) {
  if (window.rows < Screen::kRows || window.columns < Screen::kColumns) return WindowFit::TooSmall;
  if (window.rows > kLargestWindowRows || window.columns > kLargestWindowColumns) {
    return WindowFit::TooLarge;
  }
  return WindowFit::Usable;
}

WindowSize librarySize(WindowSize window) {
  if (windowFit(window) == WindowFit::Usable) return window;
  // Each side is cut on its own: 600 rows by 60 columns becomes 25 by 60, and a 0 becomes 1.
  return {std::clamp(window.rows, 1, Screen::kRows),
          std::clamp(window.columns, 1, Screen::kColumns)};
}

WindowMessage windowMessage(WindowFit fit) {
  if (fit == WindowFit::TooLarge) {
    return {"Le terminal est trop grand pour TRESOVIA.",
            "R\u00e9duisez-le \u00e0 500 colonnes et 500 lignes au plus."};
  }
  return {"Le terminal est trop petit pour TRESOVIA.",
          "Agrandissez-le \u00e0 80 colonnes et 25 lignes au moins."};
}

std::optional<WindowSize> sizeFromSettings(const char* columns, const char* lines) {
  std::optional<long long> c = wholeNumber(columns);
  std::optional<long long> r = wholeNumber(lines);
  // Both values must be present before they are dereferenced, and the upper bound keeps the casts
  // to int lossless.
  if (!c || !r || *c < 1 || *r < 1 || *c > kLargestLibrarySize || *r > kLargestLibrarySize) {
    return std::nullopt;
  }
  return WindowSize{static_cast<int>(*r), static_cast<int>(*c)};
}

std::optional<std::string> refusedSizeSetting(const char* columns, const char* lines) {
  struct Setting {
    const char* name;
    const char* value;
    const char* what;
  };
  const Setting settings[] = {{"COLUMNS", columns, "colonnes"}, {"LINES", lines, "lignes"}};
  for (const Setting& s : settings) {
    // Any run of digits too long to count is over the limit too.
    bool digitsOnly = s.value != nullptr && *s.value != '\0' &&
                      std::strspn(s.value, "0123456789") == std::strlen(s.value);
    std::optional<long long> n = wholeNumber(s.value);
    // An empty n alone could also mean an unset or malformed value; digitsOnly narrows it to more
    // than 18 digits. COLUMNS is reported first when both are too large.
    if (digitsOnly && (!n || *n > kLargestLibrarySize)) {
      return std::string(s.name) + "=" + s.value +
             " : la biblioth\u00e8que du terminal (ncurses) ne prend pas plus de 32767 " + s.what +
             " ; corrigez ou retirez " + s.name +
             " (la taille de la fen\u00eatre est lue du "
             "terminal)";
    }
  }
  return std::nullopt;
}

}  // namespace console
