// A pull-down menu as one table: each item's name, label, row and help text,
// so that the menu's code reads `case BankBookItem::MonthTable` where it would
// otherwise read an item number.
//
// The names are an enum whose values are the item numbers MenuSelector
// returns (1 to n, in the order of the table); pullDownInOrder checks it at
// compile time. Labels and help texts are UTF-8, shown in code page 437.
#pragma once

#include <cstddef>
#include <string_view>
#include <vector>

#include "console/text/cp437.h"
#include "ui/widgets.h"

namespace tresovia {

template <typename Item>
struct PullDownItem {
  Item item;
  std::string_view label;
  int row;
  std::string_view help;
};

// True when the items of `table` are numbered 1 to n in its order: a table of
// PullDownItem, or any other table of a pull-down's rows that name their
// `item`.
template <typename Row, std::size_t N>
constexpr bool pullDownInOrder(const Row (&table)[N]) {
  for (std::size_t i = 0; i < N; ++i) {
    if (static_cast<std::size_t>(table[i].item) != i + 1) return false;
  }
  return true;
}

// The items of `table` at `column`, as MenuSelector takes them.
template <typename Item, std::size_t N>
std::vector<MenuItem> menuItemsOf(const PullDownItem<Item> (&table)[N], int column) {
  std::vector<MenuItem> items;
  items.reserve(N);
  for (const PullDownItem<Item>& entry : table) {
    items.push_back({console::cp437(entry.label), entry.row, column, console::cp437(entry.help)});
  }
  return items;
}

// The item of a pull-down that MenuSelector returned `chosen` for; needs
// 1 <= chosen <= n.
template <typename Item>
constexpr Item pullDownItem(int chosen) {
  return static_cast<Item>(chosen);
}

}  // namespace tresovia
