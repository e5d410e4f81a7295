// Reading compteur.dat: the number alone needs no row in the file and
// leaves the row unread; the number and the row read both, and a file
// without its row is short.
#include "book/entry_counter.h"

#include <gtest/gtest.h>

#include <string>

#include "console/storage/record_file.h"
#include "console/text/run_time_error.h"
#include "tests/support/test_support.h"

namespace {

TEST(EntryCounterFile, TheNumberAloneLeavesTheRowUnread) {
  testing_support::TempDir dir;
  dir.write("compteur.dat", " 57" + std::string(11, ' ') + " 12 \r\n");
  console::RecordFiles files(dir.path());
  const tresovia::EntryCounter alone =
      tresovia::readEntryCounter(files, tresovia::CounterFields::Number);
  EXPECT_EQ(alone.number, 57);
  EXPECT_EQ(alone.row, 0) << "the row was read";
  const tresovia::EntryCounter both =
      tresovia::readEntryCounter(files, tresovia::CounterFields::NumberAndRow);
  EXPECT_EQ(both.number, 57);
  EXPECT_EQ(both.row, 12);
}

TEST(EntryCounterFile, AFileWithTheNumberOnlyIsShortForTheRow) {
  testing_support::TempDir dir;
  dir.write("compteur.dat", " 57 \r\n");
  console::RecordFiles files(dir.path());
  EXPECT_EQ(tresovia::readEntryCounter(files, tresovia::CounterFields::Number).number, 57);
  try {
    tresovia::readEntryCounter(files, tresovia::CounterFields::NumberAndRow);
    ADD_FAILURE() << "a row was read from a file without one";
  } catch (const console::RunTimeError& e) {
    EXPECT_EQ(e.code, console::ErrorCode::InputPastEnd);
  }
}

}  // namespace
