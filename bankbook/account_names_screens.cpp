// The five account names typed, and saved in compte.dat.
#include "bankbook/account_names_screens.h"

#include "bankbook/refused_text.h"
#include "console/text/cp437.h"
#include "console/text/numbers.h"
#include "ui/ask_until_accepted.h"
#include "ui/widgets.h"

namespace tresovia {

using console::cp437;

namespace {

// UTF-8; each line fits inside the action frame's inner box.
constexpr const char* kNothingToSaveFirstLine = "Aucun nom de compte saisi ou lu :";
constexpr const char* kNothingToSaveSecondLine = "compte.dat n'est pas modifié";

}  // namespace

void enterAccountNames(const UiContext& ui, AccountNames& accountNames) {
  console::Console& con = ui.con;
  console::Screen& screen = con.screen;
  accountNames = {};
  for (int n = 1; n <= 5; ++n) {
    screen.moveTo(3, 10);
    screen.write(cp437("N° d'ordre :"));
    screen.write(console::formatNumber(n));
    screen.newLine();
    // The screen is cleared after every name, so the whole question row is free.
    accountNames.names[static_cast<std::size_t>(n - 1)] = askStorableText(
        con, {.fixed = true, .row = 12, .column = 18, .width = 80 - 18 + 1, .messageRow = 14},
        TextStore::OwnLine, {refusedTextMessage()}, cp437("Entrez un N° ou Nom de compte :  "),
        console::QuestionMark::Hidden);
    screen.clear();
  }
  accountNames.known = true;
  for (int n = 1; n <= 5; ++n) {
    screen.moveTo(2 + n, 3);
    screen.write(console::formatNumber(n));
    screen.write(")  ");
    screen.write(cp437("N° de compte : "));
    screen.write(accountNames.names[static_cast<std::size_t>(n - 1)]);
    screen.newLine();
  }
  WaitBanner(con);
}

void saveAccountNames(const UiContext& ui, const AccountNames& accountNames) {
  console::Console& con = ui.con;
  if (!accountNames.known) {
    // Nothing to save: the file keeps the names it holds, and the user is told
    // why nothing was written before going back to the menu.
    PrintCentred(con.screen, 12, cp437(kNothingToSaveFirstLine));
    PrintCentred(con.screen, 13, cp437(kNothingToSaveSecondLine));
    WaitBanner(con);
    return;
  }
  writeAccountNames(con.files, accountNames);
}

}  // namespace tresovia
