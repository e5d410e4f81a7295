/*
 * Keeps the screen as an array of cells, edited in place in the current colours. Text goes from
 * write or writeCharacters through putText to putChar, lineBreak and scrollWindow, which share the
 * cursor, the window limits and the colours. These helpers only edit; the public operation calls
 * changed() after them, so one write that scrolls several rows still notifies the terminal once.
 * Arguments are tested before anything is altered, so a refused call leaves the screen as it was.
 */
#include "console/terminal/screen.h"

#include <algorithm>

#include "console/terminal/terminal.h"
#include "console/text/cp437.h"
#include "console/text/run_time_error.h"

namespace console {

namespace {
constexpr int kZoneWidth = 14;

[[noreturn]] void illegalCall(const char* where) {
  throw RunTimeError(ErrorCode::IllegalFunctionCall, where);
}
}  // namespace

Screen::Screen(Terminal& terminal) : terminal_(terminal) {}

// The version rises before the terminal is told, so a terminal comparing versions inside
// screenChanged sees the new one.
void Screen::changed() {
  ++version_;
  terminal_.screenChanged();
}

void Screen::selectTextMode(std::optional<int> columns, std::optional<int> rows) {
  if (columns.value_or(kColumns) != kColumns || rows.value_or(kRows) != kRows) {
    illegalCall("mode d'écran");
  }
}

void Screen::moveTo(std::optional<int> row, std::optional<int> col) {
  int r = row.value_or(row_);
  int c = col.value_or(column_);
  bool rowOk = (r >= top_ && r <= bottom_) || r == kRows;
  // Only a given column is tested: a kept one may be 81 while a wrap is pending.
  bool colOk = !col || (*col >= 1 && *col <= kColumns);
  if (!rowOk || !colOk) illegalCall("position du curseur");
  row_ = r;
  column_ = c;
  changed();
}

void Screen::showCursor(bool visible) {
  cursorVisible_ = visible;
  changed();
}

void Screen::setTallCursor(bool tall) {
  cursorTall_ = tall;
  changed();
}

void Screen::setColours(int fg, std::optional<int> bg) {
  if (fg < 0 || fg > 15 || bg.value_or(0) < 0 || bg.value_or(0) > 15) illegalCall("couleurs");
  fg_ = fg;
  // Stored as given, so background() can return 12; the mask with 7 comes when a cell is made,
  // which then holds 4.
  if (bg) bg_ = *bg;
}

void Screen::scrollWindow() {
  auto first = cells_.begin() + index(top_, 1);
  auto last = cells_.begin() + index(bottom_, 1) + kColumns;
  // Copying forward is sound because each row lands above its source. In a window of one row
  // nothing is copied and only the blanking below remains.
  std::copy(first + kColumns, last, first);
  const Cell blank{' ', static_cast<unsigned char>(fg_), static_cast<unsigned char>(bg_ & 7)};
  // The cells of blankRow_ are all alike, so comparing the first one is enough.
  if (!(blankRow_[0] == blank)) blankRow_.fill(blank);
  std::copy(blankRow_.begin(), blankRow_.end(), last - kColumns);
}

void Screen::lineBreak() {
  column_ = 1;
  if (row_ == bottom_) {
    scrollWindow();
  } else if (row_ == kRows && bottom_ < kRows) {
    // From row 25 below the window the cursor rejoins the window on its bottom row, freshly
    // blanked by the scroll.
    row_ = bottom_;
    scrollWindow();
  } else if (row_ < kRows) {
    ++row_;
  }
}

void Screen::putChar(unsigned char ch) {
  if (ch == 7) {
    terminal_.bell();
    return;
  }
  if (ch == 13 || ch == 10) {
    lineBreak();
    return;
  }
  // The pending wrap happens only when another character is stored, so filling column 80 of the
  // bottom row does not scroll by itself.
  if (column_ > kColumns) lineBreak();
  cells_[index(row_, column_)] =
      Cell{ch, static_cast<unsigned char>(fg_), static_cast<unsigned char>(bg_ & 7)};
  ++column_;
}

void Screen::putText(std::string_view text) {
  // A run that fits the rest of the row and holds no bell and no line end
  // changes only its own cells: it is copied straight, as putChar would
  // leave it, without the tests putChar makes for each character.
  const bool fitsTheRow =
      column_ <= kColumns && text.size() <= static_cast<std::size_t>(kColumns - column_ + 1);
  const bool plain = std::none_of(text.begin(), text.end(),
                                  [](char c) { return c == '\a' || c == '\r' || c == '\n'; });
  if (fitsTheRow && plain) {
    // The column test above also protects this index: at row 25, column 81 it would be 2000, one
    // past the last cell.
    Cell* at = &cells_[index(row_, column_)];
    const auto fg = static_cast<unsigned char>(fg_);
    const auto bg = static_cast<unsigned char>(bg_ & 7);
    for (char c : text) *at++ = Cell{static_cast<unsigned char>(c), fg, bg};
    column_ += static_cast<int>(text.size());
    return;
  }
  for (char c : text) putChar(static_cast<unsigned char>(c));
}

void Screen::writeAt(int row, int col, std::string_view text) {
  moveTo(row, col);
  write(text);
}

void Screen::write(std::string_view text) {
  int left = kColumns - column_ + 1;
  // With the cursor in column 78, three characters stay and four move to the next row. Column 1 is
  // exempt, since a break there would only leave an empty row.
  if (static_cast<int>(text.size()) > left && column_ != 1) lineBreak();
  putText(text);
  changed();
}

void Screen::writeCharacters(std::string_view text) {
  putText(text);
  changed();
}

void Screen::newLine() {
  lineBreak();
  changed();
}

void Screen::tab(int col) {
  if (col < 1 || col > 255) illegalCall("tabulation");
  // Column 100 becomes 20.
  int target = ((col - 1) % kColumns) + 1;
  if (column_ > target) lineBreak();
  // The blanks up to the target all stand on this row (target is at most
  // the last column).
  if (column_ < target) {
    const Cell blank{' ', static_cast<unsigned char>(fg_), static_cast<unsigned char>(bg_ & 7)};
    std::fill_n(cells_.begin() + index(row_, column_), target - column_, blank);
    column_ = target;
  }
  changed();
}

void Screen::nextZone() {
  int blanks = kZoneWidth - ((column_ - 1) % kZoneWidth);
  int remaining = kColumns - column_ + 1;
  // From column 20, 9 blanks lead to column 29. From column 57, 14 blanks and a whole zone need 28
  // columns but 24 remain, so the line breaks.
  if (remaining >= blanks + kZoneWidth) {
    for (int i = 0; i < blanks; ++i) putChar(' ');
  } else {
    lineBreak();
  }
  changed();
}

void Screen::clear() {
  Cell blank{' ', static_cast<unsigned char>(fg_), static_cast<unsigned char>(bg_ & 7)};
  std::fill(cells_.begin() + index(top_, 1), cells_.begin() + index(bottom_, 1) + kColumns, blank);
  row_ = top_;
  column_ = 1;
  changed();
}

void Screen::setTextWindow(int top, int bottom) {
  if (top < 1 || bottom > kRows || top > bottom) illegalCall("fenêtre de texte");
  top_ = top;
  bottom_ = bottom;
  // Moving the cursor inside the new limits keeps the rule lineBreak relies on: the row is in the
  // window or is 25.
  row_ = top;
  column_ = 1;
  changed();
}

void Screen::resetTextWindow() { setTextWindow(1, kRows); }

std::string Screen::textAt(int row, int col, int length) const {
  std::string out;
  // A length running past column 80 is cut there: 10 from column 78 gives three characters.
  for (int c = col; c < col + length && c <= kColumns; ++c) {
    appendUtf8(out, cp437ToUnicode(cell(row, c).ch));
  }
  return out;
}

std::array<Cell, Screen::kColumns> Screen::rowCells(int row) const {
  std::array<Cell, kColumns> cells;
  for (int col = 1; col <= kColumns; ++col)
    cells[static_cast<std::size_t>(col - 1)] = cell(row, col);
  return cells;
}

void Screen::putRow(int row, const std::array<Cell, kColumns>& cells) {
  if (row < 1 || row > kRows) illegalCall("ligne d'écran");
  for (int col = 1; col <= kColumns; ++col)
    cells_[index(row, col)] = cells[static_cast<std::size_t>(col - 1)];
  changed();
}

std::string Screen::rowText(int row) const { return textAt(row, 1, kColumns); }

}  // namespace console
