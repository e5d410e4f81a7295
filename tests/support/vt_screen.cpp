/*
 * Emulates a terminal: feed() cuts the byte stream into glyphs, control characters and escape
 * sequences and applies them in order to a grid of cells. print() and control() write and move the
 * cursor; escape() hands CSI sequences to csi(), which edits the grid, switches modes or passes
 * colours and attributes to sgr(). The cursor and the scroll region are 0-based inside, while
 * cell() and rowText() take positions from 1. Much of what is not understood is noted in unknown_,
 * and a sequence cut off at the end of one feed() waits in pending_ for the next.
 */
#include "tests/support/vt_screen.h"

#include <algorithm>
#include <climits>
#include <cstdlib>

namespace vt {

namespace {

struct Rgb {
  int r, g, b;
};

// The palette's colours as RGB (the usual 16-colour text-mode values).
constexpr std::array<Rgb, 16> kPaletteRgb = {{{0, 0, 0},
                                              {0, 0, 170},
                                              {0, 170, 0},
                                              {0, 170, 170},
                                              {170, 0, 0},
                                              {170, 0, 170},
                                              {170, 85, 0},
                                              {170, 170, 170},
                                              {85, 85, 85},
                                              {85, 85, 255},
                                              {85, 255, 85},
                                              {85, 255, 255},
                                              {255, 85, 85},
                                              {255, 85, 255},
                                              {255, 255, 85},
                                              {255, 255, 255}}};

// ANSI colour n (0 black, 1 red, 2 green, 3 yellow or brown, 4 blue,
// 5 magenta, 6 cyan, 7 white) as a palette colour.
constexpr std::array<int, 8> kAnsiToPalette = {0, 4, 2, 6, 1, 5, 3, 7};

// Takes an index from 16 to 255: a 6 x 6 x 6 colour cube, then a grey ramp from 232. Index 208
// gives i = 192, so levels 5, 2 and 0, which is {255, 135, 0}; index 244 is the grey 8 + 10 * 12 =
// 128.
Rgb cubeRgb(int index) {
  if (index >= 232) {
    int level = 8 + 10 * (index - 232);
    return {level, level, level};
  }
  static constexpr int kLevels[] = {0, 95, 135, 175, 215, 255};
  int i = index - 16;
  return {kLevels[i / 36], kLevels[(i / 6) % 6], kLevels[i % 6]};
}

int nearestPalette(Rgb c) {
  int best = 0;
  long bestDistance = LONG_MAX;
  for (int p = 0; p < 16; ++p) {
    long dr = c.r - kPaletteRgb[static_cast<std::size_t>(p)].r;
    long dg = c.g - kPaletteRgb[static_cast<std::size_t>(p)].g;
    long db = c.b - kPaletteRgb[static_cast<std::size_t>(p)].b;
    long d = dr * dr + dg * dg + db * db;
    // The strict comparison gives a tie to the lower number: {255, 135, 0} is at squared distance
    // 9725 from both 6 and 12, and becomes 6.
    if (d < bestDistance) {
      bestDistance = d;
      best = p;
    }
  }
  return best;
}

// Gives -1 for the terminal's default colour, which has no place in the palette. ANSI 1 becomes 4,
// and its bright form 9 becomes 8 + 4 = 12.
int paletteOf(const Colour& colour) {
  if (colour.isDefault) return -1;
  if (colour.index < 8) return kAnsiToPalette[static_cast<std::size_t>(colour.index)];
  if (colour.index < 16) return 8 + kAnsiToPalette[static_cast<std::size_t>(colour.index - 8)];
  return nearestPalette(cubeRgb(colour.index));
}

// The DEC line-drawing set, for a terminal switched to it with ESC ( 0.
std::string lineDrawingGlyph(char c) {
  // A character that is not listed stands for itself, so ordinary text still prints while the set
  // is active.
  switch (c) {
    case 'j':
      return "┘";
    case 'k':
      return "┐";
    case 'l':
      return "┌";
    case 'm':
      return "└";
    case 'n':
      return "┼";
    case 'q':
      return "─";
    case 't':
      return "├";
    case 'u':
      return "┤";
    case 'v':
      return "┴";
    case 'w':
      return "┬";
    case 'x':
      return "│";
    case 'a':
      return "▒";
    case '0':
      return "█";
    case '`':
      return "◆";
    case '~':
      return "·";
    default:
      return std::string(1, c);
  }
}

// An omitted number is kept as -1, so "5;;12" gives {5, -1, 12}. Even empty parameters give {-1},
// which is why csi() can read p[0] without a check.
std::vector<int> numbers(std::string_view params) {
  std::vector<int> out;
  int value = -1;
  for (char c : params) {
    if (c >= '0' && c <= '9') {
      value = (value < 0 ? 0 : value * 10) + (c - '0');
    } else if (c == ';' || c == ':') {
      out.push_back(value);
      value = -1;
    }
  }
  out.push_back(value);
  return out;
}

// A zero counts as omitted, as cursor movements need: both "[A" and "[0A" move by one row.
int param(const std::vector<int>& p, std::size_t i, int fallback) {
  return i < p.size() && p[i] > 0 ? p[i] : fallback;
}

}  // namespace

SeenColours seenColours(const Rendition& look) {
  SeenColours seen{paletteOf(look.fg), paletteOf(look.bg)};
  // Bold brightens the eight dark colours on these terminals.
  if (look.bold && !look.fg.isDefault && look.fg.index < 8 && seen.fg >= 0) seen.fg += 8;
  // The swap comes after the brightening, so bold follows the foreground into the background: bold
  // ANSI 1 on ANSI 4, reversed, is seen as 1 on 12.
  if (look.reverse) std::swap(seen.fg, seen.bg);
  return seen;
}

VtScreen::VtScreen(int rows, int columns)
    : rows_(rows),
      columns_(columns),
      cells_(static_cast<std::size_t>(rows * columns)),
      scrollBottom_(rows - 1) {}

// Cells are stored row after row, so on 80 columns (2, 1) is index 80. The position is not checked
// against the size.
const VtCell& VtScreen::cell(int row, int col) const {
  return cells_[static_cast<std::size_t>((row - 1) * columns_ + (col - 1))];
}

std::string VtScreen::rowText(int row) const {
  std::string out;
  for (int c = 1; c <= columns_; ++c) out += cell(row, c).glyph;
  return out;
}

std::string VtScreen::text() const {
  std::string out;
  for (int r = 1; r <= rows_; ++r) out += rowText(r) + "\n";
  return out;
}

// Each row is searched by itself, so a text that wraps onto the next row is not found.
bool VtScreen::shows(std::string_view wanted) const {
  for (int r = 1; r <= rows_; ++r) {
    if (rowText(r).find(wanted) != std::string::npos) return true;
  }
  return false;
}

// Of the current look only the background is taken; bold, underline and the rest do not carry over
// to erased cells.
VtCell VtScreen::blank() const {
  VtCell b;
  b.look.bg = look_.bg;  // erasing takes the current background
  return b;
}

// Changes made before the first frame begins are not counted. One operation may count several
// times, since scrolling also erases.
void VtScreen::touched() {
  if (framesBegun_ > 0 && !insideFrame()) ++outsideChanges_;
}

void VtScreen::feed(std::string_view bytes) {
  // Stream offset of the first byte in pending_: with 100 bytes received and 3 of them still
  // waiting, it is 97.
  std::size_t before = received_ - pending_.size();
  received_ += bytes.size();
  pending_.append(bytes);
  std::size_t i = 0;
  const std::string& s = pending_;
  while (i < s.size()) {
    unsigned char c = static_cast<unsigned char>(s[i]);
    if (c == 0x1b) {
      if (i + 1 >= s.size()) break;
      char kind = s[i + 1];
      std::size_t end = std::string::npos;
      if (kind == '[') {
        for (std::size_t j = i + 2; j < s.size(); ++j) {
          unsigned char d = static_cast<unsigned char>(s[j]);
          // Parameter and intermediate bytes lie below this range, so the first byte inside it is
          // the final one that ends the sequence.
          if (d >= 0x40 && d <= 0x7e) {
            end = j + 1;
            break;
          }
        }
      } else if (kind == ']' || kind == 'P') {
        // These strings run until BEL or ESC \. An ESC that is the last byte so far does not match
        // yet, and the whole string is scanned again once more arrives.
        for (std::size_t j = i + 2; j < s.size(); ++j) {
          if (s[j] == '\a') {
            end = j + 1;
            break;
          }
          if (s[j] == 0x1b && j + 1 < s.size() && s[j + 1] == '\\') {
            end = j + 2;
            break;
          }
        }
      } else if (kind == '(' || kind == ')' || kind == '*' || kind == '+' || kind == '#' ||
                 kind == ' ') {
        if (i + 2 < s.size()) end = i + 3;
      } else {
        end = i + 2;
      }
      // The sequence is incomplete, so i stays at its ESC and the tail is kept for the next call.
      if (end == std::string::npos) break;
      // Set before the sequence is applied, because csi() stores it with a kept frame as the
      // offset just after the frame's end.
      position_ = before + end;
      escape(std::string_view(s).substr(i, end - i));
      i = end;
    } else if (c < 0x20 || c == 0x7f) {
      control(c);
      ++i;
    } else {
      // The lead byte of a UTF-8 character tells its length: 0xC3 starts two bytes, 0xE2 three. A
      // stray continuation byte is taken alone.
      std::size_t length = c < 0x80 ? 1 : c >= 0xf0 ? 4 : c >= 0xe0 ? 3 : c >= 0xc0 ? 2 : 1;
      if (i + length > s.size()) break;
      std::string glyph = s.substr(i, length);
      if (lineDrawing_ && length == 1) glyph = lineDrawingGlyph(static_cast<char>(c));
      print(std::move(glyph));
      i += length;
    }
  }
  pending_.erase(0, i);
}

void VtScreen::print(std::string glyph) {
  // A glyph in the last column leaves the cursor there and only notes the wrap; the next glyph
  // carries it out. Without this delay, filling the bottom right cell would scroll the screen at
  // once.
  if (pendingWrap_) {
    pendingWrap_ = false;
    col_ = 0;
    lineFeed();
  }
  if (insertMode_) {
    // Goes from right to left so that each cell is copied before it is overwritten.
    for (int c = columns_ - 1; c > col_; --c) at(row_, c) = at(row_, c - 1);
  }
  VtCell& target = at(row_, col_);
  target.glyph = glyph;
  target.look = look_;
  // Remembered for CSI b, which repeats it. The cell took a copy above, so the string can be moved
  // here.
  lastGlyph_ = std::move(glyph);
  touched();
  if (col_ == columns_ - 1) {
    pendingWrap_ = true;
  } else {
    ++col_;
  }
}

void VtScreen::control(unsigned char c) {
  switch (c) {
    case '\r':
      col_ = 0;
      pendingWrap_ = false;
      break;
    case '\n':
    case 0x0b:
    case 0x0c:
      pendingWrap_ = false;
      // The column is kept: a line feed without a carriage return goes straight down.
      lineFeed();
      break;
    case '\b':
      pendingWrap_ = false;
      if (col_ > 0) --col_;
      break;
    case '\t':
      pendingWrap_ = false;
      // Goes to the next multiple of 8, even from one: column 10 goes to 16 and 16 to 24. Near the
      // right edge it stops at the last column.
      col_ = std::min(columns_ - 1, (col_ / 8 + 1) * 8);
      break;
    case 0x0e:  // shift out: the G1 set, line drawing on these terminals
      lineDrawing_ = true;
      break;
    case 0x0f:
      lineDrawing_ = false;
      break;
    case '\a':
    case 0:
      break;
    default:
      unknown_.push_back("control " + std::to_string(c));
  }
}

void VtScreen::lineFeed() {
  // Only the bottom of the scroll region scrolls. A cursor below the region moves down to the last
  // row and then stays.
  if (row_ == scrollBottom_) {
    scrollUp(scrollTop_, scrollBottom_, 1);
  } else if (row_ < rows_ - 1) {
    ++row_;
  }
}

// Both bounds are 0-based and included. Rows are copied from the top down, so each source is read
// before it is replaced; a count beyond the height just leaves the region blank.
void VtScreen::scrollUp(int top, int bottom, int count) {
  for (int n = 0; n < count; ++n) {
    for (int r = top; r < bottom; ++r)
      for (int c = 0; c < columns_; ++c) at(r, c) = at(r + 1, c);
    erase(bottom, 0, columns_ - 1);
  }
  touched();
}

void VtScreen::scrollDown(int top, int bottom, int count) {
  for (int n = 0; n < count; ++n) {
    // The copy runs from the bottom up, the reverse of scrollUp(), or the top row would be
    // repeated through the region.
    for (int r = bottom; r > top; --r)
      for (int c = 0; c < columns_; ++c) at(r, c) = at(r - 1, c);
    erase(top, 0, columns_ - 1);
  }
  touched();
}

// Columns outside the screen are cut off, so callers may pass a span that is too long; the row
// must be valid. The cursor does not move.
void VtScreen::erase(int row, int from, int to) {
  for (int c = std::max(0, from); c <= std::min(columns_ - 1, to); ++c) at(row, c) = blank();
  touched();
}

void VtScreen::escape(std::string_view seq) {
  char kind = seq[1];
  switch (kind) {
    case '[': {
      // feed() passes a complete sequence only, so it holds at least ESC, [ and the final byte;
      // the body is what lies between and may be empty.
      std::string_view body = seq.substr(2, seq.size() - 3);
      char privateMark = 0;
      if (!body.empty() && (body[0] == '?' || body[0] == '>' || body[0] == '=' || body[0] == '<')) {
        privateMark = body[0];
        body.remove_prefix(1);
      }
      char intermediate = 0;
      if (!body.empty() && body.back() >= 0x20 && body.back() <= 0x2f) {
        intermediate = body.back();
        body.remove_suffix(1);
      }
      csi(body, seq.back(), intermediate, privateMark);
      return;
    }
    case ']':
    case 'P':
      return;  // titles and device strings change no cell
    case '(':
      // Any set other than '0' returns to plain text, so ESC ( B ends line drawing.
      lineDrawing_ = seq[2] == '0';
      return;
    case ')':
    case '*':
    case '+':
    case '#':
    case ' ':
      return;
    case '=':
    case '>':
      applicationKeypad_ = kind == '=';
      return;
    case '7':
      // Saves the position only, not the colours. Entering the alternate screen stores into the
      // same two fields.
      savedRow_ = row_;
      savedCol_ = col_;
      return;
    case '8':
      row_ = savedRow_;
      col_ = savedCol_;
      pendingWrap_ = false;
      return;
    case 'M':
      pendingWrap_ = false;
      // The mirror image of lineFeed(): at the top of the region the content moves down and the
      // cursor stays.
      if (row_ == scrollTop_) {
        scrollDown(scrollTop_, scrollBottom_, 1);
      } else if (row_ > 0) {
        --row_;
      }
      return;
    case 'D':
      pendingWrap_ = false;
      lineFeed();
      return;
    case 'E':
      pendingWrap_ = false;
      col_ = 0;
      lineFeed();
      return;
    case 'H':
      return;  // sets a tab stop; the stops stay every 8 columns here
    case 'c':
      *this = VtScreen(rows_, columns_);
      return;
    default:
      unknown_.push_back(std::string(seq.substr(1)));
  }
}

// Marked and intermediate forms are settled first, because their final letters mean something else
// in the plain sequences below.
void VtScreen::csi(std::string_view params, char final, char intermediate, char privateMark) {
  std::vector<int> p = numbers(params);
  auto unknown = [&] {
    std::string text = "[";
    if (privateMark != 0) text += privateMark;
    text += params;
    if (intermediate != 0) text += intermediate;
    text += final;
    unknown_.push_back(text);
  };
  if (privateMark == '?') {
    if (final == 'c') return;  // the Linux console's cursor appearance
    if (final != 'h' && final != 'l') return unknown();
    bool on = final == 'h';
    for (int mode : p) {
      switch (mode) {
        case 2026:
          if (on) {
            ++framesBegun_;
          } else if (insideFrame()) {
            ++framesEnded_;
            if (keepFrames_) frameEnds_.push_back({position_, cells_});
          }
          break;
        case 1:
          applicationCursorKeys_ = on;
          break;
        case 25:
          cursorVisible_ = on;
          break;
        case 1049:
        case 47:
        case 1047:
          // The alternate_ test makes a repeated switch harmless: a second "on" would otherwise
          // overwrite the saved main screen with the alternate one.
          if (on && !alternate_) {
            savedMain_ = cells_;
            savedRow_ = row_;
            savedCol_ = col_;
            alternate_ = true;
            for (int r = 0; r < rows_; ++r) erase(r, 0, columns_ - 1);
          } else if (!on && alternate_) {
            cells_ = savedMain_;
            row_ = savedRow_;
            col_ = savedCol_;
            alternate_ = false;
          }
          break;
        default:
          break;  // keypad, wrap, blinking, meta key: nothing a cell shows
      }
    }
    return;
  }
  if (privateMark != 0) return;  // device queries and key modes
  if (intermediate == ' ' && final == 'q') {
    cursorShape_ = param(p, 0, 0);
    if (p.empty() || p[0] < 0) cursorShape_ = 0;
    return;
  }
  if (intermediate == '!' && final == 'p') {  // soft reset
    // Resets the look, the region and some modes, but leaves the cells and the cursor position as
    // they are.
    look_ = Rendition{};
    scrollTop_ = 0;
    scrollBottom_ = rows_ - 1;
    insertMode_ = false;
    cursorVisible_ = true;
    applicationCursorKeys_ = false;
    applicationKeypad_ = false;
    return;
  }
  if (intermediate != 0) return unknown();
  int n = param(p, 0, 1);
  switch (final) {
    case 'm':
      sgr(p);
      return;
    case 'H':
    case 'f':
      // Parameters count from 1 and are limited to the screen: on 25 x 80, "[H" goes to (0, 0) and
      // "[99;99H" to (24, 79).
      row_ = std::clamp(param(p, 0, 1) - 1, 0, rows_ - 1);
      col_ = std::clamp(param(p, 1, 1) - 1, 0, columns_ - 1);
      pendingWrap_ = false;
      return;
    case 'G':
    case '`':
      col_ = std::clamp(n - 1, 0, columns_ - 1);
      pendingWrap_ = false;
      return;
    case 'd':
      row_ = std::clamp(n - 1, 0, rows_ - 1);
      pendingWrap_ = false;
      return;
    case 'A':
      row_ = std::max(row_ - n, 0);
      pendingWrap_ = false;
      return;
    case 'B':
      row_ = std::min(row_ + n, rows_ - 1);
      pendingWrap_ = false;
      return;
    case 'C':
      col_ = std::min(col_ + n, columns_ - 1);
      pendingWrap_ = false;
      return;
    case 'D':
      col_ = std::max(col_ - n, 0);
      pendingWrap_ = false;
      return;
    case 'K': {
      // Read directly rather than through param(), with an omitted value meaning 0: from the
      // cursor to the end. Mode 1 includes the cursor's own cell.
      int mode = p[0] < 0 ? 0 : p[0];
      if (mode == 0) erase(row_, col_, columns_ - 1);
      if (mode == 1) erase(row_, 0, col_);
      if (mode == 2) erase(row_, 0, columns_ - 1);
      return;
    }
    case 'J': {
      int mode = p[0] < 0 ? 0 : p[0];
      if (mode == 0) {
        erase(row_, col_, columns_ - 1);
        for (int r = row_ + 1; r < rows_; ++r) erase(r, 0, columns_ - 1);
      } else if (mode == 1) {
        for (int r = 0; r < row_; ++r) erase(r, 0, columns_ - 1);
        erase(row_, 0, col_);
      } else {
        for (int r = 0; r < rows_; ++r) erase(r, 0, columns_ - 1);
      }
      return;
    }
    case 'X':
      erase(row_, col_, col_ + n - 1);
      return;
    case '@':
      // Runs from the right so that sources are still intact. With the cursor at 5 and n = 2, cell
      // 7 takes the old cell 5, while 5 and 6 become blank.
      for (int c = columns_ - 1; c >= col_; --c)
        at(row_, c) = c - n >= col_ ? at(row_, c - n) : blank();
      touched();
      return;
    case 'P':
      // Runs from the left for the same reason; cells with no source inside the row become blank.
      for (int c = col_; c < columns_; ++c)
        at(row_, c) = c + n < columns_ ? at(row_, c + n) : blank();
      touched();
      return;
    case 'L':
      // Inserting lines scrolls only from the cursor's row to the bottom of the region, and does
      // nothing when the cursor is outside it.
      if (row_ >= scrollTop_ && row_ <= scrollBottom_) scrollDown(row_, scrollBottom_, n);
      return;
    case 'M':
      if (row_ >= scrollTop_ && row_ <= scrollBottom_) scrollUp(row_, scrollBottom_, n);
      return;
    case 'S':
      scrollUp(scrollTop_, scrollBottom_, n);
      return;
    case 'T':
      scrollDown(scrollTop_, scrollBottom_, n);
      return;
    case 'b':
      // Goes through print(), so repeated glyphs wrap, scroll and take the current look just as
      // typed ones do.
      for (int k = 0; k < n; ++k) print(lastGlyph_);
      return;
    case 'r':
      scrollTop_ = std::clamp(param(p, 0, 1) - 1, 0, rows_ - 1);
      // The bottom defaults to the last row and cannot lie above the top: "[5;20r" gives rows 4 to
      // 19, counted from 0.
      scrollBottom_ = std::clamp(param(p, 1, rows_) - 1, scrollTop_, rows_ - 1);
      row_ = 0;
      col_ = 0;
      pendingWrap_ = false;
      return;
    case 'h':
    case 'l':
      if (p[0] == 4) {
        insertMode_ = final == 'h';
        return;
      }
      return unknown();
    case 'g':
      return;  // tab stops cleared: kept every 8 columns here
    case 't':
      return;  // window title stack and size reports
    default:
      unknown();
  }
}

void VtScreen::sgr(const std::vector<int>& p) {
  for (std::size_t i = 0; i < p.size(); ++i) {
    // An omitted code means 0, so a bare "[m" resets the look.
    int code = p[i] < 0 ? 0 : p[i];
    if (code == 0) {
      look_ = Rendition{};
    } else if (code == 1) {
      look_.bold = true;
    } else if (code == 2) {
      look_.dim = true;
    } else if (code == 4) {
      look_.underline = true;
    } else if (code == 5) {
      look_.blink = true;
    } else if (code == 7) {
      look_.reverse = true;
    } else if (code >= 10 && code <= 12) {
      // fonts (the Linux console's sgr0 says 10): nothing a cell shows here
    } else if (code == 22) {
      look_.bold = false;
      look_.dim = false;
    } else if (code == 24) {
      look_.underline = false;
    } else if (code == 25) {
      look_.blink = false;
    } else if (code == 27) {
      look_.reverse = false;
    } else if (code >= 30 && code <= 37) {
      look_.fg = {false, code - 30};
    } else if (code == 39) {
      look_.fg = {};
    } else if (code >= 40 && code <= 47) {
      look_.bg = {false, code - 40};
    } else if (code == 49) {
      look_.bg = {};
    } else if (code >= 90 && code <= 97) {
      // The bright colours follow the eight dark ones: 91 is stored as index 9.
      look_.fg = {false, code - 90 + 8};
    } else if (code >= 100 && code <= 107) {
      look_.bg = {false, code - 100 + 8};
    } else if ((code == 38 || code == 48) && i + 2 < p.size() && p[i + 1] == 5) {
      Colour colour{false, p[i + 2]};
      (code == 38 ? look_.fg : look_.bg) = colour;
      // Skips the 5 and the index, which would otherwise be read as codes: "38;5;208" sets
      // foreground 208 and does not turn on blinking.
      i += 2;
    } else {
      unknown_.push_back("sgr " + std::to_string(code));
    }
  }
}

}  // namespace vt
