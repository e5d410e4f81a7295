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
#include "ui/ui_context.h"
#include "ui/widgets.h"

namespace tresovia {

using ApplicationStep = void (Application::*)();

template <typename Item>
struct PullDownSteps {
  Item item;
  std::array<ApplicationStep, 3> steps{};  // run in order; those left out are null
};

// Shows the pull-down `items` at `column` and returns its answer: the number
// of the item chosen, MenuCancelled, MenuToLeft or MenuToRight.
template <typename Item, std::size_t N>
int choosePullDown(UiContext ui, const PullDownItem<Item> (&items)[N], int column) {
  return MenuSelector(ui.con, ui.colours, 1, menuItemsOf(items, column), MenuLayout::PullDown);
}

// The steps of the item `answer` names in `steps`, or nothing for an answer
// that names no item.
template <typename Item, std::size_t N>
const std::array<ApplicationStep, 3>* stepsOf(const PullDownSteps<Item> (&steps)[N], int answer) {
  if (answer < 1 || answer > static_cast<int>(N)) return nullptr;
  return &steps[answer - 1].steps;
}

}  // namespace tresovia
