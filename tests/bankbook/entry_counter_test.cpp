// Reading compteur.dat: the number alone leaves the row as it was, and
// needs no row in the file; the number and the row read both, and a file
// without its row is short.
#include "bankbook/entry_counter.h"

#include <gtest/gtest.h>

#include "console/text/run_time_error.h"
#include "tests/support/headless_run.h"

namespace {

class EntryCounterFile : public ::testing::Test, public testing_support::HeadlessRun {};

TEST_F(EntryCounterFile, TheNumberAloneLeavesTheRowAsItWas) {
  dir.write("compteur.dat", " 57" + std::string(11, ' ') + " 12 \r\n");
  tresovia::EntryCounter counter;
  counter.row = 3;
  tresovia::readEntryCounter(con, counter, tresovia::CounterFields::Number);
  EXPECT_EQ(counter.number, 57);
  EXPECT_EQ(counter.row, 3) << "the row was read";
  tresovia::readEntryCounter(con, counter, tresovia::CounterFields::NumberAndRow);
  EXPECT_EQ(counter.number, 57);
  EXPECT_EQ(counter.row, 12);
}

TEST_F(EntryCounterFile, AFileWithTheNumberOnlyIsShortForTheRow) {
  dir.write("compteur.dat", " 57 \r\n");
  tresovia::EntryCounter counter;
  tresovia::readEntryCounter(con, counter, tresovia::CounterFields::Number);
  EXPECT_EQ(counter.number, 57);
  try {
    tresovia::readEntryCounter(con, counter, tresovia::CounterFields::NumberAndRow);
    ADD_FAILURE() << "a row was read from a file without one";
  } catch (const console::RunTimeError& e) {
    EXPECT_EQ(e.code, console::ErrorCode::InputPastEnd);
  }
}

}  // namespace
