// The rules of an import over the books: each movement once, the dry run
// changing nothing, one year at a time, and the refusals that import nothing.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "console/text/exit_status.h"
#include "tests/bookimport/import_fixture.h"
#include "tests/support/folder_state.h"

namespace {

using import_testing::counterLine;
using import_testing::ImportTest;

// Two rows alike to the byte, then a credit: the amount with a minus becomes a D entry, the one
// without an R entry. The two alike stand for two payments, not for a repeat to drop.
const char* const kJanuary =
    "Date;Libellé;Montant\n"
    "05/01/2027;CB CARREFOUR;-45,20\n"
    "05/01/2027;CB CARREFOUR;-45,20\n"
    "06/01/2027;VIR SALAIRE;1800\n";
// The entry as a month file holds it: account, label, cheque (empty here), amount with a point and
// no sign, D or R, date, then CRLF. The tests compare whole files, so a change in the format
// written has to be made in these lines too.
const char* const kCarrefour = "\"1\",\"CB CARREFOUR\",\"\",\"45.20\",\"D\",\"05/01/2027\"\r\n";
// The 1800 of the statement gets its two decimals in the books.
const char* const kSalary = "\"1\",\"VIR SALAIRE\",\"\",\"1800.00\",\"R\",\"06/01/2027\"\r\n";

using ImportRules = ImportTest;

// Presence is a matter of counts, not of a single match: the first run finds no such entry for two
// movements and adds both, the second finds two for two and adds none.
TEST_F(ImportRules, TwoIdenticalMovementsOfOneDayAreBothAddedAndTheSameImportTwiceAddsNothing) {
  const std::string path = statement("r.csv", kJanuary);
  ASSERT_EQ(import({"--compte", "1", path}).status, 0);
  const std::string once = std::string(kCarrefour) + kCarrefour + kSalary;
  EXPECT_EQ(month(1), once);
  // Both numbers of the counter line rise by one for each entry added, from the 57 and 12 of a new
  // folder to 60 and 15.
  EXPECT_EQ(folder.read("compteur.dat"), counterLine(60, 15));
  // Taken between the two runs, so that the second is compared with what the first one left.
  const auto before = testing_support::folderState(folder.path());
  auto again = import({"--compte", "1", path});
  ASSERT_EQ(again.status, 0) << again.err;
  EXPECT_EQ(testing_support::folderState(folder.path()), before)
      << "a second import changed the folder";
  // The three movements are told as present: a run with nothing to add is a success, not a
  // refusal.
  EXPECT_NE(again.out.find("0 ajouté, 3 déjà présents"), std::string::npos) << again.out;
}

// Two alike in the statement (K = 2) against one in the file (J = 1) add one, and the salary makes
// two entries: the counter goes to 59 and 14. January ends the same as after an import into an
// empty file.
TEST_F(ImportRules, KIdenticalMovementsAgainstJInTheFileAddKMinusJ) {
  folder.write("cb1.dat", kCarrefour);
  ASSERT_EQ(import({"--compte", "1", statement("r.csv", kJanuary)}).status, 0);
  EXPECT_EQ(month(1), std::string(kCarrefour) + kCarrefour + kSalary);
  EXPECT_EQ(folder.read("compteur.dat"), counterLine(59, 14));
}

TEST_F(ImportRules, AnEntryTypedByHandWithTheSameMeaningCountsAsPresent) {
  // Read as values, 45.2 is 4520 cents, d is D and 5/1/2027 is 5 January 2027, which is the key of
  // the movement below.
  const std::string typed = "\"1\",\"CB CARREFOUR\",\"\",\"45.2\",\"d\",\"5/1/2027\"\r\n";
  folder.write("cb1.dat", typed);
  ASSERT_EQ(import({"--compte", "1",
                    statement("r.csv", "Date;Libellé;Montant\n05/01/2027;CB CARREFOUR;-45,20\n")})
                .status,
            0);
  // The entry keeps the bytes it was typed with: a match does not rewrite it in the import's own
  // form.
  EXPECT_EQ(month(1), typed);
  // Nothing was added, so both numbers are still those of a new folder.
  EXPECT_EQ(folder.read("compteur.dat"), counterLine(57, 12));
}

// Three entries close to the movement, each off by one thing: account 2, kind R, a space after the
// label. None of them stands for it, so it is added after them. The label is compared to its last
// space, without trimming.
TEST_F(ImportRules, AnotherAccountOrKindOrLabelIsAnotherMovement) {
  folder.write("cb1.dat",
               "\"2\",\"CB CARREFOUR\",\"\",\"45.20\",\"D\",\"05/01/2027\"\r\n"
               "\"1\",\"CB CARREFOUR\",\"\",\"45.20\",\"R\",\"05/01/2027\"\r\n"
               "\"1\",\"CB CARREFOUR \",\"\",\"45.20\",\"D\",\"05/01/2027\"\r\n");
  const std::string before = month(1);
  ASSERT_EQ(import({"--compte", "1",
                    statement("r.csv", "Date;Libellé;Montant\n05/01/2027;CB CARREFOUR;-45,20\n")})
                .status,
            0);
  EXPECT_EQ(month(1), before + kCarrefour);
}

// A movement is present only when the file of its own month holds it: the
// same entry kept in another month's file (its date typed as the user
// pleased) does not keep it out of January.
TEST_F(ImportRules, TheSameEntryInAnotherMonthsFileIsNoEntryOfTheMovementsMonth) {
  folder.write("cb2.dat", kCarrefour);
  ASSERT_EQ(import({"--compte", "1",
                    statement("r.csv", "Date;Libellé;Montant\n05/01/2027;CB CARREFOUR;-45,20\n")})
                .status,
            0);
  EXPECT_EQ(month(1), kCarrefour);
  EXPECT_EQ(month(2), kCarrefour);
}

// Inside one statement two rows alike are two movements, but the salary found in both statements
// is one movement seen twice. In a single run the second statement therefore brings EDF alone, and
// the counter rises by 3, not by 4.
TEST_F(ImportRules, OverlappingStatementsAddEachMovementOnceInOneRunOrTwo) {
  const std::string first = statement(
      "a.csv",
      "Date;Libellé;Montant\n05/01/2027;CB CARREFOUR;-45,20\n06/01/2027;VIR SALAIRE;1800\n");
  const std::string second =
      statement("b.csv", "Date;Libellé;Montant\n06/01/2027;VIR SALAIRE;1800\n07/01/2027;EDF;-30\n");
  const std::string edf = "\"1\",\"EDF\",\"\",\"30.00\",\"D\",\"07/01/2027\"\r\n";
  ASSERT_EQ(import({"--compte", "1", first, second}).status, 0);
  EXPECT_EQ(month(1), std::string(kCarrefour) + kSalary + edf);
  EXPECT_EQ(folder.read("compteur.dat"), counterLine(60, 15));

  // Empties the twelve months to start again with two separate runs. The counter stays where the
  // first run put it, which is why it is not compared afterwards.
  for (int m = 1; m <= 12; ++m) folder.write("cb" + std::to_string(m) + ".dat", "");
  ASSERT_EQ(import({"--compte", "1", second}).status, 0);
  ASSERT_EQ(import({"--compte", "1", first}).status, 0);
  // Entries are appended in the order they are imported, not sorted by date: 5 January comes last
  // because its statement was imported last.
  EXPECT_EQ(month(1), std::string(kSalary) + edf + kCarrefour);
}

TEST_F(ImportRules, DryRunChangesNothingAndTellsWhatWouldBeDone) {
  // With the salary already in January, the dry run has both outcomes to show: two movements to
  // add and one present.
  folder.write("cb1.dat", kSalary);
  const auto before = testing_support::folderState(folder.path());
  auto run = import({"--compte", "1", "--essai", statement("r.csv", kJanuary)});
  ASSERT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(testing_support::folderState(folder.path()), before);
  EXPECT_NE(run.out.find("      2  05/01/2027        45.20  D    CB CARREFOUR                    à "
                         "ajouter (cb1.dat)\n"),
            std::string::npos)
      << run.out;
  EXPECT_NE(
      run.out.find(
          "      4  06/01/2027      1800.00  R    VIR SALAIRE                     déjà présent\n"),
      std::string::npos)
      << run.out;
  // 57 -> 59 is the counter a real run would leave, told without being written.
  EXPECT_NE(run.out.find("Essai : 2 écritures seraient ajoutées au compte 1 (cb1.dat, compteur 57 "
                         "-> 59) ; rien n'est changé."),
            std::string::npos)
      << run.out;
}

// A month file's name gives the month and no year, so December 2026 and December 2027 would both
// go to cb12.dat. A statement over two years is refused until one of them is named.
TEST_F(ImportRules, MixedYearsAreRefusedUnlessOneIsNamed) {
  const std::string path = statement(
      "r.csv", "Date;Libellé;Montant\n31/12/2026;A;-1\n02/01/2027;B;-2\n03/01/2027;C;-3\n");
  const auto before = testing_support::folderState(folder.path());
  auto refused = import({"--compte", "1", path});
  EXPECT_EQ(refused.status, console::kExitStatementRefused);
  // The years are listed with their counts, one movement and two, which helps to choose the one to
  // name.
  EXPECT_EQ(refused.err,
            "tresovia_import : mouvements de plusieurs années (2026 : 1, 2027 : 2) : nommez "
            "l'année à importer avec --annee AAAA ; rien n'est importé\n");
  EXPECT_EQ(testing_support::folderState(folder.path()), before);

  // With the year named the same statement goes through: the movement of 2026 is left out and told
  // in a row, and the run is still a success.
  auto chosen = import({"--compte", "1", "--annee", "2027", path});
  ASSERT_EQ(chosen.status, 0) << chosen.err;
  // By its month alone the movement of 31/12/2026 would have gone to this file.
  EXPECT_EQ(month(12), "");
  EXPECT_EQ(month(1),
            "\"1\",\"B\",\"\",\"2.00\",\"D\",\"02/01/2027\"\r\n"
            "\"1\",\"C\",\"\",\"3.00\",\"D\",\"03/01/2027\"\r\n");
  EXPECT_NE(chosen.out.find("      2  31/12/2026         1.00  D    A                              "
                            " hors de l'année 2027\n"),
            std::string::npos)
      << chosen.out;
}

// `message` is what stands between the statements' folder and the closing "rien n'est importé", so
// it begins with the name of the file. `statement` is a C string: a null byte would end it.
struct BadLine {
  const char* statement;
  const char* message;
};

// OFX statements nested 100,000 elements deep, each on a line of its own in
// SGML and all on one line in XML.
std::string deeplyNested(bool xml) {
  std::string text = xml ? "<?xml version=\"1.0\"?>\n<OFX>" : "OFXHEADER:100\n\n<OFX>\n";
  for (int k = 0; k < 100000; ++k) text += "<E" + std::to_string(k) + (xml ? ">" : ">\n");
  return text + "\n";
}
// These two live as long as the program, because the cases below keep pointers into them; the
// c_str() of a temporary would dangle by the time the loop reads it.
const std::string kDeepSgml = deeplyNested(false);
const std::string kDeepXml = deeplyNested(true);

// CSV, QIF and OFX go through the one name releve.csv, and each is refused in the terms of its own
// format: the content decides how a statement is read, not its extension.
TEST_F(ImportRules, EachBadLineKindImportsNothingAndNamesTheFileAndTheLine) {
  // Lines count from 1, with the header and the blank ones among them, and a lone carriage return
  // ends a line too. A \x escape takes in every hexadecimal digit after it, so a literal is split
  // where the next letter runs from A to F, as before "Date" behind the byte order mark.
  const BadLine cases[] = {
      {"Date;Libellé;Montant\n01/01/2027;A;1\n02/01/2027;B;12,3,4\n",
       "releve.csv, ligne 3 : montant illisible « 12,3,4 »"},
      {"Date;Libellé;Montant\n01/01/2027;A;1\n32/01/2027;B;1\n",
       "releve.csv, ligne 3 : date illisible « 32/01/2027 »"},
      {"Date,Description,Amount\n01/05/2027,A,1\n01/25/2027,B,2\n",
       "releve.csv, ligne 3 : date illisible « 01/25/2027 » (écrite mois d'abord ? --dates mja la "
       "lit ainsi)"},
      {"Date;Libellé;Montant\n01/01/2027;A\n",
       "releve.csv, ligne 2 : colonnes manquantes (2 au lieu de 3)"},
      {"Date;Libellé;Débit;Crédit\n01/01/2027;A;1;2\n",
       "releve.csv, ligne 2 : débit et crédit remplis tous deux"},
      {"Date;Libellé;Débit;Crédit\n01/01/2027;A;;\n", "releve.csv, ligne 2 : ni débit ni crédit"},
      {"Date;Libellé;Montant\n01/01/2027;\"A;1\n",
       "releve.csv, ligne 2 : guillemet ouvert jamais fermé"},
      {"!Type:Bank\nD01/01/2027\nT1\n^\nD02/01/2027\nTdeux\n^\n",
       "releve.csv, ligne 6 : montant illisible « deux »"},
      // The amount read is the T line's, the U line's only without one: the
      // line named is the one whose amount was read.
      {"!Type:Bank\nD01/01/2027\nUdeux\n^\n", "releve.csv, ligne 3 : montant illisible « deux »"},
      {"!Type:Bank\nD01/01/2027\nTdeux\nU2\n^\n",
       "releve.csv, ligne 3 : montant illisible « deux »"},
      {"!Type:Bank\nD01/01/2027\nU2\nTdeux\n^\n",
       "releve.csv, ligne 4 : montant illisible « deux »"},
      {"!Type:Bank\nD01/01/2027\nPsans montant\n^\n",
       "releve.csv, ligne 2 : mouvement sans montant (ligne T)"},
      {"!Type:Bank\nD01/01/2027\nT1\nzut\n^\n", "releve.csv, ligne 4 : ligne illisible « zut »"},
      {"!Type:Invst\nD01/01/2027\nT1\n^\n",
       "releve.csv, ligne 1 : relevé QIF d'un autre type que bancaire « !Type:Invst »"},
      {"!Type\nD01/01/2027\nT1\n^\n",
       "releve.csv, ligne 1 : relevé QIF d'un autre type que bancaire « !Type »"},
      // Content that yields no movement is refused, never a success adding nothing.
      {"Date;Libellé;Montant\n\n;;\n",
       "releve.csv, ligne 1 : aucun mouvement après la ligne d'en-tête"},
      {"\n\r\n\r \n;;\n", "releve.csv : relevé sans mouvement : rien que des lignes vides"},
      {"", "releve.csv : relevé vide : aucun mouvement"},
      {"!Type:Bank\n", "releve.csv : relevé QIF sans aucun mouvement"},
      {"!Type:Bank\r!Account\rNCourant\r^\r", "releve.csv : relevé QIF sans aucun mouvement"},
      {"!Type:Bank\nD13/01/2027\nT1\n^\nD01/13/2027\nT1\n^\n",
       "releve.csv, ligne 5 : dates écrites dans deux ordres : jour d'abord à la ligne 2, mois "
       "d'abord à la ligne 5 ; dites leur ordre avec --dates jma ou --dates mja"},
      {"!Type:Bank\nD2027/01/05\nT1\n^\n", "releve.csv, ligne 2 : date illisible « 2027/01/05 »"},
      // Nesting no statement has is refused at once, at the level past the bound.
      {kDeepSgml.c_str(),
       "releve.csv, ligne 67 : éléments imbriqués sur plus de 64 niveaux : ce "
       "n'est pas un relevé OFX"},
      {kDeepXml.c_str(),
       "releve.csv, ligne 2 : éléments imbriqués sur plus de 64 niveaux : ce "
       "n'est pas un relevé OFX"},
      {"<?xml version=\"1.0\"?>\n<!DOCTYPE OFX [<!ENTITY a \"aaaa\">]>\n<OFX></OFX>\n",
       "releve.csv, ligne 2 : déclaration de type de document refusée dans un relevé OFX"},
      {"OFXHEADER:100\n\n<OFX><BANKTRANLIST>\n</BANKTRANLIST></OFX>\n",
       "releve.csv : relevé OFX sans aucune transaction (STMTTRN)"},
      // A transaction or a balance lacking a field is named at its opening
      // tag, an unreadable field at its own line.
      {"OFXHEADER:100\n\n<OFX><STMTTRN>\n<TRNAMT>1</STMTTRN></OFX>\n",
       "releve.csv, ligne 3 : transaction sans date (DTPOSTED)"},
      {"OFXHEADER:100\n\n<OFX><STMTTRN>\n<DTPOSTED>20270105</STMTTRN></OFX>\n",
       "releve.csv, ligne 3 : transaction sans montant (TRNAMT)"},
      {"OFXHEADER:100\n\n<OFX><STMTTRN>\n<DTPOSTED>20271305\n<TRNAMT>1</STMTTRN></OFX>\n",
       "releve.csv, ligne 4 : date illisible « 20271305 »"},
      {"OFXHEADER:100\n\n<OFX><STMTTRN><DTPOSTED>20270105<TRNAMT>1</STMTTRN>\n<LEDGERBAL>\n"
       "<DTASOF>20270110</LEDGERBAL></OFX>\n",
       "releve.csv, ligne 4 : solde sans montant (BALAMT)"},
      {"OFXHEADER:100\n\n<OFX><STMTTRN><DTPOSTED>20270105<TRNAMT>1</STMTTRN>\n<LEDGERBAL>\n"
       "<BALAMT>10\n<DTASOF>le 10 janvier</LEDGERBAL></OFX>\n",
       "releve.csv, ligne 6 : date illisible « le 10 janvier »"},
      {"OFXHEADER:100\n\n<OFX><STMTTRN>\n<DTPOSTED>20270105<NAME\n",
       "releve.csv, ligne 4 : balise sans « > » « <NAME? »"},
      {"<?xml version=\"1.0\"?>\n<OFX><STMTTRN>\n<NAME>A</MEMO></STMTTRN></OFX>\n",
       "releve.csv, ligne 3 : XML illisible : balise fermante d'un autre élément que le dernier "
       "ouvert"},
      // Behind a byte order mark, an XML statement is still read as XML.
      {"\xEF\xBB\xBF<?xml version=\"1.0\"?>\n<OFX><STMTTRN>\n<NAME>A</MEMO></STMTTRN></OFX>\n",
       "releve.csv, ligne 3 : XML illisible : balise fermante d'un autre élément que le dernier "
       "ouvert"},
      // A UTF-8 statement with one stray byte: that byte's own line.
      {"Date;Libellé;Montant\n01/01/2027;A\xFF;1\n",
       "releve.csv, ligne 2 : octet 0xFF qui n'est pas "
       "de l'UTF-8, alors que le reste du relevé l'est"},
      {"Date;Libellé;Montant\r\n01/01/2027;Café;1\r\n02/01/2027;A\xFF;1\r\n",
       "releve.csv, ligne 3 : octet 0xFF qui n'est pas de l'UTF-8, alors que le reste du relevé "
       "l'est"},
      // A UTF-8 statement cut inside its last character: that character's
      // lead byte, on its line; behind a byte order mark too.
      {"Date;Libellé;Montant\n01/01/2027;Café;1\n02/01/2027;B;1\xC3",
       "releve.csv, ligne 3 : octet 0xC3 qui n'est pas de l'UTF-8, alors que le reste du relevé "
       "l'est"},
      {"\xEF\xBB\xBF"
       "Date;Libelle;Montant\n01/01/2027;A;1\xE2\x82",
       "releve.csv, ligne 2 : octet 0xE2 qui n'est pas de l'UTF-8, alors que le reste du relevé "
       "l'est"},
      // A lead byte that no continuation follows is the stray byte, on its
      // own line, whatever byte follows it.
      {"Date;Libelle;Montant\r01/01/2027;A;1\r02/01/2027;\xC3;1\r03/01/2027;Caf\xC3\xA9;1\r",
       "releve.csv, ligne 3 : octet 0xC3 qui n'est pas de l'UTF-8, alors que le reste du relevé "
       "l'est"},
      {"Date;Libellé;Montant\n01/01/2027;Caf\xC3\n02/01/2027;B;1\n",
       "releve.csv, ligne 2 : octet 0xC3 qui n'est pas de l'UTF-8, alors que le reste du relevé "
       "l'est"},
  };
  for (const BadLine& c : cases) {
    // Written under the same name for each case, the one the messages begin with.
    const std::string path = statement("releve.csv", c.statement);
    // Taken anew for each case, so that a change is laid to the statement that caused it.
    const auto before = testing_support::folderState(folder.path());
    auto run = import({"--compte", "1", path});
    EXPECT_EQ(run.status, console::kExitStatementRefused) << c.statement;
    // The whole of the error output is compared, so a second message beside the expected one fails
    // the test as well.
    EXPECT_EQ(run.err, "tresovia_import : " + statements.path().string() + "/" + c.message +
                           " ; rien n'est importé\n");
    EXPECT_EQ(testing_support::folderState(folder.path()), before) << c.statement;
  }
}

TEST_F(ImportRules, ABadOfxAmountIsRefusedWithItsLineWhereLibofxWouldReadAPart) {
  const std::string ofx =
      "OFXHEADER:100\nDATA:OFXSGML\nVERSION:102\nSECURITY:NONE\nENCODING:USASCII\nCHARSET:1252\n"
      "COMPRESSION:NONE\nOLDFILEUID:NONE\nNEWFILEUID:NONE\n\n<OFX><BANKMSGSRSV1><STMTTRNRS>"
      "<TRNUID>1<STATUS><CODE>0<SEVERITY>INFO</STATUS><STMTRS><CURDEF>EUR<BANKACCTFROM>"
      "<BANKID>1<ACCTID>2<ACCTTYPE>CHECKING</BANKACCTFROM><BANKTRANLIST><DTSTART>20270101"
      "<DTEND>20270110\n"
      "<STMTTRN><TRNTYPE>DEBIT<DTPOSTED>20270105<TRNAMT>-4.50<FITID>1<NAME>A</STMTTRN>\n"
      "<STMTTRN><TRNTYPE>DEBIT<DTPOSTED>20270106<TRNAMT>12.3.4<FITID>2<NAME>B</STMTTRN>\n"
      "</BANKTRANLIST><LEDGERBAL><BALAMT>1<DTASOF>20270110</LEDGERBAL></STMTRS></STMTTRNRS>"
      "</BANKMSGSRSV1></OFX>\n";
  auto run = import({"--compte", "1", statement("releve.ofx", ofx)});
  EXPECT_EQ(run.status, console::kExitStatementRefused);
  EXPECT_EQ(run.err,
            "tresovia_import : " + statements.path().string() +
                "/releve.ofx, ligne 13 : montant illisible « 12.3.4 » ; rien n'est importé\n");
  EXPECT_EQ(month(1), "");
}

// The message is searched, not compared whole, because it goes on after this part; the next test
// holds the full text.
TEST_F(ImportRules, AnUnknownHeaderIsShownWithTheOptionThatNamesTheColumns) {
  auto run = import({"--compte", "1", statement("r.csv", "Jour;Quoi;Combien\n01/01/2027;A;1\n")});
  EXPECT_EQ(run.status, console::kExitStatementRefused);
  EXPECT_NE(
      run.err.find("r.csv, ligne 1 : colonnes non reconnues dans l'en-tête « Jour;Quoi;Combien » : "
                   "nommez-les avec --colonnes (par exemple --colonnes date,libelle,montant"),
      std::string::npos)
      << run.err;
}

// The header is shown whole up to 200 characters, and cut after its 200th
// with "..." beyond: the message stays one readable line of the terminal's
// scroll-back however long the header.
TEST_F(ImportRules, AnUnknownHeaderIsShownUpToTwoHundredCharacters) {
  struct Case {
    std::string header;
    std::string shown;
  };
  // 199 letters and ";Z": 201 characters, the 200th the semicolon.
  const std::string longer = std::string(199, 'x') + ";Z";
  // One byte a letter in the statement but two once shown in UTF-8, so 199 of them make 398 bytes.
  // This tells a bound counted in characters from one counted in bytes.
  const std::string accented = std::string(199, '\xE9') + ";Z";  // é in Windows-1252
  // The first header has exactly 200 characters and is shown without dots. The others have 201:
  // the cut falls after the semicolon, the Z is lost and "..." takes its place.
  const Case cases[] = {
      {longer.substr(0, 200), longer.substr(0, 200)},
      {longer, longer.substr(0, 200) + "..."},
      {accented,
       [] {
         // A loop, because the constructor of std::string that repeats takes a single char and
         // this letter is two bytes.
         std::string s;
         for (int i = 0; i < 199; ++i) s += "\xC3\xA9";
         return s + ";...";
       }()},
  };
  for (const Case& c : cases) {
    auto run = import({"--compte", "1", statement("r.csv", c.header + "\n01/01/2027;A;1\n")});
    EXPECT_EQ(run.status, console::kExitStatementRefused);
    EXPECT_EQ(run.err,
              "tresovia_import : " + statements.path().string() +
                  "/r.csv, ligne 1 : colonnes non reconnues dans l'en-t\xC3\xAAte \xC2\xAB " +
                  c.shown +
                  " \xC2\xBB : nommez-les avec --colonnes (par exemple --colonnes "
                  "date,libelle,montant ou date,libelle,debit,credit ; - pour une "
                  "colonne \xC3\xA0 laisser) ; rien n'est import\xC3\xA9\n");
    EXPECT_EQ(month(1), "");
  }
}

// Behind a byte order mark too: the mark is no part of the first date.
TEST_F(ImportRules, NamedColumnsOverAFirstLineThatIsAMovementAreRefused) {
  // `mark` is a std::string and not a pointer, so that the + below joins it to the text of the
  // statement.
  for (const std::string mark : {"", "\xEF\xBB\xBF"}) {
    // Even with --colonnes the first line is the header's place. A movement found there would be
    // passed over as a header, so the run refuses it rather than lose it.
    auto run = import({"--compte", "1", "--colonnes", "date,libelle,montant",
                       statement("r.csv", mark + "01/01/2027;A;1\n02/01/2027;B;2\n")});
    // 0 or 3 in a failure's output tells the run without the mark from the one with it.
    EXPECT_EQ(run.status, console::kExitStatementRefused) << mark.size();
    EXPECT_EQ(run.err, "tresovia_import : " + statements.path().string() +
                           "/r.csv, ligne 1 : la première ligne est un mouvement, non un "
                           "en-tête : ajoutez une ligne d'en-tête avant elle ; rien n'est "
                           "importé\n");
    EXPECT_EQ(month(1), "");
  }
}

TEST_F(ImportRules, AFifoAFolderAMissingFileAndAnOversizedFileAreRefusedUnread) {
  const std::string fifo = (statements.path() / "tube").string();
  // Nothing writes to this FIFO, so a plain blocking open for reading would wait for ever and hang
  // the test: the import has to find out what kind of file it is without one.
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  std::filesystem::create_directory(statements.path() / "dossier");
  const std::string big = statement("gros.csv", "");
  // 64 Mio and one byte, 67,108,865 bytes, is the first size past the bound. resize_file extends
  // the empty file, so the test has no such content to build and write.
  std::filesystem::resize_file(big, (std::uintmax_t{64} << 20) + 1);
  // These refusals concern the file as a whole: the message gives the path as it was passed, with
  // no line number.
  const std::pair<std::string, std::string> cases[] = {
      {fifo, "n'est pas un fichier ordinaire"},
      {(statements.path() / "dossier").string(), "n'est pas un fichier ordinaire"},
      {(statements.path() / "absent.csv").string(), "fichier introuvable"},
      {big, "plus de 64 Mio, trop grand pour un relevé"},
  };
  const auto before = testing_support::folderState(folder.path());
  for (const auto& [path, reason] : cases) {
    auto run = import({"--compte", "1", path});
    EXPECT_EQ(run.status, console::kExitStatementRefused) << path;
    EXPECT_EQ(run.err, "tresovia_import : " + path + " : " + reason + " ; rien n'est importé\n");
  }
  EXPECT_EQ(testing_support::folderState(folder.path()), before);
}

// The good statement comes first. A run that wrote each statement as it went would have put A in
// January before meeting the unreadable amount of the second, so the unchanged folder shows that
// nothing is written until both are read.
TEST_F(ImportRules, OneBadStatementAmongSeveralImportsNothingOfAny) {
  const std::string good = statement("a.csv", "Date;Libellé;Montant\n05/01/2027;A;1\n");
  const std::string bad = statement("b.csv", "Date;Libellé;Montant\n05/02/2027;B;x\n");
  const auto before = testing_support::folderState(folder.path());
  EXPECT_EQ(import({"--compte", "1", good, bad}).status, console::kExitStatementRefused);
  EXPECT_EQ(testing_support::folderState(folder.path()), before);
}

TEST_F(ImportRules, ALockedFolderIsRefusedAndLeftAlone) {
  // A named object, so that it lives to the end of the test and the lock covers the whole run; a
  // temporary would be gone before the import starts.
  testing_support::FolderLockHolder holder(folder.path());
  // Checked before the run, so that a failure further down is the import's and not the helper's.
  ASSERT_TRUE(holder.holding());
  // Taken once the lock is held, so that whatever holding it may leave in the folder is on both
  // sides of the comparison.
  const auto before = testing_support::folderState(folder.path());
  auto run = import({"--compte", "1", statement("r.csv", kJanuary)});
  EXPECT_EQ(run.status, 3);
  EXPECT_EQ(testing_support::folderState(folder.path()), before);
}

TEST_F(ImportRules, AnInterruptedSaveIsRefusedAsTheExportRefusesIt) {
  // The intent record of a unit of several files, and the append record of
  // an entry appended in place: either may leave files to finish.
  for (const char* record : {".sauvegarde-en-cours", ".ajout-en-cours"}) {
    // The record is empty: its presence is enough to stop the import, whatever it says.
    folder.write(record, "");
    // Taken with the record in place: the import must neither finish the interrupted save nor
    // remove its record.
    const auto before = testing_support::folderState(folder.path());
    auto run = import({"--compte", "1", statement("r.csv", kJanuary)});
    EXPECT_EQ(run.status, console::kExitUnfinishedSave) << record;
    EXPECT_NE(run.err.find("tresovia"), std::string::npos);
    EXPECT_EQ(testing_support::folderState(folder.path()), before) << record;
    // Taken away so that the second record is tried alone and not refused on account of the first.
    std::filesystem::remove(folder.path() / record);
  }
}

// A month without entries still has its file, an empty one, so a missing file is not read as an
// empty month: cb1.dat, where the movements of kJanuary go, is named in the refusal and not
// created.
TEST_F(ImportRules, AMissingMonthFileIsNamedAndNothingIsImported) {
  std::filesystem::remove(folder.path() / "cb1.dat");
  const auto before = testing_support::folderState(folder.path());
  auto run = import({"--compte", "1", statement("r.csv", kJanuary)});
  // Not the status of a refused statement: the statement is the one imported without trouble
  // elsewhere, and it is the books that cannot take it.
  EXPECT_EQ(run.status, console::kExitBooksUnsaved);
  EXPECT_EQ(run.err, "tresovia_import : cb1.dat : Fichier non trouvé ; rien n'est importé\n");
  EXPECT_EQ(testing_support::folderState(folder.path()), before);
}

}  // namespace
