#include "bankwork/entry_name.h"

#include <gtest/gtest.h>

#include <optional>

namespace {

using bankwork::EntryName;

struct NameCase {
  const char* text;
  std::optional<EntryName> name;
};

// A name is a month 1 to 12, a colon and a line from 1, in digits only.
TEST(EntryName, ReadsOnlyAMonthAndALine) {
  const NameCase cases[] = {{"3:17", EntryName{3, 17}},   {"12:1", EntryName{12, 1}},
                            {"03:017", EntryName{3, 17}}, {"0:1", std::nullopt},
                            {"13:1", std::nullopt},       {"3:0", std::nullopt},
                            {"3", std::nullopt},          {":5", std::nullopt},
                            {"3:", std::nullopt},         {"3:17 ", std::nullopt},
                            {" 3:17", std::nullopt},      {"3:-1", std::nullopt},
                            {"3:1:2", std::nullopt},      {"a:b", std::nullopt},
                            {"123:1", std::nullopt},      {"3:1234567890", std::nullopt},
                            {"9:90", EntryName{9, 90}},   {"3:123456789", EntryName{3, 123456789}},
                            {"3:/", std::nullopt},        {"3:1;", std::nullopt}};
  for (const NameCase& c : cases) EXPECT_EQ(bankwork::readEntryName(c.text), c.name) << c.text;
  EXPECT_EQ(bankwork::nameText({3, 17}), "3:17");
}

// The label of a reversal names the entry it reverses, and is cut to the
// field's length; only a label of that form reads as a reversal.
TEST(EntryName, AReversalLabelNamesItsEntry) {
  EXPECT_EQ(bankwork::reversalLabel({3, 17}, "LOYER MARS", 255), "ANNUL 3:17 LOYER MARS");
  EXPECT_EQ(bankwork::reversalLabel({3, 17}, "LOYER MARS", 14), "ANNUL 3:17 LOY");
  EXPECT_EQ(bankwork::reversalLabel({3, 17}, std::string(300, 'x'), 255).size(), 255u);
  EXPECT_EQ(bankwork::reversedBy("ANNUL 3:17 LOYER MARS"), (EntryName{3, 17}));
  EXPECT_EQ(bankwork::reversedBy("ANNUL 3:17 "), (EntryName{3, 17}));
  EXPECT_EQ(bankwork::reversedBy("ANNUL 3:17"), (EntryName{3, 17}));
  EXPECT_EQ(bankwork::reversedBy("ANNUL LOYER"), std::nullopt);
  EXPECT_EQ(bankwork::reversedBy("annul 3:17 x"), std::nullopt);
  EXPECT_EQ(bankwork::reversedBy("LOYER ANNUL 3:17"), std::nullopt);
}

}  // namespace
