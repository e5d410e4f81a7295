// A replacement whose temporary file opens on descriptor 0 (standard input
// closed, the lowest free one) and is abandoned releases that descriptor
// and leaves no temporary: descriptor 0 is a descriptor like any other.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <set>
#include <string>

#include "console/storage/file_replacement.h"
#include "tests/support/test_support.h"

namespace {

TEST(ReplacementOnDescriptorZero, AnAbandonedReplacementReleasesIt) {
  testing_support::TempDir dir;
  dir.write("banq.dat", "Ma SARL\r\n");
  const int savedInput = ::dup(0);
  ASSERT_GE(savedInput, 0);
  ASSERT_EQ(::close(0), 0);
  bool zeroTaken = false;
  {
    console::FileReplacement replacement;
    replacement.open(dir.path() / "banq.dat", "banq.dat", console::ReplacementStart::Empty);
    zeroTaken = ::fcntl(0, F_GETFD) != -1;
    replacement.write("Autre\r\n");
    replacement.abandon();
  }
  errno = 0;
  const bool stillOpen = ::fcntl(0, F_GETFD) != -1 || errno != EBADF;
  ASSERT_EQ(::dup2(savedInput, 0), 0);
  ::close(savedInput);
  EXPECT_TRUE(zeroTaken) << "the temporary file did not open on descriptor 0";
  EXPECT_FALSE(stillOpen) << "descriptor 0 left open";
  EXPECT_EQ(dir.read("banq.dat"), "Ma SARL\r\n");
  std::set<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(dir.path()))
    names.insert(entry.path().filename().string());
  EXPECT_EQ(names, std::set<std::string>{"banq.dat"});
}

}  // namespace
