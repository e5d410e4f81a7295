// Hand-written statements in each form, and the literal lines they add to the
// month files.
#include <gtest/gtest.h>

#include <map>
#include <ostream>
#include <string>
#include <vector>

#include "tests/bookimport/import_fixture.h"

namespace {

using import_testing::counterLine;
using import_testing::ImportTest;

// An OFX 1 statement in SGML, its tags left open.
const char* const kOfx1 =
    "OFXHEADER:100\r\nDATA:OFXSGML\r\nVERSION:102\r\nSECURITY:NONE\r\nENCODING:USASCII\r\n"
    "CHARSET:1252\r\nCOMPRESSION:NONE\r\nOLDFILEUID:NONE\r\nNEWFILEUID:NONE\r\n\r\n"
    "<OFX>\r\n<SIGNONMSGSRSV1><SONRS><STATUS><CODE>0<SEVERITY>INFO</STATUS>"
    "<DTSERVER>20270710<LANGUAGE>FRA</SONRS></SIGNONMSGSRSV1>\r\n"
    "<BANKMSGSRSV1><STMTTRNRS><TRNUID>1<STATUS><CODE>0<SEVERITY>INFO</STATUS>\r\n"
    "<STMTRS><CURDEF>EUR<BANKACCTFROM><BANKID>30004<BRANCHID>00001<ACCTID>123"
    "<ACCTTYPE>CHECKING</BANKACCTFROM>\r\n"
    "<BANKTRANLIST><DTSTART>20270701<DTEND>20270710\r\n"
    "<STMTTRN><TRNTYPE>DEBIT<DTPOSTED>20270705<TRNAMT>-45.20<FITID>A1<NAME>CB CARREFOUR"
    "<MEMO>Caf\xE9</STMTTRN>\r\n"
    "<STMTTRN><TRNTYPE>CHECK<DTPOSTED>20270706120000<TRNAMT>-120,50<FITID>A2"
    "<CHECKNUM>1234567<NAME>CHEQUE</STMTTRN>\r\n"
    "<STMTTRN><TRNTYPE>CREDIT<DTPOSTED>20270731235959[+1:CET]<TRNAMT>1800<FITID>A3"
    "<NAME>VIR SALAIRE</STMTTRN>\r\n"
    "</BANKTRANLIST><LEDGERBAL><BALAMT>100<DTASOF>20270710</LEDGERBAL></STMTRS>"
    "</STMTTRNRS></BANKMSGSRSV1></OFX>\r\n";

// An OFX 2 statement in XML.
const char* const kOfx2 =
    "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"no\"?>\n"
    "<?OFX OFXHEADER=\"200\" VERSION=\"211\" SECURITY=\"NONE\" OLDFILEUID=\"NONE\" "
    "NEWFILEUID=\"NONE\"?>\n"
    "<OFX><SIGNONMSGSRSV1><SONRS><STATUS><CODE>0</CODE><SEVERITY>INFO</SEVERITY></STATUS>"
    "<DTSERVER>20270810</DTSERVER><LANGUAGE>FRA</LANGUAGE></SONRS></SIGNONMSGSRSV1>\n"
    "<BANKMSGSRSV1><STMTTRNRS><TRNUID>1</TRNUID><STATUS><CODE>0</CODE><SEVERITY>INFO"
    "</SEVERITY></STATUS><STMTRS><CURDEF>EUR</CURDEF><BANKACCTFROM><BANKID>1</BANKID>"
    "<ACCTID>2</ACCTID><ACCTTYPE>CHECKING</ACCTTYPE></BANKACCTFROM>\n"
    "<BANKTRANLIST><DTSTART>20270801</DTSTART><DTEND>20270810</DTEND>\n"
    "<STMTTRN><TRNTYPE>DEBIT</TRNTYPE><DTPOSTED>20270803</DTPOSTED><TRNAMT>-12.34</TRNAMT>"
    "<FITID>X1</FITID><NAME>Boulangerie Élise &amp; fils</NAME></STMTTRN>\n"
    "<STMTTRN><TRNTYPE>CREDIT</TRNTYPE><DTPOSTED>20270804</DTPOSTED><TRNAMT>99.00</TRNAMT>"
    "<FITID>X2</FITID><NAME>Remboursement</NAME><MEMO>Mutuelle</MEMO></STMTTRN>\n"
    "</BANKTRANLIST><LEDGERBAL><BALAMT>10</BALAMT><DTASOF>20270810</DTASOF></LEDGERBAL>"
    "</STMTRS></STMTTRNRS></BANKMSGSRSV1></OFX>\n";

// A QIF statement of a bank account.
const char* const kQif =
    "!Type:Bank\n"
    "D05/09/2027\nT-1,234.56\nPEDF\nN123\nLFactures\n^\n"
    "D06/09/27\nT50.00\nMRemboursement\n^\n"
    "D2027-09-07\nU-3.10\nPBoulangerie\nMpain\n^\n";

// A line as a month file may hold it before an import: six quoted fields and a CRLF, but the
// amount has no decimals and the date has no year. The lines the import adds carry "60.00" and
// "02/11/2027". Because the forms differ, the November cases also show that a line already present
// stays byte for byte as it was, and isn't rewritten into the import's own form.
const std::string kTypedEntry = "\"1\",\"Loyer\",\"1001\",\"450\",\"D\",\"01/11\"\r\n";
// 300 characters, 45 more than the 255 the expected line keeps. The parentheses pick the
// constructor taking a count and a character; braces would be taken as a list of characters. Being
// a std::string, it also lets the literals around it in the table be joined with +.
const std::string kLongLabel(300, 'x');

// The rows of statementForms() fill these fields by position, so the order here is part of the
// table. A field moved or inserted shifts the values of the rows, and since counter and said are
// both strings and sit side by side, swapping those two would still compile and would check the
// wrong text.
struct StatementForm {
  // It also becomes the last part of the test's name in gtest, so it must be unique in the table,
  // not empty, and made of ASCII letters, digits and underscores only.
  const char* name;                   // the case's name
  // The extension does not choose the reader: one row puts a QIF text in releve.csv and expects it
  // to be read as QIF. The name still matters to rows whose said text quotes it, such as "r.csv :
  // 2 mouvements, 2 ajoutés".
  const char* file;                   // the statement's file name
  // Built from literals, which end at their first zero byte, so a statement holding such a byte
  // would need a string made with an explicit length. Other control bytes, such as 0x1A, pass
  // unchanged.
  std::string bytes;                  // and its bytes
  // The value after --compte comes back as the first field of the expected lines: with "4", they
  // begin with "4" in quotes. The optional switches name the columns (--colonnes) or set the order
  // of day and month (--dates mja).
  std::vector<std::string> options;   // the command line, before the statement's path
  // Keyed by month number, 11 being November. When the map is empty, the test writes no month file
  // before the import. One row puts a byte 26 and more text after the typed entry, and expects the
  // new line between that entry and the byte 26, with the text after it kept.
  std::map<int, std::string> before;  // month files holding entries already
  // Only the months listed are read back, each compared whole. An empty text states that nothing
  // must have landed in that month. Rows whose dates could be read two ways use this: for
  // 01/05/2027 read month first, month 1 holds the entry and month 5 is listed as empty, so a
  // day-first reading fails on both.
  std::map<int, std::string> months;  // month files as the import leaves them
  // When given, it must equal the whole file, not just part of it.
  std::string counter;                // compteur.dat afterwards; not checked when empty
  // Searched for as a substring of the run's output, so a row quotes just the part it is about.
  // Spaces and line ends inside it count: the row on ambiguous dates starts with two spaces and
  // ends with a newline, which ties it to the end of that report line.
  std::string said;                   // a text of the run's report; none when empty
};

// A failing case is named by its name, not by its bytes.
void PrintTo(const StatementForm& form, std::ostream* out) { *out << form.name; }

// Each expected line has the account, the label, the cheque number or nothing, the amount without
// sign, D or R, and the date as dd/mm/yyyy. A negative amount or a filled debit column gives D, a
// positive one or a credit gives R. With --compte 2, the row 07/01/2027, "VIR SALAIRE; janvier",
// "1 800,00" becomes "2","VIR SALAIRE; janvier","","1800.00","R","07/01/2027" in month 1; the
// quoted semicolon stays in the label.
std::vector<StatementForm> statementForms() {
  // A hex escape takes in as many hex digits as follow it, which is why "D\xE9" and "bit" are
  // separate literals: joined, the b would belong to the escape. Input bytes are UTF-8 or
  // Windows-1252, while expected labels are in code page 437, so é goes in as \xC3\xA9 or \xE9 and
  // comes out as \x82. One date can settle the order for its whole file: 01/25/2027 can't be day
  // first, so 01/05/2027 beside it is 5 January, not 1 May.
  return {
      {"CsvSemicolonDecimalCommaSignedAmountUtf8WithByteOrderMark",
       "releve.csv",
       "\xEF\xBB\xBF"
       "Date;Libellé;Montant (EUR)\r\n"
       "05/01/2027;CB Café de la Gare;-4,50\r\n"
       "\"07/01/2027\";\"VIR SALAIRE; janvier\";\"1 800,00\"\r\n"
       "\r\n"
       "03/02/2027;Prélèvement « EDF »;-62,30\r\n",
       {"--compte", "2"},
       {},
       {{1,
         "\"2\",\"CB Caf\x82 de la Gare\",\"\",\"4.50\",\"D\",\"05/01/2027\"\r\n"
         "\"2\",\"VIR SALAIRE; janvier\",\"\",\"1800.00\",\"R\",\"07/01/2027\"\r\n"},
        {2, "\"2\",\"Pr\x82l\x8Avement \xAE EDF \xAF\",\"\",\"62.30\",\"D\",\"03/02/2027\"\r\n"}},
       counterLine(60, 15),
       ""},
      {"CsvCommaDecimalPointDebitCreditWindows1252TwoDigitYears",
       "releve.csv",
       "Date operation,Date valeur,Libell\xE9,D\xE9"
       "bit,Cr\xE9"
       "dit\n"
       "04/03/27,05/03/27,Pr\xEAt \xE9tudiant,\"1,234.50\",\n"
       "2027-03-06,2027-03-06,Remise ch\xE8que,,250\n",
       {"--compte", "1"},
       {},
       {{3,
         "\"1\",\"Pr\x88t \x82tudiant\",\"\",\"1234.50\",\"D\",\"04/03/2027\"\r\n"
         "\"1\",\"Remise ch\x8Aque\",\"\",\"250.00\",\"R\",\"06/03/2027\"\r\n"}},
       "",
       ""},
      // As many commas as semicolons in the header: the semicolon separates,
      // and the commas stay in the names and the labels.
      {"CsvSemicolonsAsManyAsCommasInTheHeaderSeparate",
       "releve.csv",
       "Date;Libellé, détail;Montant, EUR\n"
       "05/01/2027;EDF, facture;-60,25\n",
       {"--compte", "1"},
       {},
       {{1, "\"1\",\"EDF, facture\",\"\",\"60.25\",\"D\",\"05/01/2027\"\r\n"}},
       "",
       ""},
      // Nor comma nor tab nor semicolon in a header of named columns: the
      // rows are read with semicolons.
      {"CsvNamedColumnsUnderAHeaderWithoutSeparator",
       "releve.csv",
       "Relevé\n"
       "05/01/2027;EDF;-60\n",
       {"--compte", "1", "--colonnes", "date,libellé,montant"},
       {},
       {{1, "\"1\",\"EDF\",\"\",\"60.00\",\"D\",\"05/01/2027\"\r\n"}},
       "",
       ""},
      {"CsvAccountSummaryAboveTheHeaderAndChequeColumn",
       "releve.csv",
       "Compte courant n° 123;;\n"
       "Solde au 30/04/2027;1500,00;\n"
       "\n"
       "Date;N° chèque;Libellé;Débit;Crédit\n"
       "02/05/2027;8812345;CHEQUE;120,00;\n",
       {"--compte", "5"},
       {},
       {{5, "\"5\",\"CHEQUE\",\"8812345\",\"120.00\",\"D\",\"02/05/2027\"\r\n"}},
       "",
       ""},
      // The cheque number in the first column is read like any other.
      {"CsvChequeInTheFirstColumn",
       "releve.csv",
       "N° chèque;Date;Libellé;Montant\n"
       "8812346;03/05/2027;CHEQUE;-80,00\n",
       {"--compte", "5"},
       {},
       {{5, "\"5\",\"CHEQUE\",\"8812346\",\"80.00\",\"D\",\"03/05/2027\"\r\n"}},
       "",
       ""},
      {"CsvColumnsNamedByTheOption",
       "releve.csv",
       "Jour;Quoi;Ref;Somme\n"
       "10/06/2027;Achat;X;-9,99\n",
       {"--compte", "3", "--colonnes", "date,libellé,-,montant"},
       {},
       {{6, "\"3\",\"Achat\",\"\",\"9.99\",\"D\",\"10/06/2027\"\r\n"}},
       "",
       ""},
      {"Ofx1Sgml",
       "releve.ofx",
       kOfx1,
       {"--compte", "4"},
       {},
       {{7,
         "\"4\",\"CB CARREFOUR Caf\x82\",\"\",\"45.20\",\"D\",\"05/07/2027\"\r\n"
         "\"4\",\"CHEQUE\",\"1234567\",\"120.50\",\"D\",\"06/07/2027\"\r\n"
         "\"4\",\"VIR SALAIRE\",\"\",\"1800.00\",\"R\",\"31/07/2027\"\r\n"}},
       "",
       ""},
      {"Ofx2Xml",
       "releve.xml",
       kOfx2,
       {"--compte", "1"},
       {},
       {{8,
         "\"1\",\"Boulangerie \x90lise & fils\",\"\",\"12.34\",\"D\",\"03/08/2027\"\r\n"
         "\"1\",\"Remboursement Mutuelle\",\"\",\"99.00\",\"R\",\"04/08/2027\"\r\n"}},
       "",
       ""},
      {"QifBank",
       "releve.qif",
       kQif,
       {"--compte", "2"},
       {},
       {{9,
         "\"2\",\"EDF\",\"123\",\"1234.56\",\"D\",\"05/09/2027\"\r\n"
         "\"2\",\"Remboursement\",\"\",\"50.00\",\"R\",\"06/09/2027\"\r\n"
         "\"2\",\"Boulangerie\",\"\",\"3.10\",\"D\",\"07/09/2027\"\r\n"}},
       "",
       ""},
      {"FormIsTakenFromTheContentNotTheName",
       "releve.csv",
       "!Type:Bank\nD01/10/2027\nT5\nPX\n^\n",
       {"--compte", "1"},
       {},
       {{10, "\"1\",\"X\",\"\",\"5.00\",\"R\",\"01/10/2027\"\r\n"}},
       "",
       ""},
      {"MonthAlreadyHoldingEntriesKeepsThemAndGetsTheNewOnesAfter",
       "r.csv",
       "Date;Libellé;Montant\n02/11/2027;EDF;-60\n",
       {"--compte", "1"},
       {{11, kTypedEntry}},
       {{11, kTypedEntry + "\"1\",\"EDF\",\"\",\"60.00\",\"D\",\"02/11/2027\"\r\n"}},
       "",
       ""},
      {"TextsIntoCodePage437QuotesControlsAndLength",
       "r.csv",
       "Date;Libellé;Montant\n"
       "01/12/2027;\"Dit \"\"Le Chef\"\" \x1A fin\tici\";1\n"
       "02/12/2027;œuvre ☃ €;2\n"
       "03/12/2027;" +
           kLongLabel + ";3\n",
       {"--compte", "1"},
       {},
       {{12,
         "\"1\",\"Dit 'Le Chef' ? fin ici\",\"\",\"1.00\",\"R\",\"01/12/2027\"\r\n"
         "\"1\",\"oeuvre ? EUR\",\"\",\"2.00\",\"R\",\"02/12/2027\"\r\n"
         "\"1\",\"" +
             std::string(255, 'x') + "\",\"\",\"3.00\",\"R\",\"03/12/2027\"\r\n"}},
       "",
       "1 libellé coupé à 255 caractères, 4 caractères remplacés"},
      {"CsvLoneCarriageReturns",
       "r.csv",
       "Date;Libellé;Montant\r05/01/2027;EDF;-60\r06/01/2027;VIR;100,5\r",
       {"--compte", "1"},
       {},
       {{1,
         "\"1\",\"EDF\",\"\",\"60.00\",\"D\",\"05/01/2027\"\r\n"
         "\"1\",\"VIR\",\"\",\"100.50\",\"R\",\"06/01/2027\"\r\n"}},
       "",
       "r.csv : 2 mouvements, 2 ajoutés"},
      {"CsvMixedLineEndsAndAQuotedLabelOverALoneCarriageReturn",
       "r.csv",
       "Date;Libellé;Montant\n05/01/2027;EDF;-2,00\r07/01/2027;\"A\rB\";3\r\n08/01/2027;C;4\n\r\n",
       {"--compte", "1"},
       {},
       {{1,
         "\"1\",\"EDF\",\"\",\"2.00\",\"D\",\"05/01/2027\"\r\n"
         "\"1\",\"A B\",\"\",\"3.00\",\"R\",\"07/01/2027\"\r\n"
         "\"1\",\"C\",\"\",\"4.00\",\"R\",\"08/01/2027\"\r\n"}},
       "",
       ""},
      {"QifLoneCarriageReturns",
       "r.qif",
       "!Type:Bank\rD05/01/2027\rT-60\rPEDF\r^\r",
       {"--compte", "1"},
       {},
       {{1, "\"1\",\"EDF\",\"\",\"60.00\",\"D\",\"05/01/2027\"\r\n"}},
       "",
       "r.qif : 1 mouvement, 1 ajouté, 0 déjà présent"},
      {"CsvEnglishHeader",
       "r.csv",
       "Date,Description,Amount\n2027-01-05,Grocery,-12.50\n",
       {"--compte", "1"},
       {},
       {{1, "\"1\",\"Grocery\",\"\",\"12.50\",\"D\",\"05/01/2027\"\r\n"}},
       "",
       ""},
      {"CsvEnglishDebitCreditPayeeMemoReference",
       "r.csv",
       "Date,Payee,Memo,Debit,Credit,Reference\n05/01/2027,Shop,food,12.50,,881\n"
       "06/01/2027,Employer,pay,,1800.00,\n",
       {"--compte", "1"},
       {},
       {{1,
         "\"1\",\"Shop\",\"881\",\"12.50\",\"D\",\"05/01/2027\"\r\n"
         "\"1\",\"Employer\",\"\",\"1800.00\",\"R\",\"06/01/2027\"\r\n"}},
       "",
       ""},
      {"QifMonthFirstWithTheApostropheYear",
       "r.qif",
       "!Type:Bank\nD1/ 5'27\nT-10\nPA\n^\nD2/ 3'27\nT5\nPB\n^\n",
       {"--compte", "1"},
       {},
       {{1, "\"1\",\"A\",\"\",\"10.00\",\"D\",\"05/01/2027\"\r\n"},
        {2, "\"1\",\"B\",\"\",\"5.00\",\"R\",\"03/02/2027\"\r\n"},
        {3, ""},
        {5, ""}},
       "",
       ""},
      {"QifMonthFirstFromASecondNumberAbove12",
       "r.qif",
       "!Type:Bank\nD01/05/2027\nT-10\nPA\n^\nD01/25/2027\nT5\nPB\n^\n",
       {"--compte", "1"},
       {},
       {{1,
         "\"1\",\"A\",\"\",\"10.00\",\"D\",\"05/01/2027\"\r\n"
         "\"1\",\"B\",\"\",\"5.00\",\"R\",\"25/01/2027\"\r\n"},
        {5, ""}},
       "",
       ""},
      {"QifDayFirstFromAFirstNumberAbove12AndDottedDates",
       "r.qif",
       "!Type:Bank\nD05.10.27\nT-10\nPA\n^\nD25.10.2027\nT5\nPB\n^\n",
       {"--compte", "1"},
       {},
       {{10,
         "\"1\",\"A\",\"\",\"10.00\",\"D\",\"05/10/2027\"\r\n"
         "\"1\",\"B\",\"\",\"5.00\",\"R\",\"25/10/2027\"\r\n"}},
       "",
       ""},
      {"QifAmbiguousDatesAreReadDayFirstAndSaidSo",
       "r.qif",
       "!Type:Bank\nD01/05/2027\nT-10\nPA\n^\n",
       {"--compte", "1"},
       {},
       {{5, "\"1\",\"A\",\"\",\"10.00\",\"D\",\"01/05/2027\"\r\n"}, {1, ""}},
       "",
       "  dates lues jour d'abord (JJ/MM/AA) : rien dans le relevé ne dit leur ordre ; --dates "
       "mja pour les lire mois d'abord\n"},
      {"QifDatesSaidMonthFirst",
       "r.qif",
       "!Type:Bank\nD01/05/2027\nT-10\nPA\n^\n",
       {"--compte", "1", "--dates", "mja"},
       {},
       {{1, "\"1\",\"A\",\"\",\"10.00\",\"D\",\"05/01/2027\"\r\n"}, {5, ""}},
       "",
       ""},
      {"Ofx1LoneCarriageReturnsAndATransactionOverTwoLines",
       "r.ofx",
       "OFXHEADER:100\rDATA:OFXSGML\r\r<OFX><BANKMSGSRSV1><STMTTRNRS><STMTRS><BANKACCTFROM>"
       "<ACCTID>9</BANKACCTFROM><BANKTRANLIST>\r<STMTTRN><DTPOSTED>20270105\r<TRNAMT>-4.50\r"
       "<NAME>CB A &amp; B<MEMO>ticket\r<STMTTRN><DTPOSTED>20270106<TRNAMT>2<CHECKNUM>77<NAME>B"
       "</STMTTRN></BANKTRANLIST></STMTRS></STMTTRNRS></BANKMSGSRSV1></OFX>",
       {"--compte", "1"},
       {},
       {{1,
         "\"1\",\"CB A & B ticket\",\"\",\"4.50\",\"D\",\"05/01/2027\"\r\n"
         "\"1\",\"B\",\"77\",\"2.00\",\"R\",\"06/01/2027\"\r\n"}},
       "",
       ""},
      {"Ofx2OnOneLine",
       "r.ofx",
       "<?xml version=\"1.0\" encoding=\"windows-1252\"?><?OFX OFXHEADER=\"200\"?><OFX>"
       "<BANKMSGSRSV1><STMTTRNRS><STMTRS><BANKACCTFROM><ACCTID>9</ACCTID></BANKACCTFROM>"
       "<BANKTRANLIST><STMTTRN><DTPOSTED>20270105</DTPOSTED><TRNAMT>-4.50</TRNAMT><NAME>Caf\xE9"
       "</NAME></STMTTRN><STMTTRN><DTPOSTED>20270106</DTPOSTED><TRNAMT>2</TRNAMT><NAME>B</NAME>"
       "<MEMO>&#233;t&#xE9;</MEMO></STMTTRN></BANKTRANLIST></STMTRS></STMTTRNRS></BANKMSGSRSV1>"
       "</OFX>",
       {"--compte", "1"},
       {},
       {{1,
         "\"1\",\"Caf\x82\",\"\",\"4.50\",\"D\",\"05/01/2027\"\r\n"
         "\"1\",\"B \x82t\x82\",\"\",\"2.00\",\"R\",\"06/01/2027\"\r\n"}},
       "",
       ""},
      {"CsvOfAnAmericanBankWithDatesSaidMonthFirst",
       "r.csv",
       "Date,Description,Amount\n01/05/2027,Grocery,-12.50\n01/25/2027,Payroll,1800.00\n"
       "2027-02-03,Fee,-1\n",
       {"--compte", "1", "--dates", "mja"},
       {},
       {{1,
         "\"1\",\"Grocery\",\"\",\"12.50\",\"D\",\"05/01/2027\"\r\n"
         "\"1\",\"Payroll\",\"\",\"1800.00\",\"R\",\"25/01/2027\"\r\n"},
        {2, "\"1\",\"Fee\",\"\",\"1.00\",\"D\",\"03/02/2027\"\r\n"},
        {5, ""}},
       "",
       ""},
      // A byte order mark before each form: read as UTF-8, and no part of
      // the first line, tag or field.
      {"QifAfterAByteOrderMark",
       "r.qif",
       "\xEF\xBB\xBF!Type:Bank\r\nD05/01/2027\r\nT-60\r\nPCaf\xC3\xA9\r\n^\r\n",
       {"--compte", "1"},
       {},
       {{1, "\"1\",\"Caf\x82\",\"\",\"60.00\",\"D\",\"05/01/2027\"\r\n"}},
       "",
       "r.qif : 1 mouvement, 1 ajouté, 0 déjà présent"},
      {"Ofx1AfterAByteOrderMark",
       "r.ofx",
       "\xEF\xBB\xBFOFXHEADER:100\r\nDATA:OFXSGML\r\n\r\n<OFX><BANKMSGSRSV1><STMTTRNRS><STMTRS>"
       "<BANKTRANLIST><STMTTRN><DTPOSTED>20270105<TRNAMT>-4.50<NAME>Caf\xC3\xA9</STMTTRN>"
       "</BANKTRANLIST></STMTRS></STMTTRNRS></BANKMSGSRSV1></OFX>\r\n",
       {"--compte", "1"},
       {},
       {{1, "\"1\",\"Caf\x82\",\"\",\"4.50\",\"D\",\"05/01/2027\"\r\n"}},
       "",
       ""},
      {"Ofx2AfterAByteOrderMark",
       "r.ofx",
       "\xEF\xBB\xBF<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<?OFX OFXHEADER=\"200\"?>\n<OFX>"
       "<BANKMSGSRSV1><STMTTRNRS><STMTRS><BANKTRANLIST><STMTTRN><DTPOSTED>20270105</DTPOSTED>"
       "<TRNAMT>-4.50</TRNAMT><NAME>Caf\xC3\xA9 &amp; th&#xE9;</NAME></STMTTRN></BANKTRANLIST>"
       "</STMTRS></STMTTRNRS></BANKMSGSRSV1></OFX>\n",
       {"--compte", "1"},
       {},
       {{1, "\"1\",\"Caf\x82 & th\x82\",\"\",\"4.50\",\"D\",\"05/01/2027\"\r\n"}},
       "",
       ""},
      {"NewEntriesGoBeforeAByte26SoTheyAreReadBack",
       "r.csv",
       "Date;Libellé;Montant\n02/11/2027;EDF;-60\n",
       {"--compte", "1"},
       {{11, kTypedEntry + "\x1A"
                           "reste"}},
       {{11, kTypedEntry + "\"1\",\"EDF\",\"\",\"60.00\",\"D\",\"02/11/2027\"\r\n\x1A"
                           "reste"}},
       "",
       ""},
  };
}

// ImportTest supplies the gtest base, so only WithParamInterface is added here. TestWithParam
// would bring in a second testing::Test and make the base ambiguous.
class StatementForms : public ImportTest, public testing::WithParamInterface<StatementForm> {};

// The steps run in a fixed order: seed the month files, write the statement, import it, then
// compare. The exit status is checked before the files, as their content means nothing if the
// import failed.
TEST_P(StatementForms, AddTheirLinesToTheMonthFiles) {
  // A reference to the row gtest keeps for this test, valid until the test ends, so the
  // statement's bytes are not copied here.
  const StatementForm& form = GetParam();
  // This must come before the import, which is expected to keep these entries and add to them. The
  // month number is not padded: 3 would give cb3.dat and 11 gives cb11.dat.
  for (const auto& [m, bytes] : form.before) folder.write("cb" + std::to_string(m) + ".dat", bytes);
  // A copy, because the row is const and the path still has to be added.
  std::vector<std::string> args = form.options;
  // The path goes last, after the options and their values. For the row QifBank the arguments are
  // --compte, 2 and the path of releve.qif.
  args.push_back(statement(form.file, form.bytes));
  auto run = import(args);
  // ASSERT leaves the test here on a failed import, so the report shows the program's error text
  // and not a string of month files that differ as a consequence.
  ASSERT_EQ(run.status, 0) << run.err;
  // Equality of the whole file checks the order of the lines, their CRLF ends and the absence of
  // any extra line at once. The month is added to the message because the differing bytes alone
  // may not tell which pass of the loop failed.
  for (const auto& [m, expected] : form.months) EXPECT_EQ(month(m), expected) << "month " << m;
  if (!form.counter.empty()) {
    EXPECT_EQ(folder.read("compteur.dat"), form.counter);
  }
  // The test for empty spares rows without a text a pointless search, since an empty string is
  // found in any output.
  if (!form.said.empty()) {
    EXPECT_NE(run.out.find(form.said), std::string::npos) << run.out;
  }
}

// gtest calls statementForms() while it initialises, after main has started, so the
// namespace-level strings the table uses are already built. A row then runs under a name such as
// EachForm/StatementForms.AddTheirLinesToTheMonthFiles/QifBank, which can be given to
// --gtest_filter.
INSTANTIATE_TEST_SUITE_P(EachForm, StatementForms, testing::ValuesIn(statementForms()),
                         [](const testing::TestParamInfo<StatementForm>& form) {
                           // Without this function gtest would number the cases, and a row
                           // inserted in the middle would rename those after it.
                           return std::string(form.param.name);
                         });

}  // namespace
