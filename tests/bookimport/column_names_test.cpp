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

// Every name a column is known by, as banks write it, with its role and its
// rank (0 the usual name, higher a name taken only when no better one is
// there). Of two columns of one role the lower rank takes it, the leftmost on
// a tie: checked for every pair of names of each role, in both orders.
TEST(ColumnNames, EachKnownNameTakesItsRoleByItsRank) {
  constexpr ColumnRole D = ColumnRole::Date, L = ColumnRole::Label, A = ColumnRole::Amount,
                       De = ColumnRole::Debit, Cr = ColumnRole::Credit, Ch = ColumnRole::Cheque,
                       X = ColumnRole::Ignored;
  struct Known {
    std::string name;  // UTF-8
    ColumnRole role;
    int rank;
  };
  const std::vector<Known> known = {
      {"Date de valeur", D, 1},
      {"Date valeur", D, 1},
      {"Valeur", D, 1},
      {"Value date", D, 1},
      {"Date", D, 0},
      {"Date op" E_ACUTE "ration", D, 0},
      {"Transaction Date", D, 0},
      {"Posting Date", D, 0},
      {"Posted Date", D, 0},
      {"Booking Date", D, 0},
      {"Libell" E_ACUTE, L, 0},
      {"Intitul" E_ACUTE, L, 0},
      {"Description", L, 0},
      {"D" E_ACUTE "signation", L, 0},
      {"Transaction Description", L, 0},
      {"Payee", L, 1},
      {"B" E_ACUTE "n" E_ACUTE "ficiaire", L, 1},
      {"Details", L, 1},
      {"Narrative", L, 1},
      {"Memo", L, 2},
      {"Op" E_ACUTE "ration", L, 3},
      {"Nature de l'op" E_ACUTE "ration", L, 3},
      {"Nature op" E_ACUTE "ration", L, 3},
      {"Montant", A, 0},
      {"Montant (EUR)", A, 0},
      {"Amount", A, 0},
      {"Montant d" E_ACUTE "bit", De, 0},
      {"Montant du d" E_ACUTE "bit", De, 0},
      {"D" E_ACUTE "bit", De, 0},
      {"Debits", De, 0},
      {"Withdrawal", De, 0},
      {"Withdrawals", De, 0},
      {"Paid out", De, 0},
      {"Money out", De, 0},
      {"Montant cr" E_ACUTE "dit", Cr, 0},
      {"Montant du cr" E_ACUTE "dit", Cr, 0},
      {"Cr" E_ACUTE "dit", Cr, 0},
      {"Credits", Cr, 0},
      {"Deposit", Cr, 0},
      {"Deposits", Cr, 0},
      {"Paid in", Cr, 0},
      {"Money in", Cr, 0},
      {"Ch" E_GRAVE "que", Ch, 0},
      {"N\xC2\xB0 ch" E_GRAVE "que", Ch, 0},
      {"No ch" E_GRAVE "que", Ch, 0},
      {"Num ch" E_GRAVE "que", Ch, 0},
      {"Num" E_ACUTE "ro ch" E_GRAVE "que", Ch, 0},
      {"N\xC2\xB0 de ch" E_GRAVE "que", Ch, 0},
      {"N\xC2\xB0 du ch" E_GRAVE "que", Ch, 0},
      {"Num" E_ACUTE "ro de ch" E_GRAVE "que", Ch, 0},
      {"Num" E_ACUTE "ro du ch" E_GRAVE "que", Ch, 0},
      {"Ch" E_GRAVE "que n\xC2\xB0", Ch, 0},
      {"Ch" E_GRAVE "que No", Ch, 0},
      {"Cheque number", Ch, 0},
      {"Check", Ch, 0},
      {"Check number", Ch, 0},
      {"Check no", Ch, 0},
      {"R" E_ACUTE "f" E_ACUTE "rence", Ch, 1},
      {"R" E_ACUTE "f", Ch, 1},
  };
  // The columns a header needs beside those of `role`, and their roles.
  auto others = [=](ColumnRole role) -> std::vector<std::pair<std::string, ColumnRole>> {
    const std::pair<std::string, ColumnRole> date{"Date", D}, label{"Libell" E_ACUTE, L},
        amount{"Montant", A};
    switch (role) {
      case ColumnRole::Date:
        return {label, amount};
      case ColumnRole::Label:
        return {date, amount};
      case ColumnRole::Amount:
        return {date, label};
      case ColumnRole::Debit:
        return {date, label, {"Cr" E_ACUTE "dit", Cr}};
      case ColumnRole::Credit:
        return {date, label, {"D" E_ACUTE "bit", De}};
      default:
        return {date, label, amount};
    }
  };
  // The roles read from `names` followed by the other columns, and the
  // roles expected: the column of index `taker` takes `role`.
  auto check = [&](const std::vector<std::string>& names, std::size_t taker, ColumnRole role) {
    std::vector<std::string> header = names;
    std::vector<ColumnRole> expected(names.size(), X);
    expected[taker] = role;
    for (const auto& [name, other] : others(role)) {
      header.push_back(name);
      expected.push_back(other);
    }
    std::string shown;
    for (const std::string& name : header) shown += name + ";";
    EXPECT_EQ(bookimport::recognisedColumns(header), expected) << shown;
  };
  for (const Known& first : known) {
    check({first.name}, 0, first.role);
    for (const Known& second : known) {
      if (&first == &second || first.role != second.role) continue;
      check({first.name, second.name}, first.rank <= second.rank ? 0 : 1, first.role);
    }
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
