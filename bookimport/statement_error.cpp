/*
 * Makes text from a statement fit to show in an error message, one UTF-8 character at a time,
 * replacing what is broken or is a control character.
 */
#include "bookimport/statement_error.h"

#include "console/text/cp437.h"

namespace bookimport {

std::string shownText(std::string_view utf8, std::size_t longest) {
  std::string shown;
  std::size_t characters = 0;
  std::size_t i = 0;
  while (i < utf8.size() && characters < longest) {
    const unsigned char c = static_cast<unsigned char>(utf8[i]);
    // 0 marks a byte that cannot start a character.
    std::size_t length = c < 0x80 ? 1 : c >= 0xF0 ? 4 : c >= 0xE0 ? 3 : c >= 0xC0 ? 2 : 0;
    bool whole = length != 0 && i + length <= utf8.size();
    for (std::size_t k = 1; whole && k < length; ++k)
      whole = (static_cast<unsigned char>(utf8[i + k]) & 0xC0) == 0x80;
    if (!whole) {
      shown += '?';
      ++i;
    } else if (length == 1 && (c < 0x20 || c == 0x7F)) {
      shown += '?';
      ++i;
    } else if (length == 2 && c == 0xC2 && static_cast<unsigned char>(utf8[i + 1]) < 0xA0) {
      shown += '?';  // a C1 control
      i += 2;
    } else {
      shown.append(utf8.substr(i, length));
      i += length;
    }
    ++characters;
  }
  if (i < utf8.size()) shown += "...";
  return shown;
}

std::string quotedInMessage(std::string_view utf8, std::size_t longest) {
  return "\xC2\xAB " + shownText(utf8, longest) + " \xC2\xBB";
}

}  // namespace bookimport
