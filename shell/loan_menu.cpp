// The loan menu: the letterhead and the loan dossier.
#include "loan/comparison_screen.h"
#include "loan/letterhead.h"
#include "loan/loan_dossier.h"
#include "loan/schedule_listing.h"
#include "shell/application.h"
#include "shell/pull_down_steps.h"
#include "ui/pull_down.h"

namespace tresovia {

namespace {

// The values are the answers of the menu, counted from 1, and must follow the rows of both tables
// below. A new item goes in at the same place in all three.
enum class LoanItem {
  LetterheadEntry = 1,
  LetterheadSave,
  LetterheadOpen,
  DossierEntry,
  DossierSave,
  Comparison,
  Schedule,
};

constexpr int kLoanColumn = 9;
constexpr PullDownItem<LoanItem> kLoanItems[] = {
    {LoanItem::LetterheadEntry, " SAISIE ENTETE  ", 3, "saisie "},
    {LoanItem::LetterheadSave, " SAUVER ENTETE  ", 4, "sauvegarde"},
    {LoanItem::LetterheadOpen, " OUVRIR ENTETE  ", 5, "ouvrir "},
    {LoanItem::DossierEntry, " SAISIE emprunt ", 6, "saisie emprunt"},
    {LoanItem::DossierSave, " SAUVE EMPRUNT  ", 7, "sauvegarde des données"},
    {LoanItem::Comparison, " COMPARAISON    ", 8,
     "tableau de comparaison à d'autres taux et montants"},
    {LoanItem::Schedule, " AMORTISSEMENT  ", 9, "tableau des amortissements emprunt"},
};
// Checked at build time because an item's text and its action are matched through position alone:
// the fifth row shown must be DossierSave, the fifth value.
static_assert(pullDownInOrder(kLoanItems));

// Comparison and Schedule: the tables always work on the saved dossier, never
// on one just typed.
using A = Application;
// loadLoan stands before the table steps because showComparison and listSchedule read state_.loan.
// Choosing either table therefore overwrites a dossier that was typed and not saved with
// DossierSave.
constexpr PullDownSteps<LoanItem> kLoanSteps[] = {
    {LoanItem::LetterheadEntry, {&A::enterHeader}},
    {LoanItem::LetterheadSave, {&A::saveHeader}},
    {LoanItem::LetterheadOpen, {&A::loadHeader}},
    {LoanItem::DossierEntry, {&A::enterLoan}},
    {LoanItem::DossierSave, {&A::saveLoan}},
    {LoanItem::Comparison, {&A::loadLoan, &A::showComparison}},
    {LoanItem::Schedule, {&A::loadLoan, &A::listSchedule}},
};
static_assert(pullDownInOrder(kLoanSteps));

}  // namespace

// Answer 6 takes kLoanSteps[5]: loadLoan, then showComparison. An answer outside 1 to 7 runs no
// step and is simply handed back.
int Application::loanMenu() {
  const int answer = choosePullDown(ui(), kLoanItems, kLoanColumn);
  if (const auto* steps = stepsOf(kLoanSteps, answer)) takeSteps(*steps);
  return answer;
}

// The three letterhead actions share state_.header: what is typed or opened stays there until the
// next entry or load, and saveHeader writes from it.
void Application::enterHeader() { tresovia::enterHeader(ui(), state_.header); }
void Application::saveHeader() { tresovia::saveHeader(ui(), state_.header); }
void Application::loadHeader() { tresovia::loadHeader(ui(), state_.header); }
void Application::enterLoan() { tresovia::enterLoan(ui(), state_.loan); }
// The counter number passed here and in loadLoan is the same field that showMonthTable sets from
// the bank-book menu, so the two menus are not independent.
void Application::saveLoan() { tresovia::saveLoan(con_, state_.loan, state_.counter.number); }
void Application::loadLoan() { tresovia::loadLoan(con_, state_.loan, state_.counter.number); }
// The caller owns the schedule, so that the print menu can pass the very one shown on the screen
// to printLoanSchedule.
void Application::showSchedule(AmortizationSchedule& listed) {
  tresovia::showSchedule(ui(), state_.loan, listed);
}
// A menu step takes no argument, so this wrapper supplies the schedule that showSchedule wants and
// drops it afterwards.
void Application::listSchedule() {
  AmortizationSchedule listed;
  showSchedule(listed);
}
void Application::showComparison() { tresovia::showComparison(ui(), state_.loan); }

}  // namespace tresovia
