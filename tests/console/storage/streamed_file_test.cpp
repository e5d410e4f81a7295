// A data file read through the streamed reader: its data end at the end of
// the file as it was met, and no file is read past the largest data file,
// however it grows while it is read.
#include "console/storage/streamed_file.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "console/storage/durable_file.h"
#include "console/text/run_time_error.h"
#include "tests/support/test_support.h"

namespace console {
namespace {

namespace fs = std::filesystem;

void appendTo(const fs::path& path, const std::string& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::app);
  out << bytes;
}

// Bytes written to the file once its end was met are no part of the data
// read: the end stays the end.
TEST(StreamedFile, TheEndMetStaysTheEndWhenTheFileGrows) {
  testing_support::TempDir dir;
  dir.write("cb5.dat", "ab");
  StreamedFile file;
  file.open(dir.path() / "cb5.dat", "cb5.dat");
  std::string read;
  EXPECT_EQ(file.takeUntil("\n", read), -1);
  EXPECT_EQ(read, "ab");
  appendTo(dir.path() / "cb5.dat", "cd\n");
  EXPECT_EQ(file.peek(), -1);
  EXPECT_EQ(file.takeUntil("\n", read), -1);
  EXPECT_EQ(read, "ab");
}

// A file within the bound at its opening that grows past it while it is
// read is refused there, closed.
TEST(StreamedFile, AFileGrownPastTheLargestDataFileIsRefusedWhileRead) {
  testing_support::TempDir dir;
  const fs::path path = dir.path() / "cb5.dat";
  dir.write("cb5.dat", "x");
  StreamedFile file;
  file.open(path, "cb5.dat");
  // A sparse file: its length costs no disk.
  ASSERT_EQ(::truncate(path.c_str(), static_cast<off_t>(kLargestDataFile) + 1), 0);
  try {
    while (file.peek() != -1) file.take();
    ADD_FAILURE() << "read to its end";
  } catch (const RunTimeError& e) {
    EXPECT_EQ(e.code, ErrorCode::OutOfMemory);
    EXPECT_EQ(e.place, "cb5.dat");
  }
  EXPECT_FALSE(file.isOpen());
}

// At the bound itself the file is read whole.
TEST(StreamedFile, AFileGrownToTheLargestDataFileIsReadWhole) {
  testing_support::TempDir dir;
  const fs::path path = dir.path() / "cb5.dat";
  dir.write("cb5.dat", "x");
  StreamedFile file;
  file.open(path, "cb5.dat");
  ASSERT_EQ(::truncate(path.c_str(), static_cast<off_t>(kLargestDataFile)), 0);
  std::size_t count = 0;
  while (file.peek() != -1) {
    file.take();
    ++count;
  }
  EXPECT_EQ(count, kLargestDataFile);
}

}  // namespace
}  // namespace console
