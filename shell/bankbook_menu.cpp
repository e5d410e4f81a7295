// The bank-book menu: account names, entries, monthly table, closings and the
// depreciation calculator.
#include "bankbook/account_names_screens.h"
#include "bankbook/entry_capture.h"
#include "bankbook/general_closing.h"
#include "bankbook/month_closing.h"
#include "bankbook/month_table.h"
#include "book/account_names.h"
#include "book/book_entry.h"
#include "depreciation/depreciation_calculator.h"
#include "shell/application.h"
#include "shell/pull_down_steps.h"
#include "ui/pull_down.h"

namespace tresovia {

namespace {

// Numbering starts at 1 because a menu answer is the item's position counted from 1, and stepsOf
// reads the table at answer - 1. The separators take numbers too: without SecondSeparator,
// Depreciation would be 8 while its row stayed the ninth.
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
// The answer is a position in this table, so a row out of order would give one item's text to
// another item's number. Here that stops the build.
static_assert(pullDownInOrder(kBankBookItems));

using A = Application;
// Steps run from left to right. EntryCapture loads the names first because captureEntries works on
// state_.accountNames; the load replaces names typed but not yet saved. When compte.dat is missing
// or holds fewer than five names, the load throws and the capture does not start.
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
// stepsOf goes by position and does not look at the item field, so two swapped rows would run each
// other's actions.
static_assert(pullDownInOrder(kBankBookSteps));

}  // namespace

// Answer 7, for example, reads kBankBookSteps[6] and runs generalClosing. A cancel or a move to a
// neighbouring menu names no item, so stepsOf gives null and nothing runs. The answer is returned
// unchanged in both cases, for the caller to act on.
int Application::bankBookMenu() {
  const int answer = choosePullDown(ui(), kBankBookItems, kBankBookColumn);
  if (const auto* steps = stepsOf(kBankBookSteps, answer)) takeSteps(*steps);
  return answer;
}

// The tresovia:: prefix is needed in these wrappers: inside a member, the bare name would find the
// member itself and hide the free function.
void Application::enterAccountNames() { tresovia::enterAccountNames(ui(), state_.accountNames); }
void Application::saveAccountNames() { tresovia::saveAccountNames(ui(), state_.accountNames); }
// Replaces all the names in memory at once. If the load throws, the assignment does not happen and
// the old names stay.
void Application::loadAccountNames() {
  state_.accountNames = tresovia::loadAccountNames(con_.files);
}
// The entry being typed lives for this call alone; the names and the counter come from state_ and
// outlast it.
void Application::captureEntries() {
  BookEntry typed;
  tresovia::captureEntries(ui(), state_.accountNames, state_.counter, typed);
}
void Application::showEntryTableHeader() { tresovia::showEntryTableHeader(ui()); }
// Keeps two results for later actions: the month answered, which closeMonth uses, and the counter
// number, which saveLoan and loadLoan are also given.
void Application::showMonthTable() {
  const MonthTableShown shown = tresovia::showMonthTable(con_);
  state_.counter.number = shown.counterNumber;
  state_.currentMonth = shown.monthAnswer;
}
// Asks for no month: it closes the one last answered in showMonthTable. While that is still 0,
// nothing is written.
void Application::closeMonth() { tresovia::closeMonth(con_, state_.currentMonth); }
void Application::generalClosing() { tresovia::generalClosing(ui()); }
void Application::depreciationCalculator() { tresovia::depreciationCalculator(ui()); }

}  // namespace tresovia
