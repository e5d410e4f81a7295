// The bank-book menu: account names, entries, monthly table, closings and the
// depreciation calculator.
#include "bankbook/account_names.h"
#include "bankbook/entry_capture.h"
#include "bankbook/entry_counter.h"
#include "bankbook/general_closing.h"
#include "bankbook/month_closing.h"
#include "bankbook/month_table.h"
#include "depreciation/depreciation_calculator.h"
#include "shell/application.h"
#include "ui/pull_down.h"

namespace tresovia {

namespace {

enum class BankBookItem {
  AccountNamesEntry = 1,
  AccountNamesSave,
  EntryCapture,
  MonthTable,
  MonthClosing,
  FirstSeparator,
  GeneralClosing,
  SecondSeparator,
  Depreciation,
};

constexpr int kBankBookColumn = 18;
constexpr PullDownItem<BankBookItem> kBankBookItems[] = {
    {BankBookItem::AccountNamesEntry, "SAISIE    N° compte   ", 3, "saisie N° compte (5)   "},
    {BankBookItem::AccountNamesSave, "SAUVER    N° compte   ", 4, "sauvegarde N°          "},
    {BankBookItem::EntryCapture, "SAISIE   ECRITURE     ", 5, "saisies opérations     "},
    {BankBookItem::MonthTable, "TABLEAU MENSUEL       ", 6, "tableau des opérations "},
    {BankBookItem::MonthClosing, "CLOTURE MOIS          ", 7, "clôture du mois        "},
    {BankBookItem::FirstSeparator, "======================", 8, "...................... "},
    {BankBookItem::GeneralClosing, "CLOTURE GENERALE>2mois", 9, "clôture op générales   "},
    {BankBookItem::SecondSeparator, "======================", 10, "...................... "},
    {BankBookItem::Depreciation, "IMMOBILISATION INVES. ", 11,
     "calcul d'amortissement immobilisation/ tableau"},
};
static_assert(pullDownInOrder(kBankBookItems));

}  // namespace

void Application::BankBookMenu() {
  menuItems = menuItemsOf(kBankBookItems, kBankBookColumn);
  subResult = MenuSelector(con, colours, 1, menuItems, MenuLayout::PullDown);
  if (subResult < 1) return;
  ActionFrame(con, colours);
  switch (pullDownItem<BankBookItem>(subResult)) {
    case BankBookItem::AccountNamesEntry:
      enterAccountNames();
      break;
    case BankBookItem::AccountNamesSave:
      saveAccountNames();
      break;
    case BankBookItem::EntryCapture:
      loadAccountNames();
      captureEntries();
      break;
    case BankBookItem::MonthTable:
      loadAccountNames();
      showEntryTableHeader();
      showMonthTable();
      break;
    case BankBookItem::MonthClosing:
      closeMonth();
      break;
    case BankBookItem::GeneralClosing:
      generalClosing();
      break;
    case BankBookItem::Depreciation:
      depreciationCalculator();
      break;
    case BankBookItem::FirstSeparator:
    case BankBookItem::SecondSeparator:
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
  const MonthTableShown shown = tresovia::showMonthTable(con);
  counter.number = shown.counterNumber;
  currentMonth = shown.monthAnswer;
  monthTotals = shown.totals;
}
void Application::closeMonth() { tresovia::closeMonth(con, currentMonth); }
void Application::generalClosing() { tresovia::generalClosing(ui()); }
void Application::depreciationCalculator() { tresovia::depreciationCalculator(ui()); }

}  // namespace tresovia
