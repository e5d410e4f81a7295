#include "console/storage/temporary_name.h"

#include <gtest/gtest.h>

#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

namespace {

using console::nameOfTemporary;
using console::temporaryNameFor;

struct ShapeCase {
  std::string_view name;
  std::optional<std::string_view> of;
};

TEST(TemporaryName, OnlyTheShapeOfATemporaryNameGivesTheNameItStandsFor) {
  const std::vector<ShapeCase> cases = {
      {".cb1.dat.abcdefgh.tmp", "cb1.dat"},
      {".sauvegarde-en-cours.0a1b2c3d.tmp", "sauvegarde-en-cours"},
      {".sauvegarde-20261222-171500.zz99zz99.tmp", "sauvegarde-20261222-171500"},
      {".x.00000000.tmp", "x"},
      {"..abcdefgh.tmp", std::nullopt},          // no name
      {"cb1.dat.abcdefgh.tmp", std::nullopt},    // not hidden
      {".cb1.dat.ABCDEFGH.tmp", std::nullopt},   // capitals
      {".cb1.dat.Abcdefgh.tmp", std::nullopt},   // the first letter alone wrong
      {".cb1.dat.abcdefgH.tmp", std::nullopt},   // the last letter alone wrong
      {".cb1.dat.abcdefg.tmp", std::nullopt},    // seven letters
      {".cb1.dat.abcdefghi.tmp", std::nullopt},  // nine letters ("b" is then the name's)
      {".cb1.dat.abcdefgh.tmpx", std::nullopt},
      {".cb1.dat-abcdefgh.tmp", std::nullopt},
      {".cb1.dat.abcd-fgh.tmp", std::nullopt},
      {"", std::nullopt},
  };
  for (const ShapeCase& c : cases) EXPECT_EQ(nameOfTemporary(c.name), c.of) << c.name;
}

TEST(TemporaryName, AFreshNameHasTheShapeAndIsNotTheSameTwice) {
  std::set<std::string> seen;
  for (int i = 0; i < 200; ++i) {
    const std::string name = temporaryNameFor("compte.dat");
    ASSERT_EQ(name.size(), std::string_view(".compte.dat.12345678.tmp").size()) << name;
    EXPECT_EQ(name.substr(0, 12), ".compte.dat.");
    EXPECT_EQ(name.substr(name.size() - 4), ".tmp");
    for (char c : name.substr(12, 8)) EXPECT_TRUE((c >= 'a' && c <= 'z') || (c >= '0' && c <= '9'));
    seen.insert(name);
  }
  EXPECT_EQ(seen.size(), 200u);
}

// The suffix is drawn from all 36 letters and digits, so that a name is as
// hard to guess as its length allows: 200 names draw each of them (one
// missing has a chance under e^-40 of it).
TEST(TemporaryName, TheSuffixDrawsEveryLetterAndDigit) {
  std::set<char> drawn;
  for (int i = 0; i < 200; ++i) {
    const std::string name = temporaryNameFor("compte.dat");
    for (char c : name.substr(12, 8)) drawn.insert(c);
  }
  const std::string all = "abcdefghijklmnopqrstuvwxyz0123456789";
  EXPECT_EQ(drawn, std::set<char>(all.begin(), all.end()));
}

}  // namespace
