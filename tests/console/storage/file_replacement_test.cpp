// The replacement of one file on its own: what the new contents start with,
// when they appear, what a hand-over leaves to its caller, and the calls made
// out of turn.
#include "console/storage/file_replacement.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "console/storage/durable_file.h"
#include "console/text/run_time_error.h"
#include "tests/console/storage/record_file_fixture.h"
#include "tests/support/file_fault_seam.h"
#include "tests/support/open_descriptors.h"
#include "tests/support/test_support.h"

namespace console {
namespace {

using FileReplacementTest = RecordFileTest;

struct StartCase {
  const char* what;
  std::optional<std::string> old;  // nullopt: no file yet
  ReplacementStart start;
  std::string expected;
};

// Each replacement writes "ne" and prepares with "w\r\n"; until the rename
// the file keeps its old bytes and only the hidden temporary is new.
TEST_F(FileReplacementTest, TheNewContentsStartAsAskedAndAppearOnlyWhenPublished) {
  const std::vector<StartCase> cases = {
      {"empty over a file", "a\r\n", ReplacementStart::Empty, "new\r\n"},
      {"empty, no file yet", std::nullopt, ReplacementStart::Empty, "new\r\n"},
      {"after the old data", "a\r\n", ReplacementStart::OldData, "a\r\nnew\r\n"},
      {"after the old data, no file yet", std::nullopt, ReplacementStart::OldData, "new\r\n"},
      {"before the end-of-data byte, whose tail is put back",
       "a\r\n\x1a"
       "b\r\n\x1a",
       ReplacementStart::OldData,
       "a\r\nnew\r\n\x1a"
       "b\r\n\x1a"},
      {"over an end-of-data byte, replaced whole",
       "a\r\n\x1a"
       "b",
       ReplacementStart::Empty, "new\r\n"},
  };
  for (const StartCase& c : cases) {
    const fs::path target = directory_ / "cb5.dat";
    fs::remove(target);
    if (c.old) plant(target, *c.old);

    FileReplacement replacement;
    replacement.open(target, "cb5.dat", c.start);
    replacement.write("ne");
    replacement.prepare("w\r\n");
    EXPECT_EQ(fs::exists(target) ? std::optional(slurp(target)) : std::nullopt, c.old) << c.what;
    EXPECT_EQ(staleTemporaryFiles(directory_).size(), 1u) << c.what;

    replacement.publish();
    EXPECT_EQ(slurp(target), c.expected) << c.what;
    EXPECT_EQ(entriesOf(directory_), (std::set<std::string>{"cb5.dat"})) << c.what;
  }
}

TEST_F(FileReplacementTest, AReplacementNotPublishedLeavesTheFileAndNoTemporary) {
  plant(directory_ / "cb5.dat", "a\r\n");
  const int descriptors = testing_support::openDescriptorCount();
  {
    FileReplacement written;
    written.open(directory_ / "cb5.dat", "cb5.dat", ReplacementStart::OldData);
    written.write("b\r\n");
  }
  {
    FileReplacement prepared;
    prepared.open(directory_ / "cb5.dat", "cb5.dat", ReplacementStart::Empty);
    prepared.prepare("c\r\n");
    prepared.abandon();
    prepared.abandon();  // twice is harmless
  }
  {
    FileReplacement failed;
    failed.open(directory_ / "cb5.dat", "cb5.dat", ReplacementStart::Empty);
    injectFileFailure(FileCall::Write, 1, ENOSPC);
    EXPECT_EQ(failureOf([&] { failed.write("d\r\n"); })->code, ErrorCode::DiskFull);
    clearFileFailure();
  }
  EXPECT_EQ(slurp(directory_ / "cb5.dat"), "a\r\n");
  EXPECT_EQ(entriesOf(directory_), (std::set<std::string>{"cb5.dat"}));
  EXPECT_EQ(testing_support::openDescriptorCount(), descriptors) << "a descriptor was kept";
}

// A caller that renames several files together owns the temporary file from
// the hand-over on: the replacement no longer removes it.
TEST_F(FileReplacementTest, AHandedOverTemporaryIsTheCallersAndHoldsTheWholeNewContents) {
  plant(directory_ / "cb5.dat", "a\r\n\x1atail");
  HandedOverReplacement handed;
  {
    FileReplacement replacement;
    replacement.open(directory_ / "cb5.dat", "cb5.dat", ReplacementStart::OldData);
    replacement.prepare("b\r\n");
    handed = replacement.handOver();
  }
  EXPECT_EQ(handed.target, directory_ / "cb5.dat");
  EXPECT_EQ(handed.temporary.parent_path(), directory_);
  EXPECT_EQ(staleTemporaryFiles(directory_),
            (std::vector<std::string>{handed.temporary.filename().string()}));
  EXPECT_EQ(slurp(handed.temporary), "a\r\nb\r\n\x1atail");
  EXPECT_EQ(slurp(directory_ / "cb5.dat"), "a\r\n\x1atail");
}

// The target a symbolic link names is replaced, and handed over as such.
TEST_F(FileReplacementTest, TheTargetIsTheFileALinkNames) {
  plant(directory_ / "cb5.dat", "a\r\n");
  fs::create_symlink("cb5.dat", directory_ / "lien.dat");
  FileReplacement replacement;
  replacement.open(directory_ / "lien.dat", "lien.dat", ReplacementStart::Empty);
  replacement.prepare("b\r\n");
  HandedOverReplacement handed = replacement.handOver();
  EXPECT_EQ(handed.target, directory_ / "cb5.dat");
  EXPECT_EQ(handed.given, directory_ / "lien.dat");
  // Named after the name given, in its folder, where the start-up looks.
  EXPECT_EQ(handed.temporary.parent_path(), directory_);
  EXPECT_EQ(handed.temporary.filename().string().rfind(".lien.dat.", 0), 0u) << handed.temporary;
  fs::remove(handed.temporary);
}

// A call out of turn is refused with BadFileMode naming the file, and the
// replacement goes on as if it had not been made.
TEST_F(FileReplacementTest, CallsOutOfTurnAreRefusedAndChangeNothing) {
  plant(directory_ / "cb5.dat", "a\r\n");
  FileReplacement idle;
  EXPECT_EQ(failureOf([&] { idle.write("x"); })->code, ErrorCode::BadFileMode);
  EXPECT_EQ(failureOf([&] { idle.publish(); })->code, ErrorCode::BadFileMode);

  FileReplacement replacement;
  replacement.open(directory_ / "cb5.dat", "cb5.dat", ReplacementStart::Empty);
  replacement.write("b");
  for (auto refused : {+[](FileReplacement& r) { r.publish(); },
                       +[](FileReplacement& r) { (void)r.handOver(); }}) {
    auto failure = failureOf([&] { refused(replacement); });
    ASSERT_TRUE(failure);
    EXPECT_EQ(failure->code, ErrorCode::BadFileMode);
    EXPECT_EQ(failure->place, "cb5.dat");
  }
  replacement.prepare("\r\n");
  for (auto refused :
       {+[](FileReplacement& r) { r.write("c"); }, +[](FileReplacement& r) { r.prepare("c"); }}) {
    auto failure = failureOf([&] { refused(replacement); });
    ASSERT_TRUE(failure);
    EXPECT_EQ(failure->code, ErrorCode::BadFileMode);
  }
  replacement.publish();
  EXPECT_EQ(slurp(directory_ / "cb5.dat"), "b\r\n");
  EXPECT_EQ(entriesOf(directory_), (std::set<std::string>{"cb5.dat"}));
}

// Another user's link in a shared folder is never followed, not even by root:
// the replacement is refused naming the link, and what it names stays as it
// was; the folder owner's link is followed, as the running user's is.
// A temporary name found taken is tried again under another; any other
// refusal of its creation fails the replacement at once, the file kept and
// nothing left behind.
TEST_F(FileReplacementTest, OnlyATakenTemporaryNameIsTriedAgain) {
  const struct {
    int refusal;
    bool replaced;
  } cases[] = {{EEXIST, true}, {EIO, false}, {EACCES, false}};
  for (const auto& c : cases) {
    plant(directory_ / "cb5.dat", "a\r\n");
    injectFileFailure(FileCall::Open, 1, c.refusal);
    const std::optional<RunTimeError> failure = failureOf([&] {
      FileReplacement replacement;
      replacement.open(directory_ / "cb5.dat", "cb5.dat", ReplacementStart::Empty);
      replacement.prepare("b\r\n");
      replacement.publish();
    });
    clearFileFailure();
    EXPECT_EQ(failure.has_value(), !c.replaced) << c.refusal;
    if (failure) {
      EXPECT_EQ(failure->code, codeForSystemError(c.refusal)) << c.refusal;
      EXPECT_EQ(failure->place, "cb5.dat") << c.refusal;
    }
    EXPECT_EQ(slurp(directory_ / "cb5.dat"), c.replaced ? "b\r\n" : "a\r\n") << c.refusal;
    EXPECT_EQ(entriesOf(directory_), (std::set<std::string>{"cb5.dat"})) << c.refusal;
  }
}

TEST(FileReplacementLinks, OnlyATrustedLinkIsFollowed) {
  if (::geteuid() != 0) GTEST_SKIP() << "planting another user's link needs root";
  struct Case {
    const char* what;
    uid_t linkOwner;
    uid_t folderOwner;
    bool followed;
  };
  const Case cases[] = {
      {"another user's link in root's shared folder", 65534, 0, false},
      {"the folder owner's link", 65534, 65534, true},
      {"root's own link", 0, 0, true},
  };
  for (const Case& c : cases) {
    testing_support::TempDir shared, outside;
    ASSERT_EQ(::chmod(shared.path().c_str(), 01777), 0);
    ASSERT_EQ(::chown(shared.path().c_str(), c.folderOwner, c.folderOwner), 0);
    outside.write("rootonly.conf", "secret=1\n");
    const fs::path conf = outside.path() / "rootonly.conf";
    const fs::path link = shared.path() / "cb3.dat";
    fs::create_symlink(conf, link);
    ASSERT_EQ(::lchown(link.c_str(), c.linkOwner, c.linkOwner), 0);
    struct stat before {};
    ASSERT_EQ(::stat(conf.c_str(), &before), 0);
    std::string refusal;
    try {
      FileReplacement replacement;
      replacement.open(link, "cb3.dat", ReplacementStart::Empty);
      replacement.prepare("nouveau\r\n");
      replacement.publish();
    } catch (const RunTimeError& e) {
      EXPECT_EQ(e.code, ErrorCode::AccessDenied) << c.what;
      refusal = e.place;
    }
    if (c.followed) {
      EXPECT_EQ(refusal, "") << c.what;
      EXPECT_EQ(outside.read("rootonly.conf"), "nouveau\r\n") << c.what;
      continue;
    }
    EXPECT_EQ(refusal,
              "cb3.dat : lien symbolique d'un autre utilisateur, non suivi : " + link.string())
        << c.what;
    struct stat after {};
    ASSERT_EQ(::stat(conf.c_str(), &after), 0);
    EXPECT_EQ(outside.read("rootonly.conf"), "secret=1\n") << c.what;
    EXPECT_EQ(after.st_ino, before.st_ino) << c.what;
    EXPECT_EQ(after.st_mtim.tv_nsec, before.st_mtim.tv_nsec) << c.what;
    EXPECT_EQ(staleTemporaryFiles(shared.path()).size(), 0u) << c.what;
  }
}

}  // namespace
}  // namespace console
