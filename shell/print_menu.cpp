// The print menu: the letterhead, the loan schedule, the bank bulletins, and
// the way out of the program.
#include "console/text/cp437.h"
#include "printing/bank_bulletins.h"
#include "printing/letterhead_print.h"
#include "printing/loan_schedule_print.h"
#include "shell/application.h"

namespace tresovia {

using console::cp437;

void Application::PrintMenu() {
  menuItems = {
      {"==================", 3, 27, "........................"},
      {cp437(" IMPRIME entête   "), 4, 27, cp437("impression entête")},
      {" IMPRIME emprunt  ", 5, 27, "impression emprunt"},
      {" IMPRIME gestion  ", 6, 27, "impression comptes"},
      {" SORTIE           ", 7, 27, "sortie du logiciel"},
  };
  subResult = MenuSelector(con, colours, 1, menuItems, false);
  switch (subResult) {
    case 1:
      ActionFrame(con, colours);
      break;
    case 2:
      ActionFrame(con, colours);
      loadHeader();
      printHeader();
      break;
    case 3: {
      loadLoan();
      AmortizationSchedule listed;
      showSchedule(listed);
      printLoanSchedule(listed);
      break;
    }
    case 4:
      chooseBulletin();
      break;
    case 5:
      quitRequested = true;
      break;
    default:
      break;
  }
}

void Application::printHeader() { tresovia::printHeader(ui(), header); }
void Application::printLoanSchedule(AmortizationSchedule listed) {
  tresovia::printLoanSchedule(con, loan, std::move(listed));
}
void Application::chooseBulletin() { tresovia::chooseBulletin(ui()); }

}  // namespace tresovia
