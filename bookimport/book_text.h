// A statement's text as the month files hold texts: code page 437 through
// the programs' one transliteration table (console/transliteration.h).
//
// Every character that has a form is kept in it (é stays é, œ becomes oe,
// € EUR); a tab or a line end becomes a blank; a character without any form
// (a control character, byte 26 included, or a symbol the table lacks)
// becomes "?" and the double quote, which an entry's quoted field cannot
// hold, becomes the apostrophe "'": each such replacement is counted. Blanks
// at either end are dropped, as a typed answer loses them. A text longer
// than the capture's 255 characters is cut there, and said to be.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace bookimport {

// The longest text an entry field takes at the capture (its line input).
inline constexpr std::size_t kLongestField = 255;

// What replaces a character without a code-page-437 form, and a double quote.
inline constexpr char kLackingReplacement = '?';
inline constexpr char kQuoteReplacement = '\'';

struct BookText {
  std::string text;          // code page 437, at most kLongestField bytes
  std::size_t replaced = 0;  // characters replaced by kLackingReplacement or kQuoteReplacement
  bool cut = false;          // the text was longer than kLongestField
};

BookText bookText(std::string_view utf8);

}  // namespace bookimport
