/*
 * Builds printed output in memory: the operations append to bytes and keep column in step, so a
 * caller can send the bytes first and adopt the column afterwards. Centred and control lines are
 * composed from the simpler operations.
 */
#include "console/printer/print_line.h"

#include <algorithm>

#include "console/text/centring.h"

namespace console {

namespace {

constexpr char kCarriageReturn = 13;
constexpr char kLineFeed = 10;
constexpr char kBackspace = 8;
constexpr char kEscape = 27;
constexpr int kZoneWidth = 14;

// Columns of the line from `column` to 80, the column itself included.
int columnsLeft(int column) { return kPrintLineWidth - column + 1; }

}  // namespace

void PrintLine::newLine() {
  bytes += kCarriageReturn;
  bytes += kLineFeed;
  column = 1;
}

void PrintLine::text(std::string_view text) {
  if (text.size() > static_cast<std::size_t>(columnsLeft(column)) && column != 1) newLine();
  for (std::size_t i = 0; i < text.size(); ++i) {
    // Unsigned, so that bytes from 128 up count as printable where char is signed.
    unsigned char ch = static_cast<unsigned char>(text[i]);
    bytes += static_cast<char>(ch);
    if (ch >= 32) {
      // Wraps as soon as column 80 is filled, so the column stays within 1 to 80.
      if (column == kPrintLineWidth) {
        newLine();
      } else {
        ++column;
      }
    } else if (ch == kCarriageReturn) {
      column = 1;
      if (i + 1 == text.size() || text[i + 1] != kLineFeed) bytes += kLineFeed;
    } else if (ch == kBackspace && column > 1) {
      --column;
    }
  }
}

void PrintLine::tab(int col) {
  int target = ((std::max(col, 1) - 1) % kPrintLineWidth) + 1;
  if (column > target) newLine();
  bytes.append(static_cast<std::size_t>(target - column), ' ');
  column = target;
}

void PrintLine::nextZone() {
  int blanks = kZoneWidth - (column - 1) % kZoneWidth;
  // From column 43, 38 columns are left for 14 blanks and a zone, so it moves to 57; from 57 only
  // 24 are left, so the line ends.
  if (columnsLeft(column) >= blanks + kZoneWidth) {
    tab(column + blanks);
  } else {
    newLine();
  }
}

void PrintLine::centredLine(std::string_view text) {
  const int start = centredColumn(static_cast<int>(text.size()));
  tab(start < 1 ? 1 : start);
  this->text(text);
  newLine();
}

void PrintLine::controlLine(std::string_view sequence) {
  text(std::string{kEscape} + std::string(sequence));
  newLine();
}

}  // namespace console
