// UTF-8 as the screen, the PDF pages and the imported statements write it:
// each code point in the shortest form of one to four bytes, the bytes here
// written out from the encoding's own table.
#include "console/text/cp437.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

namespace {

std::string hex(const std::string& bytes) {
  std::string out;
  for (unsigned char c : bytes) {
    char text[4];
    std::snprintf(text, sizeof text, "%02X ", c);
    out += text;
  }
  return out;
}

TEST(Utf8Encoding, EachCodePointTakesTheShortestFormAtEveryBoundary) {
  struct Case {
    char32_t ch;
    std::string bytes;
  };
  const Case cases[] = {
      {U'\x01', "\x01"},
      {U'\x7F', "\x7F"},
      {U'\x80', "\xC2\x80"},
      {U'é', "\xC3\xA9"},
      {U'\x7FF', "\xDF\xBF"},
      {U'\x800', "\xE0\xA0\x80"},
      {U'☺', "\xE2\x98\xBA"},
      {U'\xFFFD', "\xEF\xBF\xBD"},
      {U'\x10000', "\xF0\x90\x80\x80"},
      {U'\x1F600', "\xF0\x9F\x98\x80"},
      {U'\x10FFFF', "\xF4\x8F\xBF\xBF"},
  };
  for (const Case& c : cases) {
    std::string out = "<";
    console::appendUtf8(out, c.ch);
    EXPECT_EQ(hex(out), hex("<" + c.bytes)) << "U+" << std::hex << static_cast<unsigned>(c.ch);
  }
}

}  // namespace
