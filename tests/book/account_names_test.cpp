// The five account names of compte.dat: written one a line, read back
// strictly for the bank book, and leniently for a reader that only labels
// with them.
#include "book/account_names.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <array>
#include <filesystem>
#include <string>
#include <vector>

#include "console/text/run_time_error.h"
#include "tests/support/test_support.h"

namespace {

using Names = std::array<std::string, 5>;

TEST(BookAccountNames, AreWrittenOneALineAndReadBackWhole) {
  testing_support::TempDir dir;
  console::RecordFiles files(dir.path());
  tresovia::AccountNames written;
  written.names = {"BNP 0123", "Caisse, bureau", "", " CCP", "Livret A"};
  tresovia::writeAccountNames(files, written);
  EXPECT_EQ(dir.read("compte.dat"),
            "BNP 0123\r\n\"Caisse, bureau\"\r\n\r\n\" CCP\"\r\nLivret A\r\n");
  const tresovia::AccountNames read = tresovia::loadAccountNames(files);
  EXPECT_EQ(read.names, written.names);
  EXPECT_TRUE(read.known);
  EXPECT_EQ(tresovia::loadAccountNamesLabels(files).names, written.names);
}

TEST(BookAccountNames, LabelsLeaveEmptyWhatAMissingOrShortFileLacks) {
  struct Case {
    const char* contents;  // nullptr: no compte.dat
    Names labels;
  };
  for (const Case& c : std::vector<Case>{
           {nullptr, {"", "", "", "", ""}},
           {"", {"", "", "", "", ""}},
           {"BNP\r\nCaisse\r\n", {"BNP", "Caisse", "", "", ""}},
           {"BNP\r\nCaisse\r\n   \r\n", {"BNP", "Caisse", "", "", ""}},
           // Blanks with no line end after them: the reading of a third name
           // finds the end of the data, which only ends the names.
           {"BNP\r\nCaisse\r\n   ", {"BNP", "Caisse", "", "", ""}},
           {"BNP\r\n  \x1a"
            "Caisse\r\n",
            {"BNP", "", "", "", ""}},
           {"a\r\nb\r\nc\r\nd\r\ne\r\n", {"a", "b", "c", "d", "e"}},
       }) {
    testing_support::TempDir dir;
    if (c.contents != nullptr) dir.write("compte.dat", c.contents);
    console::RecordFiles files(dir.path());
    EXPECT_EQ(tresovia::loadAccountNamesLabels(files).names, c.labels)
        << (c.contents ? c.contents : "(no file)");
    // The number is free again: nothing was left open.
    EXPECT_NO_THROW(files.open(1, "other.dat", console::FileMode::Output).abandon());
  }
}

TEST(BookAccountNames, TheBankBookNeedsAllFive) {
  testing_support::TempDir dir;
  dir.write("compte.dat", "a\r\nb\r\n");
  console::RecordFiles files(dir.path());
  try {
    tresovia::loadAccountNames(files);
    FAIL() << "two names were taken for five";
  } catch (const console::RunTimeError& e) {
    EXPECT_EQ(e.code, console::ErrorCode::InputPastEnd);
  }
}

// A compte.dat whose reading fails after its first block fails the labels
// too, the file released. /proc/self/pagemap is a regular file of size 0
// whose reading gives far more than a data file may hold, zeros at its start
// (no page is mapped that low): the reading of the first name fails once it
// passes the data files' limit.
TEST(BookAccountNames, LabelsFailWhenTheReadingOfANameFails) {
  if (::access("/proc/self/pagemap", R_OK) != 0) GTEST_SKIP() << "no /proc/self/pagemap to read";
  testing_support::TempDir dir;
  std::filesystem::create_symlink("/proc/self/pagemap", dir.path() / "compte.dat");
  console::RecordFiles files(dir.path());
  try {
    tresovia::loadAccountNamesLabels(files);
    ADD_FAILURE() << "a reading that failed gave labels";
  } catch (const console::RunTimeError& e) {
    EXPECT_EQ(e.code, console::ErrorCode::OutOfMemory);
    EXPECT_EQ(e.place, "compte.dat");
  }
  EXPECT_NO_THROW(files.open(1, "other.dat", console::FileMode::Output).abandon());
}

}  // namespace
