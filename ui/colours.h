// The colour table: the colour of each role in each of the eight built-in
// colour schemes, and the scheme in use.
#pragma once

#include <array>

namespace tresovia {

// Roles read by the screens; the others (3, 7, 10) are read by none.
enum Role : int {
  screenBack = 1,     // backdrop behind every screen; item text once highlighted
  screenFore = 2,     // foreground set with the backdrop
  barBack = 4,        // menu bar, menu items, status line
  barFore = 5,        // their text; frame of a pull-down list
  panelBack = 6,      // panels and the inside of a pull-down list
  highlightFore = 8,  // text of the highlighted item
  accent = 9,         // highlighted item's background; panel frames and text; shadows
};

struct ColourScheme {
  std::array<int, 10> roles{};  // colour of roles 1 to 10
};

struct ColourTable {
  std::array<ColourScheme, 8> ColourSchemes{};
  int currentScheme = 6;  // 1 to 8

  // The colour number of `role` (1 to 10) in the current scheme.
  int roleColour(int role) const;
};

// Fills `table.ColourSchemes` with the built-in schemes; leaves currentScheme.
void loadColourTable(ColourTable& table);

}  // namespace tresovia
