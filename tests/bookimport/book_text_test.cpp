// A statement's text turned into a month file's text: code page 437, the
// characters it lacks and the double quote replaced and counted, blanks at
// the ends dropped, cut at 255 characters.
#include "bookimport/book_text.h"

#include <gtest/gtest.h>
#include <sys/mman.h>
#include <unistd.h>

#include <cstring>
#include <string>

namespace {

struct TextCase {
  const char* what;
  std::string utf8;
  std::string text;  // code page 437
  std::size_t replaced;
  bool cut;
};

TEST(BookText, EachCharacterInItsCodePageForm) {
  const std::string a255(255, 'a');
  const TextCase cases[] = {
      {"accents kept", "Café à Noël", "Caf\x82 \x85 No\x89l", 0, false},
      {"a letter and its combining mark", "Cafe\xCC\x81", "Caf\x82", 0, false},
      // The combining marks run from U+0300 to U+036F.
      {"the first combining mark", "e\xCC\x80", "\x8A", 0, false},
      {"a character just past the combining marks", "e\xCD\xB0", "e?", 1, false},
      {"a ligature spelt out", "\xC5\x93uvre", "oeuvre", 0, false},
      {"the euro sign", "5 \xE2\x82\xAC", "5 EUR", 0, false},
      {"a tab and line ends become blanks", "a\tb\rc\nd", "a b c d", 0, false},
      {"control characters replaced",
       "a\x01"
       "b\x1A"
       "c",
       "a?b?c", 2, false},
      {"a character the code page lacks",
       "x\xE4\xB8\xAD"
       "y",
       "x?y", 1, false},
      {"double quotes become apostrophes", "dit \"non\"", "dit 'non'", 2, false},
      {"blanks at the ends dropped", "  loyer  ", "loyer", 0, false},
      {"blanks only", "   ", "", 0, false},
      {"empty", "", "", 0, false},
      {"255 characters kept whole", a255, a255, 0, false},
      {"256 characters cut at 255", a255 + "b", a255, 0, true},
      {"a cut that ends in blanks loses them", std::string(250, 'a') + "      z",
       std::string(250, 'a'), 0, true},
      {"an accent counts as one character", std::string(254, 'a') + "é",
       std::string(254, 'a') + "\x82", 0, false},
  };
  for (const TextCase& c : cases) {
    const bookimport::BookText got = bookimport::bookText(c.utf8);
    EXPECT_EQ(got.text, c.text) << c.what;
    EXPECT_EQ(got.replaced, c.replaced) << c.what;
    EXPECT_EQ(got.cut, c.cut) << c.what;
  }
}

// The text is read up to its last byte and never past it: here it ends
// where the memory readable ends, so a byte read beyond it would stop the
// program.
TEST(BookText, ReadsNoBytePastTheText) {
  const long page = ::sysconf(_SC_PAGESIZE);
  ASSERT_GT(page, 0);
  const std::size_t size = static_cast<std::size_t>(page);
  void* mapped =
      ::mmap(nullptr, 2 * size, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  ASSERT_NE(mapped, MAP_FAILED);
  char* const base = static_cast<char*>(mapped);
  ASSERT_EQ(::mprotect(base + size, size, PROT_NONE), 0);
  for (const std::string text : {"Caf\xC3\xA9", "e\xCC\x81", "ab\xC3", "x "}) {
    char* const start = base + size - text.size();
    std::memcpy(start, text.data(), text.size());
    const bookimport::BookText got = bookimport::bookText(std::string_view(start, text.size()));
    EXPECT_FALSE(got.text.empty()) << text;
  }
  ::munmap(mapped, 2 * size);
}

}  // namespace
