// The names of a statement's columns folded so that accents, case and
// punctuation do not matter, and the roles read from them.
#include "import/column_names.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using bookimport::ColumnRole;

TEST(ColumnNames, FoldedToSmallLettersDigitsAndSingleBlanks) {
  struct Case {
    std::string name;  // UTF-8
    std::string folded;
  };
  const Case cases[] = {
      {"Date d'op\xC3\xA9ration", "date d operation"},
      {"DATE D OPERATION", "date d operation"},
      {"  Montant (EUR) ", "montant eur"},
      {"Libell\xC3\xA9", "libelle"},
      {"\xC3\x89"
       "CH\xC3\x89"
       "ANCE",
       "echeance"},
      {"Ch\xC3\xA8que n\xC2\xB0", "cheque n"},
      {"abcxyz ABCXYZ", "abcxyz abcxyz"},
      {"Zone_Z-a", "zone z a"},
      {"0123456789", "0123456789"},
      {"a9 z0", "a9 z0"},
      {"\xC3\x87"
       "a \xC3\xBF",
       "ca y"},
      {"---", ""},
      {"", ""},
      {"`a{z}@Z[", "a z z"},  // the characters just outside a-z and A-Z
      {"/0:9;", "0 9"},       // and just outside 0-9
  };
  for (const Case& c : cases) EXPECT_EQ(bookimport::foldedName(c.name), c.folded) << c.name;
}

TEST(ColumnNames, TheNamesOfTheColumnsOption) {
  EXPECT_EQ(bookimport::roleNamed("Libell\xC3\xA9"), ColumnRole::Label);
  EXPECT_EQ(bookimport::roleNamed("DEBIT"), ColumnRole::Debit);
  EXPECT_EQ(bookimport::roleNamed("ch\xC3\xA8que"), ColumnRole::Cheque);
  EXPECT_EQ(bookimport::roleNamed("-"), ColumnRole::Ignored);
  EXPECT_EQ(bookimport::roleNamed("montants"), std::nullopt);
  EXPECT_EQ(bookimport::roleNamed("dat"), std::nullopt);
}

}  // namespace
