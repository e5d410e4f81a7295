// The export's reading of the bank book: the account names it labels with,
// as compte.dat holds them, and none when the file is missing.
#include "bookexport/book_months.h"

#include <gtest/gtest.h>

#include <array>
#include <string>

#include "tests/support/test_support.h"

namespace {

TEST(ExportAccountNames, AreTheFiveNamesOfCompteDat) {
  testing_support::TempDir dir;
  dir.write("compte.dat", "BNP 0123\r\n\"Caisse, bureau\"\r\nCCP\r\n\r\nLivret A\r\n");
  const std::array<std::string, 5> expected = {"BNP 0123", "Caisse, bureau", "CCP", "", "Livret A"};
  EXPECT_EQ(bookexport::readAccountNames(dir.path()), expected);
}

TEST(ExportAccountNames, AMissingFileLabelsNothing) {
  testing_support::TempDir dir;
  EXPECT_EQ(bookexport::readAccountNames(dir.path()), (std::array<std::string, 5>{}));
  EXPECT_FALSE(dir.exists("compte.dat")) << "only ever read";
}

}  // namespace
