// The step from a printer stream to pages: bytes in, pages out, the way a
// line printer puts the stream on paper. Holds one page at a time, so a
// stream of any length is read in flat memory. Pure: no effect but calling
// the page sink; never throws but what the sink throws.
//
// The stream's rules:
//   - CR LF, a lone LF and a lone CR are each one line end;
//   - a form feed (12) ends the page: the line in progress goes on it, and
//     the next line starts a new page (a form feed on an empty page gives a
//     blank page, as the printer ejects a blank sheet);
//   - ESC "~11" / ESC "~10" turn title mode on and off; they print nothing,
//     and a line holding nothing but them (the reports' control lines) takes
//     no line on the page; any other ESC is dropped, what follows it printed;
//   - backspace moves one column back (the next character takes the cell),
//     tab goes to the next of columns 9, 17, 25...; every other byte below 32
//     prints nothing;
//   - every byte from 32 on is a character of its cell (its code-page-437
//     glyph); an 81st character starts a new line (a line of exactly 80
//     characters and its line end are one line, never an empty one after it);
//   - a page holds kLinesPerPage lines; a line is never split between pages.
#pragma once

#include <functional>
#include <string_view>

#include "printpdf/printed_page.h"

namespace printpdf {

using PageSink = std::function<void(const PrintedPage&)>;

class StreamPages {
 public:
  explicit StreamPages(PageSink sink) : sink_(std::move(sink)) {}

  // Reads the next bytes of the stream; each page is handed to the sink as
  // soon as it is complete.
  void feed(std::string_view bytes);

  // The end of the stream: the line in progress and the last page, when they
  // hold anything, go out. Returns the number of pages handed out in all
  // (0 for a stream with nothing to print: no byte, or control lines only).
  int finish();

  // Whether any cell so far holds a character other than a blank: a stream
  // of nothing but blank lines and form feeds prints blank sheets only.
  bool printsAnything() const { return printsAnything_; }

 private:
  void byte(unsigned char b);
  void controlByte(unsigned char b);
  void character(unsigned char code);
  void endLine();
  void pushLine();
  void endPage();
  void sequenceByte(unsigned char b);
  void dropSequence();

  PageSink sink_;
  PrintedPage page_;
  PrintedLine line_;
  int column_ = 0;               // where the next character lands, 0 to 80
  bool lineHasControl_ = false;  // a control sequence was read on this line
  bool afterCr_ = false;         // the byte before was a CR: an LF after it is the same line end
  bool title_ = false;
  bool inSequence_ = false;  // an ESC was read, its sequence not yet complete
  int sequenceLength_ = 0;   // the bytes read after the ESC
  unsigned char sequence_[3] = {};
  int pages_ = 0;
  bool printsAnything_ = false;
};

}  // namespace printpdf
