// Listing and finding entries by their names, and the names kept by an
// import and a capture that add entries after them.
#include <gtest/gtest.h>

#include "bankbook/entry_capture.h"
#include "bankwork/entry_search.h"
#include "bookimport/import_options.h"
#include "bookimport/import_run.h"
#include "console/text/cp437.h"
#include "console/text/exit_status.h"
#include "tests/bankwork/bankwork_fixture.h"
#include "tests/support/command_run.h"
#include "tests/support/headless_run.h"

namespace {

using bankwork_testing::entryLine;
using bankwork_testing::Output;
using console::cp437;

// Runs the entries program in the test's own process over a folder holding three January entries
// and one of March, and compares exit status, output and error text. SetUp writes the two month
// files; a test may then add a month, break a file, take the folder's lock or set a printer before
// it calls entries(). An entry's name is its month and its line in that file, so the order of the
// lines written in SetUp decides the names the expectations hold. The output goes to a pipe unless
// a test asks for a terminal, and this chooses between comma-separated lines and a table.
class Entries : public bankwork_testing::BankWorkTest {
 protected:
  // The base set-up comes first because it prepares the folder these files are written into.
  void SetUp() override {
    BankWorkTest::SetUp();
    // The second entry has a small "d", one decimal and an accent in code page 437, so a listing
    // that shows -120.50 and Électricité has read the kind, the amount and the text by their
    // meaning.
    folder.write("cb1.dat",
                 entryLine({"1", "LOYER JANVIER", "", "650.00", "D", "05/01/2027"}) +
                     entryLine({"2", cp437("Électricité"), "1234", "120.5", "d", "20/01/2027"}) +
                     entryLine({"1", "SALAIRE", "", "2100", "R", "28/01/2027"}));
    // Written unlike 1:2 on purpose: no accents, capitals, two decimals and blanks round the
    // cheque. A search has to fold these differences to find both entries.
    folder.write("cb3.dat",
                 entryLine({"1", cp437("ELECTRICITE mars"), " 77 ", "120.50", "D", "02/03/2027"}));
  }
};

// An entry's amount in cents is its value without sign; beyond a thousand
// billion, or not finite, it is no amount a statement could hold.
TEST(EntryCents, AreTheAmountWithoutSignUpToAThousandBillion) {
  // An empty cents stands for an amount that is refused, which is not the same as 0.
  struct CentsCase {
    const char* amount;
    std::optional<std::int64_t> cents;
  };
  // The limit itself is accepted: 1E12 gives 100000000000000 cents, while 1.000001E12, just above
  // it, gives none. An empty amount counts as 0, and -5 gives 500 because the sign is dropped.
  const CentsCase cases[] = {{"12.34", 1234},
                             {"-5", 500},
                             {"0.5", 50},
                             {"", 0},
                             {"1E12", 100000000000000},
                             {"-1E12", 100000000000000},
                             {"1.000001E12", std::nullopt},
                             {"-2E12", std::nullopt},
                             {"1E300", std::nullopt}};
  for (const CentsCase& c : cases) {
    bankwork::BookEntry entry;
    entry.amount = c.amount;
    EXPECT_EQ(bankwork::entryCents(entry), c.cents) << c.amount;
  }
}

TEST_F(Entries, AListingNamesEachEntryByMonthAndLine) {
  const auto run = entries({"liste"});
  ASSERT_EQ(run.status, 0) << run.err;
  // The kind sets the sign: D turns 650.00 into -650.00, R leaves 2100.00 positive. The cheque of
  // 3:1 keeps its blanks, and is the one field here put between quotes.
  EXPECT_EQ(run.out,
            "ecriture,compte,libelle,cheque,montant,date\r\n"
            "1:1,1,LOYER JANVIER,,-650.00,05/01/2027\r\n"
            "1:2,2,Électricité,1234,-120.50,20/01/2027\r\n"
            "1:3,1,SALAIRE,,2100.00,28/01/2027\r\n"
            "3:1,1,ELECTRICITE mars,\" 77 \",-120.50,02/03/2027\r\n");
  EXPECT_EQ(run.err, "");
}

TEST_F(Entries, AListingOnATerminalIsATable) {
  // The two filters add up: 1:2 falls out by its account and 3:1 by its month.
  const auto run = entries({"liste", "--mois", "1", "--compte", "1"}, Output::Terminal);
  ASSERT_EQ(run.status, 0) << run.err;
  // SALAIRE stays 1:3 although it is the second row, since a filter must not renumber what annule
  // later takes as a name. Table lines end in a bare line feed, unlike the comma-separated form.
  EXPECT_EQ(run.out,
            "Écriture Cpte Libellé                        Chèque          Montant Date\n"
            "1:1      1    LOYER JANVIER                                  -650.00 05/01/2027\n"
            "1:3      1    SALAIRE                                        2100.00 28/01/2027\n"
            "2 écritures\n");
}

// A text is looked for without case nor accents, an amount to the cent
// whatever its sign or its form in the file, a cheque without its blanks.
TEST_F(Entries, ASearchFindsByFoldedTextAmountOrCheque) {
  struct Case {
    std::vector<std::string> args;
    std::vector<std::string> names;
  };
  // Amounts are compared in cents without sign, so 120,50 and -120.5 both become 12050 and find
  // the same two entries, while 120.49 is 12049 and finds none. The last case names an amount that
  // exists, at 1:3, but on account 1, so the account filter empties the result.
  const Case cases[] = {
      {{"cherche", "électricité"}, {"1:2", "3:1"}},
      {{"cherche", "ELECTRICITE", "--mois", "3"}, {"3:1"}},
      {{"cherche", "--montant", "120,50"}, {"1:2", "3:1"}},
      {{"cherche", "--montant", "-120.5"}, {"1:2", "3:1"}},
      {{"cherche", "--montant", "120.49"}, {}},
      {{"cherche", "--cheque", "77"}, {"3:1"}},
      {{"cherche", "--montant", "2100", "--compte", "2"}, {}},
  };
  for (const Case& c : cases) {
    const auto run = entries(c.args);
    // A search that finds nothing is still a success with status 0.
    ASSERT_EQ(run.status, 0) << run.err;
    std::vector<std::string> names;
    std::istringstream lines(run.out);
    std::string line;
    // Skips the heading line, whose first field would otherwise be taken for a name.
    std::getline(lines, line);
    while (std::getline(lines, line)) names.push_back(line.substr(0, line.find(',')));
    // Each case has at least two arguments, so args[1] exists; a new case must keep to this.
    EXPECT_EQ(names, c.names) << c.args[1];
  }
}

TEST_F(Entries, ARequestThatCannotBeMetIsRefusedInOneLine) {
  struct Case {
    std::vector<std::string> args;
    std::string err;
  };
  // The fixture expects the command-line reader to accept each of these, so the refusal comes from
  // runEntries. Months are tried at 0 and 13 and accounts at 0 and 6, just outside their ranges.
  const Case cases[] = {
      {{},
       "tresovia_ecritures : nommez ce qu'il faut faire : liste, cherche ou annule "
       "(tresovia_ecritures --help pour l'aide)\n"},
      {{"cherche"},
       "tresovia_ecritures : cherche attend un TEXTE, --montant X ou --cheque N "
       "(tresovia_ecritures --help pour l'aide)\n"},
      {{"liste", "--mois", "13"},
       "tresovia_ecritures : --mois attend un mois de 1 à 12 : « 13 » "
       "(tresovia_ecritures --help pour l'aide)\n"},
      {{"annule", "3-1"},
       "tresovia_ecritures : annule attend le nom d'une écriture, M:K (3:17 "
       "par exemple) (tresovia_ecritures --help pour l'aide)\n"},
      {{"annule"},
       "tresovia_ecritures : annule attend le nom d'une écriture, M:K "
       "(tresovia_ecritures --help pour l'aide)\n"},
      {{"annule", "1:1", "1:2"},
       "tresovia_ecritures : annule attend le nom d'une écriture, M:K "
       "(tresovia_ecritures --help pour l'aide)\n"},
      {{"liste", "1:1"},
       "tresovia_ecritures : liste ne prend pas d'autre argument "
       "(tresovia_ecritures --help pour l'aide)\n"},
      {{"cherche", "LOYER", "EDF"},
       "tresovia_ecritures : cherche attend un seul TEXTE (entre guillemets) "
       "(tresovia_ecritures --help pour l'aide)\n"},
      {{"cherche", "--montant", "douze"},
       "tresovia_ecritures : --montant attend un montant, 12,50 ou 12.50 : « douze » "
       "(tresovia_ecritures --help pour l'aide)\n"},
      {{"liste", "--compte", "6"},
       "tresovia_ecritures : --compte attend un numéro de compte de 1 à 5 : « 6 » "
       "(tresovia_ecritures --help pour l'aide)\n"},
      {{"liste", "--compte", "0"},
       "tresovia_ecritures : --compte attend un numéro de compte de 1 à 5 : « 0 » "
       "(tresovia_ecritures --help pour l'aide)\n"},
      {{"liste", "--mois", "0"},
       "tresovia_ecritures : --mois attend un mois de 1 à 12 : « 0 » "
       "(tresovia_ecritures --help pour l'aide)\n"},
      {{"montre"},
       "tresovia_ecritures : nommez ce qu'il faut faire : liste, cherche ou annule "
       "(tresovia_ecritures --help pour l'aide)\n"},
  };
  for (const Case& c : cases) {
    const auto run = entries(c.args);
    EXPECT_EQ(run.status, console::kExitRefusedCommandLine);
    EXPECT_EQ(run.err, c.err);
    // A refused request must leave the output empty, so that a pipe receives no heading without
    // entries.
    EXPECT_EQ(run.out, "");
  }
}

// The first and the last month and account are taken, and each keeps only
// its own entries.
TEST_F(Entries, TheFirstAndLastMonthAndAccountAreTaken) {
  // The one entry of December and of account 5, so either filter alone must give the same single
  // line.
  folder.write("cb12.dat", entryLine({"5", "NOEL", "", "30", "D", "24/12/2027"}));
  const std::string heading = "ecriture,compte,libelle,cheque,montant,date\r\n";
  struct Case {
    std::vector<std::string> args;
    std::string listed;
  };
  // The last case gives the account before the month: the order of the options does not matter.
  const Case cases[] = {
      {{"liste", "--mois", "1", "--compte", "2"}, "1:2,2,Électricité,1234,-120.50,20/01/2027\r\n"},
      {{"liste", "--mois", "12"}, "12:1,5,NOEL,,-30.00,24/12/2027\r\n"},
      {{"liste", "--compte", "5"}, "12:1,5,NOEL,,-30.00,24/12/2027\r\n"},
      {{"liste", "--compte", "1", "--mois", "3"},
       "3:1,1,ELECTRICITE mars,\" 77 \",-120.50,02/03/2027\r\n"},
  };
  for (const Case& c : cases) {
    const auto run = entries(c.args);
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.out, heading + c.listed);
  }
}

TEST_F(Entries, AMonthFileThatCannotBeReadIsRefused) {
  std::filesystem::remove(folder.path() / "cb2.dat");
  // A directory under the file's name makes the read fail whatever rights the test runs with. The
  // file has to be removed first, as a directory cannot be made over it.
  std::filesystem::create_directory(folder.path() / "cb2.dat");
  const auto run = entries({"liste"});
  EXPECT_EQ(run.status, console::kExitWorkBooksUnsaved);
  // January could be read, yet none of it is printed: a listing is whole or absent.
  EXPECT_EQ(run.out, "");
  EXPECT_TRUE(run.err.starts_with("tresovia_ecritures : cb2.dat : ")) << run.err;
  EXPECT_TRUE(run.err.ends_with(" ; rien n'est changé\n")) << run.err;
  EXPECT_EQ(run.err,
            "tresovia_ecritures : cb2.dat : Erreur de chemin d'accès/d'accès au fichier ; rien "
            "n'est changé\n");
}

TEST_F(Entries, AFolderHeldByAnotherProgramIsRefused) {
  // Holds the folder until the end of the test, so both runs below meet the lock.
  testing_support::FolderLockHolder holder(folder.path());
  ASSERT_TRUE(holder.holding());
  const auto run = entries({"liste"});
  EXPECT_EQ(run.status, console::kExitFolderInUse);
  EXPECT_EQ(run.out, "");
  EXPECT_EQ(run.err,
            "tresovia_ecritures : Dossier de données déjà utilisé par un autre programme "
            "TRESOVIA\n");
  // A reversal would write to the books, so the month is also searched for ANNUL, the word a
  // reversal's label begins with.
  const auto reversal = entries({"annule", "1:1", "--date", "10/01/2027"});
  EXPECT_EQ(reversal.status, console::kExitFolderInUse);
  EXPECT_EQ(month(1).find("ANNUL"), std::string::npos);
}

// The printed copy goes where TRESOVIA_PRINTER says, line by line in code
// page 437; a destination that refuses it is told apart from the books.
TEST_F(Entries, APrintedListingGoesToThePrinterOrIsToldRefused) {
  {
    // The inner block ends this setting before the second one is made. The relative name is taken
    // from the data folder, where the copy is read back.
    testing_support::EnvironmentSetting printer("TRESOVIA_PRINTER", "papier.prn");
    const auto run = entries({"liste", "--mois", "3", "--imprimer"});
    ASSERT_EQ(run.status, 0) << run.err;
    // In code page 437, 90 is É, 82 is é and 8A is è. The literals are cut after some of these
    // codes because the c of "criture" is a hexadecimal digit and would be read as part of the
    // escape.
    EXPECT_EQ(folder.read("papier.prn"),
              "\x90"
              "criture Cpte Libell\x82                        Ch\x8aque          Montant "
              "Date\r\n"
              "3:1      1    ELECTRICITE mars                77             -120.50 "
              "02/03/2027\r\n"
              "1 \x82"
              "criture\r\n");
  }
  // The folder "absent" does not exist, so the file cannot be opened.
  testing_support::EnvironmentSetting printer("TRESOVIA_PRINTER", "absent/papier.prn");
  const auto run = entries({"liste", "--mois", "3", "--imprimer"});
  EXPECT_EQ(run.status, console::kExitWorkNotPrinted);
  EXPECT_TRUE(run.err.starts_with("tresovia_ecritures : impression impossible : ")) << run.err;
  EXPECT_EQ(run.err, "tresovia_ecritures : impression impossible : Périphérique non disponible (" +
                         (folder.path() / "absent" / "papier.prn").string() + ")\n");
  // The listing still reaches the output when the printed copy fails.
  EXPECT_TRUE(run.out.starts_with("ecriture,compte,")) << run.out;
}

// An import and a capture only append: the entries named before keep their
// names, and the new ones take the lines after them.
TEST_F(Entries, NamesSurviveAnImportAndACapture) {
  const std::string path = statement("releve.csv",
                                     "Date;Libellé;Montant\n"
                                     "31/01/2027;FRAIS TENUE DE COMPTE;-8,00\n");
  const char* argv[] = {"tresovia_import", "--compte", "1", path.c_str()};
  const bookimport::ImportCommand command = bookimport::readImportCommand(4, argv);
  std::ostringstream out, err;
  // The import must succeed before the capture starts, since the capture's entry is expected on
  // the line after the imported one.
  ASSERT_EQ(bookimport::runImport(folder.path(), command.request, out, err), 0) << err.str();

  testing_support::ScriptedTerminal terminal;
  console::Console con(terminal, folder.path());
  tresovia::ColourTable colours = testing_support::builtInColours();
  tresovia::AccountNames names;
  tresovia::EntryCounter counter;
  tresovia::BookEntry current;
  terminal.typeLine("58");
  // The capture runs to its end inside the call below, so the answers are queued beforehand, in
  // the order it asks for them.
  for (const char* field : {"2", "CAISSE", "", "40", "R", "30/01/2027", "1"})
    terminal.typeLine(field);
  terminal.typeLine("n");
  terminal.typeLine("o");
  terminal.type(" ");
  tresovia::captureEntries({con, colours}, names, counter, current);

  const auto run = entries({"liste", "--mois", "1"});
  ASSERT_EQ(run.status, 0) << run.err;
  // 1:5 is dated a day before 1:4: the names follow the order of writing, not the dates.
  EXPECT_EQ(run.out,
            "ecriture,compte,libelle,cheque,montant,date\r\n"
            "1:1,1,LOYER JANVIER,,-650.00,05/01/2027\r\n"
            "1:2,2,Électricité,1234,-120.50,20/01/2027\r\n"
            "1:3,1,SALAIRE,,2100.00,28/01/2027\r\n"
            "1:4,1,FRAIS TENUE DE COMPTE,,-8.00,31/01/2027\r\n"
            "1:5,2,CAISSE,,40.00,30/01/2027\r\n");
}

}  // namespace
