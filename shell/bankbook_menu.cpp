// The bank-book menu: account names, entries, monthly table, closings and the
// depreciation calculator.
#include "bankbook/account_names_screens.h"
#include "bankbook/entry_capture.h"
#include "bankbook/general_closing.h"
#include "bankbook/month_closing.h"
#include "bankbook/month_table.h"
#include "book/account_names.h"
#include "depreciation/depreciation_calculator.h"
#include "shell/application.h"
#include "shell/pull_down_steps.h"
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

using A = Application;
constexpr PullDownSteps<BankBookItem> kBankBookSteps[] = {
    {BankBookItem::AccountNamesEntry, {&A::enterAccountNames}},
    {BankBookItem::AccountNamesSave, {&A::saveAccountNames}},
    {BankBookItem::EntryCapture, {&A::loadAccountNames, &A::captureEntries}},
    {BankBookItem::MonthTable,
     {&A::loadAccountNames, &A::showEntryTableHeader, &A::showMonthTable}},
    {BankBookItem::MonthClosing, {&A::closeMonth}},
    {BankBookItem::FirstSeparator, {}},
    {BankBookItem::GeneralClosing, {&A::generalClosing}},
    {BankBookItem::SecondSeparator, {}},
    {BankBookItem::Depreciation, {&A::depreciationCalculator}},
};
static_assert(pullDownInOrder(kBankBookSteps));

}  // namespace

void Application::BankBookMenu() {
  runPullDown(*this, kBankBookItems, kBankBookColumn, kBankBookSteps);
}

void Application::enterAccountNames() { tresovia::enterAccountNames(ui(), accountNames); }
void Application::saveAccountNames() { tresovia::saveAccountNames(ui(), accountNames); }
void Application::loadAccountNames() { accountNames = tresovia::loadAccountNames(con.files); }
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
