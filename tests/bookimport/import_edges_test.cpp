// Imports at the edges of the statements' forms: every month's statement
// imported twice, blank rows above a header, an OFX 2 statement on a single
// line, and the help naming each option the command line takes.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "bookimport/import_options.h"
#include "bookimport/usage.h"
#include "console/text/exit_status.h"
#include "tests/bookimport/import_fixture.h"
#include "tests/support/folder_state.h"

namespace {

using import_testing::ImportTest;

using ImportEdges = ImportTest;

// The movement of the 15th of each month, imported twice: the second import
// finds it present, whichever month it falls in, December included.
TEST_F(ImportEdges, EachMonthsStatementImportedTwiceAddsNothingTheSecondTime) {
  for (int m = 1; m <= 12; ++m) {
    char date[16];
    std::snprintf(date, sizeof date, "15/%02d/2027", m);
    const std::string path =
        statement("r" + std::to_string(m) + ".csv",
                  "Date;Libellé;Montant\n" + std::string(date) + ";VIR LOYER;-600\n");
    const std::string entry =
        "\"1\",\"VIR LOYER\",\"\",\"600.00\",\"D\",\"" + std::string(date) + "\"\r\n";
    ASSERT_EQ(import({"--compte", "1", path}).status, 0) << date;
    ASSERT_EQ(month(m), entry) << date;
    const auto before = testing_support::folderState(folder.path());
    const auto again = import({"--compte", "1", path});
    EXPECT_EQ(again.status, 0) << again.err;
    EXPECT_EQ(testing_support::folderState(folder.path()), before) << date << " added twice";
    EXPECT_NE(again.out.find("0 ajouté"), std::string::npos) << date << ": " << again.out;
  }
}

// A row of separators and blanks only is no row: above a header, named
// columns or not, it is passed over.
TEST_F(ImportEdges, BlankRowsAboveTheHeaderArePassedOver) {
  const char* const blanks[] = {";;;", ",,,", " ; ; ", "\t;\t", "", " "};
  const std::vector<std::vector<std::string>> options = {{},
                                                         {"--colonnes", "date,libelle,montant"}};
  int n = 0;
  for (const char* blank : blanks) {
    for (const std::vector<std::string>& named : options) {
      SetUp();
      const std::string path = statement(
          "r" + std::to_string(++n) + ".csv",
          std::string(blank) + "\n" + blank + "\nDate;Libellé;Montant\n05/03/2027;EDF;-60\n");
      std::vector<std::string> args = named;
      args.insert(args.begin(), {"--compte", "2"});
      args.push_back(path);
      const auto outcome = import(args);
      EXPECT_EQ(outcome.status, 0) << "[" << blank << "] " << named.size() << outcome.err;
      EXPECT_EQ(month(3), "\"2\",\"EDF\",\"\",\"60.00\",\"D\",\"05/03/2027\"\r\n")
          << "[" << blank << "] " << named.size();
    }
  }
}

// The header is looked for in the first ten rows that are not blank: nine
// rows of a bank's own above it are passed over, ten are not, and the first
// of them is named as the header it could not read.
TEST_F(ImportEdges, TheHeaderIsLookedForInTheFirstTenRows) {
  auto rowsAbove = [](int count) {
    std::string rows;
    for (int k = 1; k <= count; ++k) rows += "Compte courant " + std::to_string(k) + ";;\n\n";
    return rows;
  };
  const std::string header = "Date;Libellé;Montant\n05/03/2027;EDF;-60\n";
  const auto nine = import({"--compte", "2", statement("r9.csv", rowsAbove(9) + header)});
  EXPECT_EQ(nine.status, 0) << nine.err;
  EXPECT_EQ(month(3), "\"2\",\"EDF\",\"\",\"60.00\",\"D\",\"05/03/2027\"\r\n");
  const auto before = testing_support::folderState(folder.path());
  const std::string ten = statement("r10.csv", rowsAbove(10) + header);
  const auto refused = import({"--compte", "2", ten});
  EXPECT_EQ(refused.status, console::kExitStatementRefused);
  EXPECT_EQ(refused.err,
            "tresovia_import : " + ten +
                ", ligne 1 : colonnes non reconnues dans l'en-tête « Compte courant 1;; » : "
                "nommez-les avec --colonnes (par exemple --colonnes date,libelle,montant ou "
                "date,libelle,debit,credit ; - pour une colonne à laisser) ; rien n'est "
                "importé\n");
  EXPECT_EQ(testing_support::folderState(folder.path()), before);
}

// An OFX 2 statement whose XML holds no line break: its transactions, their
// dates and amounts on line 1, import as on several lines.
TEST_F(ImportEdges, AnOfx2StatementOnOneLineImports) {
  const std::string oneLine =
      "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"no\"?>"
      "<?OFX OFXHEADER=\"200\" VERSION=\"211\" SECURITY=\"NONE\" OLDFILEUID=\"NONE\" "
      "NEWFILEUID=\"NONE\"?>"
      "<OFX><SIGNONMSGSRSV1><SONRS><STATUS><CODE>0</CODE><SEVERITY>INFO</SEVERITY></STATUS>"
      "<DTSERVER>20270810</DTSERVER><LANGUAGE>FRA</LANGUAGE></SONRS></SIGNONMSGSRSV1>"
      "<BANKMSGSRSV1><STMTTRNRS><TRNUID>1</TRNUID><STATUS><CODE>0</CODE><SEVERITY>INFO"
      "</SEVERITY></STATUS><STMTRS><CURDEF>EUR</CURDEF><BANKACCTFROM><BANKID>1</BANKID>"
      "<ACCTID>2</ACCTID><ACCTTYPE>CHECKING</ACCTTYPE></BANKACCTFROM>"
      "<BANKTRANLIST><DTSTART>20270801</DTSTART><DTEND>20270810</DTEND>"
      "<STMTTRN><TRNTYPE>DEBIT</TRNTYPE><DTPOSTED>20270803</DTPOSTED><TRNAMT>-12.34</TRNAMT>"
      "<FITID>X1</FITID><NAME>Boulangerie</NAME></STMTTRN>"
      "</BANKTRANLIST><LEDGERBAL><BALAMT>10</BALAMT><DTASOF>20270810</DTASOF></LEDGERBAL>"
      "</STMTRS></STMTTRNRS></BANKMSGSRSV1></OFX>";
  const auto outcome = import({"--compte", "1", statement("r.ofx", oneLine)});
  EXPECT_EQ(outcome.status, 0) << outcome.err;
  EXPECT_EQ(month(8), "\"1\",\"Boulangerie\",\"\",\"12.34\",\"D\",\"03/08/2027\"\r\n");
}

// The dry run tells, on the line of each movement, that its label is cut
// to 255 characters and how many characters were replaced.
TEST_F(ImportEdges, TheDryRunTellsACutLabelAndTheReplacedCharacters) {
  const std::string path = statement(
      "r.csv", "Date;Libellé;Montant\n05/03/2027;" + std::string(300, 'x') +
                   ";-60\n06/03/2027;œuvre ☃;-1\n07/03/2027;☃" + std::string(299, 'y') + ";-2\n");
  const auto outcome = import({"--compte", "1", "--essai", path});
  EXPECT_EQ(outcome.status, 0) << outcome.err;
  EXPECT_NE(outcome.out.find("à ajouter (cb3.dat), libellé coupé\n"), std::string::npos)
      << outcome.out;
  EXPECT_NE(outcome.out.find("à ajouter (cb3.dat), 1 caractère remplacé\n"), std::string::npos)
      << outcome.out;
  EXPECT_NE(outcome.out.find("à ajouter (cb3.dat), libellé coupé, 1 caractère remplacé\n"),
            std::string::npos)
      << outcome.out;
  EXPECT_EQ(month(3), "") << "a dry run writes nothing";
}

// The help names each option as the command line spells it.
TEST(ImportUsage, NamesEachOptionAsTheCommandLineTakesIt) {
  const std::string usage(bookimport::usageText());
  // In the synopsis, and at the head of a line of the list below it.
  const char* const spelled[] = {
      "tresovia_import --compte N [--compte N=NUMERO] [--essai] [--annee AAAA]\n",
      "[--colonnes LISTE] [--dates jma|mja] FICHIER...\n",
      "\n  --compte N ",
      "\n  --compte N=NUMERO ",
      "\n  --essai ",
      "\n  --annee AAAA ",
      "\n  --colonnes LISTE ",
      "\n  --dates jma|mja ",
      "\n  --help, -h ",
      " --version ",
  };
  for (const char* option : spelled)
    EXPECT_NE(usage.find(option), std::string::npos) << option << " missing from the help";
  // Each option the help lists, with the value it shows, is a request.
  const std::vector<std::vector<std::string>> requests = {
      {"--compte", "1", "--essai", "a.csv"},
      {"--compte", "1", "--annee", "2027", "a.csv"},
      {"--compte", "1", "--colonnes", "date,libelle,montant", "a.csv"}};
  for (const std::vector<std::string>& args : requests) {
    std::vector<const char*> argv = {"tresovia_import"};
    for (const std::string& arg : args) argv.push_back(arg.c_str());
    const bookimport::ImportCommand command =
        bookimport::readImportCommand(static_cast<int>(argv.size()), argv.data());
    EXPECT_EQ(command.kind, bookimport::ImportCommand::Kind::Run) << args[2] << command.refusal;
  }
}

// An option with its value after "=" is the option; a longer word that
// only starts with an option's name is not, with "=" or without.
TEST(ImportUsage, AnOptionsNameFollowedByMoreIsAnotherOption) {
  auto read = [](std::vector<std::string> args) {
    std::vector<const char*> argv = {"tresovia_import"};
    for (const std::string& arg : args) argv.push_back(arg.c_str());
    return bookimport::readImportCommand(static_cast<int>(argv.size()), argv.data());
  };
  using Kind = bookimport::ImportCommand::Kind;
  EXPECT_EQ(read({"--compte=2", "a.csv"}).kind, Kind::Run);
  EXPECT_EQ(read({"--compte", "1", "--annee=2027", "a.csv"}).kind, Kind::Run);
  for (const char* nearMiss :
       {"--comptes", "--comptes=2", "--compte2", "--compte12", "--annees=2027", "--annee12027"}) {
    const bookimport::ImportCommand command = read({"--compte", "1", nearMiss, "a.csv"});
    EXPECT_EQ(command.kind, Kind::Refuse) << nearMiss;
    EXPECT_NE(command.refusal.find(std::string("option inconnue « ") + nearMiss + " »"),
              std::string::npos)
        << nearMiss << ": " << command.refusal;
  }
}

}  // namespace
