// A pull-down menu of the main program run from two tables: its items
// (ui/pull_down.h) and, for each, the steps that choosing it takes: member
// operations of Application run in order once the action frame is drawn. An
// item without steps (a separator line) shows only the work screen. A table of
// steps is checked in order by pullDownInOrder, as the items are.
#pragma once

#include <array>
#include <cstddef>

#include "shell/application.h"
#include "ui/pull_down.h"
#include "ui/widgets.h"

namespace tresovia {

using ApplicationStep = void (Application::*)();

template <typename Item>
struct PullDownSteps {
  Item item;
  std::array<ApplicationStep, 3> steps{};  // run in order; those left out are null
};

// Shows the pull-down `items` at `column` (sets app.menuItems and
// app.subResult); when an item is chosen, draws the action frame and takes
// that item's steps.
template <typename Item, std::size_t N>
void runPullDown(Application& app, const PullDownItem<Item> (&items)[N], int column,
                 const PullDownSteps<Item> (&steps)[N]) {
  app.menuItems = menuItemsOf(items, column);
  app.subResult = MenuSelector(app.con, app.colours, 1, app.menuItems, MenuLayout::PullDown);
  if (app.subResult < 1 || app.subResult > static_cast<int>(N)) return;
  ActionFrame(app.con, app.colours);
  for (ApplicationStep step : steps[app.subResult - 1].steps) {
    if (step != nullptr) (app.*step)();
  }
}

}  // namespace tresovia
