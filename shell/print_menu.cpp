// The print menu: the letterhead, the loan schedule, the bank bulletins, and
// the way out of the program.
#include "console/cp437.h"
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

}  // namespace tresovia
