// The layout of printed lines: the bytes that a printer operation sends and
// the column (1 to 80) they leave, built from the column it starts at. Pure:
// needs nothing and changes nothing but the PrintLine itself; never throws.
#pragma once

#include <string>
#include <string_view>

namespace console {

inline constexpr int kPrintLineWidth = 80;

struct PrintLine {
  int column;
  std::string bytes;

  // CR LF; the column becomes 1.
  void newLine();

  // Fit check (a text longer than the columns left starts a new line unless
  // the column is 1), then each byte as Printer::write describes.
  void text(std::string_view text);

  // Blanks up to column ((col - 1) mod 80) + 1 (col below 1 counts as 1),
  // after a line end when the column is already past it.
  void tab(int col);

  // Blanks up to the next 14-column zone, or a line end when the line has no
  // room for a whole zone after it.
  void nextZone();

  // `text` from its centred column, then a line end.
  void centredLine(std::string_view text);

  // Byte 27 and `sequence`, then a line end.
  void controlLine(std::string_view sequence);
};

}  // namespace console
