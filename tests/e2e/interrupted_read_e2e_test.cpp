// A read of a data file interrupted before any byte came, with no signal
// that ends the run, is only tried again: tresovia_export, every first read
// of a month file failing with EINTR (through a shim loaded into it),
// writes the same book as without the interruptions.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "tests/support/command_run.h"
#include "tests/support/test_support.h"

namespace {

std::string program(const char* name) {
  const char* build = std::getenv("TRESOVIA_BUILD_DIR");
  return (std::filesystem::path(build != nullptr ? build : ".") / name).string();
}

TEST(InterruptedRead, AnInterruptedReadOfAMonthFileIsTriedAgain) {
  testing_support::TempDir dir;
  testing_support::CommandSetting setting;
  setting.workDir = dir.path();
  ASSERT_EQ(testing_support::runCommand({program("tresovia_init")}, setting).status, 0);
  dir.write("cb3.dat", "\"1\",\"EDF\",\"\",\"60.00\",\"D\",\"05/03/2027\"\r\n");
  const testing_support::CommandRun plain =
      testing_support::runCommand({program("tresovia_export")}, setting);
  ASSERT_EQ(plain.status, 0) << plain.err;
  ASSERT_NE(plain.out.find("EDF"), std::string::npos) << plain.out;

  setting.environment = {{"LD_PRELOAD", INTERRUPTED_READ_SHIM_PATH},
                         {"INTERRUPTED_READ_SUFFIX", ".dat"},
                         {"ASAN_OPTIONS", testing_support::sanitizerOptionsAcceptingAPreload()}};
  const testing_support::CommandRun interrupted =
      testing_support::runCommand({program("tresovia_export")}, setting);
  EXPECT_EQ(interrupted.status, 0) << interrupted.err;
  EXPECT_EQ(interrupted.err, "");
  EXPECT_EQ(interrupted.out, plain.out);
}

}  // namespace
