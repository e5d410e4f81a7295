// The unnamed scratch file of a long text: what is written comes back whole
// and in order, nothing of it is ever seen in its folder, and a folder that
// cannot hold it is named as a failure.
#include "console/storage/scratch_file.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <stdlib.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <optional>
#include <string>

#include "console/text/run_time_error.h"
#include "tests/support/file_fault_seam.h"
#include "tests/support/test_support.h"

namespace {

// TMPDIR set to `folder` while it lives, as it was afterwards.
class TemporaryFolderSetting {
 public:
  explicit TemporaryFolderSetting(const std::string& folder) {
    if (const char* before = std::getenv("TMPDIR")) before_ = before;
    had_ = std::getenv("TMPDIR") != nullptr;
    ::setenv("TMPDIR", folder.c_str(), 1);
  }
  ~TemporaryFolderSetting() {
    if (had_) {
      ::setenv("TMPDIR", before_.c_str(), 1);
    } else {
      ::unsetenv("TMPDIR");
    }
  }

 private:
  std::string before_;
  bool had_ = false;
};

TEST(ScratchFile, GivesBackEverythingInOrderAndLeavesNoNameInItsFolder) {
  testing_support::TempDir folder;
  TemporaryFolderSetting setting(folder.path().string());
  console::ScratchFile scratch;
  std::string written;
  for (int i = 0; i < 20000; ++i) {
    const std::string piece = "ligne " + std::to_string(i) + " é\r\n";
    scratch.write(piece);
    written += piece;
  }
  EXPECT_TRUE(std::filesystem::is_empty(folder.path())) << "the file has no name";
  folder.write("copie", "");
  const int out = ::open((folder.path() / "copie").c_str(), O_WRONLY | O_TRUNC | O_CLOEXEC);
  ASSERT_GE(out, 0);
  EXPECT_EQ(scratch.copyTo(out), 0);
  ::close(out);
  EXPECT_EQ(folder.read("copie"), written);
}

// A file system that cannot make a file without a name (O_TMPFILE refused as
// unsupported): the file made instead is removed at once, and still works.
TEST(ScratchFile, WhereNoUnnamedFileCanBeMadeTheNamedOneIsRemovedAtOnce) {
  testing_support::TempDir folder;
  TemporaryFolderSetting setting(folder.path().string());
  for (int refusal : {EOPNOTSUPP, EISDIR, EINVAL}) {
    console::injectFileFailure(console::FileCall::Open, 1, refusal);
    console::ScratchFile scratch;
    console::clearFileFailure();
    EXPECT_TRUE(std::filesystem::is_empty(folder.path())) << "refused with " << refusal;
    scratch.write("texte");
    folder.write("copie", "");
    const int out = ::open((folder.path() / "copie").c_str(), O_WRONLY | O_TRUNC | O_CLOEXEC);
    ASSERT_GE(out, 0);
    EXPECT_EQ(scratch.copyTo(out), 0);
    ::close(out);
    EXPECT_EQ(folder.read("copie"), "texte");
    std::filesystem::remove(folder.path() / "copie");
  }
}

// The copy reads the file back in pieces of 64 KiB: 100 KiB take a full
// piece, the rest, then the read that finds the end. A signal interrupting
// any of those reads (EINTR, no byte taken) has it made again and the copy
// is whole; a read the disk fails (EIO) throws, naming the temporary file.
TEST(ScratchFile, AnInterruptedReadIsMadeAgainAndAFailedOneThrows) {
  struct Case {
    int occurrence;
    int error;
    bool whole;
  };
  const Case cases[] = {
      {1, EINTR, true}, {2, EINTR, true}, {3, EINTR, true},
      {1, EIO, false},  {2, EIO, false},  {3, EIO, false},
  };
  std::string written;
  for (int i = 0; written.size() < 100 * 1024; ++i)
    written += "ligne " + std::to_string(i) + "\r\n";
  for (const Case& c : cases) {
    testing_support::TempDir folder;
    TemporaryFolderSetting setting(folder.path().string());
    console::ScratchFile scratch;
    scratch.write(written);
    folder.write("copie", "");
    const int out = ::open((folder.path() / "copie").c_str(), O_WRONLY | O_TRUNC | O_CLOEXEC);
    ASSERT_GE(out, 0);
    const std::string what =
        "read " + std::to_string(c.occurrence) + " error " + std::to_string(c.error);
    console::injectFileFailure(console::FileCall::Read, c.occurrence, c.error);
    std::optional<console::RunTimeError> failure;
    int result = -1;
    try {
      result = scratch.copyTo(out);
    } catch (const console::RunTimeError& e) {
      failure = e;
    }
    console::clearFileFailure();
    ::close(out);
    if (c.whole) {
      EXPECT_FALSE(failure) << what << ": " << failure->what();
      EXPECT_EQ(result, 0) << what;
      const std::string copy = folder.read("copie");
      EXPECT_EQ(copy.size(), written.size()) << what;
      EXPECT_TRUE(copy == written) << what << ": the copy differs from what was written";
    } else {
      ASSERT_TRUE(failure) << what;
      EXPECT_EQ(failure->code, console::ErrorCode::FileAccessError) << what;
      EXPECT_EQ(failure->place, "fichier temporaire") << what;
    }
  }
}

TEST(ScratchFile, AWriteThatTheOutputRefusesIsItsErrorNumber) {
  testing_support::TempDir folder;
  TemporaryFolderSetting setting(folder.path().string());
  console::ScratchFile scratch;
  scratch.write("texte");
  const int full = ::open("/dev/full", O_WRONLY | O_CLOEXEC);
  if (full < 0) GTEST_SKIP() << "no /dev/full here";
  EXPECT_EQ(scratch.copyTo(full), ENOSPC);
  ::close(full);
}

TEST(ScratchFile, AMissingTemporaryFolderIsNamedAsTheTemporaryFile) {
  testing_support::TempDir folder;
  TemporaryFolderSetting setting((folder.path() / "absent").string());
  try {
    console::ScratchFile scratch;
    FAIL() << "a scratch file in a missing folder";
  } catch (const console::RunTimeError& e) {
    EXPECT_EQ(e.code, console::ErrorCode::PathNotFound);
    EXPECT_EQ(e.place, "fichier temporaire");
  }
}

}  // namespace
