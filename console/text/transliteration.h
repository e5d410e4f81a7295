// The faithful code-page-437 form of a character from outside.
//
// Every text that enters the programs from outside (a typed key, an imported
// label) goes through this one table, so that each character is either kept
// as the code page has it, written in a form a reader takes for the same
// (Ê → E, œ → oe, € → EUR, ’ → ', … → ...), or known to have no form, for the
// caller to refuse: never dropped unseen.
//
// A form is made of printable codes only (32 to 126 and 128 to 255). The
// glyphs the code page shows on its control codes (☺ is 1, § is 21, • is 7)
// are not taken from there, so that no control byte reaches a data file or a
// printer: they take a printable form, or none.
//
// Pure functions over a fixed table; no state, no error other than "none".
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace console {

// The form of the Unicode character `ch` as code-page-437 bytes: one byte
// when the code page has the character, several for a spelt-out form ("oe",
// "EUR"), std::nullopt when it has none (control characters, symbols with no
// faithful form, combining marks on their own, values that are no character).
std::optional<std::string> cp437Form(char32_t ch);

// The most codes a form has ("EUR", "..."): a character from outside never
// takes more room than this in a text of the program.
inline constexpr std::size_t kLongestCp437Form = 3;

// What a whole UTF-8 text comes to.
struct Cp437Transliteration {
  std::string text;  // the forms of the characters that have one, in order
  // The first character that has no form (U+FFFD for a byte that is not part
  // of a valid UTF-8 character), and how many such there were; the text
  // holds nothing for them.
  std::optional<char32_t> firstLacking;
  std::size_t lackingCount = 0;
};

// Converts the UTF-8 text `utf8` character by character through cp437Form.
// A combining mark (U+0300 to U+036F) right after a Latin letter belongs to
// it: the two are read as the precomposed letter where Latin-1 has one
// ("E" + U+0301 is É, kept), otherwise the mark adds nothing to the letter,
// which already is the form of the marked letter ("x" + U+0302 is "x").
Cp437Transliteration transliterateUtf8(std::string_view utf8);

}  // namespace console
