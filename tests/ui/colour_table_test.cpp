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

// A role or a scheme outside the table is a run-time error naming the
// colours, never a colour read from beside the table.
TEST(ColourTable, ARoleOrSchemeOutsideTheTableIsAnError) {
  struct Case {
    int scheme;
    int role;
  };
  const Case cases[] = {{6, 0}, {6, 11}, {6, -1}, {1, 0}, {8, 11},
                        {0, 1}, {9, 1},  {-1, 9}, {0, 0}, {9, 11}};
  tresovia::ColourTable table;
  tresovia::loadColourTable(table);
  for (const Case& c : cases) {
    table.currentScheme = c.scheme;
    try {
      const int colour = table.roleColour(static_cast<tresovia::Role>(c.role));
      ADD_FAILURE() << "scheme " << c.scheme << ", role " << c.role << " gave " << colour;
    } catch (const console::RunTimeError& e) {
      EXPECT_EQ(e.code, console::ErrorCode::SubscriptOutOfRange);
      EXPECT_EQ(e.place, "couleurs");
    }
  }
  // The corners of the table itself read.
  table.currentScheme = 1;
  EXPECT_EQ(table.roleColour(static_cast<tresovia::Role>(1)), 0);
  EXPECT_EQ(table.roleColour(static_cast<tresovia::Role>(10)), 1);
  table.currentScheme = 8;
  EXPECT_EQ(table.roleColour(static_cast<tresovia::Role>(10)), 15);
}

}  // namespace
