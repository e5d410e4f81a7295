// A statement in Windows-1252 read as UTF-8: the 32 codes from 0x80 to
// 0x9F are that code page's own signs (the euro, the French œ and Œ, the
// typographic quotes and dashes), the five it leaves unassigned U+FFFD,
// and from 0xA0 on each code is the Latin-1 character of the same number.
#include <gtest/gtest.h>

#include <string>

#include "bookimport/statement_file.h"

namespace {

TEST(Windows1252, EachCodeOfTheHighRunIsItsSign) {
  std::string run;
  for (int code = 0x80; code <= 0x9F; ++code) run += static_cast<char>(code);
  EXPECT_EQ(bookimport::windows1252ToUtf8(run),
            "€\uFFFD‚ƒ„…†‡ˆ‰Š‹Œ\uFFFDŽ\uFFFD"
            "\uFFFD‘’“”•–—˜™š›œ\uFFFDžŸ");
}

TEST(Windows1252, TextsOfAStatement) {
  struct Case {
    std::string windows1252;
    std::string utf8;
  };
  const Case cases[] = {
      {"Facture 12\x80", "Facture 12€"},
      {"C\x9Cur, \x8Cuvre", "Cœur, Œuvre"},
      {"L\x92\xE9t\xE9 \x96 \x93vacances\x94", "L’été – “vacances”"},
      {"1\xA0"
       "000",
       "1\u00A0000"},
      {"\xC0 \xFF", "À ÿ"},
      {"VIR SALAIRE", "VIR SALAIRE"},
      {"", ""},
  };
  for (const Case& c : cases) EXPECT_EQ(bookimport::windows1252ToUtf8(c.windows1252), c.utf8);
}

}  // namespace
