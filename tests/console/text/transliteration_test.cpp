// The one table from outside characters to code page 437: every Latin-1
// character and the common typographic ones with the form a reader takes for
// the same, written out here from the code page's chart.
#include "console/text/transliteration.h"

#include <gtest/gtest.h>

#include <cctype>
#include <cstdio>
#include <optional>
#include <string>
#include <vector>

#include "console/text/cp437.h"

namespace {

using console::cp437Form;
using console::transliterateUtf8;

// An absent form means that the character cannot be written at all, which is not the same as an
// empty string. The char32_t also holds values that are no character, such as 0xD800.
struct FormCase {
  char32_t ch;
  std::optional<std::string> form;
};

// Pads to four digits and widens when needed: 0xE9 gives U+00E9, 0x1F600 gives U+1F600. The
// longest result, eight digits after the prefix, takes 11 bytes with its final zero, so 16 are
// enough.
std::string hex(char32_t ch) {
  char text[16];
  std::snprintf(text, sizeof text, "U+%04X", static_cast<unsigned>(ch));
  return text;
}

void expectForms(const std::vector<FormCase>& cases) {
  for (const FormCase& c : cases) {
    EXPECT_EQ(cp437Form(c.ch), c.form) << hex(c.ch);
  }
}

const std::optional<std::string> kNone = std::nullopt;

// The expected strings are code page bytes, not UTF-8. A letter with a cell of its own keeps its
// accent (0xC9 gives 0x90), while one without falls back to the bare letter (0xC8 gives E). The
// section and paragraph signs have none because their glyphs sit at control codes, below 0x20.
TEST(Transliteration, EveryLatin1CharacterHasItsCodeOrAFaithfulFormOrNone) {
  expectForms({
      {0xA0, "\xFF"}, {0xA1, "\xAD"}, {0xA2, "\x9B"}, {0xA3, "\x9C"}, {0xA4, kNone},
      {0xA5, "\x9D"}, {0xA6, "|"},    {0xA7, kNone},  {0xA8, kNone},  {0xA9, "(c)"},
      {0xAA, "\xA6"}, {0xAB, "\xAE"}, {0xAC, "\xAA"}, {0xAD, "-"},    {0xAE, "(R)"},
      {0xAF, kNone},  {0xB0, "\xF8"}, {0xB1, "\xF1"}, {0xB2, "\xFD"}, {0xB3, "3"},
      {0xB4, "'"},    {0xB5, "\xE6"}, {0xB6, kNone},  {0xB7, "\xFA"}, {0xB8, kNone},
      {0xB9, "1"},    {0xBA, "\xA7"}, {0xBB, "\xAF"}, {0xBC, "\xAC"}, {0xBD, "\xAB"},
      {0xBE, "3/4"},  {0xBF, "\xA8"}, {0xC0, "A"},    {0xC1, "A"},    {0xC2, "A"},
      {0xC3, "A"},    {0xC4, "\x8E"}, {0xC5, "\x8F"}, {0xC6, "\x92"}, {0xC7, "\x80"},
      {0xC8, "E"},    {0xC9, "\x90"}, {0xCA, "E"},    {0xCB, "E"},    {0xCC, "I"},
      {0xCD, "I"},    {0xCE, "I"},    {0xCF, "I"},    {0xD0, "D"},    {0xD1, "\xA5"},
      {0xD2, "O"},    {0xD3, "O"},    {0xD4, "O"},    {0xD5, "O"},    {0xD6, "\x99"},
      {0xD7, "x"},    {0xD8, "O"},    {0xD9, "U"},    {0xDA, "U"},    {0xDB, "U"},
      {0xDC, "\x9A"}, {0xDD, "Y"},    {0xDE, "Th"},   {0xDF, "\xE1"}, {0xE0, "\x85"},
      {0xE1, "\xA0"}, {0xE2, "\x83"}, {0xE3, "a"},    {0xE4, "\x84"}, {0xE5, "\x86"},
      {0xE6, "\x91"}, {0xE7, "\x87"}, {0xE8, "\x8A"}, {0xE9, "\x82"}, {0xEA, "\x88"},
      {0xEB, "\x89"}, {0xEC, "\x8D"}, {0xED, "\xA1"}, {0xEE, "\x8C"}, {0xEF, "\x8B"},
      {0xF0, "d"},    {0xF1, "\xA4"}, {0xF2, "\x95"}, {0xF3, "\xA2"}, {0xF4, "\x93"},
      {0xF5, "o"},    {0xF6, "\x94"}, {0xF7, "\xF6"}, {0xF8, "o"},    {0xF9, "\x97"},
      {0xFA, "\xA3"}, {0xFB, "\x96"}, {0xFC, "\x81"}, {0xFD, "y"},    {0xFE, "th"},
      {0xFF, "\x98"},
  });
}

// Spaces that forbid a line break, U+2007 and U+202F, become 0xFF like U+00A0 in the Latin-1
// table; the other spaces become an ordinary blank.
TEST(Transliteration, CommonTypographicCharactersTakeTheirPlainForm) {
  expectForms({
      {U'‘', "'"},      {U'’', "'"},   {U'‚', "'"},    {U'‛', "'"},   {U'′', "'"},
      {U'“', "\""},     {U'”', "\""},  {U'„', "\""},   {U'‟', "\""},  {U'″', "\""},
      {U'‐', "-"},      {U'‑', "-"},   {U'‒', "-"},    {U'–', "-"},   {U'—', "-"},
      {U'―', "-"},      {U'−', "-"},   {U'…', "..."},  {U'․', "."},   {U'€', "EUR"},
      {U'œ', "oe"},     {U'Œ', "OE"},  {U'•', "\xF9"}, {U'‹', "<"},   {U'›', ">"},
      {U'™', "TM"},     {U'ˆ', "^"},   {U'˜', "~"},    {U'⁄', "/"},   {U'∕', "/"},
      {U'∗', "*"},      {U'‼', "!!"},  {U'←', "<-"},   {U'→', "->"},  {U'↔', "<->"},
      {U'ﬀ', "ff"},     {U'ﬁ', "fi"},  {U'ﬂ', "fl"},   {U'ﬃ', "ffi"}, {U'ﬄ', "ffl"},
      {0x2002, " "},    {0x2003, " "}, {0x2009, " "},  {0x200A, " "}, {0x2007, "\xFF"},
      {0x202F, "\xFF"}, {U'Š', "S"},   {U'š', "s"},    {U'Ž', "Z"},   {U'ž', "z"},
      {U'Ÿ', "Y"},      {U'ł', "l"},   {U'Ł', "L"},    {U'ı', "i"},   {U'ŉ', "'n"},
      {U'ő', "o"},      {U'ě', "e"},   {U'ř', "r"},    {U'ę', "e"},   {U'ĳ', "ij"},
      {U'ſ', "s"},      {U'ș', "s"},   {U'Ț', "T"},
  });
}

// Tab and line ends count as having no form, like the other control characters. Some symbols here
// do have a code page glyph, but at a control code: the smiling face is 0x01 and the house 0x7F.
// The last two values are a lone surrogate and the first number past the end of Unicode.
TEST(Transliteration, CharactersWithoutAFaithfulFormHaveNone) {
  expectForms({
      {0x00, kNone},   {0x07, kNone},     {0x09, kNone},   {0x0A, kNone},   {0x0D, kNone},
      {0x1A, kNone},   {0x1B, kNone},     {0x7F, kNone},   {0x80, kNone},   {0x85, kNone},
      {0x9F, kNone},   {U'☺', kNone},     {U'♥', kNone},   {U'♪', kNone},   {U'↑', kNone},
      {U'⌂', kNone},   {U'▬', kNone},     {U'‰', kNone},   {U'†', kNone},   {U'≠', kNone},
      {0x200B, kNone}, {0xFEFF, kNone},   {0xFFFD, kNone}, {0x0301, kNone}, {0x1F600, kNone},
      {0xD800, kNone}, {0x110000, kNone},
  });
}

TEST(Transliteration, PrintableAsciiAndTheCodePagesOwnGlyphsAreKept) {
  for (char32_t ch = 0x20; ch < 0x7F; ++ch) {
    EXPECT_EQ(cp437Form(ch), std::string(1, static_cast<char>(ch))) << hex(ch);
  }
  // These pairs are spelled out so that the round trip below is not the only check: it would still
  // pass if both directions held the same mistake.
  expectForms({{U'α', "\xE0"},
               {U'░', "\xB0"},
               {U'╬', "\xCE"},
               {U'ƒ', "\x9F"},
               {U'₧', "\x9E"},
               {U'≤', "\xF3"},
               {U'√', "\xFB"},
               {U'∙', "\xF9"},
               {U'■', "\xFE"},
               {U'⌐', "\xA9"}});
  // Each upper byte must come back from its own glyph, as 0x82 does by way of U+00E9, so no two of
  // them may share a glyph. The counter is an int because an unsigned char would wrap from 0xFF to
  // 0 and never end the loop.
  for (int code = 0x80; code <= 0xFF; ++code) {
    char32_t glyph = console::cp437ToUnicode(static_cast<unsigned char>(code));
    EXPECT_EQ(cp437Form(glyph), std::string(1, static_cast<char>(code))) << hex(glyph);
  }
}

TEST(Transliteration, EveryFormIsPrintableAndLatinExtendedAIsPlainLetters) {
  for (char32_t ch = 0; ch < 0x20000; ++ch) {
    std::optional<std::string> form = cp437Form(ch);
    if (!form) continue;
    EXPECT_FALSE(form->empty()) << hex(ch);
    EXPECT_LE(form->size(), console::kLongestCp437Form) << hex(ch);
    // Read as unsigned because, where char is signed, 0x82 would be negative and fail the
    // comparison with 0x20.
    for (unsigned char b : *form) EXPECT_TRUE(b >= 0x20 && b != 0x7F) << hex(ch);
  }
  for (char32_t ch = 0x100; ch <= 0x17F; ++ch) {
    std::optional<std::string> form = cp437Form(ch);
    // Stops the test when there is no form, since the loop below dereferences it.
    ASSERT_TRUE(form) << hex(ch);
    // In the default C locale isalpha accepts only ASCII letters, so an accented code page byte
    // would fail. The apostrophe is let through for U+0149, whose form is 'n.
    for (char c : *form)
      EXPECT_TRUE(std::isalpha(static_cast<unsigned char>(c)) || c == '\'') << hex(ch);
  }
}

// Only the first character left out is kept, but the count covers them all: two different symbols
// in one text give the first of them and 2. When nothing is left out, the first is absent and the
// count 0.
struct TextCase {
  std::string utf8;
  std::string text;
  std::optional<char32_t> firstLacking;
  std::size_t lackingCount;
};

TEST(Transliteration, TextsGoThroughCharacterByCharacter) {
  // A mark after a letter it cannot compose with is dropped without being counted, as in w with
  // U+0302, but at the start of the text or after a digit it counts as lacking. Malformed input
  // counts one U+FFFD per byte in these rows, so an encoded surrogate gives 3, while a well-formed
  // emoji of four bytes counts once, as itself. Some literals are split because a hex escape would
  // take the following b as another digit.
  const TextCase cases[] = {
      {"Caution œuvre €", "Caution oeuvre EUR", std::nullopt, 0},
      {"PRÊT", "PRET", std::nullopt, 0},
      {"Société Générale", "Soci\x82t\x82 G\x82n\x82rale", std::nullopt, 0},
      {"l’été… « chez Zoë »", "l'\x82t\x82... \xAE chez Zo\x89 \xAF", std::nullopt, 0},
      {"", "", std::nullopt, 0},
      // Combining marks: with their letter where Latin-1 composes them.
      {"E\u0301t\u00E9", "\x90t\x82", std::nullopt, 0},
      {"Zoe\u0308", "Zo\x89", std::nullopt, 0},
      {"Ye\u0302", "Y\x88", std::nullopt, 0},
      {"w\u0302", "w", std::nullopt, 0},
      {"x\u0302", "x", std::nullopt, 0},
      {"E\u0301\u0302", "\x90", std::nullopt, 0},
      {"\u00E9\u0301", "\x82", std::nullopt, 0},
      {"\u0301a", "a", U'\u0301', 1},
      {"1\u0301", "1", U'\u0301', 1},
      // Characters without a form are left out and told.
      {"a☺b♥", "ab", U'☺', 2},
      {"tab\there", "tabhere", U'\t', 1},
      // Bytes that are no UTF-8 character.
      {"a\xFF"
       "b",
       "ab", U'\uFFFD', 1},
      // A continuation byte alone, the lowest one first: no character of its own.
      {"a\x80"
       "b",
       "ab", U'\uFFFD', 1},
      {"\xBF", "", U'\uFFFD', 1},
      {"fin\xC3", "fin", U'\uFFFD', 1},
      {"\xC0\xAF", "", U'\uFFFD', 2},
      {"\xED\xA0\x80", "", U'\uFFFD', 3},
      {"\xF4\x90\x80\x80", "", U'\uFFFD', 4},
      {"\xF0\x9F\x98\x80!", "!", U'\U0001F600', 1},
  };
  for (const TextCase& c : cases) {
    console::Cp437Transliteration got = transliterateUtf8(c.utf8);
    EXPECT_EQ(got.text, c.text) << c.utf8;
    EXPECT_EQ(got.firstLacking, c.firstLacking) << c.utf8;
    EXPECT_EQ(got.lackingCount, c.lackingCount) << c.utf8;
  }
}

}  // namespace
