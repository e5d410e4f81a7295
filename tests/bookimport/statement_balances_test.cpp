// The balances a statement states, as its reader hands them over: the OFX's
// LEDGERBAL of each account, a CSV's "Solde" lines above, among or below
// its movements; none in a QIF. The movements are those read without them.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "bookimport/csv_balance_line.h"
#include "bookimport/statement_error.h"
#include "bookimport/statement_reader.h"
#include "tests/support/test_support.h"

namespace {

using bookimport::BalanceEnd;
using bookimport::CalendarDate;
using bookimport::StatementNotes;

// What one whole reading gives: the notes readStatement returns at its end, and the movements it
// hands over one at a time on the way.
struct Read {
  StatementNotes notes;
  std::vector<bookimport::Movement> movements;
};

// With no columns given, a CSV's are found from its header. The file's name has no extension, as
// the form is told from the bytes alone.
Read readBytes(const std::string& bytes, const std::vector<bookimport::ColumnRole>& columns = {}) {
  // Declared before the statement file so that it is destroyed after it: the folder outlives the
  // open file.
  testing_support::TempDir dir;
  dir.write("releve", bytes);
  bookimport::StatementFile file(dir.path() / "releve");
  Read read;
  read.notes = bookimport::readStatement(
      file, columns, bookimport::DateOrder::FromFile,
      [&](const bookimport::Movement& m) { read.movements.push_back(m); });
  return read;
}

// The ledger text goes after the movement list but still inside STMTRS, which ties the balance to
// this account. An empty text gives a statement without balance.
std::string ofxOf(const std::string& account, const std::string& ledger) {
  return "<STMTRS><CURDEF>EUR<BANKACCTFROM><BANKID>1<ACCTID>" + account +
         "<ACCTTYPE>CHECKING</BANKACCTFROM>\r\n<BANKTRANLIST>\r\n"
         "<STMTTRN><TRNTYPE>DEBIT<DTPOSTED>20270105<TRNAMT>-650.00<FITID>1<NAME>LOYER"
         "</STMTTRN>\r\n</BANKTRANLIST>" +
         ledger + "</STMTRS>\r\n";
}

std::string ofxFile(const std::string& statements) {
  return "OFXHEADER:100\r\nDATA:OFXSGML\r\n\r\n<OFX><BANKMSGSRSV1><STMTTRNRS>\r\n" + statements +
         "</STMTTRNRS></BANKMSGSRSV1></OFX>\r\n";
}

TEST(OfxBalances, EachAccountsLedgerBalanceIsItsClosingBalance) {
  // The first date carries a time, of which only the day is kept. The second balance has no date
  // and a single decimal: -15.5 is -1550 cents, not -155.
  const Read read = readBytes(
      ofxFile(ofxOf("111", "<LEDGERBAL><BALAMT>2442.00<DTASOF>20270131120000</LEDGERBAL>") +
              ofxOf("222", "<LEDGERBAL><BALAMT>-15.5</LEDGERBAL>")));
  // A BALAMT is not a movement: one movement per account remains.
  ASSERT_EQ(read.movements.size(), 2u);
  ASSERT_EQ(read.notes.balances.size(), 2u);
  const auto first = read.notes.balance(BalanceEnd::Closing, "111");
  ASSERT_TRUE(first);
  EXPECT_EQ(first->cents, 244200);
  EXPECT_EQ(first->date, (CalendarDate{2027, 1, 31}));
  const auto second = read.notes.balance(BalanceEnd::Closing, "222");
  ASSERT_TRUE(second);
  EXPECT_EQ(second->cents, -1550);
  EXPECT_FALSE(second->date);
  // A ledger balance is a closing one only; no opening balance is worked out from it and the
  // movements.
  EXPECT_FALSE(read.notes.balance(BalanceEnd::Opening, "111"));
}

TEST(OfxBalances, AStatementWithoutLedgerBalanceStatesNone) {
  EXPECT_TRUE(readBytes(ofxFile(ofxOf("111", ""))).notes.balances.empty());
}

TEST(OfxBalances, AnUnreadableLedgerBalanceIsRefusedWithItsLine) {
  try {
    // The ledger text starts with a line end to stand on a line of its own: four lines of file
    // header and tags, four of the statement up to </BANKTRANLIST>, then this one, the ninth.
    readBytes(ofxFile(ofxOf("111", "\r\n<LEDGERBAL><BALAMT>deux mille</LEDGERBAL>")));
    FAIL() << "read";
  } catch (const bookimport::StatementError& e) {
    EXPECT_EQ(e.line, 9);
    EXPECT_EQ(e.reason, "solde illisible « deux mille »");
  }
}

// An empty opening or closing means that no such balance may be found. An empty closingDate only
// means that the date is not compared.
struct CsvCase {
  const char* shape;
  std::string bytes;
  std::optional<std::int64_t> opening, closing;
  std::optional<CalendarDate> closingDate;
};

// The movements add up to -650 + 2100 - 8 = 1442, which leads from the opening 1000,00 to the
// closing 2442,00 used in the cases. The first and last dates, 05/01 and 31/01, are the bounds a
// balance's date is set against.
const std::string kMovements =
    "05/01/2027;LOYER JANVIER;-650,00\n"
    "28/01/2027;SALAIRE;2100,00\n"
    "31/01/2027;FRAIS TENUE DE COMPTE;-8,00\n";
const std::string kHeader = "Date;Libellé;Montant\n";
// The same amounts on a single day, so that the first and last dates are equal and a date can no
// longer tell the two ends apart.
const std::string kOneDay =
    "05/01/2027;LOYER JANVIER;-650,00\n"
    "05/01/2027;SALAIRE;2100,00\n"
    "05/01/2027;FRAIS TENUE DE COMPTE;-8,00\n";
const CalendarDate kEnd{2027, 1, 31};

class CsvBalances : public testing::TestWithParam<CsvCase> {};

TEST_P(CsvBalances, AreReadBesideTheMovements) {
  const CsvCase& c = GetParam();
  SCOPED_TRACE(c.shape);
  const Read read = readBytes(c.bytes);
  // Every case has three movements, the last of -8,00, whatever balance lines surround them: a
  // balance line is never counted as a movement.
  ASSERT_EQ(read.movements.size(), 3u);
  EXPECT_EQ(read.movements[2].cents, -800);
  // A CSV names no account, so its balances are filed under the empty number.
  const auto opening = read.notes.balance(BalanceEnd::Opening, "");
  const auto closing = read.notes.balance(BalanceEnd::Closing, "");
  // Comparing the optionals whole also catches a balance found at the wrong end, where the case
  // expects none.
  EXPECT_EQ(opening ? std::optional(opening->cents) : std::nullopt, c.opening);
  EXPECT_EQ(closing ? std::optional(closing->cents) : std::nullopt, c.closing);
  if (c.closingDate) {
    ASSERT_TRUE(closing);
    EXPECT_EQ(closing->date, c.closingDate);
  }
}

// A title word such as "ancien" or "final" settles the end. Otherwise the date does: up to the
// first movement's day it is an opening, from the last one's day a closing. Between the two, or
// when both are the same day, a line above the movements opens and one below closes. In the last
// case, substr(0, 60) keeps the first two movement lines, of 33 and 27 bytes, and the replacement
// keeps the -8,00 checked in every case.
INSTANTIATE_TEST_SUITE_P(
    Shapes, CsvBalances,
    testing::Values(
        CsvCase{"solde au, dessous", kHeader + kMovements + "Solde au 31/01/2027;;2 442,00\n",
                std::nullopt, 244200, kEnd},
        CsvCase{"solde au, dessus, à la fin de la période",
                "Compte courant 111;;\nSolde au 31/01/2027;;2442,00\n\n" + kHeader + kMovements,
                std::nullopt, 244200, kEnd},
        CsvCase{
            "solde au, dessus, avant la période",
            "Solde au 31/12/2026;1000,00\n" + kHeader + kMovements + "Solde au 31/01/2027;;2442\n",
            100000, 244200, kEnd},
        // Dated within the period, a plain balance takes its end from its place.
        CsvCase{"solde au, dessus, au milieu de la période",
                "Solde au 15/01/2027;;1000,00\n" + kHeader + kMovements, 100000, std::nullopt,
                std::nullopt},
        CsvCase{"solde au, dessous, au milieu de la période",
                kHeader + kMovements + "Solde au 15/01/2027;;2442,00\n", std::nullopt, 244200,
                CalendarDate{2027, 1, 15}},
        CsvCase{"solde au, dessous, le premier de plusieurs jours",
                kHeader + kMovements + "Solde au 05/01/2027;;1000,00\n", 100000, std::nullopt,
                std::nullopt},
        // Movements of one day: a balance of that day is neither before nor
        // after them, its place tells.
        CsvCase{"solde au, dessus, d'un seul jour",
                "Solde au 05/01/2027;;1000,00\n" + kHeader + kOneDay, 100000, std::nullopt,
                std::nullopt},
        CsvCase{"solde au, dessous, d'un seul jour",
                kHeader + kOneDay + "Solde au 05/01/2027;;2442,00\n", std::nullopt, 244200,
                CalendarDate{2027, 1, 5}},
        CsvCase{"ancien et nouveau solde",
                kHeader + "Ancien solde;;1 000,00\n" + kMovements + "Nouveau solde;;2 442,00\n",
                100000, 244200, std::nullopt},
        CsvCase{"solde initial et final, en tête",
                "Solde initial : 1000,00 EUR\nSolde final;2442,00\n" + kHeader + kMovements, 100000,
                244200, std::nullopt},
        CsvCase{"solde débiteur", kHeader + kMovements + "Solde débiteur au 31/01/2027;;58,00\n",
                std::nullopt, -5800, kEnd},
        CsvCase{"sans solde", kHeader + kMovements, std::nullopt, std::nullopt, std::nullopt},
        CsvCase{"un libellé SOLDE reste un mouvement",
                kHeader + kMovements.substr(0, 60) + "31/01/2027;SOLDE CARTE;-8,00\n", std::nullopt,
                std::nullopt, std::nullopt}));

TEST(CsvBalanceColumns, ADebtorBalanceInTheDebitColumnIsNegative) {
  // The amount has no sign and its title does not say "débiteur": only its place in the debit
  // column makes it negative. Its date is that of the sole movement, so its place below makes it
  // the closing balance.
  const Read read = readBytes(
      "Date;Libellé;Débit;Crédit\n05/01/2027;LOYER;650,00;\nSolde au 05/01/2027;;58,00;\n");
  ASSERT_EQ(read.movements.size(), 1u);
  const auto closing = read.notes.balance(BalanceEnd::Closing, "");
  ASSERT_TRUE(closing);
  EXPECT_EQ(closing->cents, -5800);
  EXPECT_EQ(closing->line, 3);
}

// With the columns named the header is the first row that is no balance.
TEST(CsvBalanceColumns, ABalanceAboveAHeaderOfNamedColumnsIsNoHeader) {
  // Were the balance row taken for the header, "Jour;Texte;Somme" would be left to be read as a
  // movement. The date, before the first movement, makes the balance an opening one.
  const Read read = readBytes("Solde au 31/12/2026;;1000,00\nJour;Texte;Somme\n" + kMovements,
                              bookimport::columnsNamed("date,libelle,montant"));
  ASSERT_EQ(read.movements.size(), 3u);
  const auto opening = read.notes.balance(BalanceEnd::Opening, "");
  ASSERT_TRUE(opening);
  EXPECT_EQ(opening->cents, 100000);
  EXPECT_EQ(opening->date, (CalendarDate{2026, 12, 31}));
}

// One row a balance line may be: each word that names its end, the
// debtor's sign, the amount in a later field or after a ':', and the rows
// that are no balance at all.
TEST(CsvBalanceLine, EachTitleWordAmountAndSign) {
  struct Case {
    std::vector<std::string> fields;
    // Counted from 0, with -1 for a file without a debit column.
    int debitColumn;
    const char* read;  // "end cents date", "-" for no end or no date; "none"
  };
  // Three rules are easy to break here. A debtor's amount already written -58,00 stays negative
  // and is not turned over. An unsigned 58,00 is negative in field 2 when that is the debit
  // column, but positive when the debit column is 1. A date in a field of its own is not an
  // amount, so "31/01/2027" then "7" reads as 700 cents.
  const Case cases[] = {
      {{"Solde au 31/01/2027", "", "2 442,00"}, -1, "- 244200 2027-01-31"},
      {{"Ancien solde", "", "1000"}, -1, "ouverture 100000 -"},
      {{"Nouveau solde", "", "1000"}, -1, "cl\u00f4ture 100000 -"},
      {{"Solde initial", "10"}, -1, "ouverture 1000 -"},
      {{"Solde pr\u00e9c\u00e9dent", "10"}, -1, "ouverture 1000 -"},
      {{"Solde d'ouverture", "10"}, -1, "ouverture 1000 -"},
      {{"Solde en d\u00e9but de p\u00e9riode", "10"}, -1, "ouverture 1000 -"},
      {{"Solde final", "10"}, -1, "cl\u00f4ture 1000 -"},
      {{"Solde \u00e0 la cl\u00f4ture", "10"}, -1, "cl\u00f4ture 1000 -"},
      {{"Solde en fin de mois", "10"}, -1, "cl\u00f4ture 1000 -"},
      {{"SOLDE CREDITEUR", "58,00"}, -1, "- 5800 -"},
      {{"Solde d\u00e9biteur", "58,00"}, -1, "- -5800 -"},
      {{"Solde d\u00e9biteur", "-58,00"}, -1, "- -5800 -"},
      {{"Solde", "", "58,00", ""}, 2, "- -5800 -"},
      {{"Solde", "", "58,00"}, 1, "- 5800 -"},
      {{"Solde", "1,00", "2,00"}, -1, "- 200 -"},  // the last amount
      {{"", " ", "Solde au 05/01/2027", "3"}, -1, "- 300 2027-01-05"},
      {{"Solde initial : 1000,00 EUR"}, -1, "ouverture 100000 -"},
      {{"Solde final : 12,5", "x"}, -1, "cl\u00f4ture 1250 -"},
      {{"Solde", "31/01/2027", "7"}, -1, "- 700 2027-01-31"},
      // No balance: no title, no amount, "solde" not first.
      {{"Soldes", "10"}, -1, "none"},
      {{"Vieux solde", "10"}, -1, "none"},
      {{"Total solde", "10"}, -1, "none"},
      {{"SOLDE CARTE", "x"}, -1, "none"},
      {{"Solde"}, -1, "none"},
      {{"", ""}, -1, "none"},
      {{}, -1, "none"},
  };
  for (const Case& c : cases) {
    // One row is read without its neighbours, so "Solde au 31/01/2027" comes back with no end:
    // choosing one takes the movements' dates, which this call does not have.
    const auto balance =
        bookimport::csvBalanceLine(c.fields, bookimport::DecimalMark::Comma, c.debitColumn);
    std::string read = "none";
    if (balance) {
      // Ten characters and the final zero fit for a four-digit year; "-" stays when the row has no
      // date.
      char date[16] = "-";
      if (balance->date)
        std::snprintf(date, sizeof date, "%04d-%02d-%02d", balance->date->year,
                      balance->date->month, balance->date->day);
      // The end is tested for presence before it is dereferenced, as a title that names none
      // leaves it empty.
      read = std::string(!balance->end                          ? "-"
                         : *balance->end == BalanceEnd::Opening ? "ouverture"
                                                                : "cl\u00f4ture") +
             " " + std::to_string(balance->cents) + " " + date;
    }
    // The fields joined again, to tell which row failed, since the cases have no names.
    std::string shown;
    for (const std::string& field : c.fields) shown += field + ";";
    EXPECT_EQ(read, c.read) << shown;
  }
}

TEST(QifBalances, AQifStatesNone) {
  EXPECT_TRUE(readBytes("!Type:Bank\nD05/01/2027\nT-650.00\nPLOYER\n^\n").notes.balances.empty());
}

}  // namespace
