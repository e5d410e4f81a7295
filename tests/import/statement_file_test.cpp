// Opening a statement file whatever descriptors the process already holds.
#include "import/statement_file.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <cerrno>
#include <string>

#include "import/statement_error.h"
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

}  // namespace
