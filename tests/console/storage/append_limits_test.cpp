// The edges of an append in place: a tail after the first byte 26 too long
// for the append record (the file is then replaced whole, the tail kept
// after the entry), a file that cannot be opened (its own error reported),
// and the truncation back of a file whose place a link or nothing now holds.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <optional>
#include <string>

#include "console/storage/file_append.h"
#include "console/storage/record_file.h"
#include "console/text/run_time_error.h"
#include "tests/console/storage/record_file_fixture.h"
#include "tests/support/file_fault_seam.h"

namespace console {
namespace {

class AppendLimits : public FaultedRecordFileTest {};

const std::string kOld = "\"1\",\"Loyer\",\"\",\"450\",\"d\",\"02/05\"\r\n";
const std::string kEntry = "\"2\",\"Vente\",\"\",\"1000\",\"r\",\"03/05\"\r\n";

void appendEntry(const fs::path& folder, const std::string& name, bool& inPlace) {
  RecordFiles files(folder);
  RecordFile& file = files.open(1, name, FileMode::Append);
  inPlace = file.appendsInPlace();
  file.writeQuoted({std::string("2"), std::string("Vente"), std::string(""), std::string("1000"),
                    std::string("r"), std::string("03/05")});
  file.close();
}

// A short tail is measured for the record; a tail of a megabyte is not: the
// file is replaced whole, and the entry still goes before the byte 26 with
// the whole tail after it.
TEST_F(AppendLimits, ATailTooLongForTheRecordReplacesTheFileWithTheTailKept) {
  const std::string shortTail = "\x1a" + std::string(100, 'r');
  const std::string longTail = "\x1a" + std::string(1 << 20, 'r');
  plant(directory_ / "cb5.dat", kOld + shortTail);
  plant(directory_ / "cb6.dat", kOld + longTail);

  const std::optional<AppendedFile> measured = measureForAppend(directory_, "cb5.dat");
  ASSERT_TRUE(measured);
  EXPECT_EQ(measured->dataEnd, static_cast<off_t>(kOld.size()));
  EXPECT_EQ(measured->tail, shortTail);
  EXPECT_FALSE(measureForAppend(directory_, "cb6.dat")) << "a megabyte of tail in the record";

  bool inPlace = true;
  appendEntry(directory_, "cb6.dat", inPlace);
  EXPECT_FALSE(inPlace);
  EXPECT_EQ(slurp(directory_ / "cb6.dat"), kOld + kEntry + longTail);
  appendEntry(directory_, "cb5.dat", inPlace);
  EXPECT_TRUE(inPlace);
  EXPECT_EQ(slurp(directory_ / "cb5.dat"), kOld + kEntry + shortTail);
}

// The opening of the file to measure refused: the system's own reason
// (too many files open here), not a generic access error.
TEST_F(AppendLimits, AFileThatCannotBeOpenedReportsTheSystemsReason) {
  plant(directory_ / "cb5.dat", kOld);
  injectFileFailure(FileCall::Open, 1, EMFILE);
  try {
    measureForAppend(directory_, "cb5.dat");
    ADD_FAILURE() << "the file was measured";
  } catch (const RunTimeError& e) {
    EXPECT_EQ(e.code, ErrorCode::TooManyFiles);
    EXPECT_EQ(e.place, "cb5.dat");
  }
  EXPECT_EQ(slurp(directory_ / "cb5.dat"), kOld);
}

// Truncating back a file whose place a link now holds touches nothing and
// succeeds: appends never go through links, so nothing of it was grown. A
// file gone gives the system's reason.
TEST_F(AppendLimits, TruncatingBackThroughALinkOrAMissingFile) {
  plant(directory_ / "ailleurs.dat", kOld + kEntry);
  ASSERT_EQ(::symlink("ailleurs.dat", (directory_ / "cb5.dat").c_str()), 0);
  AppendedFile file;
  file.target = directory_ / "cb5.dat";
  file.name = "cb5.dat";
  file.lengthBefore = static_cast<off_t>(kOld.size());
  file.dataEnd = file.lengthBefore;
  EXPECT_EQ(truncateBack(file), 0);
  EXPECT_EQ(slurp(directory_ / "ailleurs.dat"), kOld + kEntry);

  file.target = directory_ / "cb6.dat";
  file.name = "cb6.dat";
  EXPECT_EQ(truncateBack(file), ENOENT);
  EXPECT_FALSE(fs::exists(directory_ / "cb6.dat"));
}

// A FIFO in the file's place, with a reader: not a file this append grew,
// so nothing is written to it and nothing is cut, even for a file whose data
// began empty.
TEST_F(AppendLimits, TruncatingBackLeavesAFifoInThePlaceAlone) {
  const fs::path fifo = directory_ / "cb5.dat";
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  const int reader = ::open(fifo.c_str(), O_RDONLY | O_NONBLOCK);
  ASSERT_GE(reader, 0);
  AppendedFile file;
  file.target = fifo;
  file.name = "cb5.dat";
  file.lengthBefore = 0;
  file.dataEnd = 0;
  file.tail = "\x1a";
  EXPECT_EQ(truncateBack(file), 0);
  char byte = 0;
  EXPECT_LE(::read(reader, &byte, 1), 0) << "a byte was written to the FIFO";
  ::close(reader);
}

// A write of the entry interrupted before any byte went (EINTR) is made
// again: the entry goes in whole, in place.
TEST_F(AppendLimits, AnInterruptedWriteOfTheEntryIsMadeAgain) {
  plant(directory_ / "cb5.dat", kOld);
  // The first write is the append record's, the second the entry's.
  injectFileFailure(FileCall::Write, 2, EINTR);
  bool inPlace = false;
  appendEntry(directory_, "cb5.dat", inPlace);
  EXPECT_TRUE(inPlace);
  EXPECT_EQ(injectedFileFailure(FileCall::Write), 0) << "the interruption was struck";
  EXPECT_EQ(slurp(directory_ / "cb5.dat"), kOld + kEntry);
}

}  // namespace
}  // namespace console
