// The amortization schedule listed on the screen, one framed row per
// instalment, scrolling the whole screen once it is full.
#include "loan/schedule_listing.h"

#include <algorithm>
#include <array>
#include <iterator>
#include <string>

#include "console/text/cp437.h"
#include "console/text/numbers.h"
#include "ui/widgets.h"

namespace tresovia {

using console::cp437;
using console::formatUsing;

namespace {

constexpr std::string_view kAmountMask = "######.##";
constexpr std::string_view kCountMask = "####";

// Long enough to follow the rows as they scroll by; the comparison grid takes
// twice as long.
constexpr double kRowPauseMs = 40;

// The columns of the listing: each heading at its column on row 3, and the
// value of each instalment's row below it, at its tab, through its mask.
struct ScheduleColumn {
  int headingColumn;
  const char* heading;  // UTF-8
  int column;
  std::string_view mask;
};
constexpr ScheduleColumn kColumns[] = {
    {3, "  CAPITAL DÜ", 4, kAmountMask},  {19, "  MENSUALITE", 19, kAmountMask},
    {35, "  PRINCIPAL", 35, kAmountMask}, {51, "   INTERETS", 51, kAmountMask},
    {67, "   N°", 67, kCountMask},        {74, "reste ", 74, kCountMask},
};
constexpr std::size_t kColumnCount = std::size(kColumns);

void drawScheduleFrame(const UiContext& ui) {
  console::Console& con = ui.con;
  console::Screen& screen = con.screen;
  screen.setColours(ui.role(Role::Accent), ui.role(Role::PanelBack));
  // A key typed ahead must not end the listing before it starts.
  (void)con.keyboard.poll();
  DrawBox(screen, 2, 1, 25, 80);
  for (const ScheduleColumn& column : kColumns) {
    screen.moveTo(3, column.headingColumn);
    screen.write(cp437(column.heading));
    screen.newLine();
  }
}

// One framed row of `values`, in the order of kColumns, with a beep, then
// the pause that lets the rows be followed.
void writeScheduleRow(console::Console& con, const std::array<double, kColumnCount>& values) {
  console::Screen& screen = con.screen;
  screen.tab(1);
  screen.write("\xBA");
  con.speaker.beep();
  for (std::size_t i = 0; i < kColumnCount; ++i) {
    screen.tab(kColumns[i].column);
    screen.writeCharacters(formatUsing(kColumns[i].mask, values[i]));
  }
  screen.tab(80);
  screen.write("\xBA");
  screen.newLine();
  con.clock.pause(kRowPauseMs);
}

// The rows of `schedule` from the first instalment asked for; returns the
// interest they add up to. k runs from the first instalment, in whole steps,
// up to first + n - 1; only the k not above n have a row, and as k only grows
// the listing ends at the first one past n. With n below 501 (the table is
// built) and scheduleRow ending the run below row 0, every k that goes on lies
// between -0.5 and 500, where k + 1 never equals k.
double listInstalments(console::Console& con, const LoanRecord& loan,
                       const AmortizationSchedule& schedule) {
  const double n = schedule.periodCount;
  const double payment = schedule.payment;
  double totalInterest = 0;
  const double first = loan.firstInstalment;
  const double last = std::min(first + n - 1, n);
  for (double k = first; k <= last; ++k) {
    const int row = scheduleRow(k);
    const double interest = schedule.interest[row];
    totalInterest = totalInterest + interest;
    writeScheduleRow(con,
                     {schedule.capitalDue[row], payment, payment - interest, interest, k, n - k});
  }
  return totalInterest;
}

void writeListingFoot(console::Screen& screen, double totalInterest) {
  screen.setColours(14);
  screen.tab(35);
  screen.write("TOTAL INTERETS: ");
  screen.writeCharacters(formatUsing(kAmountMask, totalInterest));
  screen.newLine();
  screen.setColours(13);
  screen.write(std::string(80, '\xDB'));
  screen.newLine();
  screen.write(" appuyez sur barre espace ");
  screen.newLine();
  screen.showCursor(false);
}

}  // namespace

void showSchedule(const UiContext& ui, const LoanRecord& loan, AmortizationSchedule& schedule) {
  console::Console& con = ui.con;
  drawScheduleFrame(ui);
  schedule = buildSchedule(loan);
  con.screen.newLine();
  con.screen.newLine();
  writeListingFoot(con.screen, listInstalments(con, loan, schedule));
  WaitBanner(con);
}

}  // namespace tresovia
