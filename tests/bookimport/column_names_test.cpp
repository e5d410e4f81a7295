// The names of a statement's columns folded so that accents, case and
// punctuation do not matter, and the roles read from them.
#include "bookimport/column_names.h"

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

// "é" and "è" in UTF-8.
#define E_ACUTE "\xC3\xA9"
#define E_GRAVE "\xC3\xA8"

TEST(ColumnNames, HeaderNamesFrenchAndEnglishInEveryPlace) {
  constexpr ColumnRole D = ColumnRole::Date, L = ColumnRole::Label, A = ColumnRole::Amount,
                       De = ColumnRole::Debit, Cr = ColumnRole::Credit, Ch = ColumnRole::Cheque,
                       X = ColumnRole::Ignored;
  struct Case {
    std::vector<std::string> header;
    std::vector<ColumnRole> roles;  // empty: the header is not recognised
  };
  const Case cases[] = {
      {{"Date", "Libell" E_ACUTE, "Montant"}, {D, L, A}},
      {{"Date", "Intitul" E_ACUTE, "Montant"}, {D, L, A}},
      {{"Date op" E_ACUTE "ration", "D" E_ACUTE "signation", "Montant (EUR)"}, {D, L, A}},
      {{"Date", "Description", "Amount"}, {D, L, A}},
      {{"Transaction Date", "Payee", "Memo", "Debit", "Credit", "Reference"},
       {D, L, X, De, Cr, Ch}},
      {{"Posting Date", "Memo", "Withdrawals", "Deposits", "Balance"}, {D, L, De, Cr, X}},
      {{"Date", "Details", "Money out", "Money in"}, {D, L, De, Cr}},
      {{"Date", "Narrative", "Paid out", "Paid in", "Check Number"}, {D, L, De, Cr, Ch}},
      // The first column of each role.
      {{"D" E_ACUTE "bit", "Date", "Libell" E_ACUTE, "Cr" E_ACUTE "dit"}, {De, D, L, Cr}},
      {{"Cr" E_ACUTE "dit", "Date", "Libell" E_ACUTE, "D" E_ACUTE "bit"}, {Cr, D, L, De}},
      {{"Ch" E_GRAVE "que", "Date", "Libell" E_ACUTE, "Montant"}, {Ch, D, L, A}},
      {{"Montant", "Date", "Libell" E_ACUTE}, {A, D, L}},
      {{"Libell" E_ACUTE, "Date", "Montant"}, {L, D, A}},
      {{"Amount", "Description", "Date"}, {A, L, D}},
      // A value date only when there is no other date; the first of two labels.
      {{"Date valeur", "Date op" E_ACUTE "ration", "Libell" E_ACUTE, "Montant"}, {X, D, L, A}},
      {{"Date de valeur", "Libell" E_ACUTE, "Montant"}, {D, L, A}},
      {{"Date", "Libell" E_ACUTE " simplifi" E_ACUTE, "Libell" E_ACUTE " op" E_ACUTE "ration",
        "Montant"},
       {D, L, X, A}},
      {{"Date", "Memo", "Payee", "Amount"}, {D, X, L, A}},
      // "Montant débit" is a debit, not the amount.
      {{"Date", "Libell" E_ACUTE, "Montant d" E_ACUTE "bit", "Montant cr" E_ACUTE "dit"},
       {D, L, De, Cr}},
      // A column that merely holds the word is no cheque number.
      {{"Date", "Libell" E_ACUTE, "Nb ch" E_GRAVE "ques", "Montant"}, {D, L, X, A}},
      {{"Date", "Libell" E_ACUTE, "Remise ch" E_GRAVE "que", "Montant"}, {D, L, X, A}},
      {{"Date", "Libell" E_ACUTE, "N\xC2\xB0 ch" E_GRAVE "que", "Montant"}, {D, L, Ch, A}},
      {{"Date", "Libell" E_ACUTE, "Montant", "Ch" E_GRAVE "que", "R" E_ACUTE "f" E_ACUTE "rence"},
       {D, L, A, Ch, X}},
      {{"Jour", "Texte", "Somme"}, {}},
      {{"Date", "Libell" E_ACUTE, "D" E_ACUTE "bit"}, {}},
      {{"Date", "Montant"}, {}},
  };
  for (const Case& c : cases) {
    std::string shown;
    for (const std::string& name : c.header) shown += name + ";";
    EXPECT_EQ(bookimport::recognisedColumns(c.header), c.roles) << shown;
  }
}

TEST(ColumnNames, TheNamesOfTheColumnsOption) {
  EXPECT_EQ(bookimport::roleNamed("Amount"), ColumnRole::Amount);
  EXPECT_EQ(bookimport::roleNamed("description"), ColumnRole::Label);
  EXPECT_EQ(bookimport::roleNamed("check"), ColumnRole::Cheque);
  EXPECT_EQ(bookimport::roleNamed("Libell\xC3\xA9"), ColumnRole::Label);
  EXPECT_EQ(bookimport::roleNamed("DEBIT"), ColumnRole::Debit);
  EXPECT_EQ(bookimport::roleNamed("ch\xC3\xA8que"), ColumnRole::Cheque);
  EXPECT_EQ(bookimport::roleNamed("-"), ColumnRole::Ignored);
  EXPECT_EQ(bookimport::roleNamed("montants"), std::nullopt);
  EXPECT_EQ(bookimport::roleNamed("dat"), std::nullopt);
}

}  // namespace
