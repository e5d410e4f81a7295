/*
 * Copies the eight built-in schemes into a table and looks up a role's colour there;
 * loadColourTable must run first, since roleColour reads the table's own copy, whose roles start
 * at 0.
 */
#include "ui/colours.h"

#include "console/text/run_time_error.h"

namespace tresovia {

namespace {
constexpr std::array<std::array<int, 10>, 8> kBuiltInSchemes = {{
    {0, 7, 15, 7, 14, 0, 0, 15, 1, 1},
    {1, 9, 12, 3, 14, 0, 15, 0, 7, 0},
    {3, 15, 13, 1, 14, 0, 15, 0, 7, 0},
    {12, 10, 15, 10, 14, 0, 15, 15, 1, 0},
    {13, 13, 9, 10, 14, 0, 15, 0, 11, 0},
    {6, 7, 13, 9, 14, 0, 15, 0, 3, 0},
    {7, 9, 14, 5, 14, 0, 14, 14, 4, 1},
    {10, 12, 11, 3, 14, 0, 15, 4, 15, 15},
}};
}  // namespace

void loadColourTable(ColourTable& table) {
  for (std::size_t s = 0; s < kBuiltInSchemes.size(); ++s) {
    table.ColourSchemes[s].roles = kBuiltInSchemes[s];
  }
}

int ColourTable::roleColour(Role role) const {
  const int number = static_cast<int>(role);
  if (number < 1 || number > 10 || currentScheme < 1 || currentScheme > 8) {
    throw console::RunTimeError(console::ErrorCode::SubscriptOutOfRange, "couleurs");
  }
  // Schemes and roles count from 1, the arrays from 0: scheme 6 with Accent (9) reads element
  // [5][8], colour 3.
  return ColourSchemes[static_cast<std::size_t>(currentScheme - 1)]
      .roles[static_cast<std::size_t>(number - 1)];
}

}  // namespace tresovia
