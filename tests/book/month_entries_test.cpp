// The entries of a month read one at a time: in the order of their lines,
// each with its index, across the pieces the file is read in, and a short
// last entry named by its place.
#include "book/month_entries.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "console/text/run_time_error.h"
#include "tests/support/test_support.h"

namespace {

std::string entryLine(int i) {
  return "\"1\",\"Libelle " + std::to_string(i) + "\",\"\",\"" + std::to_string(i) +
         "\",\"r\",\"01/03\"\r\n";
}

TEST(MonthEntries, AreHandedOverInTheOrderOfTheirLinesAcrossThePiecesRead) {
  testing_support::TempDir dir;
  // Far more than one piece of the reading buffer (64 KiB).
  constexpr int kEntries = 5000;
  std::string book;
  for (int i = 0; i < kEntries; ++i) book += entryLine(i);
  dir.write("cb3.dat", book +
                           "\x1a"
                           "ignore\r\n");
  console::RecordFiles files(dir.path());
  std::vector<std::string> labels;
  std::size_t lastIndex = 0;
  tresovia::forEachMonthEntry(files, 1, 3, [&](const tresovia::BookEntry& entry, std::size_t i) {
    labels.push_back(entry.label);
    lastIndex = i;
  });
  ASSERT_EQ(labels.size(), static_cast<std::size_t>(kEntries));
  EXPECT_EQ(labels.front(), "Libelle 0");
  EXPECT_EQ(labels[4321], "Libelle 4321");
  EXPECT_EQ(lastIndex, kEntries - 1u);
  EXPECT_NO_THROW(files.open(1, "cb3.dat", console::FileMode::Input).close());
}

TEST(MonthEntries, AShortLastEntryIsNamedByItsPlace) {
  testing_support::TempDir dir;
  dir.write("cb11.dat", entryLine(1) + entryLine(2) + "\"1\",\"court\",\"\"\r\n");
  console::RecordFiles files(dir.path());
  int seen = 0;
  try {
    tresovia::forEachMonthEntry(files, 1, 11,
                                [&](const tresovia::BookEntry&, std::size_t) { ++seen; });
    FAIL() << "a short entry was read";
  } catch (const console::RunTimeError& e) {
    EXPECT_EQ(e.code, console::ErrorCode::InputPastEnd);
    EXPECT_EQ(e.place, "cb11.dat, écriture 3");
  }
  EXPECT_EQ(seen, 2);
  // The file is closed: its number may be opened again.
  EXPECT_NO_THROW(files.open(1, "cb11.dat", console::FileMode::Input).close());
}

}  // namespace

namespace {

// A reader left before the end of its month frees the file's number, so
// that the number serves the next file opened under it.
TEST(MonthEntries, AReaderLeftBeforeTheEndFreesItsNumber) {
  testing_support::TempDir dir;
  dir.write("cb3.dat", entryLine(1) + entryLine(2));
  dir.write("cb4.dat", entryLine(7));
  console::RecordFiles files(dir.path());
  {
    tresovia::MonthEntryReader reader(files, 1, 3);
    tresovia::BookEntry entry;
    ASSERT_TRUE(reader.next(entry));
    EXPECT_EQ(entry.label, "Libelle 1");
  }
  tresovia::MonthEntryReader next(files, 1, 4);
  tresovia::BookEntry entry;
  ASSERT_TRUE(next.next(entry));
  EXPECT_EQ(entry.label, "Libelle 7");
  EXPECT_FALSE(next.next(entry));
}

}  // namespace
