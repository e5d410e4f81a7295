// The bank-book menu: account names, entries, monthly table, closings and the
// depreciation calculator.
#include "bankbook/account_names.h"
#include "bankbook/entry_capture.h"
#include "bankbook/entry_counter.h"
#include "bankbook/general_closing.h"
#include "bankbook/month_closing.h"
#include "bankbook/month_table.h"
#include "console/text/cp437.h"
#include "depreciation/depreciation_calculator.h"
#include "shell/application.h"

namespace tresovia {

using console::cp437;

void Application::BankBookMenu() {
  menuItems = {
      {cp437("SAISIE    N° compte   "), 3, 18, cp437("saisie N° compte (5)   ")},
      {cp437("SAUVER    N° compte   "), 4, 18, cp437("sauvegarde N°          ")},
      {"SAISIE   ECRITURE     ", 5, 18, cp437("saisies opérations     ")},
      {"TABLEAU MENSUEL       ", 6, 18, cp437("tableau des opérations ")},
      {"CLOTURE MOIS          ", 7, 18, cp437("clôture du mois        ")},
      {"======================", 8, 18, "...................... "},
      {"CLOTURE GENERALE>2mois", 9, 18, cp437("clôture op générales   ")},
      {"======================", 10, 18, "...................... "},
      {"IMMOBILISATION INVES. ", 11, 18, "calcul d'amortissement immobilisation/ tableau"},
  };
  subResult = MenuSelector(con, colours, 1, menuItems, false);
  if (subResult < 1) return;
  ActionFrame(con, colours);
  switch (subResult) {
    case 1:
      enterAccountNames();
      break;
    case 2:
      saveAccountNames();
      break;
    case 3:
      loadAccountNames();
      captureEntries();
      break;
    case 4:
      loadAccountNames();
      showEntryTableHeader();
      showMonthTable();
      break;
    case 5:
      closeMonth();
      break;
    case 7:
      generalClosing();
      break;
    case 9:
      depreciationCalculator();
      break;
    default:
      break;  // the separator lines show only the work screen
  }
}

void Application::enterAccountNames() { tresovia::enterAccountNames(ui(), accountNames); }
void Application::saveAccountNames() { tresovia::saveAccountNames(ui(), accountNames); }
void Application::loadAccountNames() { tresovia::loadAccountNames(con, accountNames); }
void Application::captureEntries() {
  tresovia::captureEntries(ui(), accountNames, counter, currentEntry);
}
void Application::showEntryTableHeader() { tresovia::showEntryTableHeader(ui()); }
void Application::showMonthTable() {
  tresovia::showMonthTable(con, counter, currentMonth, monthTotals);
}
void Application::closeMonth() { tresovia::closeMonth(con, currentMonth); }
void Application::generalClosing() { tresovia::generalClosing(ui()); }
void Application::depreciationCalculator() { tresovia::depreciationCalculator(ui()); }

}  // namespace tresovia
