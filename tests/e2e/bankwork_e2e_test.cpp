// tresovia_ecritures and tresovia_rapprochement, the real programs, in a
// folder set up by the real tresovia_init: a table on a terminal, CSV in a
// pipe, the reconciliation printed through the printer's destinations (the
// default file in code page 437, a PDF with pdf:DOSSIER), and the shared
// start's answers.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <vector>

#include "tests/e2e/tmux_harness.h"
#include "tests/support/command_run.h"
#include "tests/support/pdf_inspection.h"
#include "tests/support/pty_program.h"
#include "tests/support/test_support.h"

namespace {

namespace fs = std::filesystem;
using testing_support::CommandRun;
using testing_support::EnvironmentChange;

// Books for account 1: label, cheque number, unsigned amount, D or R for its direction, and date.
// The EDF cheque of the 20th stands after the salary of the 28th, so file order and date order
// differ.
const char* const kJanuary =
    "\"1\",\"LOYER JANVIER\",\"\",\"650.00\",\"D\",\"05/01/2027\"\r\n"
    "\"1\",\"SALAIRE\",\"\",\"2100.00\",\"R\",\"28/01/2027\"\r\n"
    "\"1\",\"EDF\",\"1234\",\"120.00\",\"D\",\"20/01/2027\"\r\n";

// The bank's side has signed amounts with a decimal comma. It lacks the EDF cheque and adds a
// charge the books don't have, so each side holds one unmatched line. From 1000, -650 + 2100 - 8
// gives the 2442 passed as closing balance.
const char* const kStatement =
    "Date;Libellé;Montant\n"
    "05/01/2027;LOYER JANVIER;-650,00\n"
    "28/01/2027;SALAIRE;2100,00\n"
    "31/01/2027;FRAIS TENUE DE COMPTE;-8,00\n";

class BankWorkEndToEnd : public ::testing::Test {
 protected:
  // tresovia_init must run first, since it replaces the data files and would wipe cb1.dat. If it
  // fails, the ASSERT ends the set-up and googletest skips the test body.
  void SetUp() override {
    const CommandRun init = run("tresovia_init", {});
    ASSERT_EQ(init.status, 0) << init.err;
    dir.write("cb1.dat", kJanuary);
    dir.write("janvier.csv", kStatement);
  }

  CommandRun run(const std::string& program, const std::vector<std::string>& arguments,
                 const std::vector<EnvironmentChange>& environment = {}) {
    // Absolute, because the program starts in the temporary folder, where a relative path would
    // not lead to it.
    std::vector<std::string> argv = {fs::absolute(e2e::programPath(program)).string()};
    argv.insert(argv.end(), arguments.begin(), arguments.end());
    testing_support::CommandSetting setting;
    setting.workDir = dir.path();
    setting.environment = environment;
    setting.timeLimit = std::chrono::seconds(20);
    return testing_support::runCommand(argv, setting);
  }

  testing_support::TempDir dir;
};

TEST_F(BankWorkEndToEnd, AListingIsATableOnATerminalAndCsvInAPipe) {
  vt::PtyProgram program({e2e::programPath("tresovia_ecritures").string(), "liste"}, dir.path(),
                         "xterm");
  ASSERT_TRUE(program.waitForText("3 écritures")) << program.screen().text();
  const int status = program.waitForExit(10000);
  // WEXITSTATUS means something only when WIFEXITED holds, hence the order; a program ended by a
  // signal fails here too.
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
  EXPECT_NE(program.screen().text().find("1:3      1    EDF                            1234"),
            std::string::npos)
      << program.screen().text();

  const CommandRun piped = run("tresovia_ecritures", {"liste"});
  ASSERT_EQ(piped.status, 0) << piped.err;
  // The entry number 1:3 is the third line of cb1.dat: the listing keeps file order, not date
  // order. D becomes a minus sign, and a missing cheque number leaves an empty field.
  EXPECT_EQ(piped.out,
            "ecriture,compte,libelle,cheque,montant,date\r\n"
            "1:1,1,LOYER JANVIER,,-650.00,05/01/2027\r\n"
            "1:2,1,SALAIRE,,2100.00,28/01/2027\r\n"
            "1:3,1,EDF,1234,-120.00,20/01/2027\r\n");
}

// The printed copy goes where the bulletins go: without TRESOVIA_PRINTER,
// imprimante.prn, in code page 437 with CR LF.
TEST_F(BankWorkEndToEnd, TheReconciliationIsPrintedToThePrinterFile) {
  // The nullopt removes TRESOVIA_PRINTER from the program's environment, so that a value set on
  // the machine running the tests cannot send the copy elsewhere.
  const CommandRun printed = run("tresovia_rapprochement",
                                 {"--compte", "1", "--solde-initial", "1000", "--solde-final",
                                  "2442", "--imprimer", "janvier.csv"},
                                 {{"TRESOVIA_PRINTER", std::nullopt}});
  ASSERT_EQ(printed.status, 0) << printed.err;
  const std::string paper = dir.read("imprimante.prn");
  // In code page 437, byte 90 is É and byte 82 is é.
  EXPECT_TRUE(
      paper.starts_with("\x90TAT DE RAPPROCHEMENT, compte 1, relev\x82 du 05/01/2027 au "
                        "31/01/2027\r\n"))
      << paper;
  // The literal is split after \x90 because a hex escape takes in every hex digit that follows,
  // and the c of "cart" is one.
  EXPECT_NE(paper.find("\r\n\x90"
                       "cart                                                                 "
                       "0.00\r\n"),
            std::string::npos)
      << paper;
  // Standard output, a pipe here, had the CSV.
  EXPECT_TRUE(printed.out.starts_with("rubrique,ecriture,")) << printed.out;
}

TEST_F(BankWorkEndToEnd, APdfFolderDestinationGivesAPdfOfTheReconciliation) {
  if (!testing_support::popplerAvailable()) GTEST_SKIP() << "poppler-utils is not installed";
  // The destination names a relative folder, so it is found from the program's working directory,
  // this same temporary folder.
  fs::create_directory(dir.path() / "rapports");
  const CommandRun printed = run("tresovia_rapprochement",
                                 {"--compte", "1", "--solde-initial", "1000", "--solde-final",
                                  "2442", "--imprimer", "janvier.csv"},
                                 {{"TRESOVIA_PRINTER", "pdf:rapports"}});
  ASSERT_EQ(printed.status, 0) << printed.err;
  std::vector<fs::path> made;
  for (const auto& entry : fs::directory_iterator(dir.path() / "rapports"))
    made.push_back(entry.path());
  // The PDF's name is not known beforehand, so the folder is listed. An ASSERT, since made[0] is
  // read next and would not exist in an empty list.
  ASSERT_EQ(made.size(), 1u);
  bool titled = false, balanced = false;
  for (const auto& page : testing_support::pdfPageLines(made[0], 6.2))
    for (const std::string& line : page) {
      titled |= line.find("ÉTAT DE RAPPROCHEMENT, compte 1") != std::string::npos;
      balanced |= line.find("Écart") != std::string::npos && line.find("0.00") != std::string::npos;
    }
  EXPECT_TRUE(titled);
  EXPECT_TRUE(balanced);
}

TEST_F(BankWorkEndToEnd, TheStartAnswersHelpAndRefusesAMistypedOption) {
  for (const char* program : {"tresovia_ecritures", "tresovia_rapprochement"}) {
    const CommandRun help = run(program, {"--help"});
    EXPECT_EQ(help.status, 0);
    EXPECT_TRUE(help.out.starts_with("Usage : " + std::string(program))) << help.out;
    // The bad option comes after a plain argument, yet the refusal must name the option. Comparing
    // the whole of standard error also shows that nothing else was written there.
    const CommandRun refused = run(program, {"liste", "--inconnue"});
    EXPECT_EQ(refused.status, 2);
    EXPECT_EQ(refused.err, std::string(program) + " : option inconnue « --inconnue » (" + program +
                               " --help pour l'aide)\n");
  }
}

}  // namespace
