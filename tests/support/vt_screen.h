// A small terminal emulator for tests and benchmarks: reads the bytes a
// program sends to an xterm-like or Linux console terminal and keeps what the
// terminal would show (glyphs, colours as the terminal receives them, cursor),
// with the synchronized-update frames counted.
//
// It understands the control sequences ncurses sends for the terminal types
// xterm, xterm-16color, xterm-256color, linux, screen, tmux-256color and
// vt100; any other sequence is kept in unknownSequences(), so that a test can
// insist that nothing was missed instead of trusting a half-read screen.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace vt {

// A colour as the terminal received it: its default, or an index of its
// palette (0-7 the ANSI colours, 8-15 the bright ones, 16-255 the 256-colour
// cube and grey ramp).
struct Colour {
  bool isDefault = true;
  int index = 0;
  friend bool operator==(const Colour&, const Colour&) = default;
};

struct Rendition {
  Colour fg;
  Colour bg;
  bool bold = false;
  bool reverse = false;
  bool underline = false;
  bool blink = false;
  bool dim = false;
  friend bool operator==(const Rendition&, const Rendition&) = default;
};

struct VtCell {
  std::string glyph = " ";  // UTF-8
  Rendition look;
};

// The 16 colours of the program's palette: 0 black, 1 blue, 2 green, 3 cyan,
// 4 red, 5 magenta, 6 brown, 7 light grey, 8-15 their bright forms.
//
// What a cell shows as a palette colour: the foreground and background the
// eye sees once bold (brightening colours 0-7 on such terminals) and reverse
// video are applied, found from the ANSI colour order and, for the 256-colour
// cube and grey ramp, as the palette colour nearest in RGB. A default colour
// gives -1, since it depends on the user's settings.
struct SeenColours {
  int fg = -1;
  int bg = -1;
};
SeenColours seenColours(const Rendition& look);

class VtScreen {
 public:
  explicit VtScreen(int rows = 25, int columns = 80);

  // Reads the bytes the terminal receives.
  void feed(std::string_view bytes);

  const VtCell& cell(int row, int col) const;  // 1-based
  int rows() const { return rows_; }
  int columns() const { return columns_; }
  int cursorRow() const { return row_ + 1; }
  int cursorColumn() const { return col_ + 1; }
  bool cursorVisible() const { return cursorVisible_; }
  // The last cursor shape asked with ESC [ n SP q (0 when never asked).
  int cursorShape() const { return cursorShape_; }
  bool alternateScreen() const { return alternate_; }
  // The key modes the terminal is in: cursor keys sending ESC O A rather than
  // ESC [ A (ESC [ ? 1 h), the keypad sending its own strings (ESC =).
  bool applicationCursorKeys() const { return applicationCursorKeys_; }
  bool applicationKeypad() const { return applicationKeypad_; }

  // Synchronized updates begun (ESC [ ? 2026 h) and ended (ESC [ ? 2026 l).
  int framesBegun() const { return framesBegun_; }
  int framesEnded() const { return framesEnded_; }
  // True between a begin and its end.
  bool insideFrame() const { return framesBegun_ > framesEnded_; }
  // Cells changed outside any frame once the first frame has begun (none
  // while a program draws only inside frames; clearing the screen at start
  // comes before).
  int cellsChangedOutsideFrames() const { return outsideChanges_; }

  // Row `row` as UTF-8 text.
  std::string rowText(int row) const;
  // Every row, one line each.
  std::string text() const;
  // True when `text` is shown on some row.
  bool shows(std::string_view text) const;

  const std::vector<std::string>& unknownSequences() const { return unknown_; }

  // For benchmarks: what the terminal showed at the end of every frame, and
  // how many bytes it had received by then. Off until asked.
  void keepFrameScreens(bool keep) { keepFrames_ = keep; }
  struct FrameEnd {
    std::size_t bytes;           // bytes received up to the frame's end marker
    std::vector<VtCell> screen;  // rows() x columns() cells, row by row
  };
  const std::vector<FrameEnd>& frameEnds() const { return frameEnds_; }
  // Every byte received so far.
  std::size_t bytesReceived() const { return received_; }

 private:
  void print(std::string glyph);
  void control(unsigned char c);
  void escape(std::string_view sequence);
  void csi(std::string_view params, char final, char intermediate, char privateMark);
  void sgr(const std::vector<int>& params);
  void lineFeed();
  void scrollUp(int top, int bottom, int count);
  void scrollDown(int top, int bottom, int count);
  void erase(int row, int from, int to);
  void touched();
  VtCell blank() const;
  VtCell& at(int row, int col) { return cells_[static_cast<std::size_t>(row * columns_ + col)]; }

  int rows_;
  int columns_;
  std::vector<VtCell> cells_;
  std::vector<VtCell> savedMain_;
  int row_ = 0;
  int col_ = 0;
  bool pendingWrap_ = false;
  int savedRow_ = 0;
  int savedCol_ = 0;
  int scrollTop_ = 0;
  int scrollBottom_;
  Rendition look_;
  bool cursorVisible_ = true;
  int cursorShape_ = 0;
  bool alternate_ = false;
  bool applicationCursorKeys_ = false;
  bool applicationKeypad_ = false;
  bool lineDrawing_ = false;
  bool insertMode_ = false;
  std::string lastGlyph_ = " ";
  int framesBegun_ = 0;
  int framesEnded_ = 0;
  int outsideChanges_ = 0;
  std::string pending_;  // an incomplete sequence or UTF-8 character
  std::size_t received_ = 0;
  std::size_t position_ = 0;  // bytes up to the end of the sequence being read
  bool keepFrames_ = false;
  std::vector<FrameEnd> frameEnds_;
  std::vector<std::string> unknown_;
};

}  // namespace vt
