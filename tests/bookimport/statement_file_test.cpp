// Opening a statement file whatever descriptors the process already holds.
#include "bookimport/statement_file.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <cerrno>
#include <string>
#include <vector>

#include "bookimport/statement_error.h"
#include "tests/support/file_fault_seam.h"
#include "tests/support/test_support.h"

namespace {

// With standard input closed, the statement opens on descriptor 0, the
// lowest free one: that is a descriptor like any other, the file reads and
// is closed at the end like any other.
TEST(StatementFileOpening, OpensOnDescriptorZeroWhenStandardInputIsClosed) {
  testing_support::TempDir dir;
  dir.write("r.csv", "Date;Libellé;Montant\n05/01/2027;A;-1\n");
  const int savedInput = ::dup(0);
  ASSERT_GE(savedInput, 0);
  ASSERT_EQ(::close(0), 0);
  std::string opened, first, second;
  bool refused = false;
  try {
    bookimport::StatementFile file(dir.path() / "r.csv");
    opened = file.openedName();
    file.nextLine(first);
    file.nextLine(second);
  } catch (const bookimport::StatementError& e) {
    refused = true;
    first = e.reason;
  }
  // The file closed, descriptor 0 is free again: nothing is left open.
  errno = 0;
  const bool stillOpen = ::fcntl(0, F_GETFD) != -1 || errno != EBADF;
  ASSERT_EQ(::dup2(savedInput, 0), 0);
  EXPECT_FALSE(stillOpen) << "descriptor 0 left open";
  ::close(savedInput);
  EXPECT_FALSE(refused) << first;
  EXPECT_EQ(opened, "/proc/self/fd/0");
  EXPECT_EQ(first, "Date;Libellé;Montant");
  EXPECT_EQ(second, "05/01/2027;A;-1");
}

// Opening and reading a statement go through storage's calls: a refusal of
// either is said as what keeps the statement from being read.
TEST(StatementFileOpening, TheSystemsRefusalsOfItsCallsAreSaid) {
  struct Case {
    console::FileCall call;
    int error;
    std::string reason;
  };
  const Case cases[] = {
      {console::FileCall::Open, EACCES, "lecture refusée"},
      {console::FileCall::Open, ENOENT, "fichier introuvable"},
      {console::FileCall::Open, ENOTDIR, "fichier introuvable"},
      {console::FileCall::Open, EPERM, "lecture refusée"},
      {console::FileCall::Open, ELOOP, "lien symbolique sans fin"},
      {console::FileCall::Open, EMFILE, "ouverture impossible"},
      {console::FileCall::Read, EIO, "lecture impossible"},
  };
  testing_support::TempDir dir;
  dir.write("r.csv", "Date;Libellé;Montant\n05/01/2027;A;-1\n");
  for (const Case& c : cases) {
    console::injectFileFailure(c.call, 1, c.error);
    std::string reason;
    try {
      bookimport::StatementFile file(dir.path() / "r.csv");
    } catch (const bookimport::StatementError& e) {
      reason = e.reason;
    }
    console::clearFileFailure();
    EXPECT_EQ(reason, c.reason) << c.error;
  }
}

// Windows-1252 read as UTF-8: its 32 codes from 0x80 their own characters
// (the five it leaves unassigned U+FFFD), the others Latin-1.
TEST(StatementFileEncoding, Windows1252CodesBecomeTheirCharacters) {
  struct Case {
    std::string windows1252;
    std::string utf8;
  };
  const Case cases[] = {
      {"Caf\xE9", "Caf\u00e9"},
      {"\x80", "\u20ac"},
      {"\x81", "\ufffd"},
      {"\x85", "\u2026"},
      {"\x8C", "\u0152"},
      {"\x92", "\u2019"},
      {"\x9C", "\u0153"},
      {"\x9D", "\ufffd"},
      {"\x9F", "\u0178"},
      {"\xA0", "\u00a0"},
      {"\xAB", "\u00ab"},
      {"\xFF", "\u00ff"},
      {"a\x7F"
       "b",
       "a\x7F"
       "b"},
      {"", ""},
  };
  for (const Case& c : cases) EXPECT_EQ(bookimport::windows1252ToUtf8(c.windows1252), c.utf8);
}

// Every line end the file holds, wherever it falls in the reading's blocks
// of 64 KiB: a CR LF across two blocks is one line end, a CR at the very
// end one too, and a line longer than many blocks comes whole.
TEST(StatementFileLines, EachLineEndWhereverItFalls) {
  constexpr std::size_t kBlock = std::size_t{64} << 10;
  const std::string first(kBlock - 1,
                          'a');  // its CR the block's last byte, its LF the next's first
  const std::string longLine(5 * kBlock + 7, 'b');
  struct Case {
    std::string bytes;
    std::vector<std::string> lines;
  };
  const std::vector<Case> cases = {
      {first + "\r\nx\ry\n\rz", {first, "x", "y", "", "z"}},
      {first + "\rq\r", {first, "q"}},
      {"a\r\r\nb\n\nc\r\n", {"a", "", "b", "", "c"}},
      {longLine + "\r" + longLine, {longLine, longLine}},
      {"\r", {""}},
      {"", {}},
  };
  testing_support::TempDir dir;
  for (std::size_t k = 0; k < cases.size(); ++k) {
    dir.write("r.txt", cases[k].bytes);
    bookimport::StatementFile file(dir.path() / "r.txt");
    std::vector<std::string> lines;
    for (std::string line; file.nextLine(line);) lines.push_back(line);
    EXPECT_EQ(lines, cases[k].lines) << "case " << k;
    EXPECT_EQ(file.lineNumber(), static_cast<int>(cases[k].lines.size())) << "case " << k;
  }
}

}  // namespace
