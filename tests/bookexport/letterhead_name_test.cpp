// The business name that heads the workbook's pages, read from banq.dat.
#include "bookexport/letterhead_name.h"

#include <gtest/gtest.h>

#include "console/text/run_time_error.h"
#include "tests/support/test_support.h"

namespace {

// Reads the business name from banq.dat in the folder given. A missing or empty file gives an
// empty name; otherwise the first field comes back without its quotes, with its comma and its byte
// \x82 unconverted.
TEST(BusinessName, TheFirstFieldOfTheLetterheadOrNothing) {
  testing_support::TempDir dir;
  EXPECT_EQ(bookexport::readBusinessName(dir.path()), "") << "no banq.dat";
  dir.write("banq.dat", "");
  EXPECT_EQ(bookexport::readBusinessName(dir.path()), "") << "an empty one, as set up";
  dir.write("banq.dat", "\"Dupont, Caf\x82\"\r\n\"1 rue\"\r\n");
  EXPECT_EQ(bookexport::readBusinessName(dir.path()), "Dupont, Caf\x82");
  dir.write("banq.dat", "SARL Martin\r\n");
  EXPECT_EQ(bookexport::readBusinessName(dir.path()), "SARL Martin");
}

TEST(BusinessName, ALetterheadThatCannotBeReadIsNamed) {
  testing_support::TempDir dir;
  // A directory under that name makes reading fail even for a user whom file permissions do not
  // stop.
  std::filesystem::create_directory(dir.path() / "banq.dat");
  try {
    bookexport::readBusinessName(dir.path());
    ADD_FAILURE() << "no error";
  } catch (const console::RunTimeError& e) {
    EXPECT_EQ(e.place, "banq.dat");
  }
}

}  // namespace
