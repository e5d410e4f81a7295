// The counter, the month rewrite and the closed months as the library reads
// and writes them, byte for byte.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "book/closed_months.h"
#include "book/entry_counter.h"
#include "book/month_file.h"
#include "console/storage/save_unit.h"
#include "console/text/run_time_error.h"
#include "tests/support/test_support.h"

namespace {

TEST(BookCounter, IsOneLineTheRowInTheNextZone) {
  testing_support::TempDir dir;
  console::RecordFiles files(dir.path());
  tresovia::EntryCounter counter{57, 12};
  tresovia::countEntries(counter, 3);
  tresovia::writeEntryCounter(files, counter);
  EXPECT_EQ(dir.read("compteur.dat"), " 60 " + std::string(10, ' ') + " 15 \r\n");
  const tresovia::EntryCounter both =
      tresovia::readEntryCounter(files, tresovia::CounterFields::NumberAndRow);
  EXPECT_EQ(both.number, 60);
  EXPECT_EQ(both.row, 15);
  const tresovia::EntryCounter number =
      tresovia::readEntryCounter(files, tresovia::CounterFields::Number);
  EXPECT_EQ(number.number, 60);
  EXPECT_EQ(number.row, 0);
}

TEST(BookMonthRewrite, PutsTheNewEntriesAfterTheDataAndKeepsWhatFollowsByte26) {
  testing_support::TempDir dir;
  const std::string old = "\"1\",\"a\",\"\",\"1\",\"r\",\"\"\r\n";
  dir.write("cb4.dat", old + "\x1a" + "reste\r\n");
  console::RecordFiles files(dir.path());
  tresovia::MonthRewrite rewrite(files, 4, 4);
  rewrite.add({"2", "b", "7", "2.5", "D", "04/04"});
  EXPECT_EQ(dir.read("cb4.dat"), old + "\x1a" + "reste\r\n") << "nothing in place before the end";
  console::SaveUnit unit(files);
  unit.closeInto(rewrite.finish());
  unit.commit();
  EXPECT_EQ(dir.read("cb4.dat"),
            old + "\"2\",\"b\",\"7\",\"2.5\",\"D\",\"04/04\"\r\n" + "\x1a" + "reste\r\n");
}

// A month totals line of ttg.dat: month, receipts, expenses, balance.
std::string closing(int month, int receipts) {
  const std::string m = " " + std::to_string(month) + " ";
  const std::string r = " " + std::to_string(receipts) + " ";
  return m + std::string(14 - m.size(), ' ') + r + std::string(14 - r.size(), ' ') + " 0 " +
         std::string(11, ' ') + r + "\r\n";
}

TEST(BookClosedMonths, TheYearTakesEachMonthsLatestLineInTheOrderOfTheFile) {
  struct Case {
    std::string file;
    std::vector<double> counted;  // the receipts of the lines handed over, in order
    std::vector<int> closings;    // closings of months 1, 2, 3
  };
  const std::string noMonth = " 0             9             0             9 \r\n";
  for (const Case& c : std::vector<Case>{
           {"", {}, {0, 0, 0}},
           {closing(1, 10) + closing(2, 20), {10, 20}, {1, 1, 0}},
           {closing(1, 10) + closing(1, 11), {11}, {2, 0, 0}},
           {closing(2, 20) + closing(1, 10) + closing(2, 21) + closing(3, 30),
            {10, 21, 30},
            {1, 2, 1}},
           {noMonth + closing(1, 10) + noMonth + closing(1, 12), {9, 9, 12}, {2, 0, 0}},
       }) {
    testing_support::TempDir dir;
    dir.write("ttg.dat", c.file);
    console::RecordFiles files(dir.path());
    const tresovia::MonthClosings closings = tresovia::readMonthClosings(files);
    std::vector<double> counted;
    tresovia::forEachCountedClosing(files, closings, [&](const tresovia::MonthTotals& line) {
      counted.push_back(line.receipts);
    });
    EXPECT_EQ(counted, c.counted) << c.file;
    for (int month = 1; month <= 3; ++month)
      EXPECT_EQ(closings.of(month), c.closings[static_cast<std::size_t>(month - 1)]) << c.file;
    EXPECT_EQ(closings.anyClosedAgain(),
              c.closings[0] > 1 || c.closings[1] > 1 || c.closings[2] > 1);
    EXPECT_EQ(dir.read("ttg.dat"), c.file) << "only ever read";
  }
}

// A last line cut short: refused where the year's sums need every line;
// the end of the closings where only the months closed matter.
TEST(BookClosedMonths, ALastLineCutShortIsRefusedOrEndsTheClosings) {
  testing_support::TempDir dir;
  const std::string file = closing(1, 10) + closing(2, 20) + " 3             30 ";
  dir.write("ttg.dat", file);
  console::RecordFiles files(dir.path());
  try {
    tresovia::readMonthClosings(files);
    ADD_FAILURE() << "a cut line was read as a closing";
  } catch (const console::RunTimeError& e) {
    EXPECT_EQ(e.code, console::ErrorCode::InputPastEnd);
  }
  const tresovia::MonthClosings closings =
      tresovia::readMonthClosings(files, 1, tresovia::CutClosing::EndsTheClosings);
  EXPECT_EQ(closings.of(1), 1);
  EXPECT_EQ(closings.of(2), 1);
  EXPECT_EQ(closings.of(3), 0);
  // The file was let go each time: it opens again under the same number.
  EXPECT_EQ(tresovia::readMonthClosings(files, 1, tresovia::CutClosing::EndsTheClosings).of(2), 1);
  EXPECT_EQ(dir.read("ttg.dat"), file) << "only ever read";
}

// Only a line cut short ends the closings: any other failure of the
// reading is passed on whatever the reading makes of a cut line, the file
// released. /proc/self/pagemap is a regular file of size 0 whose reading
// gives zeros on past the data files' limit.
TEST(BookClosedMonths, AReadingThatFailsIsPassedOnEitherWay) {
  if (::access("/proc/self/pagemap", R_OK) != 0) GTEST_SKIP() << "no /proc/self/pagemap to read";
  testing_support::TempDir dir;
  std::filesystem::create_symlink("/proc/self/pagemap", dir.path() / "ttg.dat");
  console::RecordFiles files(dir.path());
  for (tresovia::CutClosing cut :
       {tresovia::CutClosing::Refused, tresovia::CutClosing::EndsTheClosings}) {
    try {
      tresovia::readMonthClosings(files, 1, cut);
      ADD_FAILURE() << "a reading that failed gave closings";
    } catch (const console::RunTimeError& e) {
      EXPECT_EQ(e.code, console::ErrorCode::OutOfMemory);
      EXPECT_EQ(e.place, "ttg.dat");
    }
    EXPECT_NO_THROW(files.open(1, "other.dat", console::FileMode::Output).abandon());
  }
}

TEST(BookClosedMonths, AClosingIsAppendedAsOneLine) {
  testing_support::TempDir dir;
  dir.write("ttg.dat", closing(1, 10));
  console::RecordFiles files(dir.path());
  tresovia::appendClosedMonth(files, {2, 20, 0, 20});
  EXPECT_EQ(dir.read("ttg.dat"), closing(1, 10) + closing(2, 20));
}

}  // namespace
