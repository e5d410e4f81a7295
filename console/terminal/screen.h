// The 80 x 25 colour text screen: cells, current colours, cursor and the
// scrolling text window.
//
// The screen is a model: operations change the cells at once and tell the
// terminal, which shows them (at a bounded rate while the program is busy, and
// completely before every wait). Positions count from 1.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace console {

class Terminal;

// One screen cell: a code-page-437 character, a foreground 0-15 and a
// background 0-7 (a background of 8-15 is stored as the colour it shows, n - 8).
struct Cell {
  unsigned char ch = ' ';
  unsigned char fg = 7;
  unsigned char bg = 0;
  friend bool operator==(const Cell&, const Cell&) = default;
};

class Screen {
 public:
  static constexpr int kColumns = 80;
  static constexpr int kRows = 25;

  // A blank screen, light grey on black, cursor hidden at (1, 1), text window
  // rows 1 to 24 (as after a mode switch). `terminal` receives every change
  // and rings the bell for code 7; it must outlive the screen.
  explicit Screen(Terminal& terminal);

  // Text mode of `columns` x `rows` (each may be omitted: keep). The only mode
  // is 80 x 25: asking for it does nothing at all; any other size is the error
  // "Appel de fonction interdit".
  void selectTextMode(std::optional<int> columns, std::optional<int> rows);

  // Moves the cursor; `row` must lie inside the text window or be 25, `col`
  // 1 to 80; either may be omitted (keep). Otherwise throws
  // RunTimeError(IllegalFunctionCall).
  void moveTo(std::optional<int> row, std::optional<int> col);

  // The cursor's visible flag (off at start).
  void showCursor(bool visible);

  // The taller cursor that line input shows while its insert flag is on.
  void setTallCursor(bool tall);

  // Current colours for every later character, blank and scrolled-in line.
  // `fg` 0-15; `bg` 0-15 (8-15 show as n - 8); bg omitted keeps the background.
  void setColours(int fg, std::optional<int> bg = std::nullopt);

  // Writes a code-page-437 text at the cursor: the fit check once (a text
  // longer than the rest of the row starts on the next row unless the cursor
  // is in column 1), then each character: 7 rings the bell, 13 and 10 break the
  // line, any other is stored; after column 80 the wrap is pending (column 81).
  void write(std::string_view text);

  // moveTo(row, col), then write(text): a text at its place, no line break.
  void writeAt(int row, int col, std::string_view text);

  // Writes `text` character by character as write does, but without the fit
  // check: the way masked numbers are put out, so that an overflowing one
  // wraps where it stands instead of moving whole to the next row.
  void writeCharacters(std::string_view text);

  // Line break: column 1 and the next row, scrolling the text window when the
  // cursor is on its bottom row (or on row 25 below the window).
  void newLine();

  // Writes blanks up to column ((col - 1) mod 80) + 1, breaking the line first
  // when the cursor is already past it. `col` 1 to 255.
  void tab(int col);

  // Moves to the next 14-column print zone, or breaks the line when fewer than
  // n + 14 columns remain (n being the blanks to the next zone).
  void nextZone();

  // Blanks every cell of the text window in the current colours; cursor to
  // (top, 1). Rows outside the window are untouched.
  void clear();

  // The text window becomes rows `top` to `bottom` (1 <= top <= bottom <= 25,
  // else "Appel de fonction interdit"); cursor to (top, 1).
  void setTextWindow(int top, int bottom);

  // The text window becomes rows 1 to 25; cursor to (1, 1).
  void resetTextWindow();

  // --- Reading the model (tests, the terminal display, the error report).
  const Cell& cell(int row, int col) const { return cells_[index(row, col)]; }
  int row() const { return row_; }
  int column() const { return column_; }  // 81 while the wrap is pending
  bool cursorVisible() const { return cursorVisible_; }
  bool cursorTall() const { return cursorTall_; }
  int foreground() const { return fg_; }
  int background() const { return bg_; }
  int windowTop() const { return top_; }
  int windowBottom() const { return bottom_; }
  // Increases with every change of a cell or of the cursor.
  std::uint64_t version() const { return version_; }
  // The 80 cells of row `row` (1 to 25), to be put back with putRow.
  std::array<Cell, kColumns> rowCells(int row) const;
  // Replaces the cells of row `row` (1 to 25) with `cells`; the cursor, the
  // current colours and the text window stay as they are. A passing notice
  // is shown this way and the row's cells put back after it.
  void putRow(int row, const std::array<Cell, kColumns>& cells);
  // Row `row` as UTF-8 glyphs (80 characters), for tests and plain output.
  std::string rowText(int row) const;
  // Columns `col` to `col + length - 1` of `row` as UTF-8 glyphs.
  std::string textAt(int row, int col, int length) const;

 private:
  static int index(int row, int col) { return (row - 1) * kColumns + (col - 1); }
  // The characters of `text` in turn, as putChar puts each.
  void putText(std::string_view text);
  void putChar(unsigned char ch);
  void lineBreak();
  void scrollWindow();
  void changed();

  Terminal& terminal_;
  std::array<Cell, kRows * kColumns> cells_{};
  int row_ = 1;
  int column_ = 1;
  int fg_ = 7;
  int bg_ = 0;
  int top_ = 1;
  int bottom_ = 24;
  bool cursorVisible_ = false;
  bool cursorTall_ = false;
  std::uint64_t version_ = 0;
  // A blank row in the colours it was last made for: a scroll copies it in
  // whole rather than building its cells one by one.
  std::array<Cell, kColumns> blankRow_{};
};

}  // namespace console
