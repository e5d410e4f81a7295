// The reconciliation of account 1 for January with the balances the bank's
// statement states: an OFX's LEDGERBAL, a CSV's "Solde" lines, each taken
// when no option gives it, said when an option gives another; and the
// choice of the account of a statement holding two.
#include <gtest/gtest.h>

#include "console/text/exit_status.h"
#include "tests/bankwork/bankwork_fixture.h"
#include "tests/support/folder_state.h"

namespace {

using bankwork_testing::entryLine;
using bankwork_testing::Output;

// The balance lines as the table writes them: the title in 60 characters,
// the amount right-aligned in 14.
std::string balanceLine(const std::string& title, const std::string& amount) {
  // Width is counted in characters, not bytes, since the titles hold accented letters in UTF-8.
  std::size_t shown = 0;
  // Continuation bytes have the form 10xxxxxx and are skipped. "Écart" is six bytes but counts for
  // five, so 55 blanks follow it.
  for (unsigned char c : title) shown += (c & 0xC0) != 0x80;
  // The title must not pass 60 characters nor the amount 14: the subtractions are unsigned and
  // would wrap to a huge length.
  return title + std::string(60 - shown, ' ') + std::string(14 - amount.size(), ' ') + amount +
         "\n";
}

std::string ofxAccount(const std::string& number, const std::string& transactions,
                       const std::string& ledger) {
  // The line breaks count here, because the reconciliation reports the statement's line numbers:
  // this block puts two lines before the first transaction. The ledger balance is dated 31/01/2027
  // whatever the account.
  return "<STMTRS><CURDEF>EUR<BANKACCTFROM><BANKID>30004<ACCTID>" + number +
         "<ACCTTYPE>CHECKING</BANKACCTFROM>\r\n<BANKTRANLIST>\r\n" + transactions +
         "</BANKTRANLIST><LEDGERBAL><BALAMT>" + ledger +
         "<DTASOF>20270131</LEDGERBAL></STMTRS>\r\n";
}

std::string ofxFile(const std::string& accounts) {
  return "OFXHEADER:100\r\nDATA:OFXSGML\r\n\r\n<OFX><BANKMSGSRSV1><STMTTRNRS>\r\n" + accounts +
         "</STMTTRNRS></BANKMSGSRSV1></OFX>\r\n";
}

// One transaction a line, adding up to -650 + 2100 - 8 = 1442. The first two match book entries;
// the 8.00 of charges are missing from the book.
const std::string kJanuaryTransactions =
    "<STMTTRN><TRNTYPE>DEBIT<DTPOSTED>20270105<TRNAMT>-650.00<FITID>1<NAME>LOYER JANVIER"
    "</STMTTRN>\r\n"
    "<STMTTRN><TRNTYPE>CREDIT<DTPOSTED>20270128<TRNAMT>2100.00<FITID>2<NAME>SALAIRE</STMTTRN>\r\n"
    "<STMTTRN><TRNTYPE>DEBIT<DTPOSTED>20270131<TRNAMT>-8.00<FITID>3<NAME>FRAIS TENUE DE COMPTE"
    "</STMTTRN>\r\n";

// A movement of the second account, absent from the book: seeing its label in a reconciliation of
// account 111 means the accounts were mixed.
const std::string kSavingsTransactions =
    "<STMTTRN><TRNTYPE>CREDIT<DTPOSTED>20270115<TRNAMT>500.00<FITID>9<NAME>VIREMENT EPARGNE"
    "</STMTTRN>\r\n";

// The same three movements as the OFX, with decimal commas. The heading is left out so that each
// test can place balance lines above or below it.
const std::string kJanuaryCsv =
    "05/01/2027;LOYER JANVIER;-650,00\n"
    "28/01/2027;SALAIRE;2100,00\n"
    "31/01/2027;FRAIS TENUE DE COMPTE;-8,00\n";

// The book and the statement differ by one item each way: EDF is only in the book, the bank
// charges only on the statement. The tests vary where the opening and closing balances come from,
// and the expected balance follows from these same items.
class StatementBalances : public bankwork_testing::BankWorkTest {
 protected:
  void SetUp() override {
    BankWorkTest::SetUp();
    // The book's period adds up to 2100 - 650 - 120 = 1330.
    folder.write("cb1.dat", entryLine({"1", "LOYER JANVIER", "", "650.00", "D", "05/01/2027"}) +
                                entryLine({"1", "SALAIRE", "", "2100.00", "R", "28/01/2027"}) +
                                entryLine({"1", "EDF", "1234", "120.00", "D", "20/01/2027"}));
  }

  // The table's lines from the opening balance on.
  static std::string balances(const std::string& out) {
    // Without the title the whole output is returned, so a failed comparison shows what the
    // command really printed.
    const std::size_t at = out.find("Solde initial");
    return at == std::string::npos ? out : out.substr(at);
  }
};

TEST_F(StatementBalances, AnOfxLedgerBalanceIsTheClosingBalance) {
  const std::string ofx =
      statement("janvier.ofx", ofxFile(ofxAccount("111", kJanuaryTransactions, "2442.00")));
  const auto run = reconcile({"--compte", "1", "--solde-initial", "1000", ofx});
  ASSERT_EQ(run.status, 0) << run.err;
  // 1000 + 1330 + 120 - 8 = 2442. The EDF line shows 120.00 without a minus because taking an
  // expense back out raises the balance.
  EXPECT_EQ(balances(run.out),
            balanceLine("Solde initial du relevé (donné)", "1000.00") +
                balanceLine("+ Écritures du livre de la période (3)", "1330.00") +
                balanceLine("- Écritures du livre absentes du relevé (1)", "120.00") +
                balanceLine("+ Mouvements du relevé absents du livre (1)", "-8.00") +
                balanceLine("= Solde attendu au relevé", "2442.00") +
                balanceLine("Solde final du relevé (du relevé, au 31/01/2027)", "2442.00") +
                balanceLine("Écart", "0.00"));
}

// An opening balance short of 100.00 shows as the difference against the
// bank's own closing balance.
TEST_F(StatementBalances, TheStatementsClosingBalanceChecksTheOpeningOne) {
  const std::string ofx =
      statement("janvier.ofx", ofxFile(ofxAccount("111", kJanuaryTransactions, "2442.00")));
  // With 900 the expected balance is 2342, and the difference is the closing balance less the
  // expected one: 2442 - 2342 = 100. A difference is a result and not a failure, so the status
  // stays 0.
  const auto run = reconcile({"--compte", "1", "--solde-initial", "900", "--csv", ofx});
  ASSERT_EQ(run.status, 0) << run.err;
  EXPECT_TRUE(
      run.out.ends_with("solde_initial,,donné,,900.00,,\r\n"
                        "solde_attendu,,,,2342.00,,\r\n"
                        "solde_final,,du relevé,,2442.00,31/01/2027,\r\n"
                        "ecart,,,,100.00,,\r\n"))
      << run.out;
}

TEST_F(StatementBalances, ACsvsSoldeLinesGiveBothBalances) {
  struct Case {
    const char* shape;
    std::string bytes;
    std::string opening, closing, difference;
  };
  // No option gives a balance here. The first case has dated lines, one of them above the heading,
  // and a blank between thousands; the second has undated lines, so its titles carry no date. Its
  // closing balance of 2440 against the expected 2442 gives -2.00.
  const Case cases[] = {
      {"solde au, dessus et dessous",
       "Solde au 31/12/2026;;1 000,00\nDate;Libellé;Montant\n" + kJanuaryCsv +
           "Solde au 31/01/2027;;2 442,00\n",
       balanceLine("Solde initial du relevé (du relevé, au 31/12/2026)", "1000.00"),
       balanceLine("Solde final du relevé (du relevé, au 31/01/2027)", "2442.00"),
       balanceLine("Écart", "0.00")},
      {"ancien et nouveau solde, le nouveau faux de 2,00",
       "Date;Libellé;Montant\nAncien solde;;1000,00\n" + kJanuaryCsv + "Nouveau solde;;2440,00\n",
       balanceLine("Solde initial du relevé (du relevé)", "1000.00"),
       balanceLine("Solde final du relevé (du relevé)", "2440.00"), balanceLine("Écart", "-2.00")},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.shape);
    const auto run = reconcile({"--compte", "1", statement("janvier.csv", c.bytes)});
    ASSERT_EQ(run.status, 0) << run.err;
    // The opening balance heads the section and the closing balance and difference end it, so the
    // lines between are left unchecked.
    EXPECT_TRUE(balances(run.out).starts_with(c.opening)) << run.out;
    EXPECT_TRUE(run.out.ends_with(c.closing + c.difference)) << run.out;
  }
}

// The option wins; the statement's other figure stays in view.
TEST_F(StatementBalances, AGivenBalanceTheStatementStatesOtherwiseIsSaid) {
  // The statement says 2440 and the option 2442. The difference of 0.00 shows that the option's
  // figure is used; the statement's would give -2.00.
  const std::string csv = statement(
      "janvier.csv", "Date;Libellé;Montant\n" + kJanuaryCsv + "Solde au 31/01/2027;;2440,00\n");
  const auto table =
      reconcile({"--compte", "1", "--solde-initial", "1000", "--solde-final", "2442", csv});
  ASSERT_EQ(table.status, 0) << table.err;
  EXPECT_TRUE(table.out.ends_with(
      balanceLine("Solde final du relevé (donné)", "2442.00") +
      balanceLine("  le relevé donne un solde final autre, non retenu", "2440.00") +
      balanceLine("Écart", "0.00")))
      << table.out;
  // The same command into a pipe gives CSV without --csv, and the figure set aside gets a row of
  // its own.
  const auto csvRun = reconcile(
      {"--compte", "1", "--solde-initial", "1000", "--solde-final", "2442", csv}, Output::Pipe);
  EXPECT_TRUE(
      csvRun.out.ends_with("solde_final,,donné,,2442.00,,\r\n"
                           "solde_final_releve,,non retenu,,2440.00,,\r\n"
                           "ecart,,,,0.00,,\r\n"))
      << csvRun.out;
}

TEST_F(StatementBalances, WithoutAnyBalanceTheClosingOneIsComputed) {
  const std::string csv = statement("janvier.csv", "Date;Libellé;Montant\n" + kJanuaryCsv);
  // With no opening balance, 0 is taken: 0 + 1330 + 120 - 8 = 1442, which is also the sum of the
  // statement's movements. The closing balance is that computed figure, so the difference is 0.00
  // by construction.
  const auto run = reconcile({"--compte", "1", csv});
  ASSERT_EQ(run.status, 0) << run.err;
  EXPECT_TRUE(run.out.starts_with("ÉTAT DE RAPPROCHEMENT")) << run.out;
  EXPECT_TRUE(
      balances(run.out).starts_with(balanceLine("Solde initial du relevé (non donné)", "0.00")))
      << run.out;
  EXPECT_TRUE(run.out.ends_with(balanceLine("Solde final du relevé (calculé)", "1442.00") +
                                balanceLine("Écart", "0.00")))
      << run.out;
}

// The book is the one of StatementBalances, written first by its SetUp; the statement adds a
// second account, 222, so --compte must say which one is meant, as 1=111: the book's account, then
// the statement's.
class TwoAccountStatement : public StatementBalances {
 protected:
  void SetUp() override {
    StatementBalances::SetUp();
    ofx = statement("deux.ofx", ofxFile(ofxAccount("111", kJanuaryTransactions, "2442.00") +
                                        ofxAccount("222", kSavingsTransactions, "5500.00")));
  }
  // What statement() returned for the file: passed as the command's argument and expected back, as
  // it stands, in its messages.
  std::string ofx;
};

TEST_F(TwoAccountStatement, IsRefusedNamingEachAccount) {
  const std::map<std::string, std::string> before = testing_support::folderState(folder.path());
  // Run with --pointer, so the folder compared at the end also proves that no entry was marked
  // before the refusal.
  const auto run = reconcile({"--compte", "1", "--pointer", ofx});
  EXPECT_EQ(run.status, console::kExitWorkRefused);
  EXPECT_EQ(run.out, "");
  // The message gives each account's number of movements, singular for one, and spells out the two
  // options that would settle the choice.
  EXPECT_EQ(run.err, "tresovia_rapprochement : " + ofx +
                         " : relevé de 2 comptes (111 : 3 mouvements, 222 : 1 mouvement) : "
                         "nommez celui à rapprocher, --compte 1=111 ou --compte 1=222 ; rien "
                         "n'est changé\n");
  EXPECT_EQ(testing_support::folderState(folder.path()), before);
}

TEST_F(TwoAccountStatement, ReconcilesOnlyTheAccountChosen) {
  const auto run = reconcile({"--compte", "1=111", "--solde-initial", "1000", "--csv", ofx});
  ASSERT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(run.out,
            "rubrique,ecriture,libelle,cheque,montant,date,ligne_releve\r\n"
            "pointee,1:1,LOYER JANVIER,,-650.00,05/01/2027,7\r\n"
            "pointee,1:2,SALAIRE,,2100.00,28/01/2027,8\r\n"
            "livre_seul,1:3,EDF,1234,-120.00,20/01/2027,\r\n"
            "releve_seul,,FRAIS TENUE DE COMPTE,,-8.00,31/01/2027,9\r\n"
            "solde_initial,,donné,,1000.00,,\r\n"
            "solde_attendu,,,,2442.00,,\r\n"
            "solde_final,,du relevé,,2442.00,31/01/2027,\r\n"
            "ecart,,,,0.00,,\r\n");
}

// The import takes only the account named from a statement of several.
TEST_F(TwoAccountStatement, TheCommandThatImportsTheMissingMovementsNamesTheAccount) {
  const auto run = reconcile({"--compte", "1=111", "--solde-initial", "1000", ofx});
  ASSERT_EQ(run.status, 0) << run.err;
  // The suggested command must repeat 1=111: with a bare 1, the statement would again be one of
  // two accounts.
  EXPECT_NE(run.out.find("\n  ligne 9    FRAIS TENUE DE COMPTE                        -8.00 "
                         "31/01/2027\n  Pour les ajouter au livre : tresovia_import --compte "
                         "1=111 " +
                         ofx + "\n"),
            std::string::npos)
      << run.out;
  // The savings movement is missing from the book too, yet must not be listed: it belongs to
  // account 222.
  EXPECT_EQ(run.out.find("VIREMENT EPARGNE"), std::string::npos) << run.out;
}

TEST_F(TwoAccountStatement, AnAccountTheStatementDoesNotHoldIsRefused) {
  // An unknown account is refused with the list of those present; the command does not fall back
  // on one of them.
  const auto run = reconcile({"--compte", "1=999", ofx});
  EXPECT_EQ(run.status, console::kExitWorkRefused);
  EXPECT_EQ(run.err, "tresovia_rapprochement : " + ofx +
                         " : --compte 1=999 : le relevé n'a pas ce compte (comptes du relevé : "
                         "111, 222) ; rien n'est changé\n");
  EXPECT_EQ(run.out, "");
}

}  // namespace
