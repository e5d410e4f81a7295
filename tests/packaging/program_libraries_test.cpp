// The main program carries the parts of the C++ library it uses instead of
// loading the shared one, whose loading and relocations every start would pay
// and whose pages would stay resident; it unwinds with the process's one
// shared unwinder, so that an exception thrown by another library's code is
// caught as its own. The dynamic section of the built program is read with
// readelf, so the check holds for what is shipped.
#include <gtest/gtest.h>

#include <string>

#include "tests/support/command_run.h"

namespace {

using testing_support::commandAvailable;
using testing_support::CommandRun;
using testing_support::runCommand;

TEST(MainProgramLibraries, TheCxxLibraryIsLinkedInAndTheUnwinderShared) {
  if (!TRESOVIA_CXX_LIBRARY_LINKED_IN)
    GTEST_SKIP() << "the sanitizer and fuzzing builds load the shared C++ library";
  if (!commandAvailable("readelf")) GTEST_SKIP() << "readelf (binutils) is not installed";
  CommandRun dynamic = runCommand({"readelf", "-d", TRESOVIA_PROGRAM_PATH});
  ASSERT_EQ(dynamic.status, 0) << dynamic.err;
  // The terminal library is needed whatever the link: the table read is the program's.
  ASSERT_NE(dynamic.out.find("Shared library: [libncursesw.so"), std::string::npos) << dynamic.out;
  EXPECT_EQ(dynamic.out.find("Shared library: [libstdc++.so"), std::string::npos) << dynamic.out;
  EXPECT_NE(dynamic.out.find("Shared library: [libgcc_s.so"), std::string::npos) << dynamic.out;
}

}  // namespace
