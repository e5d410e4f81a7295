// An OFX statement of several accounts: refused unless the accounts are
// chosen by their numbers, each then filed into its own book account.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "console/text/exit_status.h"
#include "tests/bookimport/import_fixture.h"
#include "tests/support/folder_state.h"

namespace {

using import_testing::ImportTest;

// A current account 11111111 with a transfer to the savings account, and
// the savings account 22222222 receiving it; then a card 4970.
const std::string kThreeAccounts =
    "OFXHEADER:100\nDATA:OFXSGML\nVERSION:102\n\n<OFX><BANKMSGSRSV1><STMTTRNRS><STMTRS>"
    "<CURDEF>EUR<BANKACCTFROM><BANKID>1<ACCTID>11111111<ACCTTYPE>CHECKING</BANKACCTFROM>\n"
    "<BANKTRANLIST>\n"
    "<STMTTRN><TRNTYPE>DEBIT<DTPOSTED>20270105<TRNAMT>-45.20<NAME>CB CARREFOUR</STMTTRN>\n"
    "<STMTTRN><TRNTYPE>XFER<DTPOSTED>20270106<TRNAMT>-100<NAME>VIR EPARGNE"
    "<BANKACCTTO><BANKID>1<ACCTID>22222222<ACCTTYPE>SAVINGS</BANKACCTTO></STMTTRN>\n"
    "</BANKTRANLIST></STMTRS></STMTTRNRS>\n"
    "<STMTTRNRS><STMTRS><CURDEF>EUR<BANKACCTFROM><BANKID>1<ACCTID>22222222"
    "<ACCTTYPE>SAVINGS</BANKACCTFROM>\n<BANKTRANLIST>\n"
    "<STMTTRN><TRNTYPE>XFER<DTPOSTED>20270106<TRNAMT>100<NAME>VIR EPARGNE</STMTTRN>\n"
    "</BANKTRANLIST></STMTRS></STMTTRNRS></BANKMSGSRSV1>\n"
    "<CREDITCARDMSGSRSV1><CCSTMTTRNRS><CCSTMTRS><CURDEF>EUR<CCACCTFROM><ACCTID>4970"
    "</CCACCTFROM>\n<BANKTRANLIST>\n"
    "<STMTTRN><TRNTYPE>DEBIT<DTPOSTED>20270107<TRNAMT>-9.99<NAME>LIBRAIRIE</STMTTRN>\n"
    "</BANKTRANLIST></CCSTMTRS></CCSTMTTRNRS></CREDITCARDMSGSRSV1></OFX>\n";

// The lines month(1) is expected to hold: the book account's number first, the label, an empty
// field, the amount without its sign, then D for a negative statement amount or R for a positive
// one, and the date day first. So -45.20 in account 1 gives "45.20","D". The two transfers share
// label, amount and date, and differ only by account and letter.
const char* const kCarrefour = "\"1\",\"CB CARREFOUR\",\"\",\"45.20\",\"D\",\"05/01/2027\"\r\n";
const char* const kTransferOut = "\"1\",\"VIR EPARGNE\",\"\",\"100.00\",\"D\",\"06/01/2027\"\r\n";
const char* const kTransferIn = "\"2\",\"VIR EPARGNE\",\"\",\"100.00\",\"R\",\"06/01/2027\"\r\n";
const char* const kBookshop = "\"3\",\"LIBRAIRIE\",\"\",\"9.99\",\"D\",\"07/01/2027\"\r\n";

// Adds nothing to the fixture: the folder and the calls statement, import and month come from
// ImportTest. The derived class only gives these tests a suite name of their own.
class StatementAccounts : public ImportTest {};

// An OFX statement of one debit in each account of `numbers`.
std::string statementOf(const std::vector<std::string>& numbers) {
  std::string ofx = "OFXHEADER:100\n\n<OFX><BANKMSGSRSV1>\n";
  // One STMTTRNRS per number, in the vector's order, which is the order the refusal is expected to
  // list the accounts in.
  for (const std::string& number : numbers)
    ofx += "<STMTTRNRS><STMTRS><BANKACCTFROM><ACCTID>" + number +
           "</BANKACCTFROM><BANKTRANLIST>\n<STMTTRN><DTPOSTED>20270105<TRNAMT>-1<NAME>FRAIS"
           "</STMTTRN>\n</BANKTRANLIST></STMTRS></STMTTRNRS>\n";
  return ofx + "</BANKMSGSRSV1></OFX>\n";
}

// From two accounts on, and however many: the example names one book
// account a statement account, the fifth for all beyond it.
TEST_F(StatementAccounts, SeveralAccountsWithOnlyThePlainAccountAreRefusedNamingEach) {
  struct Case {
    std::string ofx;
    std::string said;  // after the statement's path
  };
  // Three shapes of the refusal. In the first, the number inside BANKACCTTO must not count as a
  // statement account nor take the transfer from 11111111, which keeps its 2 movements. Two
  // accounts are the fewest that are refused. With six, the example's book account is the position
  // capped at 5, so A5 and A6 both get 5.
  const Case cases[] = {
      {kThreeAccounts,
       " : relevé de 3 comptes (11111111 : 2 mouvements, 22222222 : 1 mouvement, 4970 : 1 "
       "mouvement) : nommez le compte du livre de chacun, par exemple --compte 1=11111111 "
       "--compte 2=22222222 --compte 3=4970 ; rien n'est importé\n"},
      {statementOf({"111", "222"}),
       " : relevé de 2 comptes (111 : 1 mouvement, 222 : 1 mouvement) : nommez le compte du "
       "livre de chacun, par exemple --compte 1=111 --compte 2=222 ; rien n'est importé\n"},
      {statementOf({"A1", "A2", "A3", "A4", "A5", "A6"}),
       " : relevé de 6 comptes (A1 : 1 mouvement, A2 : 1 mouvement, A3 : 1 mouvement, A4 : 1 "
       "mouvement, A5 : 1 mouvement, A6 : 1 mouvement) : nommez le compte du livre de chacun, "
       "par exemple --compte 1=A1 --compte 2=A2 --compte 3=A3 --compte 4=A4 --compte 5=A5 "
       "--compte 5=A6 ; rien n'est importé\n"},
  };
  for (const Case& c : cases) {
    const std::string path = statement("r.ofx", c.ofx);
    // Taken once the statement is written, so that a difference after the run can only come from
    // the import.
    const auto before = testing_support::folderState(folder.path());
    // A plain --compte with no statement number is enough for a statement of one account, but here
    // it would mix several accounts in book account 1.
    auto run = import({"--compte", "1", path});
    EXPECT_EQ(run.status, console::kExitStatementRefused);
    EXPECT_EQ(run.err, "tresovia_import : " + path + c.said);
    EXPECT_EQ(testing_support::folderState(folder.path()), before);
  }
}

TEST_F(StatementAccounts, EachChosenAccountGoesToItsBookAccountAndTheReportSaysWhere) {
  const std::string path = statement("r.ofx", kThreeAccounts);
  // The third choice is joined to its option by an equals sign: only the first sign ends the
  // option's name, and 3=4970 remains as the value. Both spellings must give the same kind of
  // choice.
  auto run = import({"--compte", "1=11111111", "--compte", "2=22222222", "--compte=3=4970", path});
  ASSERT_EQ(run.status, 0) << run.err;
  // The lines follow the statement's order across its accounts; they are not grouped or sorted by
  // book account.
  EXPECT_EQ(month(1), std::string(kCarrefour) + kTransferOut + kTransferIn + kBookshop);
  // The counter moves by one for each line added: 57 + 4 = 61. The four movements are the sum of
  // the accounts' 2 + 1 + 1.
  EXPECT_EQ(run.out, path +
                         " : 4 mouvements, 4 ajoutés, 0 déjà présent\n"
                         "  compte du relevé 11111111 : 2 mouvements -> compte 1 du livre\n"
                         "  compte du relevé 22222222 : 1 mouvement -> compte 2 du livre\n"
                         "  compte du relevé 4970 : 1 mouvement -> compte 3 du livre\n"
                         "4 écritures ajoutées aux comptes 1, 2 et 3 (cb1.dat) ; compteur 57 -> "
                         "61.\n");
}

TEST_F(StatementAccounts, ThePlainAccountTakesTheOthersOnceOneIsChosen) {
  auto run =
      import({"--compte", "2=22222222", "--compte", "1", statement("r.ofx", kThreeAccounts)});
  ASSERT_EQ(run.status, 0) << run.err;
  // The card's purchase is written out because it lands in account 1, the plain one, where
  // kBookshop has it in account 3.
  EXPECT_EQ(month(1), std::string(kCarrefour) + kTransferOut + kTransferIn +
                          "\"1\",\"LIBRAIRIE\",\"\",\"9.99\",\"D\",\"07/01/2027\"\r\n");
}

TEST_F(StatementAccounts, AccountsNotChosenWithoutAPlainAccountAreLeftAsideAndSaidSo) {
  const std::string path = statement("r.ofx", kThreeAccounts);
  auto run = import({"--compte", "2=22222222", path});
  ASSERT_EQ(run.status, 0) << run.err;
  // Only the movement of 22222222 is written. The outgoing side of the same transfer belongs to
  // 11111111 and stays out with it.
  EXPECT_EQ(month(1), kTransferIn);
  // The counts add up to what was read: 1 added + 0 already present + 3 left aside = 4, the 3
  // being two of 11111111 and one of 4970. Fragments are searched for, so the rest of the report
  // is not pinned by this test.
  EXPECT_NE(run.out.find(" : 4 mouvements, 1 ajouté, 0 déjà présent, 3 laissés de côté\n"
                         "  compte du relevé 11111111 : 2 mouvements laissés de côté (--compte "
                         "N=11111111 pour les importer)\n"),
            std::string::npos)
      << run.out;
  EXPECT_NE(run.out.find("  compte du relevé 4970 : 1 mouvement laissé de côté (--compte N=4970 "
                         "pour les importer)\n"),
            std::string::npos)
      << run.out;
}

TEST_F(StatementAccounts, AChosenNumberNoStatementHasIsRefused) {
  struct Case {
    const char* file;
    std::string bytes;
    const char* said;
  };
  // The chosen number has seven digits where the statement's account has eight: numbers are
  // compared whole, and a prefix is no match. The OFX can list the accounts it has; the CSV names
  // none, which changes the end of the message.
  const Case cases[] = {
      {"r.ofx", kThreeAccounts,
       "tresovia_import : --compte 2=2222222 : aucun relevé n'a ce compte (comptes des relevés : "
       "11111111, 22222222, 4970) ; rien n'est importé\n"},
      {"r.csv", "Date;Libellé;Montant\n05/01/2027;EDF;-60\n",
       "tresovia_import : --compte 2=2222222 : aucun relevé n'a ce compte (les relevés ne nomment "
       "aucun compte) ; rien n'est importé\n"},
  };
  for (const Case& c : cases) {
    const std::string path = statement(c.file, c.bytes);
    const auto before = testing_support::folderState(folder.path());
    // The plain account 1 would take every movement, so the unmatched choice alone causes the
    // refusal: a mistyped number must not send its movements quietly to the plain account.
    auto run = import({"--compte", "1", "--compte", "2=2222222", path});
    EXPECT_EQ(run.status, console::kExitStatementRefused) << c.file;
    // No path precedes the message, since the choice is checked against the accounts of all the
    // statements given, not against one file.
    EXPECT_EQ(run.err, c.said);
    EXPECT_EQ(testing_support::folderState(folder.path()), before) << c.file;
  }
}

TEST_F(StatementAccounts, AStatementWithoutAccountNumbersNeedsThePlainAccount) {
  const std::string ofx = statement("r.ofx", kThreeAccounts);
  const std::string csv = statement("r.csv", "Date;Libellé;Montant\n05/01/2027;EDF;-60\n");
  // The OFX satisfies the choice of 22222222, so that choice is not refused as unmatched. What
  // remains is the CSV, whose movements have no account number to be matched by and no plain
  // account to go to.
  auto run = import({"--compte", "2=22222222", ofx, csv});
  // The status is that of a refused command line, not of a refused statement: the file is readable
  // and an option is lacking. One such file stops the whole run, the OFX included.
  EXPECT_EQ(run.status, console::kExitRefusedCommandLine);
  EXPECT_EQ(run.err, "tresovia_import : " + csv +
                         " : le compte du livre est à nommer : --compte N (1 à 5) ; rien n'est "
                         "importé\n");
}

TEST_F(StatementAccounts, TheDryRunNamesTheAccountsChosen) {
  auto run = import(
      {"--compte", "1", "--compte", "3=4970", "--essai", statement("r.ofx", kThreeAccounts)});
  ASSERT_EQ(run.status, 0) << run.err;
  // The opening line gives the plain account first, then each chosen one with its statement
  // number.
  EXPECT_TRUE(
      run.out.starts_with("Essai : rien n'est changé. Compte 1, compte 3 pour 4970, "
                          "année 2027.\n"))
      << run.out;
  // 22222222 is not chosen, so it follows the plain account to 1. The counter is announced as the
  // real run would leave it, 57 + 4 = 61.
  EXPECT_NE(run.out.find("    compte du relevé 22222222 : 1 mouvement -> compte 1 du livre\n"
                         "    compte du relevé 4970 : 1 mouvement -> compte 3 du livre\n\n"
                         "Essai : 4 écritures seraient ajoutées aux comptes 1 et 3 (cb1.dat, "
                         "compteur 57 -> 61) ; rien n'est changé.\n"),
            std::string::npos)
      << run.out;
  // The announced lines must not reach the month.
  EXPECT_EQ(month(1), "");
}

}  // namespace

namespace {

// An element closed inside the account's element (here a bank code left
// empty) leaves the account's element the one its number is read in.
TEST_F(StatementAccounts, TheNumberAfterAClosedElementIsTheAccounts) {
  const std::string path = statement(
      "r.ofx",
      "OFXHEADER:100\n\n<OFX><BANKMSGSRSV1><STMTTRNRS><STMTRS><BANKACCTFROM><BANKID></BANKID>"
      "<ACCTID>4970</BANKACCTFROM><BANKTRANLIST>\n"
      "<STMTTRN><DTPOSTED>20270107<TRNAMT>-9.99<NAME>LIBRAIRIE</STMTTRN>\n"
      "</BANKTRANLIST></STMTRS></STMTTRNRS></BANKMSGSRSV1></OFX>\n");
  // Were the account's element left at </BANKID>, 4970 would belong to no account and this choice
  // would be refused as one no statement has.
  auto run = import({"--compte", "3=4970", path});
  ASSERT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(month(1), kBookshop);
}

}  // namespace
