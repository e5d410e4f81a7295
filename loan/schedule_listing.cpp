// The amortization schedule listed on the screen, one framed row per
// instalment, scrolling the whole screen once it is full.
#include "loan/schedule_listing.h"

#include <algorithm>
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

void writeHeading(console::Screen& screen, int col, std::string_view text) {
  screen.moveTo(3, col);
  screen.write(text);
  screen.newLine();
}

}  // namespace

void showSchedule(const UiContext& ui, const LoanRecord& loan, AmortizationSchedule& schedule) {
  console::Console& con = ui.con;
  console::Screen& screen = con.screen;
  screen.setColours(ui.role(Role::Accent), ui.role(Role::PanelBack));
  // A key typed ahead must not end the listing before it starts.
  (void)con.keyboard.poll();
  DrawBox(screen, 2, 1, 25, 80);
  writeHeading(screen, 3, cp437("  CAPITAL DÜ"));
  writeHeading(screen, 19, "  MENSUALITE");
  writeHeading(screen, 35, "  PRINCIPAL");
  writeHeading(screen, 51, "   INTERETS");
  writeHeading(screen, 67, cp437("   N°"));
  writeHeading(screen, 74, "reste ");

  schedule = buildSchedule(loan);
  const double n = schedule.periodCount;
  const double payment = schedule.payment;
  double totalInterest = 0;
  screen.newLine();
  screen.newLine();

  // k runs from the first instalment asked for, in whole steps, up to
  // first + n - 1; only the k not above n have a row, and as k only grows the
  // listing ends at the first one past n. With n below 501 (the table is
  // built) and scheduleRow ending the run below row 0, every k that goes on
  // lies between -0.5 and 500, where k + 1 never equals k.
  const double first = loan.firstInstalment;
  const double last = std::min(first + n - 1, n);
  for (double k = first; k <= last; ++k) {
    const int row = scheduleRow(k);
    const double remaining = n - k;
    totalInterest = totalInterest + schedule.interest[row];
    screen.tab(1);
    screen.write("\xBA");
    con.speaker.beep();
    screen.tab(4);
    screen.writeCharacters(formatUsing(kAmountMask, schedule.capitalDue[row]));
    screen.tab(19);
    screen.writeCharacters(formatUsing(kAmountMask, payment));
    screen.tab(35);
    screen.writeCharacters(formatUsing(kAmountMask, payment - schedule.interest[row]));
    screen.tab(51);
    screen.writeCharacters(formatUsing(kAmountMask, schedule.interest[row]));
    screen.tab(67);
    screen.writeCharacters(formatUsing(kCountMask, k));
    screen.tab(74);
    screen.writeCharacters(formatUsing(kCountMask, remaining));
    screen.tab(80);
    screen.write("\xBA");
    screen.newLine();
    con.clock.pause(kRowPauseMs);
  }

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
  WaitBanner(con);
}

}  // namespace tresovia
