#include "console/line_input.h"

#include <algorithm>
#include <cmath>
#include <optional>

#include "console/terminal/keys.h"
#include "console/text/cp437.h"
#include "console/text/numbers.h"
#include "console/text/run_time_error.h"

namespace console {
namespace {

constexpr int kMaxLineLength = 255;
constexpr int kTabWidth = 8;

bool isWordCharacter(char c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9');
}

// Scan codes of the keys that only ring the bell: Up, Down, Page Up, Page
// Down, Ctrl+Home, Ctrl+Page Down, Alt with a letter, and a character that
// has no code-page-437 form (refused aloud rather than lost unseen).
bool isBeepOnlyScan(int scan) {
  using namespace keys;
  switch (scan) {
    case code::CharacterWithoutForm:
    case code::Up:
    case code::Down:
    case code::PageUp:
    case code::PageDown:
    case code::CtrlHome:
    case code::CtrlPageDown:
      return true;
    default:
      return isAltLetter(scan);
  }
}

// Control characters that are stored in the line like printable ones
// (Ctrl+A, D, O, P, Q, S, V to Z); the other control codes are editing keys.
bool isStoredControl(unsigned char c) {
  return c == 1 || c == 4 || c == 15 || c == 16 || c == 17 || c == 19 || (c >= 22 && c <= 26);
}

// One line being typed and its echo. The echo starts where the prompt left the
// cursor (column 81 when the prompt filled its row) and runs on over the next
// rows; offset i of the line sits at linear cell startColumn - 1 + i counted
// from column 1 of startRow. When the echo scrolls the window, startRow moves
// up with it.
class LineEditor {
 public:
  LineEditor(Screen& screen, Speaker& speaker)
      : screen_(screen),
        speaker_(speaker),
        startRow_(screen.row()),
        startColumn_(screen.column()) {}

  // Edits until Enter; leaves the cursor at the start of the row below the line.
  std::string run(Keyboard& keyboard) {
    for (;;) {
      const std::string key = keyboard.waitKey();
      if (key.size() == 1) {
        if (key[0] == '\r') break;
        characterKey(static_cast<unsigned char>(key[0]));
      } else if (key.size() == 2 && key[0] == '\0') {
        scanKey(static_cast<unsigned char>(key[1]));
      }
    }
    setInsert(false);
    // After the last character: a line ending in column 80 leaves the wrap
    // pending there, so the line break below goes down one row only.
    seek(length());
    screen_.newLine();
    return line_;
  }

 private:
  int length() const { return static_cast<int>(line_.size()); }
  int linear(int offset) const { return startColumn_ - 1 + offset; }
  int rowOf(int offset) const { return startRow_ + linear(offset) / Screen::kColumns; }
  int columnOf(int offset) const { return linear(offset) % Screen::kColumns + 1; }

  void characterKey(unsigned char c) {
    switch (c) {
      case '\b':
        backspace();
        break;
      case '\t':
        tab();
        break;
      case 0x1b:  // Escape
      case 21:    // Ctrl+U
        setInsert(false);
        erase(0);
        break;
      case 11:  // Ctrl+K
        moveTo(0);
        break;
      case 14:  // Ctrl+N
        moveTo(length());
        break;
      case 2:  // Ctrl+B
        wordLeft();
        break;
      case 6:  // Ctrl+F
        wordRight();
        break;
      case 5:  // Ctrl+E
        setInsert(false);
        erase(position_);
        break;
      case 18:  // Ctrl+R
        setInsert(!insert_);
        break;
      case 7:   // Ctrl+G
      case 12:  // Ctrl+L
        speaker_.beep();
        break;
      case 3:  // Ctrl+C, should the terminal hand it over as a key
        throw BreakRequested();
      default:
        if (c >= 32 || isStoredControl(c)) store(std::string(1, static_cast<char>(c)));
        break;  // any other control code is ignored
    }
  }

  void scanKey(int scan) {
    switch (scan) {
      case keys::code::Left:
        moveTo(std::max(position_ - 1, 0));
        break;
      case keys::code::Right:
        if (position_ < length()) {
          moveTo(position_ + 1);
        } else {
          setInsert(false);
          store(" ");
        }
        break;
      case keys::code::Home:
        moveTo(0);
        break;
      case keys::code::End:
        moveTo(length());
        break;
      case keys::code::CtrlLeft:
        wordLeft();
        break;
      case keys::code::CtrlRight:
        wordRight();
        break;
      case keys::code::CtrlEnd:
        setInsert(false);
        erase(position_);
        break;
      case keys::code::Insert:
        setInsert(!insert_);
        break;
      case keys::code::Delete:
        if (position_ < length()) {
          line_.erase(static_cast<std::size_t>(position_), 1);
          redraw(position_);
        }
        break;
      default:
        if (isBeepOnlyScan(scan)) speaker_.beep();
        break;  // F1 to F12 and every other key without a character: ignored
    }
  }

  // Stores `text` at the edit position as typed characters, overwriting or
  // inserting by the insert flag; refused with a beep when the line would grow
  // past its limit.
  void store(const std::string& text) {
    const int count = static_cast<int>(text.size());
    const int grown = insert_ ? length() + count : std::max(length(), position_ + count);
    if (grown > kMaxLineLength) {
      speaker_.beep();
      return;
    }
    const auto at = static_cast<std::size_t>(position_);
    if (insert_) {
      line_.insert(at, text);
    } else {
      line_.replace(at, std::min(text.size(), line_.size() - at), text);
    }
    const int from = position_;
    position_ += count;
    redraw(from);
  }

  void backspace() {
    if (line_.empty()) return;
    // At the start of the line the first character goes instead.
    if (position_ > 0) --position_;
    line_.erase(static_cast<std::size_t>(position_), 1);
    redraw(position_);
  }

  void tab() {
    const int blanks = kTabWidth - position_ % kTabWidth;
    store(std::string(static_cast<std::size_t>(blanks), ' '));
  }

  void wordLeft() {
    int p = position_;
    while (p > 0 && !isWordCharacter(line_[static_cast<std::size_t>(p - 1)])) --p;
    while (p > 0 && isWordCharacter(line_[static_cast<std::size_t>(p - 1)])) --p;
    moveTo(p);
  }

  void wordRight() {
    int p = position_;
    while (p < length() && isWordCharacter(line_[static_cast<std::size_t>(p)])) ++p;
    while (p < length() && !isWordCharacter(line_[static_cast<std::size_t>(p)])) ++p;
    moveTo(p);
  }

  // Cuts the line at `from` and moves there.
  void erase(int from) {
    line_.resize(static_cast<std::size_t>(from));
    position_ = from;
    redraw(from);
  }

  // A pure cursor move: switches the insert flag off.
  void moveTo(int position) {
    setInsert(false);
    position_ = position;
    placeCursor();
  }

  void setInsert(bool on) {
    if (insert_ == on) return;
    insert_ = on;
    screen_.setTallCursor(on);
  }

  // Writes one echo character at the cursor, which stands before `offset`, and
  // follows the window when the write scrolled it.
  void put(int offset, char c) {
    const int expectedRow = rowOf(offset);
    screen_.write(std::string_view(&c, 1));
    if (screen_.row() < expectedRow) startRow_ -= expectedRow - screen_.row();
  }

  // Puts the screen cursor just before `offset`. When that is column 1 of a
  // row under something already shown, the cell before it (the line's, or the
  // prompt's last cell) is written again instead, which leaves the wrap pending
  // in column 80: the row below may not exist yet.
  void seek(int offset) {
    if (columnOf(offset) != 1 || linear(offset) == 0) {
      screen_.moveTo(rowOf(offset), columnOf(offset));
      return;
    }
    const int previous = offset - 1;
    screen_.moveTo(rowOf(previous), Screen::kColumns);
    if (previous >= 0) {
      put(previous, line_[static_cast<std::size_t>(previous)]);
      return;
    }
    const Cell cell = screen_.cell(startRow_, Screen::kColumns);
    const int fg = screen_.foreground();
    const int bg = screen_.background();
    screen_.setColours(cell.fg, cell.bg);
    screen_.write(std::string_view(reinterpret_cast<const char*>(&cell.ch), 1));
    screen_.setColours(fg, bg);
  }

  // The screen cursor at the edit position, so the terminal shows it there.
  void placeCursor() {
    if (rowOf(position_) > screen_.windowBottom()) {
      seek(position_);  // end of a line that fills its last row: wrap pending
    } else {
      screen_.moveTo(rowOf(position_), columnOf(position_));
    }
  }

  // Shows the line again from `from` on, blanks the cells of characters
  // removed since the last time, and puts the cursor at the edit position.
  void redraw(int from) {
    const int end = std::max(length(), shown_);
    if (from < end) {
      seek(from);
      for (int i = from; i < end; ++i)
        put(i, i < length() ? line_[static_cast<std::size_t>(i)] : ' ');
    }
    shown_ = length();
    placeCursor();
  }

  Screen& screen_;
  Speaker& speaker_;
  std::string line_;
  int position_ = 0;
  bool insert_ = false;
  int shown_ = 0;  // characters of the line on screen; cells up to here hold its echo
  int startRow_;
  int startColumn_;
};

enum class Verdict { Accepted, Refused, Overflow, TypeMismatch };

std::size_t skipBlanks(std::string_view line, std::size_t at) {
  while (at < line.size() && line[at] == ' ') ++at;
  return at;
}

// Only blanks may follow the field.
Verdict endOfLine(std::string_view line, std::size_t at) {
  return skipBlanks(line, at) == line.size() ? Verdict::Accepted : Verdict::Refused;
}

struct TextField {
  Verdict verdict;
  std::string value;
};

TextField splitText(std::string_view line) {
  std::size_t at = skipBlanks(line, 0);
  if (at < line.size() && line[at] == '"') {
    const std::size_t close = line.find('"', at + 1);
    if (close == std::string_view::npos)
      return {Verdict::Accepted, std::string(line.substr(at + 1))};
    return {endOfLine(line, close + 1), std::string(line.substr(at + 1, close - at - 1))};
  }
  const std::size_t comma = std::min(line.find(',', at), line.size());
  std::string_view field = line.substr(at, comma - at);
  while (!field.empty() && field.back() == ' ') field.remove_suffix(1);
  return {comma == line.size() ? Verdict::Accepted : Verdict::Refused, std::string(field)};
}

struct NumberField {
  Verdict verdict;
  double value;
};

NumberField splitNumber(std::string_view line) {
  const NumberScan scan = scanNumber(line);
  if (scan.overflow) return {Verdict::Overflow, 0};
  if ((scan.typeMark == '%' || scan.typeMark == '&') && scan.hasPointOrExponent) {
    return {Verdict::TypeMismatch, 0};
  }
  return {endOfLine(line, scan.end), scan.value};
}

// The complaint after a refused line, ending at the start of a fresh row where
// the question is asked again.
void complain(Screen& screen, Verdict verdict) {
  screen.newLine();
  if (verdict == Verdict::Overflow) {
    screen.write(cp437("Dépassement de capacité"));
    screen.newLine();
  } else if (verdict == Verdict::TypeMismatch) {
    screen.write(cp437("Types incompatibles"));
    screen.newLine();
  }
  screen.write(cp437("Recommencer depuis le début"));
  screen.newLine();
}

}  // namespace

std::string readLine(Console& con, std::string_view prompt, QuestionMark questionMark) {
  Screen& screen = con.screen;
  if (!prompt.empty()) screen.write(prompt);
  if (questionMark == QuestionMark::Shown) screen.write("? ");
  const bool visible = screen.cursorVisible();
  screen.showCursor(true);
  LineEditor editor(screen, con.speaker);
  std::string line = editor.run(con.keyboard);
  // Only after Enter: Ctrl+C ends the run from the middle of the line.
  screen.showCursor(visible);
  return line;
}

std::string inputText(Console& con, std::string_view prompt, QuestionMark questionMark) {
  for (;;) {
    TextField field = splitText(readLine(con, prompt, questionMark));
    if (field.verdict == Verdict::Accepted) return std::move(field.value);
    complain(con.screen, field.verdict);
  }
}

double inputNumber(Console& con, std::string_view prompt, QuestionMark questionMark) {
  for (;;) {
    const NumberField field = splitNumber(readLine(con, prompt, questionMark));
    if (field.verdict == Verdict::Accepted) return field.value;
    complain(con.screen, field.verdict);
  }
}

std::int16_t inputInteger(Console& con, std::string_view prompt, QuestionMark questionMark) {
  for (;;) {
    NumberField field = splitNumber(readLine(con, prompt, questionMark));
    if (field.verdict == Verdict::Accepted) {
      // nearbyint rounds in the default mode: to nearest, halves to even.
      const double whole = std::nearbyint(field.value);
      if (whole >= -32768 && whole <= 32767) return static_cast<std::int16_t>(whole);
      field.verdict = Verdict::Overflow;
    }
    complain(con.screen, field.verdict);
  }
}

}  // namespace console
