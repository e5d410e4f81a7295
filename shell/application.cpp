#include "shell/application.h"

#include <new>
#include <optional>

#include "console/command_line.h"
#include "console/fatal_error.h"
#include "console/text/cp437.h"
#include "datafiles/data_file_names.h"
#include "ui/pull_down.h"

namespace tresovia {

using console::cp437;

namespace {

// The main bar's items, numbered as MenuSelector numbers them.
enum class MainBarItem { Exit = 1, Loan, BankBook, Print, Colours };

enum class ExitItem { Exit = 1, About };

constexpr int kExitColumn = 2;
constexpr PullDownItem<ExitItem> kExitItems[] = {
    {ExitItem::Exit, "  SORTIE  ", 3, "SORTIE TRESOVIA "},
    {ExitItem::About, " A PROPOS ", 4, "A VOIR"},
};
static_assert(pullDownInOrder(kExitItems));

}  // namespace

Application::Application(console::Console& c) : con(c) { loadColourTable(colours); }

void Application::run() {
  con.screen.showCursor(false);
  mainItem = 1;
  quitRequested = false;
  while (!quitRequested) {
    MainScreen();
    subResult = -1;
    while (subResult < 0 && runMenuUndoingFailure()) {
      DrawBackdrop(con.screen, role(Role::ScreenFore), role(Role::ScreenBack));
      if (subResult == MenuToLeft) mainItem = ((mainItem + 3) % 5) + 1;
      if (subResult == MenuToRight) mainItem = (mainItem % 5) + 1;
    }
  }
}

void Application::runMenu() {
  switch (pullDownItem<MainBarItem>(mainItem)) {
    case MainBarItem::Exit:
      ExitMenu();
      break;
    case MainBarItem::Loan:
      LoanMenu();
      break;
    case MainBarItem::BankBook:
      BankBookMenu();
      break;
    case MainBarItem::Print:
      PrintMenu();
      break;
    default:
      ColourMenu();
      break;
  }
}

bool Application::runMenuUndoingFailure() {
  const HeldState before = heldState();
  std::optional<console::RunTimeError> failure;
  try {
    runMenu();
    return true;
  } catch (const console::RunTimeError& e) {
    failure = e;
  } catch (const std::bad_alloc&) {
    failure.emplace(console::ErrorCode::OutOfMemory, "");
  }
  // The report first, on the screen as the failure left it; then the run
  // goes on from the state it had before the action.
  console::reportFatalError(con, *failure, console::AfterReport::BackToMenu);
  con.printer.abandonReport();
  restoreHeldState(before);
  con.screen.setTallCursor(false);
  con.screen.showCursor(false);
  return false;
}

Application::HeldState Application::heldState() const {
  return {colours.currentScheme, header,       loan,       accountNames, counter,
          currentEntry,          currentMonth, monthTotals};
}

void Application::restoreHeldState(const HeldState& before) {
  colours.currentScheme = before.scheme;
  header = before.header;
  loan = before.loan;
  accountNames = before.accountNames;
  counter = before.counter;
  currentEntry = before.currentEntry;
  currentMonth = before.currentMonth;
  monthTotals = before.monthTotals;
}

void Application::MainScreen() {
  console::Screen& screen = con.screen;
  DrawBackdrop(screen, role(Role::ScreenFore), role(Role::ScreenBack));

  screen.setColours(role(Role::Accent), role(Role::PanelBack));
  DrawBox(screen, 9, 25, 13, 56);
  screen.setColours(2);
  PrintCentred(screen, 10, "TRESOVIA:  V." + std::string(console::programVersion()));
  screen.setColours(5);
  PrintCentred(screen, 11, cp437("Utilisez les flèches"));

  menuItems = {
      {" SORTIE ", 3, 2, "SORTIE du logiciel"}, {"EMPRUNT ", 1, 9, "EMPRUNT BANCAIRE"},
      {"GESTION ", 1, 18, "TRESOVIA"},          {"IMPRIME ", 1, 27, "Choix imprimante"},
      {"COULEURS", 1, 36, "Choix couleurs"},
  };

  screen.setColours(role(Role::Accent), role(Role::PanelBack));
  DrawBox(screen, 15, 3, 24, 40);
  struct PanelLine {
    int row;
    int colour;
    std::string label;
    const std::string& value;
  };
  const PanelLine lines[] = {
      {16, 3, "nom:", header.companyName},
      {17, 2, "adresse:", header.address},
      {18, 4, "codeP:", header.postCode},
      {19, 5, "ville:", header.town},
      {20, 6, "tel:", header.phone},
      {21, 7, "fax:", header.fax},
      {22, 9, cp437("N°r:"), header.registryNumber},
      {23, 10, "pub:", header.advert},
  };
  for (const PanelLine& line : lines) {
    screen.moveTo(line.row, 5);
    screen.setColours(line.colour);
    screen.write(line.label);
    screen.write(line.value);
    screen.newLine();
  }

  int chosen;
  while ((chosen = MenuSelector(con, colours, mainItem, menuItems, MenuLayout::Bar)) ==
         MenuCancelled) {
  }
  mainItem = chosen;
}

void Application::ExitMenu() {
  menuItems = menuItemsOf(kExitItems, kExitColumn);
  subResult = MenuSelector(con, colours, 1, menuItems, MenuLayout::PullDown);
  if (subResult < 1) return;
  switch (pullDownItem<ExitItem>(subResult)) {
    case ExitItem::Exit:
      quitRequested = true;
      break;
    case ExitItem::About:
      ActionFrame(con, colours);
      AboutBox();
      break;
  }
}

void Application::AboutBox() {
  console::Screen& screen = con.screen;
  screen.setColours(role(Role::Accent), role(Role::PanelBack));
  DrawBox(screen, 11, 20, 15, 60);
  screen.moveTo(12, 27);
  screen.setColours(14);
  screen.write("TRESOVIA V. 1.0");
  screen.newLine();
  WaitBanner(con);
}

void Application::ColourMenu() {
  static const char* const kLabels[] = {"===========", "FOND BLEU  ", "FOND CYAN  ", "FOND ROUGE ",
                                        "FOND MAUVE ", "FOND MARRON", "FOND GRIS  ", "FOND VERT  "};
  menuItems.clear();
  for (int i = 1; i <= 8; ++i) {
    menuItems.push_back({kLabels[i - 1], i + 2, 36, cp437("couleur du fond d'écran")});
  }
  subResult = MenuSelector(con, colours, 1, menuItems, MenuLayout::PullDown);
  if (subResult >= 2 && subResult <= 8) {
    colours.currentScheme = subResult;
    saveCurrentScheme();
  }
}

void Application::loadCurrentScheme() {
  double scheme = 0;
  con.files.open(1, datafiles::kColourScheme, console::FileMode::Input).readItem(scheme);
  con.files.closeAll();
  bool known = scheme >= 1 && scheme <= 8 && scheme == static_cast<int>(scheme);
  colours.currentScheme = known ? static_cast<int>(scheme) : 6;
}

void Application::saveCurrentScheme() {
  console::RecordFile& file =
      con.files.open(1, datafiles::kColourScheme, console::FileMode::Output);
  file.writeItem(colours.currentScheme);
  file.endLine();
  file.close();
}

}  // namespace tresovia
