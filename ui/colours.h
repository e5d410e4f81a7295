// The colour table: the colour of each role in each of the eight built-in
// colour schemes, and the scheme in use.
#pragma once

#include <array>

namespace tresovia {

// Roles read by the screens, numbered as a scheme's roles 1 to 10 are; the
// others (3, 7, 10) are read by none.
enum class Role : int {
  ScreenBack = 1,     // backdrop behind every screen; item text once highlighted
  ScreenFore = 2,     // foreground set with the backdrop
  BarBack = 4,        // menu bar, menu items, status line
  BarFore = 5,        // their text; frame of a pull-down list
  PanelBack = 6,      // panels and the inside of a pull-down list
  HighlightFore = 8,  // text of the highlighted item
  Accent = 9,         // highlighted item's background; panel frames and text; shadows
};

struct ColourScheme {
  std::array<int, 10> roles{};  // colour of roles 1 to 10
};

struct ColourTable {
  std::array<ColourScheme, 8> ColourSchemes{};
  int currentScheme = 6;  // 1 to 8

  // The colour number of `role` in the current scheme. Throws
  // RunTimeError(SubscriptOutOfRange) for a scheme outside 1 to 8 or a role
  // outside 1 to 10.
  int roleColour(Role role) const;
};

// Fills `table.ColourSchemes` with the built-in schemes; leaves currentScheme.
void loadColourTable(ColourTable& table);

}  // namespace tresovia
