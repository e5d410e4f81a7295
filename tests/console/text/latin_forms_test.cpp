// The forms of the Latin letters the code page lacks, row by row: each
// letter of Latin Extended-A is the letter its Unicode name is built on
// (LATIN CAPITAL LETTER E WITH DOT ABOVE is "E"), a ligature its letters;
// and a letter followed by a combining mark reads as the precomposed
// letter its Unicode decomposition names.
#include <gtest/gtest.h>

#include <cstdio>
#include <optional>
#include <string>

#include "console/text/transliteration.h"

namespace {

std::string hex(char32_t ch) {
  char text[16];
  std::snprintf(text, sizeof text, "U+%04X", static_cast<unsigned>(ch));
  return text;
}

// U+0100 to U+017F in order, sixteen a row; the names' base letters.
const char* const kLatinExtendedAForms[128] = {
    // A WITH MACRON, BREVE, OGONEK; C WITH ACUTE, CIRCUMFLEX, DOT ABOVE, CARON; D WITH CARON
    "A",
    "a",
    "A",
    "a",
    "A",
    "a",
    "C",
    "c",
    "C",
    "c",
    "C",
    "c",
    "C",
    "c",
    "D",
    "d",
    // D WITH STROKE; E WITH MACRON, BREVE, DOT ABOVE, OGONEK, CARON; G WITH CIRCUMFLEX, BREVE
    "D",
    "d",
    "E",
    "e",
    "E",
    "e",
    "E",
    "e",
    "E",
    "e",
    "E",
    "e",
    "G",
    "g",
    "G",
    "g",
    // G WITH DOT ABOVE, CEDILLA; H WITH CIRCUMFLEX, STROKE; I WITH TILDE, MACRON, BREVE, OGONEK
    "G",
    "g",
    "G",
    "g",
    "H",
    "h",
    "H",
    "h",
    "I",
    "i",
    "I",
    "i",
    "I",
    "i",
    "I",
    "i",
    // I WITH DOT ABOVE, DOTLESS I, LIGATURE IJ, J WITH CIRCUMFLEX, K WITH CEDILLA, KRA,
    // L WITH ACUTE, CEDILLA, CARON, MIDDLE DOT (capital)
    "I",
    "i",
    "IJ",
    "ij",
    "J",
    "j",
    "K",
    "k",
    "k",
    "L",
    "l",
    "L",
    "l",
    "L",
    "l",
    "L",
    // L WITH MIDDLE DOT (small), L WITH STROKE, N WITH ACUTE, CEDILLA, CARON, N PRECEDED BY
    // APOSTROPHE, ENG, O WITH MACRON, BREVE
    "l",
    "L",
    "l",
    "N",
    "n",
    "N",
    "n",
    "N",
    "n",
    "'n",
    "N",
    "n",
    "O",
    "o",
    "O",
    "o",
    // O WITH DOUBLE ACUTE, LIGATURE OE, R WITH ACUTE, CEDILLA, CARON; S WITH ACUTE,
    // CIRCUMFLEX, CEDILLA
    "O",
    "o",
    "OE",
    "oe",
    "R",
    "r",
    "R",
    "r",
    "R",
    "r",
    "S",
    "s",
    "S",
    "s",
    "S",
    "s",
    // S WITH CARON; T WITH CEDILLA, CARON, STROKE; U WITH TILDE, MACRON, BREVE, RING ABOVE
    "S",
    "s",
    "T",
    "t",
    "T",
    "t",
    "T",
    "t",
    "U",
    "u",
    "U",
    "u",
    "U",
    "u",
    "U",
    "u",
    // U WITH DOUBLE ACUTE, OGONEK; W, Y WITH CIRCUMFLEX; Y WITH DIAERESIS; Z WITH ACUTE,
    // DOT ABOVE, CARON; LONG S
    "U",
    "u",
    "U",
    "u",
    "W",
    "w",
    "Y",
    "y",
    "Y",
    "Z",
    "z",
    "Z",
    "z",
    "Z",
    "z",
    "s",
};

TEST(LatinForms, EachLetterOfLatinExtendedAIsItsBaseLetter) {
  for (char32_t ch = 0x100; ch <= 0x17F; ++ch) {
    const std::optional<std::string> form = console::cp437Form(ch);
    ASSERT_TRUE(form) << hex(ch);
    EXPECT_EQ(*form, kLatinExtendedAForms[ch - 0x100]) << hex(ch);
  }
}

struct Decomposed {
  const char* letterAndMark;  // the base letter, then the combining mark
  const char* cp437;          // the code page's byte for the letter, or its form
};

// Each Latin-1 letter with a decomposition, small and capital: the code
// page's own byte where it has the letter (à is 0x85), otherwise the letter
// without its mark (À is "A").
TEST(LatinForms, ALetterAndItsCombiningMarkReadAsThePrecomposedLetter) {
  const Decomposed cases[] = {
      {"a\u0300", "\x85"}, {"a\u0301", "\xA0"}, {"a\u0302", "\x83"}, {"a\u0303", "a"},
      {"a\u0308", "\x84"}, {"a\u030A", "\x86"}, {"c\u0327", "\x87"}, {"e\u0300", "\x8A"},
      {"e\u0301", "\x82"}, {"e\u0302", "\x88"}, {"e\u0308", "\x89"}, {"i\u0300", "\x8D"},
      {"i\u0301", "\xA1"}, {"i\u0302", "\x8C"}, {"i\u0308", "\x8B"}, {"n\u0303", "\xA4"},
      {"o\u0300", "\x95"}, {"o\u0301", "\xA2"}, {"o\u0302", "\x93"}, {"o\u0303", "o"},
      {"o\u0308", "\x94"}, {"u\u0300", "\x97"}, {"u\u0301", "\xA3"}, {"u\u0302", "\x96"},
      {"u\u0308", "\x81"}, {"y\u0301", "y"},    {"y\u0308", "\x98"}, {"A\u0300", "A"},
      {"A\u0301", "A"},    {"A\u0302", "A"},    {"A\u0303", "A"},    {"A\u0308", "\x8E"},
      {"A\u030A", "\x8F"}, {"C\u0327", "\x80"}, {"E\u0300", "E"},    {"E\u0301", "\x90"},
      {"E\u0302", "E"},    {"E\u0308", "E"},    {"I\u0300", "I"},    {"I\u0301", "I"},
      {"I\u0302", "I"},    {"I\u0308", "I"},    {"N\u0303", "\xA5"}, {"O\u0300", "O"},
      {"O\u0301", "O"},    {"O\u0302", "O"},    {"O\u0303", "O"},    {"O\u0308", "\x99"},
      {"U\u0300", "U"},    {"U\u0301", "U"},    {"U\u0302", "U"},    {"U\u0308", "\x9A"},
      {"Y\u0301", "Y"},
  };
  for (const Decomposed& c : cases) {
    const console::Cp437Transliteration got =
        console::transliterateUtf8(std::string("VOIL") + c.letterAndMark);
    EXPECT_EQ(got.text, std::string("VOIL") + c.cp437) << c.letterAndMark;
    EXPECT_EQ(got.lackingCount, 0u) << c.letterAndMark;
  }
}

}  // namespace
