/*
 * Walks a UTF-8 text character by character, appends the code page 437 form of each to a working
 * string, then trims and cuts that string. A letter and the combining marks after it go to the
 * transliteration as one piece. Trimming comes before cutting, so blanks at the ends neither use
 * up the allowed length nor set `cut`.
 */
#include "bookimport/book_text.h"

#include "console/text/transliteration.h"

namespace bookimport {

namespace {

// The length of the UTF-8 character at `at`, 1 for a byte that starts none.
std::size_t characterLength(std::string_view text, std::size_t at) {
  const unsigned char c = static_cast<unsigned char>(text[at]);
  std::size_t length = c < 0x80 ? 1 : c >= 0xF0 ? 4 : c >= 0xE0 ? 3 : c >= 0xC0 ? 2 : 1;
  // A sequence broken off by the end of the text counts as one byte, so the caller's loop moves
  // forward on malformed input too.
  if (at + length > text.size()) return 1;
  for (std::size_t k = 1; k < length; ++k)
    if ((static_cast<unsigned char>(text[at + k]) & 0xC0) != 0x80) return 1;
  return length;
}

// A combining mark (U+0300 to U+036F) at `at`: it belongs with the letter before.
bool combiningMarkAt(std::string_view text, std::size_t at) {
  if (at + 1 >= text.size()) return false;
  const unsigned char a = static_cast<unsigned char>(text[at]);
  const unsigned char b = static_cast<unsigned char>(text[at + 1]);
  // U+0300 is CC 80 and U+036F is CD AF, hence the bound B0 after CD. Every such mark takes two
  // bytes, the step bookText advances by.
  return (a == 0xCC && b >= 0x80) || (a == 0xCD && b < 0xB0);
}

}  // namespace

BookText bookText(std::string_view utf8) {
  BookText result;
  std::string text;
  std::size_t i = 0;
  while (i < utf8.size()) {
    std::size_t end = i + characterLength(utf8, i);
    while (end < utf8.size() && combiningMarkAt(utf8, end)) end += 2;
    const std::string_view character = utf8.substr(i, end - i);
    i = end;
    if (character == "\t" || character == "\r" || character == "\n") {
      text += ' ';
      continue;
    }
    const console::Cp437Transliteration form = console::transliterateUtf8(character);
    if (form.lackingCount != 0) {
      text += kLackingReplacement;
      // Counts one for the whole piece, whatever number of marks it carries.
      ++result.replaced;
      continue;
    }
    for (char c : form.text) {
      if (c == '"') {
        text += kQuoteReplacement;
        ++result.replaced;
      } else {
        text += c;
      }
    }
  }
  const std::size_t first = text.find_first_not_of(' ');
  if (first == std::string::npos) return result;
  text = text.substr(first, text.find_last_not_of(' ') - first + 1);
  if (text.size() > kLongestField) {
    // Code page 437 has one byte per character, so the cut cannot split one. It can leave a blank
    // at the new end, which is dropped next.
    text.resize(kLongestField);
    while (!text.empty() && text.back() == ' ') text.pop_back();
    result.cut = true;
  }
  result.text = std::move(text);
  return result;
}

}  // namespace bookimport
