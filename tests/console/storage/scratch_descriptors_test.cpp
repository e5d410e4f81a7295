// The scratch file holds one descriptor while it lives and none after,
// whatever error number an earlier call left behind: a stale EINVAL, one of
// the numbers that send it to the named file, must not make it open a
// second file beside the unnamed one it already has.
#include <gtest/gtest.h>

#include <cerrno>
#include <filesystem>

#include "console/storage/scratch_file.h"
#include "tests/support/command_run.h"
#include "tests/support/open_descriptors.h"
#include "tests/support/test_support.h"

namespace {

TEST(ScratchDescriptors, OneWhileItLivesNoneAfterWhateverErrnoHeld) {
  testing_support::TempDir folder;
  testing_support::EnvironmentSetting setting("TMPDIR", folder.path().string());
  for (const int stale : {0, EINVAL, EISDIR, EOPNOTSUPP, ENOENT}) {
    const int before = testing_support::openDescriptorCount();
    {
      errno = stale;
      console::ScratchFile scratch;
      scratch.write("ligne\r\n");
      EXPECT_EQ(testing_support::openDescriptorCount(), before + 1) << "errno " << stale;
    }
    EXPECT_EQ(testing_support::openDescriptorCount(), before) << "errno " << stale;
    EXPECT_TRUE(std::filesystem::is_empty(folder.path())) << "errno " << stale;
  }
}

}  // namespace
