// A statement's text made a month file's text, read only within the bytes
// it is given.
#include "import/book_text.h"

#include <gtest/gtest.h>
#include <sys/mman.h>
#include <unistd.h>

#include <cstring>
#include <string>
#include <string_view>

namespace {

// Two pages, the second one neither readable nor writable: a text copied to
// the very end of the first has nothing readable after it, so that reading
// one byte past its end stops the test at once.
class GuardedText {
 public:
  GuardedText() {
    page_ = static_cast<std::size_t>(::sysconf(_SC_PAGESIZE));
    void* pages =
        ::mmap(nullptr, 2 * page_, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (pages == MAP_FAILED) return;
    pages_ = static_cast<char*>(pages);
    if (::mprotect(pages_ + page_, page_, PROT_NONE) != 0) {
      ::munmap(pages_, 2 * page_);
      pages_ = nullptr;
    }
  }
  ~GuardedText() {
    if (pages_) ::munmap(pages_, 2 * page_);
  }
  GuardedText(const GuardedText&) = delete;
  GuardedText& operator=(const GuardedText&) = delete;

  bool ready() const { return pages_ != nullptr; }

  // `text` ending at the last readable byte.
  std::string_view place(const std::string& text) {
    char* start = pages_ + page_ - text.size();
    std::memcpy(start, text.data(), text.size());
    return {start, text.size()};
  }

 private:
  std::size_t page_ = 0;
  char* pages_ = nullptr;
};

TEST(BookText, ReadsNothingPastTheEndOfItsText) {
  struct Case {
    const char* what;
    std::string utf8;
    std::string cp437;
    std::size_t replaced;
  };
  const Case cases[] = {
      {"letters", "Loyer", "Loyer", 0},
      {"a two-byte letter last", "Caf\xC3\xA9", "Caf\x82", 0},
      {"a combining mark last", "Cafe\xCC\x81", "Caf\x82", 0},
      {"a lead byte cut at the end", "Caf\xC3", "Caf?", 1},
      {"a quote last", "dit \"", "dit '", 1},
      {"blanks last", "EDF   ", "EDF", 0},
      {"one letter", "A", "A", 0},
  };
  GuardedText guarded;
  if (!guarded.ready()) GTEST_SKIP() << "no page can be made unreadable here";
  for (const Case& c : cases) {
    const bookimport::BookText text = bookimport::bookText(guarded.place(c.utf8));
    EXPECT_EQ(text.text, c.cp437) << c.what;
    EXPECT_EQ(text.replaced, c.replaced) << c.what;
    EXPECT_FALSE(text.cut) << c.what;
  }
}

}  // namespace
