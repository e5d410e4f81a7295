/*
 * Decodes UTF-8 into characters, joins combining marks to the letter before them, and writes each
 * result as code-page-437 bytes. transliterateUtf8 decodes the whole text first, because joining
 * needs to look at the next character, then passes each letter or symbol to cp437Form. That
 * function tries the spelt-out table, then the Latin Extended-A table, then the code page itself.
 * Bad bytes become U+FFFD, which has no form, so they are counted with the other characters that
 * could not be written.
 */
#include "console/text/transliteration.h"

#include <algorithm>
#include <array>
#include <vector>

#include "console/text/cp437.h"

namespace console {

namespace {

// A character the code page lacks (or has only on a control code) and the
// code-page-437 bytes written for it. Sorted by character.
struct SpeltOut {
  char32_t ch;
  const char* form;
};

// cp437Form finds an entry by binary search, so a new one must go in at its place in code order;
// out of order, it or its neighbours could be missed. "\xFF" is the code page's no-break space and
// "\xF9" its small centred dot.
constexpr SpeltOut kSpeltOut[] = {
    {U'\u00A6', "|"},    {U'\u00A9', "(c)"},  {U'\u00AD', "-"},    {U'\u00AE', "(R)"},
    {U'\u00B3', "3"},    {U'\u00B4', "'"},    {U'\u00B9', "1"},    {U'\u00BE', "3/4"},
    {U'\u00C0', "A"},    {U'\u00C1', "A"},    {U'\u00C2', "A"},    {U'\u00C3', "A"},
    {U'\u00C8', "E"},    {U'\u00CA', "E"},    {U'\u00CB', "E"},    {U'\u00CC', "I"},
    {U'\u00CD', "I"},    {U'\u00CE', "I"},    {U'\u00CF', "I"},    {U'\u00D0', "D"},
    {U'\u00D2', "O"},    {U'\u00D3', "O"},    {U'\u00D4', "O"},    {U'\u00D5', "O"},
    {U'\u00D7', "x"},    {U'\u00D8', "O"},    {U'\u00D9', "U"},    {U'\u00DA', "U"},
    {U'\u00DB', "U"},    {U'\u00DD', "Y"},    {U'\u00DE', "Th"},   {U'\u00E3', "a"},
    {U'\u00F0', "d"},    {U'\u00F5', "o"},    {U'\u00F8', "o"},    {U'\u00FD', "y"},
    {U'\u00FE', "th"},   {U'\u0218', "S"},    {U'\u0219', "s"},    {U'\u021A', "T"},
    {U'\u021B', "t"},    {U'\u02C6', "^"},    {U'\u02DC', "~"},    {U'\u2002', " "},
    {U'\u2003', " "},    {U'\u2004', " "},    {U'\u2005', " "},    {U'\u2006', " "},
    {U'\u2007', "\xFF"}, {U'\u2008', " "},    {U'\u2009', " "},    {U'\u200A', " "},
    {U'\u2010', "-"},    {U'\u2011', "-"},    {U'\u2012', "-"},    {U'\u2013', "-"},
    {U'\u2014', "-"},    {U'\u2015', "-"},    {U'\u2018', "'"},    {U'\u2019', "'"},
    {U'\u201A', "'"},    {U'\u201B', "'"},    {U'\u201C', "\""},   {U'\u201D', "\""},
    {U'\u201E', "\""},   {U'\u201F', "\""},   {U'\u2022', "\xF9"}, {U'\u2024', "."},
    {U'\u2026', "..."},  {U'\u202F', "\xFF"}, {U'\u2032', "'"},    {U'\u2033', "\""},
    {U'\u2039', "<"},    {U'\u203A', ">"},    {U'\u203C', "!!"},   {U'\u2044', "/"},
    {U'\u20AC', "EUR"},  {U'\u2122', "TM"},   {U'\u2190', "<-"},   {U'\u2192', "->"},
    {U'\u2194', "<->"},  {U'\u2212', "-"},    {U'\u2215', "/"},    {U'\u2217', "*"},
    {U'\uFB00', "ff"},   {U'\uFB01', "fi"},   {U'\uFB02', "fl"},   {U'\uFB03', "ffi"},
    {U'\uFB04', "ffl"},
};

// Latin Extended-A (U+0100 to U+017F), the letters of the other European
// languages: each is its letter without the mark, which the code page lacks.
constexpr std::array<const char*, 128> kLatinExtendedA = {
    "A", "a", "A",  "a",  "A", "a", "C", "c", "C", "c",  "C", "c", "C", "c", "D", "d",
    "D", "d", "E",  "e",  "E", "e", "E", "e", "E", "e",  "E", "e", "G", "g", "G", "g",
    "G", "g", "G",  "g",  "H", "h", "H", "h", "I", "i",  "I", "i", "I", "i", "I", "i",
    "I", "i", "IJ", "ij", "J", "j", "K", "k", "k", "L",  "l", "L", "l", "L", "l", "L",
    "l", "L", "l",  "N",  "n", "N", "n", "N", "n", "'n", "N", "n", "O", "o", "O", "o",
    "O", "o", "OE", "oe", "R", "r", "R", "r", "R", "r",  "S", "s", "S", "s", "S", "s",
    "S", "s", "T",  "t",  "T", "t", "T", "t", "U", "u",  "U", "u", "U", "u", "U", "u",
    "U", "u", "U",  "u",  "W", "w", "Y", "y", "Y", "Z",  "z", "Z", "z", "Z", "z", "s",
};

// Stands for a malformed byte. A U+FFFD that was really in the text is treated the same way.
constexpr char32_t kReplacement = U'\uFFFD';

bool isCombiningMark(char32_t ch) { return ch >= 0x300 && ch <= 0x36F; }

bool isAsciiLetter(char32_t ch) { return (ch >= 'A' && ch <= 'Z') || (ch >= 'a' && ch <= 'z'); }

// From U+00C0 to U+017F everything is a letter except the signs × (D7) and ÷ (F7).
bool isLatinLetter(char32_t ch) {
  return isAsciiLetter(ch) || (ch >= 0xC0 && ch <= 0x17F && ch != 0xD7 && ch != 0xF7);
}

// The Latin-1 letter made of the ASCII letter `base` and the combining mark
// `mark`, or 0 when Latin-1 has none.
char32_t composeLatin1(char32_t base, char32_t mark) {
  struct Composed {
    char base;
    char32_t mark;
    char32_t upper;
  };
  // The capitals; each small letter is its capital's code + 0x20.
  static constexpr Composed kCapitals[] = {
      {'A', 0x300, 0xC0}, {'A', 0x301, 0xC1}, {'A', 0x302, 0xC2}, {'A', 0x303, 0xC3},
      {'A', 0x308, 0xC4}, {'A', 0x30A, 0xC5}, {'C', 0x327, 0xC7}, {'E', 0x300, 0xC8},
      {'E', 0x301, 0xC9}, {'E', 0x302, 0xCA}, {'E', 0x308, 0xCB}, {'I', 0x300, 0xCC},
      {'I', 0x301, 0xCD}, {'I', 0x302, 0xCE}, {'I', 0x308, 0xCF}, {'N', 0x303, 0xD1},
      {'O', 0x300, 0xD2}, {'O', 0x301, 0xD3}, {'O', 0x302, 0xD4}, {'O', 0x303, 0xD5},
      {'O', 0x308, 0xD6}, {'U', 0x300, 0xD9}, {'U', 0x301, 0xDA}, {'U', 0x302, 0xDB},
      {'U', 0x308, 0xDC}, {'Y', 0x301, 0xDD},
  };
  // Latin-1 has ÿ but not its capital, so this letter cannot be derived from the table of
  // capitals.
  if (base == 'y' && mark == 0x308) return 0xFF;
  // `base` must be an ASCII letter, so 'a' and above means a small one. For 'e' with U+0301 the
  // capital is 'E', the table gives C9, and C9 + 20 (hex) is E9, é.
  bool small = base >= 'a';
  char capital = static_cast<char>(small ? base - 0x20 : base);
  for (const Composed& c : kCapitals) {
    if (c.base == capital && c.mark == mark) return small ? c.upper + 0x20 : c.upper;
  }
  return 0;
}

bool inRange(unsigned char b, unsigned char low, unsigned char high) {
  return b >= low && b <= high;
}

// Decodes one UTF-8 character at `pos`, advancing past it. A byte that does
// not start a valid character (overlong forms and surrogates included) is
// taken alone and read as U+FFFD.
char32_t decodeUtf8(std::string_view s, std::size_t& pos) {
  auto byteAt = [&](std::size_t i) { return static_cast<unsigned char>(s[i]); };
  unsigned char lead = byteAt(pos);
  // The number of bytes that must follow the lead byte. Stray continuation bytes, C0, C1 and F5
  // upward get 0 and are taken as malformed below.
  int more = inRange(lead, 0xC2, 0xDF)   ? 1
             : inRange(lead, 0xE0, 0xEF) ? 2
             : inRange(lead, 0xF0, 0xF4) ? 3
                                         : 0;
  if (lead < 0x80 || more == 0) {
    ++pos;
    return lead < 0x80 ? lead : kReplacement;
  }
  // The second byte's range rules out overlong forms, surrogates and values
  // past U+10FFFF.
  unsigned char low = lead == 0xE0 ? 0xA0 : lead == 0xF0 ? 0x90 : 0x80;
  unsigned char high = lead == 0xED ? 0x9F : lead == 0xF4 ? 0x8F : 0xBF;
  // Keeps the payload bits of the lead byte: five, four or three of them for one, two or three
  // more bytes. For C3 89 that leaves 3, and the loop adds 9: (3 << 6) | 9 is C9, É.
  char32_t ch = lead & (0x3Fu >> more);
  for (int k = 1; k <= more; ++k) {
    std::size_t at = pos + static_cast<std::size_t>(k);
    if (at >= s.size() || !inRange(byteAt(at), k == 1 ? low : 0x80, k == 1 ? high : 0xBF)) {
      // Only the lead byte is given up, so a good character after a broken sequence is not lost:
      // E2 followed by "A" reads as U+FFFD, then "A". A sequence cut off by the end of the text
      // gives one U+FFFD for each of its bytes.
      ++pos;
      return kReplacement;
    }
    ch = (ch << 6) | (byteAt(at) & 0x3Fu);
  }
  pos += static_cast<std::size_t>(more) + 1;
  return ch;
}

std::vector<char32_t> decodeAll(std::string_view utf8) {
  std::vector<char32_t> chars;
  // A character takes at least one byte, so this is always room enough.
  chars.reserve(utf8.size());
  std::size_t pos = 0;
  while (pos < utf8.size()) chars.push_back(decodeUtf8(utf8, pos));
  return chars;
}

}  // namespace

std::optional<std::string> cp437Form(char32_t ch) {
  // The spelt-out table comes first, so an entry there wins over whatever the code page would give
  // for the same character.
  auto spelt = std::lower_bound(std::begin(kSpeltOut), std::end(kSpeltOut), ch,
                                [](const SpeltOut& entry, char32_t c) { return entry.ch < c; });
  if (spelt != std::end(kSpeltOut) && spelt->ch == ch) return std::string(spelt->form);
  if (ch >= 0x100 && ch <= 0x17F) return std::string(kLatinExtendedA[ch - 0x100]);
  if (ch == kReplacement || isCombiningMark(ch)) return std::nullopt;
  int code = unicodeToCp437(ch);
  // Codes below 32 and code 127 would act as control codes in a file or on a printer, so a
  // character found only there is refused. A negative code is refused by the same test.
  if (code < 0x20 || code == 0x7F) return std::nullopt;
  return std::string(1, static_cast<char>(code));
}

Cp437Transliteration transliterateUtf8(std::string_view utf8) {
  Cp437Transliteration result;
  result.text.reserve(utf8.size());
  std::vector<char32_t> chars = decodeAll(utf8);
  // Keeps the first failing character only, but counts them all.
  auto lacking = [&](char32_t ch) {
    if (!result.firstLacking) result.firstLacking = ch;
    ++result.lackingCount;
  };
  for (std::size_t i = 0; i < chars.size(); ++i) {
    char32_t ch = chars[i];
    // The marks that follow a letter belong to it.
    bool composed = false;
    // Consumes every mark after the letter, but at most one is composed: "e" + U+0302 + U+0301
    // gives ê and the acute is dropped. A mark that does not compose leaves the letter plain, so
    // the next one still gets its chance. After anything but a Latin letter, a mark stays in the
    // list and is counted as lacking on its own turn.
    while (isLatinLetter(ch) && i + 1 < chars.size() && isCombiningMark(chars[i + 1])) {
      char32_t precomposed = composed || !isAsciiLetter(ch) ? 0 : composeLatin1(ch, chars[i + 1]);
      if (precomposed != 0) {
        ch = precomposed;
        composed = true;
      }
      ++i;
    }
    std::optional<std::string> form = cp437Form(ch);
    if (form) {
      result.text += *form;
    } else {
      lacking(ch);
    }
  }
  return result;
}

}  // namespace console
