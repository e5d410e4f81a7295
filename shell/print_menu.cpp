// The print menu: the letterhead, the loan schedule, the bank bulletins, and
// the way out of the program.
#include "printing/bank_bulletins.h"
#include "printing/letterhead_print.h"
#include "printing/loan_schedule_print.h"
#include "shell/application.h"
#include "shell/pull_down_steps.h"
#include "ui/pull_down.h"

namespace tresovia {

namespace {

// Separator comes first here, so it is answer 1 and Exit is answer 5. The order must match
// kPrintItems, since an answer is turned back into an item by its number.
enum class PrintItem { Separator = 1, Letterhead, LoanSchedule, BankBulletin, Exit };

constexpr int kPrintColumn = 27;
constexpr PullDownItem<PrintItem> kPrintItems[] = {
    {PrintItem::Separator, "==================", 3, "........................"},
    {PrintItem::Letterhead, " IMPRIME entête   ", 4, "impression entête"},
    {PrintItem::LoanSchedule, " IMPRIME emprunt  ", 5, "impression emprunt"},
    {PrintItem::BankBulletin, " IMPRIME gestion  ", 6, "impression comptes"},
    {PrintItem::Exit, " SORTIE           ", 7, "sortie du logiciel"},
};
static_assert(pullDownInOrder(kPrintItems));

}  // namespace

// Uses a switch instead of a table of steps because the loan case passes a schedule from one call
// to the next and Exit sets a flag, neither of which fits a step without arguments. Each case
// therefore has to draw its own action frame where it wants one.
int Application::printMenu() {
  const int answer = choosePullDown(ui(), kPrintItems, kPrintColumn);
  // Answers below 1 name no item and must leave before pullDownItem converts the number.
  if (answer < 1) return answer;
  switch (pullDownItem<PrintItem>(answer)) {
    case PrintItem::Separator:
      ActionFrame(con_, colours_);
      break;
    case PrintItem::Letterhead:
      ActionFrame(con_, colours_);
      loadHeader();
      printHeader();
      break;
    // The saved dossier is loaded first, then the schedule shown is the one printed. The braces
    // give listed its own scope, so that the later case labels do not jump over its
    // initialisation.
    case PrintItem::LoanSchedule: {
      loadLoan();
      AmortizationSchedule listed;
      showSchedule(listed);
      printLoanSchedule(listed);
      break;
    }
    case PrintItem::BankBulletin:
      chooseBulletin();
      break;
    case PrintItem::Exit:
      // Raises a flag instead of ending the program here, so the run can return normally to
      // runProgram, which clears the screen and gives status 0.
      quitRequested_ = true;
      break;
  }
  return answer;
}

void Application::printHeader() { tresovia::printHeader(ui(), state_.header); }
// Taken by value and moved on: the caller's schedule stays intact.
void Application::printLoanSchedule(AmortizationSchedule listed) {
  tresovia::printLoanSchedule(con_, state_.loan, std::move(listed));
}
void Application::chooseBulletin() { tresovia::chooseBulletin(ui()); }

}  // namespace tresovia
