// An import into a month file that has a second name outside the folder (a
// hard link, a snapshot made with cp -al): the month is replaced, as a
// capture's append replaces such a file, and the other name keeps its bytes
// and its inode.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "tests/bookimport/import_fixture.h"
#include "tests/support/test_support.h"

namespace {

using import_testing::ImportTest;

const char* const kStatement =
    "Date;Libellé;Montant\n"
    "05/01/2027;CB CARREFOUR;-45,20\n";
const char* const kRent = "\"56\",\"Loyer\",\"1001\",\"450\",\"D\",\"02/01/2027\"\r\n";
const char* const kCarrefour = "\"1\",\"CB CARREFOUR\",\"\",\"45.20\",\"D\",\"05/01/2027\"\r\n";

ino_t inodeOf(const std::filesystem::path& path) {
  struct stat status {};
  return ::stat(path.c_str(), &status) == 0 ? status.st_ino : 0;
}

std::string bytesOf(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream bytes;
  bytes << in.rdbuf();
  return bytes.str();
}

using ImportThroughALink = ImportTest;

TEST_F(ImportThroughALink, TheOtherNameKeepsItsBytesAndItsInode) {
  testing_support::TempDir outside;
  folder.write("cb1.dat", kRent);
  const std::filesystem::path sentinel = outside.path() / "cb1-instantane.dat";
  std::filesystem::create_hard_link(folder.path() / "cb1.dat", sentinel);
  const ino_t inode = inodeOf(sentinel);
  ASSERT_EQ(import({"--compte", "1", statement("r.csv", kStatement)}).status, 0);
  EXPECT_EQ(month(1), std::string(kRent) + kCarrefour);
  EXPECT_NE(inodeOf(folder.path() / "cb1.dat"), inode);
  EXPECT_EQ(bytesOf(sentinel), kRent);
  EXPECT_EQ(inodeOf(sentinel), inode);
  EXPECT_EQ(std::filesystem::hard_link_count(sentinel), 1u);
}

}  // namespace
