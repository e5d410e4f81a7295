// The monthly table: the listing with signed amounts, the totals and the
// totals file it saves.
#include "bankbook/month_table.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "book/entry_counter.h"
#include "console/text/run_time_error.h"
#include "tests/support/headless_run.h"
#include "ui/widgets.h"

namespace {

// Builds one line in the six-field form of the month files. Cheque number and date are fixed at 12
// and 01/03, since the tests vary only what affects the sums and the signs.
std::string entryLine(const std::string& account, const std::string& label,
                      const std::string& amount, const std::string& kind) {
  return "\"" + account + "\",\"" + label + "\",\"12\",\"" + amount + "\",\"" + kind +
         "\",\"01/03\"\r\n";
}

// Each test writes only the month it needs over the empty files made here. All twelve must exist,
// because a missing month file is an error and not an empty month.
class MonthTable : public ::testing::Test, public testing_support::HeadlessRun {
 protected:
  MonthTable() {
    dir.write("compteur.dat", " 57           12 \r\n");
    for (int m = 1; m <= 12; ++m) dir.write("cb" + std::to_string(m) + ".dat", "");
  }
  // Header banner, the month answer(s), the closing banner.
  void show(std::initializer_list<const char*> answers) {
    // The script has to be complete before the calls below, which read it without a pause: one key
    // for the header's banner, the answers, then one key for the closing banner.
    terminal.type(" ");
    for (const char* a : answers) terminal.typeLine(a);
    terminal.type(" ");
    tresovia::ActionFrame(con, colours);
    // The header comes before the table because the table draws with the colours that the header's
    // banner leaves set.
    tresovia::showEntryTableHeader(ui());
    const tresovia::MonthTableShown shown = tresovia::showMonthTable(con);
    // Copies the result into the fixture, so tests can compare the returned values with what the
    // screen and the totals file show.
    counter.number = shown.counterNumber;
    currentMonth = shown.monthAnswer;
    monthTotals = shown.totals;
  }

  tresovia::EntryCounter counter;
  double currentMonth = 0;
  tresovia::MonthTotals monthTotals;
};

TEST_F(MonthTable, ReceiptsAndExpensesAreSignedTotalledAndSaved) {
  // The receipts are 100 + 50.5 = 150.5 and the only expense is 30, so the balance is 120.5. The
  // second label contains a comma and the last kind has blanks around it.
  dir.write("cb3.dat", entryLine("1", "Vente", "100", "r") +
                           entryLine("2", "Loyer, mars", "30", "D") +
                           entryLine("1", "Avoir", "50.5", " R "));
  show({"3"});
  const console::Screen& s = con.screen;
  EXPECT_EQ(s.textAt(1, 40, 14), "compteur :  57");
  EXPECT_EQ(s.textAt(2, 1, 4), "MARS");
  // The listing starts on row 7, one row for each entry, so the three entries end on row 9 and the
  // double line follows on row 10.
  EXPECT_EQ(s.textAt(7, 1, 8), "║ 1    V");
  EXPECT_EQ(s.cell(7, 3).fg, 14);
  EXPECT_EQ(s.textAt(8, 8, 11), "Loyer, mars") << "the quoted comma reads back whole";
  EXPECT_EQ(s.cell(8, 8).fg, 12);
  EXPECT_EQ(s.cell(8, 3).fg, 11);
  EXPECT_EQ(s.textAt(8, 25, 2), "12");
  EXPECT_EQ(s.cell(8, 25).fg, 13);
  EXPECT_EQ(s.textAt(8, 35, 2), "30");
  EXPECT_EQ(s.textAt(8, 48, 1), "D");
  EXPECT_EQ(s.cell(8, 48).fg, 9);
  EXPECT_EQ(s.textAt(8, 56, 5), "01/03");
  EXPECT_EQ(s.textAt(7, 70, 9), "   100.00");
  EXPECT_EQ(s.textAt(8, 70, 9), "   -30.00");
  EXPECT_EQ(s.textAt(9, 70, 9), "    50.50") << "an upper-case R with blanks is a receipt";
  // Built by repetition because each line character takes several bytes in UTF-8; the comparison
  // needs 80 characters, not 80 bytes.
  std::string doubleLine;
  for (int i = 0; i < 80; ++i) doubleLine += "═";
  EXPECT_EQ(s.rowText(10), doubleLine);
  EXPECT_EQ(s.textAt(22, 50, 27), "TOTAL RECETTES :   150.50  ");
  EXPECT_EQ(s.textAt(23, 50, 27), "TOTAL DEPENSES :    30.00  ");
  EXPECT_EQ(s.textAt(24, 50, 27), "BALANCE DU MOIS:   120.50  ");
  // Background 9 ends up as 1 in the cell: only the low three bits are kept, 9 - 8 = 1.
  EXPECT_EQ(s.cell(7, 5).bg, 1) << "after the banner everything is on background 9";

  // The month and the three sums stand 14 characters apart: " 150.5 " takes 7 and gets 7 blanks, "
  // 30 " takes 4 and gets 10.
  EXPECT_EQ(dir.read("tt3.dat"), " 3 " + std::string(11, ' ') + " 150.5 " + std::string(7, ' ') +
                                     " 30 " + std::string(10, ' ') + " 120.5 \r\n");
  EXPECT_EQ(currentMonth, 3);
  // The sums go to tt3.dat and the screen; the totals handed back to the caller are zero.
  EXPECT_EQ(monthTotals.receipts, 0);
  EXPECT_EQ(monthTotals.balance, 0);
}

TEST_F(MonthTable, TheHeaderFramesTheColumnHeadingsInThePanelColours) {
  terminal.type(" ");
  tresovia::ActionFrame(con, colours);
  tresovia::showEntryTableHeader(ui());
  const console::Screen& s = con.screen;
  struct Heading {
    int column;
    const char* text;  // UTF-8
    // The width in cells is given apart because the text's length is in bytes: "CB N°" is 5 cells
    // but 6 bytes.
    int cells;
  };
  for (const Heading& h : std::vector<Heading>{{2, "COMPTE", 6},
                                               {11, "LIBELLE", 7},
                                               {25, "CB N°", 5},
                                               {35, "MONTANT", 7},
                                               {45, "Dép/Rec", 7},
                                               {55, "DATE", 4},
                                               {70, "COMPTE", 6}})
    EXPECT_EQ(s.textAt(5, h.column, h.cells), h.text);
  // Two frames overlap: the outer one spans columns 1 to 80 down to row 25, the inner one columns
  // 2 to 79 with its bottom on row 6. Both right corners therefore stand side by side on row 5.
  EXPECT_EQ(s.textAt(5, 1, 1), "╔");
  EXPECT_EQ(s.textAt(5, 79, 2), "╗╗");
  EXPECT_EQ(s.textAt(6, 1, 2), "║╚");
  EXPECT_EQ(s.textAt(6, 79, 2), "╝║");
  EXPECT_EQ(s.textAt(25, 1, 1), "╚");
  EXPECT_EQ(s.textAt(25, 80, 1), "╝");
  // The inside under the headings must be empty, since the first entry is listed on row 7.
  EXPECT_EQ(s.textAt(7, 2, 78), std::string(78, ' '));
  const std::string panel = std::to_string(role(tresovia::Role::Accent)) + "/" +
                            std::to_string(role(tresovia::Role::PanelBack));
  EXPECT_EQ(testing_support::coloursOf(s, 5, 1, 80), panel);
  EXPECT_EQ(testing_support::coloursOf(s, 25, 1, 80), panel);
  EXPECT_EQ(s.foreground(), 11);
  EXPECT_EQ(s.background(), 9) << "the banner's colours stay set for the table";
}

TEST_F(MonthTable, KindsOtherThanAnExpenseCountAsReceipts) {
  // Only a single "d", in either case and with blanks allowed, makes an expense. Here "x", the
  // empty kind and "dd" give 10 + 5 + 2 = 17 in receipts, and " d" gives 1 in expenses.
  dir.write("cb7.dat", entryLine("1", "a", "10", "x") + entryLine("1", "b", "5", "") +
                           entryLine("1", "c", "2", "dd") + entryLine("1", "d", "1", " d"));
  show({"7"});
  EXPECT_EQ(con.screen.textAt(2, 1, 7), "JUILLET");
  EXPECT_EQ(con.screen.textAt(9, 70, 9), "     2.00");
  EXPECT_EQ(con.screen.textAt(10, 70, 9), "    -1.00");
  EXPECT_EQ(dir.read("tt7.dat"), " 7 " + std::string(11, ' ') + " 17 " + std::string(10, ' ') +
                                     " 1 " + std::string(11, ' ') + " 16 \r\n");
}

TEST_F(MonthTable, EachMonthIsNamedAboveItsEntries) {
  const std::string names[12] = {"JANVIER",   "FEVRIER", "MARS",     "AVRIL",
                                 "MAI",       "JUIN",    "JUILLET",  "AOUT",
                                 "SEPTEMBRE", "OCTOBRE", "NOVEMBRE", "DECEMBRE"};
  for (int m = 1; m <= 12; ++m) {
    // All months are shown on the same console, one after another, so each name is written where
    // the previous one stood. The temporary string lives until show() returns.
    show({std::to_string(m).c_str()});
    const std::string& name = names[m - 1];
    const int width = static_cast<int>(name.size());
    // The extra blank catches leftovers: MAI written over AVRIL without wiping would read "MAII".
    EXPECT_EQ(con.screen.textAt(2, 1, width + 1), name + " ") << m;
  }
}

TEST_F(MonthTable, AnEmptyMonthShowsTheDoubleLineAndZeros) {
  show({"2"});
  const console::Screen& s = con.screen;
  EXPECT_EQ(s.textAt(2, 1, 7), "FEVRIER");
  // Without entries the double line takes the first row of the listing, row 7.
  EXPECT_EQ(s.textAt(7, 1, 3), "═══");
  EXPECT_EQ(s.textAt(7, 78, 3), "═══");
  EXPECT_EQ(s.textAt(22, 50, 27), "TOTAL RECETTES :     0.00  ");
  EXPECT_EQ(s.textAt(24, 50, 27), "BALANCE DU MOIS:     0.00  ");
  EXPECT_EQ(dir.read("tt2.dat"), " 2 " + std::string(11, ' ') + " 0 " + std::string(11, ' ') +
                                     " 0 " + std::string(11, ' ') + " 0 \r\n");
}

TEST_F(MonthTable, AnswersThatNameNoMonthAreAskedAgain) {
  dir.write("cb2.dat", entryLine("1", "a", "4", "r"));
  const std::int64_t bells = terminal.bellCount();
  terminal.type(" ");
  for (const char* answer : {"0", "13", "2.5"}) {
    terminal.typeLine(answer);
    // Each refused month shows a banner that takes one key. Without this blank the banner would
    // take the first character of the next answer.
    terminal.type(" ");  // the banner after a refused month
  }
  terminal.typeLine("2");
  terminal.type(" ");
  tresovia::ActionFrame(con, colours);
  tresovia::showEntryTableHeader(ui());
  tresovia::showMonthTable(con);
  EXPECT_EQ(con.screen.textAt(2, 1, 7), "FEVRIER");
  EXPECT_EQ(con.speaker.lastTune().empty(), false);
  EXPECT_GE(terminal.bellCount() - bells, 3 + 3) << "a banner cycle and the bell for each refusal";
  // The file name and its first number both come from the month finally accepted, not from a
  // refused one.
  EXPECT_EQ(dir.read("tt2.dat").substr(0, 3), " 2 ");
  for (const char* none : {"tt0.dat", "tt13.dat"}) EXPECT_FALSE(dir.exists(none));
}

// Each refused month is answered by a wait banner, which beeps once and
// takes the key typed for it, and the bell; the month at last accepted, by
// the closing banner.
TEST_F(MonthTable, EachRefusalWaitsOnABannerBeforeAskingAgain) {
  terminal.type(" ");
  for (const char* answer : {"0", "13", "2.5"}) {
    terminal.typeLine(answer);
    // A visible digit instead of a blank: if it slipped into the next answer, the final 2 would
    // become 92 and be refused.
    terminal.type("9");  // the banner's key, never part of the next answer
  }
  terminal.typeLine("2");
  terminal.type(" ");
  tresovia::ActionFrame(con, colours);
  tresovia::showEntryTableHeader(ui());
  // Counted from here so that the beep of the header's banner, already shown, stays out of the
  // sum.
  const std::int64_t bells = terminal.bellCount();
  tresovia::showMonthTable(con);
  // Two beeps for each of the three refusals and one for the closing banner make 7.
  EXPECT_EQ(terminal.bellCount() - bells, 3 * 2 + 1);
  EXPECT_EQ(terminal.scriptedKeysLeft(), 0u);
  EXPECT_EQ(con.screen.textAt(2, 1, 7), "FEVRIER");
  EXPECT_EQ(dir.read("tt2.dat").substr(0, 3), " 2 ");
}

TEST_F(MonthTable, TheSameMonthShownTwiceGivesTheSameTotals) {
  // An amount is read up to the first character that cannot belong to a number: "12,50" stops at
  // the comma and gives 12, and "abc" gives 0.
  dir.write("cb12.dat", entryLine("1", "a", "12,50", "r") + entryLine("1", "b", "abc", "d"));
  show({"12"});
  const std::string first = dir.read("tt12.dat");
  EXPECT_EQ(first, " 12 " + std::string(10, ' ') + " 12 " + std::string(10, ' ') + " 0 " +
                       std::string(11, ' ') + " 12 \r\n")
      << "12,50 counts as 12 and abc as 0";
  EXPECT_EQ(con.screen.textAt(2, 1, 8), "DECEMBRE");
  show({"12"});
  // The second showing must replace the totals file, not add to it, and must start its sums from
  // zero again.
  EXPECT_EQ(dir.read("tt12.dat"), first);
}

TEST_F(MonthTable, AMissingMonthFileIsAFileError) {
  // The fixture has made all twelve files, so the one under test has to be removed again.
  std::filesystem::remove(dir.path() / "cb4.dat");
  terminal.type(" ");
  // No key is queued for a closing banner, because the error ends the table before one is reached.
  terminal.typeLine("4");
  tresovia::showEntryTableHeader(ui());
  try {
    tresovia::showMonthTable(con);
    FAIL() << "no error";
  } catch (const console::RunTimeError& e) {
    EXPECT_EQ(e.code, console::ErrorCode::FileNotFound);
  }
}

TEST_F(MonthTable, TenThousandEntriesScrollAndTotal) {
  std::string book;
  for (int i = 0; i < 10000; ++i)
    book += entryLine("1", "x" + std::to_string(i), i % 2 ? "2.5" : "1", i % 2 ? "r" : "d");
  dir.write("cb9.dat", book);
  show({"9"});
  EXPECT_EQ(dir.read("tt9.dat"), " 9 " + std::string(11, ' ') + " 12500 " + std::string(7, ' ') +
                                     " 5000 " + std::string(8, ' ') + " 7500 \r\n");
  // The listing has scrolled: the last entry ends up on row 23 with the double line on row 24, and
  // the totals stand over the right part of those rows.
  EXPECT_EQ(con.screen.textAt(23, 8, 5), "x9999") << "the last entry above the double line";
  EXPECT_EQ(con.screen.textAt(24, 1, 3), "═══");
  EXPECT_EQ(con.screen.textAt(22, 50, 27), "TOTAL RECETTES : 12500.00  ");
}

}  // namespace
