// The loan menu: the letterhead and the loan dossier.
#include "console/text/cp437.h"
#include "loan/comparison_screen.h"
#include "loan/letterhead.h"
#include "loan/loan_dossier.h"
#include "loan/schedule_listing.h"
#include "shell/application.h"

namespace tresovia {

using console::cp437;

void Application::LoanMenu() {
  menuItems = {
      {" SAISIE ENTETE  ", 3, 9, "saisie "},
      {" SAUVER ENTETE  ", 4, 9, "sauvegarde"},
      {" OUVRIR ENTETE  ", 5, 9, "ouvrir "},
      {" SAISIE emprunt ", 6, 9, "saisie emprunt"},
      {" SAUVE EMPRUNT  ", 7, 9, cp437("sauvegarde des données")},
      {" COMPARAISON    ", 8, 9, cp437("tableau de comparaison à d'autres taux et montants")},
      {" AMORTISSEMENT  ", 9, 9, "tableau des amortissements emprunt"},
  };
  subResult = MenuSelector(con, colours, 1, menuItems, false);
  if (subResult < 1 || subResult > 7) return;
  ActionFrame(con, colours);
  switch (subResult) {
    case 1:
      enterHeader();
      break;
    case 2:
      saveHeader();
      break;
    case 3:
      loadHeader();
      break;
    case 4:
      enterLoan();
      break;
    case 5:
      saveLoan();
      break;
    case 6:
      // The tables always work on the saved dossier, never on one just typed.
      loadLoan();
      showComparison();
      break;
    case 7: {
      loadLoan();
      AmortizationSchedule listed;
      showSchedule(listed);
      break;
    }
  }
}

void Application::enterHeader() { tresovia::enterHeader(ui(), header); }
void Application::saveHeader() { tresovia::saveHeader(ui(), header); }
void Application::loadHeader() { tresovia::loadHeader(ui(), header); }
void Application::enterLoan() { tresovia::enterLoan(ui(), loan); }
void Application::saveLoan() { tresovia::saveLoan(con, loan, counter.number); }
void Application::loadLoan() { tresovia::loadLoan(con, loan, counter.number); }
void Application::showSchedule(AmortizationSchedule& listed) {
  tresovia::showSchedule(ui(), loan, listed);
}
void Application::showComparison() { tresovia::showComparison(ui(), loan); }

}  // namespace tresovia
