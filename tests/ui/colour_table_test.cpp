// The eight built-in colour schemes, role by role, as the colour rules list
// them: every screen takes its frames, menus and panels from this table.
#include <gtest/gtest.h>

#include "console/text/run_time_error.h"
#include "ui/colours.h"

namespace {

// Roles 1 to 10 of schemes 1 to 8.
constexpr int kSchemes[8][10] = {
    {0, 7, 15, 7, 14, 0, 0, 15, 1, 1},    {1, 9, 12, 3, 14, 0, 15, 0, 7, 0},
    {3, 15, 13, 1, 14, 0, 15, 0, 7, 0},   {12, 10, 15, 10, 14, 0, 15, 15, 1, 0},
    {13, 13, 9, 10, 14, 0, 15, 0, 11, 0}, {6, 7, 13, 9, 14, 0, 15, 0, 3, 0},
    {7, 9, 14, 5, 14, 0, 14, 14, 4, 1},   {10, 12, 11, 3, 14, 0, 15, 4, 15, 15},
};

TEST(ColourTable, EachSchemeGivesEachRoleItsColour) {
  tresovia::ColourTable table;
  tresovia::loadColourTable(table);
  for (int scheme = 1; scheme <= 8; ++scheme) {
    for (int role = 1; role <= 10; ++role) {
      EXPECT_EQ(table.ColourSchemes[static_cast<std::size_t>(scheme - 1)]
                    .roles[static_cast<std::size_t>(role - 1)],
                kSchemes[scheme - 1][role - 1])
          << "scheme " << scheme << ", role " << role;
    }
    table.currentScheme = scheme;
    for (tresovia::Role role :
         {tresovia::Role::ScreenBack, tresovia::Role::ScreenFore, tresovia::Role::BarBack,
          tresovia::Role::BarFore, tresovia::Role::PanelBack, tresovia::Role::HighlightFore,
          tresovia::Role::Accent}) {
      EXPECT_EQ(table.roleColour(role), kSchemes[scheme - 1][static_cast<int>(role) - 1])
          << "scheme " << scheme << ", role " << static_cast<int>(role);
    }
  }
}

// A scheme or a role outside the table is refused with the subscript error, even
// when the other one is in range, rather than read from outside the table.
TEST(ColourTable, ASchemeOrARoleOutsideTheTableIsRefused) {
  struct Case {
    int scheme;
    int role;
  };
  constexpr Case kOutside[] = {{0, 1}, {9, 1}, {-1, 9}, {1, 0}, {1, 11}, {8, 11}, {6, -1}};
  tresovia::ColourTable table;
  tresovia::loadColourTable(table);
  for (const Case& c : kOutside) {
    table.currentScheme = c.scheme;
    try {
      (void)table.roleColour(static_cast<tresovia::Role>(c.role));
      ADD_FAILURE() << "scheme " << c.scheme << ", role " << c.role << " was read";
    } catch (const console::RunTimeError& e) {
      EXPECT_EQ(e.code, console::ErrorCode::SubscriptOutOfRange)
          << "scheme " << c.scheme << ", role " << c.role;
    }
  }
}

}  // namespace
