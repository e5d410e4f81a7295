// Hand-written statements in each form, and the literal lines they add to the
// month files.
#include <gtest/gtest.h>

#include "tests/import/import_fixture.h"

namespace {

using import_testing::counterLine;
using import_testing::ImportTest;

using StatementForms = ImportTest;

// The byte order mark stands before the first column name, and the header must still be recognised
// behind it. The literal is split after \xBF because a C++ hex escape takes in every hex digit
// that follows, and the D of "Date" is one.
TEST_F(StatementForms, CsvSemicolonDecimalCommaSignedAmountUtf8WithByteOrderMark) {
  const std::string path = statement("releve.csv",
                                     "\xEF\xBB\xBF"
                                     "Date;Libellé;Montant (EUR)\r\n"
                                     "05/01/2027;CB Café de la Gare;-4,50\r\n"
                                     "\"07/01/2027\";\"VIR SALAIRE; janvier\";\"1 800,00\"\r\n"
                                     "\r\n"
                                     "03/02/2027;Prélèvement « EDF »;-62,30\r\n");
  auto run = import({"--compte", "2", path});
  ASSERT_EQ(run.status, 0) << run.err;
  // The sign picks the letter and is then dropped: -4,50 becomes 4.50 with D, while "1 800,00"
  // loses its blank and becomes 1800.00 with R. The semicolon inside the quoted label separates
  // nothing, and the empty line adds no entry.
  EXPECT_EQ(month(1),
            "\"2\",\"CB Caf\x82 de la Gare\",\"\",\"4.50\",\"D\",\"05/01/2027\"\r\n"
            "\"2\",\"VIR SALAIRE; janvier\",\"\",\"1800.00\",\"R\",\"07/01/2027\"\r\n");
  // The same statement also feeds February, as each row goes to the month of its own date. The
  // expected bytes are code page 437: 82 is é, 8A is è, AE and AF are the French quotation marks.
  EXPECT_EQ(month(2),
            "\"2\",\"Pr\x82l\x8Avement \xAE EDF \xAF\",\"\",\"62.30\",\"D\",\"03/02/2027\"\r\n");
  EXPECT_EQ(folder.read("compteur.dat"), counterLine(60, 15));
}

TEST_F(StatementForms, CsvCommaDecimalPointDebitCreditWindows1252TwoDigitYears) {
  // A lone byte E9 is é in Windows-1252 but is not valid UTF-8, so the encoding has to be told
  // from the bytes. The header names are split after \xE9 because the b of "bit" and the d of
  // "dit" would otherwise be read as further hex digits.
  const std::string path = statement("releve.csv",
                                     "Date operation,Date valeur,Libell\xE9,D\xE9"
                                     "bit,Cr\xE9"
                                     "dit\n"
                                     "04/03/27,05/03/27,Pr\xEAt \xE9tudiant,\"1,234.50\",\n"
                                     "2027-03-06,2027-03-06,Remise ch\xE8que,,250\n");
  auto run = import({"--compte", "1", path});
  ASSERT_EQ(run.status, 0) << run.err;
  // The entry takes the operation date, 04/03, and not the value date, 05/03. Year 27 becomes
  // 2027, and a year-first date is accepted in the same column. Here the filled column decides the
  // letter: 1,234.50 under debit gives D, 250 under credit gives R.
  EXPECT_EQ(month(3),
            "\"1\",\"Pr\x88t \x82tudiant\",\"\",\"1234.50\",\"D\",\"04/03/2027\"\r\n"
            "\"1\",\"Remise ch\x8Aque\",\"\",\"250.00\",\"R\",\"06/03/2027\"\r\n");
}

TEST_F(StatementForms, CsvAccountSummaryAboveTheHeaderAndChequeColumn) {
  // Neither the summary lines nor the balance of 1500,00 may become an entry: the columns are
  // named on the fifth line, after an empty one.
  const std::string path = statement("releve.csv",
                                     "Compte courant n° 123;;\n"
                                     "Solde au 30/04/2027;1500,00;\n"
                                     "\n"
                                     "Date;N° chèque;Libellé;Débit;Crédit\n"
                                     "02/05/2027;8812345;CHEQUE;120,00;\n");
  auto run = import({"--compte", "5", path});
  ASSERT_EQ(run.status, 0) << run.err;
  // The debit of 120,00 carries no minus sign, so D comes from its column. The cheque number lands
  // in the third field.
  EXPECT_EQ(month(5), "\"5\",\"CHEQUE\",\"8812345\",\"120.00\",\"D\",\"02/05/2027\"\r\n");
}

TEST_F(StatementForms, CsvColumnsNamedByTheOption) {
  const std::string path = statement("releve.csv",
                                     "Jour;Quoi;Ref;Somme\n"
                                     "10/06/2027;Achat;X;-9,99\n");
  // The roles are given by position, because names such as "Jour" and "Quoi" do not tell them. The
  // dash drops the third column, so X appears nowhere in the entry, and the header row itself adds
  // none.
  auto run = import({"--compte", "3", "--colonnes", "date,libellé,-,montant", path});
  ASSERT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(month(6), "\"3\",\"Achat\",\"\",\"9.99\",\"D\",\"10/06/2027\"\r\n");
}

// In this SGML form the values have no closing tag: each one runs to the next tag or the end of
// its line. The three transactions vary the amount (point, comma, no decimals) and the date (day
// alone, with a time, with a time and a zone).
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

TEST_F(StatementForms, Ofx1Sgml) {
  auto run = import({"--compte", "4", statement("releve.ofx", kOfx1)});
  ASSERT_EQ(run.status, 0) << run.err;
  // Name and memo are joined by one blank. The last date, 20270731235959[+1:CET], stays on 31/07:
  // its day is taken as written, since moving it by the zone could push the entry into another day
  // or month.
  EXPECT_EQ(month(7),
            "\"4\",\"CB CARREFOUR Caf\x82\",\"\",\"45.20\",\"D\",\"05/07/2027\"\r\n"
            "\"4\",\"CHEQUE\",\"1234567\",\"120.50\",\"D\",\"06/07/2027\"\r\n"
            "\"4\",\"VIR SALAIRE\",\"\",\"1800.00\",\"R\",\"31/07/2027\"\r\n");
}

TEST_F(StatementForms, Ofx2Xml) {
  const std::string ofx =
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
  auto run = import({"--compte", "1", statement("releve.xml", ofx)});
  ASSERT_EQ(run.status, 0) << run.err;
  // The entity &amp; must come out as a plain &, and É as byte 90 of code page 437.
  EXPECT_EQ(month(8),
            "\"1\",\"Boulangerie \x90lise & fils\",\"\",\"12.34\",\"D\",\"03/08/2027\"\r\n"
            "\"1\",\"Remboursement Mutuelle\",\"\",\"99.00\",\"R\",\"04/08/2027\"\r\n");
}

TEST_F(StatementForms, QifBank) {
  // A line holding ^ closes each record. The three records differ in the form of their date, in
  // giving the amount under T or U, and in having a P line, an M line or both.
  const std::string qif =
      "!Type:Bank\n"
      "D05/09/2027\nT-1,234.56\nPEDF\nN123\nLFactures\n^\n"
      "D06/09/27\nT50.00\nMRemboursement\n^\n"
      "D2027-09-07\nU-3.10\nPBoulangerie\nMpain\n^\n";
  auto run = import({"--compte", "2", statement("releve.qif", qif)});
  ASSERT_EQ(run.status, 0) << run.err;
  // The label is the P text, and the M text serves when there is no P: "pain" is left out of the
  // third entry, while "Remboursement" becomes the label of the second. The L line leaves no
  // trace. In -1,234.56 the comma groups thousands.
  EXPECT_EQ(month(9),
            "\"2\",\"EDF\",\"123\",\"1234.56\",\"D\",\"05/09/2027\"\r\n"
            "\"2\",\"Remboursement\",\"\",\"50.00\",\"R\",\"06/09/2027\"\r\n"
            "\"2\",\"Boulangerie\",\"\",\"3.10\",\"D\",\"07/09/2027\"\r\n");
}

TEST_F(StatementForms, FormIsTakenFromTheContentNotTheName) {
  // The file is named .csv but opens with a QIF header, so a choice made on the extension would
  // read it wrongly.
  auto run =
      import({"--compte", "1", statement("releve.csv", "!Type:Bank\nD01/10/2027\nT5\nPX\n^\n")});
  ASSERT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(month(10), "\"1\",\"X\",\"\",\"5.00\",\"R\",\"01/10/2027\"\r\n");
}

TEST_F(StatementForms, MonthAlreadyHoldingEntriesKeepsThemAndGetsTheNewOnesAfter) {
  // This line differs from what an import writes, with no decimals and no year in its date, so any
  // rewriting of existing entries would show in the comparison below.
  const std::string typed = "\"1\",\"Loyer\",\"1001\",\"450\",\"D\",\"01/11\"\r\n";
  folder.write("cb11.dat", typed);
  auto run =
      import({"--compte", "1", statement("r.csv", "Date;Libellé;Montant\n02/11/2027;EDF;-60\n")});
  ASSERT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(month(11), typed + "\"1\",\"EDF\",\"\",\"60.00\",\"D\",\"02/11/2027\"\r\n");
}

TEST_F(StatementForms, TextsIntoCodePage437QuotesControlsAndLength) {
  // 300 characters, to go past the 255 a label may hold.
  const std::string longLabel(300, 'x');
  const std::string path = statement("r.csv",
                                     "Date;Libellé;Montant\n"
                                     "01/12/2027;\"Dit \"\"Le Chef\"\" \x1A fin\tici\";1\n"
                                     "02/12/2027;œuvre ☃ €;2\n"
                                     "03/12/2027;" +
                                         longLabel + ";3\n");
  auto run = import({"--compte", "1", path});
  ASSERT_EQ(run.status, 0) << run.err;
  // The four replacements are the two inner quotes made apostrophes, byte 26 and the snowman made
  // question marks. The tab turned into a blank, œ into oe and € into EUR are not counted. A byte
  // 26 kept in a label would end the month file's data there.
  EXPECT_EQ(month(12),
            "\"1\",\"Dit 'Le Chef' ? fin ici\",\"\",\"1.00\",\"R\",\"01/12/2027\"\r\n"
            "\"1\",\"oeuvre ? EUR\",\"\",\"2.00\",\"R\",\"02/12/2027\"\r\n"
            "\"1\",\"" +
                std::string(255, 'x') + "\",\"\",\"3.00\",\"R\",\"03/12/2027\"\r\n");
  EXPECT_NE(run.out.find("1 libellé coupé à 255 caractères, 4 caractères remplacés"),
            std::string::npos)
      << run.out;
}

TEST_F(StatementForms, NewEntriesGoBeforeAByte26SoTheyAreReadBack) {
  const std::string typed = "\"1\",\"Loyer\",\"1001\",\"450\",\"D\",\"01/11\"\r\n";
  // Byte 26 ends the data of a month file, and "reste" stands for whatever bytes lie behind it.
  folder.write("cb11.dat", typed +
                               "\x1A"
                               "reste");
  auto run =
      import({"--compte", "1", statement("r.csv", "Date;Libellé;Montant\n02/11/2027;EDF;-60\n")});
  ASSERT_EQ(run.status, 0) << run.err;
  // The new entry is inserted between the typed line and byte 26. Added at the very end of the
  // file it would lie past the end of the data and be lost to a reader. Byte 26 and the bytes
  // behind it are kept unchanged.
  EXPECT_EQ(month(11), typed +
                           "\"1\",\"EDF\",\"\",\"60.00\",\"D\",\"02/11/2027\"\r\n\x1A"
                           "reste");
}

}  // namespace
