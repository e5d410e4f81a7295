// Code page 437: the character set of every screen, printer and file text.
//
// The program keeps its texts as code-page-437 byte strings; the sources write
// them as UTF-8 literals, and the terminal shows them as Unicode glyphs.
#pragma once

#include <string>
#include <string_view>

namespace console {

// The Unicode glyph shown for code `code`, control codes included (1 is ☺,
// 26 is →); code 0 shows as a blank.
char32_t cp437ToUnicode(unsigned char code);

// The code-page-437 code of `ch`, or -1 when the code page has no such glyph.
// U+0001 to U+001F stand for the control codes of the same value.
int unicodeToCp437(char32_t ch);

// Converts a UTF-8 text into code page 437; characters without a code become "?".
std::string cp437(std::string_view utf8);

// Converts a code-page-437 text into UTF-8, every code as its glyph (control
// codes included), so that no byte of it acts as a terminal control.
std::string cp437ToUtf8(std::string_view text);

// Appends the UTF-8 encoding of `ch` to `out`.
void appendUtf8(std::string& out, char32_t ch);

}  // namespace console
