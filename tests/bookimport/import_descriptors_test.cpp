// An import leaves none of its statements open: each one's descriptor is
// closed once it is read, whichever number the system gave it, so that a
// run over many statements holds no file it no longer reads.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <set>
#include <string>

#include "bookimport/statement_error.h"
#include "bookimport/statement_file.h"
#include "tests/bookimport/import_fixture.h"
#include "tests/support/test_support.h"

namespace {

using import_testing::ImportTest;

using ImportDescriptors = ImportTest;

// The descriptors this process holds.
std::set<std::string> openDescriptors() {
  std::set<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator("/proc/self/fd"))
    names.insert(entry.path().filename().string());
  return names;
}

// With standard input closed, a statement opens on descriptor 0, the
// lowest free one, and reads like any other; once it is dropped, descriptor
// 0 is free again.
TEST(StatementFileDescriptor, AStatementOnDescriptorZeroIsClosedWhenDropped) {
  testing_support::TempDir dir;
  dir.write("r.csv", "Date;Libellé;Montant\n05/01/2027;A;-1\n");
  const int savedInput = ::dup(0);
  ASSERT_GE(savedInput, 0);
  ASSERT_EQ(::close(0), 0);
  std::string opened, first;
  bool refused = false;
  try {
    bookimport::StatementFile file(dir.path() / "r.csv");
    opened = file.openedName();
    file.nextLine(first);
  } catch (const bookimport::StatementError& e) {
    refused = true;
    first = e.reason;
  }
  errno = 0;
  const bool zeroFree = ::fcntl(0, F_GETFD) == -1 && errno == EBADF;
  ASSERT_EQ(::dup2(savedInput, 0), 0);
  ::close(savedInput);
  ASSERT_FALSE(refused) << first;
  EXPECT_EQ(opened, "/proc/self/fd/0");
  EXPECT_EQ(first, "Date;Libellé;Montant");
  EXPECT_TRUE(zeroFree) << "descriptor 0 still open once the statement is dropped";
}

TEST_F(ImportDescriptors, AnImportHoldsNoDescriptorMoreAfterItsRun) {
  const std::string first = statement("a.csv", "Date;Libellé;Montant\n05/01/2027;A;-1\n");
  const std::string second = statement("b.csv", "Date;Libellé;Montant\n06/01/2027;B;-2\n");
  const std::set<std::string> before = openDescriptors();
  const auto run = import({"--compte", "1", first, second});
  EXPECT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(openDescriptors(), before);
}

}  // namespace
