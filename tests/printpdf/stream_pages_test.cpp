/*
 * Feeds small print streams to StreamPages and compares the pages it lays out with the lines
 * expected. Most tests go through lay(), which cuts the stream into pieces, copies every page out
 * of the callback as plain strings, and keeps the count that finish() returns. Lines and their
 * weights are held side by side, so a test can check the text, the title cells or the page count
 * alone. The last test drives StreamPages directly, because printsAnything() is a question for the
 * object and not for its pages.
 */
#include "printpdf/stream_pages.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using printpdf::kColumns;
using printpdf::kLinesPerPage;
using printpdf::PrintedPage;
using printpdf::StreamPages;
using printpdf::Weight;

// pages and titles are parallel: titles[p][l][i] is the mark of the character pages[p][l][i].
// count is what finish() returned, not pages.size().
struct Laid {
  std::vector<std::vector<std::string>> pages;   // each line's characters, as bytes
  std::vector<std::vector<std::string>> titles;  // 'T' for a title cell, '.' otherwise
  int count = 0;
};

// Only the first `length` cells belong to the line. The cast brings a code from 128 up back to its
// single byte, so expected lines can be written as "\xb0".
std::string charactersOf(const printpdf::PrintedLine& line) {
  std::string text;
  for (int c = 0; c < line.length; ++c) text += static_cast<char>(line.cells[c].code);
  return text;
}

std::string weightsOf(const printpdf::PrintedLine& line) {
  std::string marks;
  for (int c = 0; c < line.length; ++c) marks += line.cells[c].weight == Weight::Title ? 'T' : '.';
  return marks;
}

// The stream fed in pieces of `piece` bytes, so that no rule depends on where
// a read ends.
Laid lay(const std::string& stream, std::size_t piece = 1) {
  Laid laid;
  StreamPages pages([&](const PrintedPage& page) {
    std::vector<std::string> lines;
    std::vector<std::string> weights;
    for (const auto& line : page.lines) {
      lines.push_back(charactersOf(line));
      weights.push_back(weightsOf(line));
    }
    laid.pages.push_back(lines);
    laid.titles.push_back(weights);
  });
  // `piece` must not be 0, or the loop would not advance. An empty stream is not fed at all, and
  // finish() runs alone.
  for (std::size_t at = 0; at < stream.size(); at += piece) pages.feed(stream.substr(at, piece));
  // A last line without a line end is known to be complete only here, so the pages are read after
  // this call.
  laid.count = pages.finish();
  return laid;
}

using Lines = std::vector<std::string>;

struct Case {
  const char* name;
  std::string stream;
  Lines lines;  // the one page's lines
};

TEST(StreamPages, LaysOutEachStreamAsThePrinterWould) {
  const std::string esc = "\x1b";
  // ESC is joined as a string where a hex digit follows: in a literal, "\x1bE" would be read as
  // one longer escape. A stream holding NUL gives its length, as the 9 bytes below. Cells passed
  // over by a tab count only once a character follows them: "ab", a tab and "c" give six blanks
  // between, while 75 characters and a tab leave a line of 75, with the X on the next.
  const std::vector<Case> cases = {
      {"CR LF ends a line", "ab\r\ncd\r\n", {"ab", "cd"}},
      {"a lone LF ends a line", "ab\ncd\n", {"ab", "cd"}},
      {"a lone CR ends a line", "ab\rcd\r", {"ab", "cd"}},
      {"LF CR is two line ends", "ab\n\rcd", {"ab", "", "cd"}},
      {"empty lines stay", "\r\n\r\nab\r\n", {"", "", "ab"}},
      {"the last line needs no end", "ab\r\ncd", {"ab", "cd"}},
      {"control lines take no line", esc + "~11\r\n" + "T\r\n" + esc + "~10\r\nx\r\n", {"T", "x"}},
      {"NUL and other controls print nothing",
       std::string("a\0b\x01\x07\x1f"
                   "c\r\n",
                   9),
       {"abc"}},
      {"an unknown ESC is dropped, what follows printed",
       esc + "E" + "ab\r\n" + esc + "~12x",
       {"Eab", "~12x"}},
      {"an ESC at the end prints nothing", "ab\r\n" + esc, {"ab"}},
      {"a sequence cut at the end prints what came after the ESC",
       "ab\r\n" + esc + "~1",
       {"ab", "~1"}},
      {"backspace: the next character takes the cell", "abc\bX\r\n", {"abX"}},
      {"tab goes to column 9", "ab\tc\r\n", {"ab      c"}},
      {"a backspace at the line's start stays there", "\bX\r\n", {"X"}},
      {"a tab from column 9 goes to column 17", "12345678\tc\r\n", {"12345678        c"}},
      {"a tab past column 73 stops at the line's end",
       std::string(75, 'x') + "\tX\r\n",
       {std::string(75, 'x'), "X"}},
      {"a tab after the 80th character stays at the line's end",
       std::string(80, 'x') + "\tX\r\n",
       {std::string(80, 'x'), "X"}},
      {"a space is a character, byte 31 a control", "\x1f \x1f.\r\n", {" ."}},
      {"bytes from 128 are characters", "\xb0\xb2\xdc\xdf\xff\r\n", {"\xb0\xb2\xdc\xdf\xff"}},
      {"80 characters and a line end are one line",
       std::string(80, 'x') + "\r\n\r\n",
       {std::string(80, 'x'), ""}},
      {"the 81st character starts a line",
       std::string(81, 'x') + "\r\n",
       {std::string(80, 'x'), "x"}},
  };
  for (const Case& c : cases) {
    // One byte at a time parts CR from LF and cuts every ESC sequence; the last size takes the
    // whole stream in one feed.
    for (std::size_t piece : {std::size_t{1}, std::size_t{3}, c.stream.size() + 1}) {
      const Laid laid = lay(c.stream, piece);
      ASSERT_EQ(laid.count, 1) << c.name;
      EXPECT_EQ(laid.pages.at(0), c.lines) << c.name << ", pieces of " << piece;
    }
  }
}

// With the default piece of 1, the mode changes arrive byte by byte. The two control lines leave
// no entry, hence three lines of marks.
TEST(StreamPages, TitleModeMarksTheCellsBetweenItsLines) {
  const Laid laid = lay("a\r\n\x1b~11\r\nTT\r\n\x1b~10\r\nb\r\n");
  EXPECT_EQ(laid.titles.at(0), (Lines{".", "TT", "."}));
}

TEST(StreamPages, NothingToPrintGivesNoPage) {
  EXPECT_EQ(lay("").count, 0);
  EXPECT_EQ(lay("\x1b~11\r\n\x1b~10\r\n").count, 0);
  EXPECT_EQ(lay(std::string("\0\x1b", 2)).count, 0);
  EXPECT_EQ(lay("\r\n").count, 1) << "an empty line is a line";
}

// With 64 lines to a page, 129 numbered lines fill two pages and leave "128" alone on the third.
TEST(StreamPages, APageHoldsItsLinesAndNeverSplitsOne) {
  std::string stream;
  for (int i = 0; i < 2 * kLinesPerPage + 1; ++i) stream += std::to_string(i) + "\r\n";
  const Laid laid = lay(stream, 7);
  ASSERT_EQ(laid.count, 3);
  ASSERT_EQ(laid.pages[0].size(), static_cast<std::size_t>(kLinesPerPage));
  ASSERT_EQ(laid.pages[1].size(), static_cast<std::size_t>(kLinesPerPage));
  EXPECT_EQ(laid.pages[2], Lines{std::to_string(2 * kLinesPerPage)});
  EXPECT_EQ(laid.pages[1][0], std::to_string(kLinesPerPage));
  // A line wrapped at 80 whose second part starts a page: both parts are
  // whole lines, each on its page.
  std::string full(kLinesPerPage - 1, '\n');
  // 63 empty lines leave one free: 80 of the 100 characters take it, and the other 20 open page 2.
  const Laid wrapped = lay(full + std::string(100, 'w') + "\n", 5);
  ASSERT_EQ(wrapped.count, 2);
  EXPECT_EQ(wrapped.pages[0].back(), std::string(80, 'w'));
  EXPECT_EQ(wrapped.pages[1], Lines{std::string(20, 'w')});
}

// The first form feed also ends the unfinished line "b". Of the last two, one ends the page of "c"
// and the other ejects the blank page; nothing after it adds a fourth.
TEST(StreamPages, AFormFeedStartsAPage) {
  const Laid laid = lay("a\r\nb\fc\r\n\f\f");
  ASSERT_EQ(laid.count, 3);
  EXPECT_EQ(laid.pages[0], (Lines{"a", "b"}));
  EXPECT_EQ(laid.pages[1], Lines{"c"});
  EXPECT_EQ(laid.pages[2], Lines{}) << "a form feed on an empty page ejects a blank one";
  std::string page(kLinesPerPage, '\n');
  EXPECT_EQ(lay(page + "\fz").count, 2) << "a form feed after a full page only ends it";
}

// 10,000 is exactly 125 times 80, so the final CR LF must not add an empty line. The alphabet
// shifts by two letters from one line to the next (80 = 3 × 26 + 2), so a lost or repeated line
// shows.
TEST(StreamPages, ALongLineIsWrappedEvery80Characters) {
  std::string line;
  for (int i = 0; i < 10'000; ++i) line += static_cast<char>('a' + i % 26);
  const Laid laid = lay(line + "\r\n", 4096);
  std::vector<std::string> all;
  for (const auto& page : laid.pages) all.insert(all.end(), page.begin(), page.end());
  ASSERT_EQ(all.size(), 125u);
  for (std::size_t i = 0; i < all.size(); ++i) EXPECT_EQ(all[i], line.substr(i * 80, 80));
  EXPECT_EQ(laid.count, 2);  // 125 lines: 64 and 61
}

}  // namespace

namespace {

struct PrintsCase {
  const char* stream;
  bool printsAnything;
};

// This is not the same as having pages: three form feeds eject sheets, yet print nothing.
TEST(StreamPages, PrintsAnythingOnlyForACharacterOtherThanABlank) {
  const PrintsCase cases[] = {
      {"", false},
      {"\f\f\f", false},
      {"   \r\n\r\n\t\f", false},
      {"\x1b~11   \x1b~10\r\n", false},
      {"\b \b\r\n", false},
      {"\f\f.\f", true},
      {"\x1b~11T\x1b~10", true},
      {"  \xc4", true},  // a box-drawing line
      {"\x1bX", true},   // an unknown sequence's bytes print as themselves
  };
  for (const PrintsCase& c : cases) {
    StreamPages pages([](const PrintedPage&) {});
    pages.feed(c.stream);
    pages.finish();
    EXPECT_EQ(pages.printsAnything(), c.printsAnything) << '"' << c.stream << '"';
  }
}

}  // namespace
