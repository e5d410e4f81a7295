/*
 * Runs the menu loop of the main program: the bar picks an item, its pull-down runs an action, and
 * the number it returns decides what is drawn next. Negative answers move to a neighbouring
 * pull-down, the others redraw the main screen, where the loop also tests the quit flag. Actions
 * share the run state and the colour table, which are copied before each menu so that a failed
 * action can be rolled back. The colour scheme goes to disk as soon as it is chosen.
 */
#include "shell/application.h"

#include <new>
#include <optional>
#include <utility>
#include <vector>

#include "console/command_line.h"
#include "console/fatal_error.h"
#include "console/text/cp437.h"
#include "datafiles/data_file_names.h"
#include "shell/pull_down_steps.h"
#include "ui/pull_down.h"

namespace tresovia {

using console::cp437;

namespace {

// The main bar's items, numbered as MenuSelector numbers them.
enum class MainBarItem { Exit = 1, Loan, BankBook, Print, Colours };

// Values follow the rows of kExitItems, because exitMenu turns the answer's number back into an
// ExitItem.
enum class ExitItem { Exit = 1, About };

constexpr int kExitColumn = 2;
constexpr PullDownItem<ExitItem> kExitItems[] = {
    {ExitItem::Exit, "  SORTIE  ", 3, "SORTIE TRESOVIA "},
    {ExitItem::About, " A PROPOS ", 4, "A VOIR"},
};
static_assert(pullDownInOrder(kExitItems));

}  // namespace

// The saved scheme is not read by run(), so loadCurrentScheme must come first for the screen to
// appear in it.
Application::Application(console::Console& c, RunState initial)
    : con_(c), state_(std::move(initial)) {
  loadColourTable(colours_);
}

void Application::run() {
  con_.screen.showCursor(false);
  mainItem_ = 1;
  quitRequested_ = false;
  while (!quitRequested_) {
    mainScreen();
    // An arrow out of a pull-down opens its neighbour's; Escape, an action
    // or a failure brings the main screen back.
    std::optional<int> answer;
    // Both moves wrap around the five items: left from 1 gives ((1 + 3) % 5) + 1 = 5, right from 5
    // gives (5 % 5) + 1 = 1. The backdrop is redrawn first to wipe the pull-down being left.
    while ((answer = runMenuUndoingFailure()) && *answer < 0) {
      DrawBackdrop(con_.screen, role(Role::ScreenFore), role(Role::ScreenBack));
      if (*answer == MenuToLeft) mainItem_ = ((mainItem_ + 3) % 5) + 1;
      if (*answer == MenuToRight) mainItem_ = (mainItem_ % 5) + 1;
    }
  }
}

int Application::runMenu() {
  switch (pullDownItem<MainBarItem>(mainItem_)) {
    case MainBarItem::Exit:
      return exitMenu();
    case MainBarItem::Loan:
      return loanMenu();
    case MainBarItem::BankBook:
      return bankBookMenu();
    case MainBarItem::Print:
      return printMenu();
    default:
      return colourMenu();
  }
}

// The failure is copied out of its handler because the report and the rollback run after the try
// block. mainItem_ is not rolled back, which keeps the bar on the same item.
std::optional<int> Application::runMenuUndoingFailure() {
  const HeldState before{colours_.currentScheme, state_};
  std::optional<console::RunTimeError> failure;
  try {
    return runMenu();
  } catch (const console::RunTimeError& e) {
    failure = e;
  } catch (const std::bad_alloc&) {
    failure.emplace(console::ErrorCode::OutOfMemory, "");
  }
  // The report first, on the screen as the failure left it; then the run
  // goes on from the state it had before the action.
  console::reportFatalError(con_, *failure, console::AfterReport::BackToMenu);
  con_.printer.abandonReport();
  colours_.currentScheme = before.scheme;
  state_ = before.run;
  con_.screen.setTallCursor(false);
  con_.screen.showCursor(false);
  return std::nullopt;
}

// Null slots are skipped. A step that throws stops the later ones, so a display step never follows
// a failed load.
void Application::takeSteps(const std::array<void (Application::*)(), 3>& steps) {
  ActionFrame(con_, colours_);
  for (void (Application::*step)() : steps) {
    if (step != nullptr) (this->*step)();
  }
}

void Application::mainScreen() {
  console::Screen& screen = con_.screen;
  DrawBackdrop(screen, role(Role::ScreenFore), role(Role::ScreenBack));

  screen.setColours(role(Role::Accent), role(Role::PanelBack));
  DrawBox(screen, 9, 25, 13, 56);
  screen.setColours(2);
  PrintCentred(screen, 10, "TRESOVIA:  V." + std::string(console::programVersion()));
  screen.setColours(5);
  PrintCentred(screen, 11, cp437("Utilisez les flèches"));

  const std::vector<MenuItem> bar = {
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
    // Refers straight into state_, so the lines serve only for this drawing.
    const std::string& value;
  };
  const PanelLine lines[] = {
      {16, 3, "nom:", state_.header.companyName},
      {17, 2, "adresse:", state_.header.address},
      {18, 4, "codeP:", state_.header.postCode},
      {19, 5, "ville:", state_.header.town},
      {20, 6, "tel:", state_.header.phone},
      {21, 7, "fax:", state_.header.fax},
      {22, 9, cp437("N°r:"), state_.header.registryNumber},
      {23, 10, "pub:", state_.header.advert},
  };
  for (const PanelLine& line : lines) {
    screen.moveTo(line.row, 5);
    screen.setColours(line.colour);
    screen.write(line.label);
    screen.write(line.value);
    screen.newLine();
  }

  int chosen;
  // Escape has nowhere to go back to from the bar, so the selector is simply run again.
  while ((chosen = MenuSelector(con_, colours_, mainItem_, bar, MenuLayout::Bar)) ==
         MenuCancelled) {
  }
  mainItem_ = chosen;
}

int Application::exitMenu() {
  const int answer = choosePullDown(ui(), kExitItems, kExitColumn);
  // Cancel and arrow answers go back to run() unchanged, with no action taken.
  if (answer < 1) return answer;
  switch (pullDownItem<ExitItem>(answer)) {
    case ExitItem::Exit:
      quitRequested_ = true;
      break;
    case ExitItem::About:
      ActionFrame(con_, colours_);
      aboutBox();
      break;
  }
  return answer;
}

void Application::aboutBox() {
  console::Screen& screen = con_.screen;
  screen.setColours(role(Role::Accent), role(Role::PanelBack));
  DrawBox(screen, 11, 20, 15, 60);
  screen.moveTo(12, 27);
  screen.setColours(14);
  screen.write("TRESOVIA V. 1.0");
  screen.newLine();
  WaitBanner(con_);
}

// An answer from 2 to 8 is itself the scheme number; 1, the row of equals signs, changes nothing.
// The scheme is set before it is saved, and a failed save is undone by runMenuUndoingFailure.
int Application::colourMenu() {
  static const char* const kLabels[] = {"===========", "FOND BLEU  ", "FOND CYAN  ", "FOND ROUGE ",
                                        "FOND MAUVE ", "FOND MARRON", "FOND GRIS  ", "FOND VERT  "};
  std::vector<MenuItem> items;
  for (int i = 1; i <= 8; ++i) {
    items.push_back({kLabels[i - 1], i + 2, 36, cp437("couleur du fond d'écran")});
  }
  const int answer = MenuSelector(con_, colours_, 1, items, MenuLayout::PullDown);
  if (answer >= 2 && answer <= 8) {
    colours_.currentScheme = answer;
    saveCurrentScheme();
  }
  return answer;
}

void Application::loadCurrentScheme() {
  double scheme = 0;
  con_.files.open(1, datafiles::kColourScheme, console::FileMode::Input).readItem(scheme);
  con_.files.closeAll();
  // The range is tested before the cast, so no huge value is converted to int. Then 2.5 fails
  // against 2 and falls back to 6, as 9 does.
  bool known = scheme >= 1 && scheme <= 8 && scheme == static_cast<int>(scheme);
  colours_.currentScheme = known ? static_cast<int>(scheme) : 6;
}

void Application::saveCurrentScheme() {
  console::RecordFile& file =
      con_.files.open(1, datafiles::kColourScheme, console::FileMode::Output);
  file.writeItem(colours_.currentScheme);
  file.endLine();
  // Closed here because loadCurrentScheme opens the same file under the same number 1.
  file.close();
}

}  // namespace tresovia
