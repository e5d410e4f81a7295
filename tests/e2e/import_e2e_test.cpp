// tresovia_import, the real program, in a folder set up by the real
// tresovia_init: the entries it adds shown by the real tresovia's monthly
// table and month closing in tmux, and given back by tresovia_export.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <vector>

#include "tests/e2e/tmux_harness.h"
#include "tests/support/command_run.h"
#include "tests/support/test_support.h"

namespace {

namespace fs = std::filesystem;
using e2e::TmuxSession;

// The program path is made absolute before the child starts in `folder`, because a relative one
// would be looked up from there. Callers get the raw result and check `status` and `err`
// themselves.
testing_support::CommandRun run(const std::string& program,
                                const std::vector<std::string>& arguments, const fs::path& folder) {
  std::vector<std::string> argv = {fs::absolute(e2e::programPath(program)).string()};
  argv.insert(argv.end(), arguments.begin(), arguments.end());
  testing_support::CommandSetting setting;
  setting.workDir = folder;
  setting.timeLimit = std::chrono::seconds(20);
  return testing_support::runCommand(argv, setting);
}

// March of a bank's CSV: two receipts and an expense, Windows-1252 accents,
// and one movement of February.
const char* const kStatement =
    "Date;Libell\xE9;D\xE9"
    "bit;Cr\xE9"
    "dit\r\n"
    "02/03/2027;Vente comptoir;;100,00\r\n"
    "05/03/2027;Loyer mars;30,00;\r\n"
    "09/03/2027;Avoir r\xE9gl\xE9;;50,50\r\n"
    "27/02/2027;Frais;1,20;\r\n";

// Each test gets a fresh data folder and a separate folder for the statement, so that checks on
// one are not disturbed by files of the other.
class ImportEndToEnd : public ::testing::Test {
 protected:
  void SetUp() override {
    testing_support::CommandRun init = run("tresovia_init", {}, dir.path());
    ASSERT_EQ(init.status, 0) << init.err;
    statement.write("releve.csv", kStatement);
  }
  std::string statementPath() const { return (statement.path() / "releve.csv").string(); }

  testing_support::TempDir dir;
  testing_support::TempDir statement;
};

// The steps build on each other: the table shows what the import wrote, the closing follows the
// table, and the export reads the folder after tresovia has ended.
TEST_F(ImportEndToEnd, TheImportedEntriesReachTheMonthlyTableTheClosingAndTheExport) {
  testing_support::CommandRun imported =
      run("tresovia_import", {"--compte", "2", statementPath()}, dir.path());
  ASSERT_EQ(imported.status, 0) << imported.err;
  EXPECT_EQ(imported.err, "");
  // The file keeps the statement's order. An amount in the credit column becomes "R", one in the
  // debit column "D"; 100,00 becomes 100.00, and the é goes from 0xE9 to 0x82, its byte in code
  // page 437.
  EXPECT_EQ(dir.read("cb3.dat"),
            "\"2\",\"Vente comptoir\",\"\",\"100.00\",\"R\",\"02/03/2027\"\r\n"
            "\"2\",\"Loyer mars\",\"\",\"30.00\",\"D\",\"05/03/2027\"\r\n"
            "\"2\",\"Avoir r\x82gl\x82\",\"\",\"50.50\",\"R\",\"09/03/2027\"\r\n");
  // The movement's own date picks the file, so the statement's last row lands in February.
  EXPECT_EQ(dir.read("cb2.dat"), "\"2\",\"Frais\",\"\",\"1.20\",\"D\",\"27/02/2027\"\r\n");
  // Four entries take the counter from 1 to 5. The first field is 3 characters and 11 blanks, so
  // the second starts 14 characters in.
  EXPECT_EQ(dir.read("compteur.dat"), " 5 " + std::string(11, ' ') + " 5 \r\n");
  // The same statement again adds nothing.
  testing_support::CommandRun again =
      run("tresovia_import", {"--compte", "2", statementPath()}, dir.path());
  // A repeated statement is a success, not an error; had its four movements been added again, the
  // counter would read 9.
  ASSERT_EQ(again.status, 0) << again.err;
  EXPECT_EQ(dir.read("compteur.dat"), " 5 " + std::string(11, ' ') + " 5 \r\n");

  // Skipping leaves the test here, so without tmux the file checks above still count, but the
  // closing and the export below are not tried.
  if (!e2e::tmuxAvailable()) GTEST_SKIP() << "tmux is not installed";
  // The account names, as their save item would have left them.
  dir.write("compte.dat", "BNP\r\nBanque Postale\r\nCaisse\r\nLivret\r\nEpargne\r\n");
  TmuxSession session(dir.path());
  // The shell prints the exit status once tresovia ends. The typed command shows "EXIT=$?", so it
  // cannot be mistaken for the "EXIT=0" awaited at the end.
  session.runCommand("clear; " + e2e::programPath("tresovia").string() + "; echo EXIT=$?");
  ASSERT_TRUE(session.waitForText("appuyez sur une touche"));
  session.sendKeys({"Space"});
  ASSERT_TRUE(session.waitForText("TRESOVIA:  V.1.01"));
  // The arrows count from the menu's starting position, hence the wait for the title first. Adding
  // or moving a menu item changes these keys and the later ones.
  session.sendKeys(
      {"Right", "Right", "Enter", "Down", "Down", "Down", "Enter"});  // TABLEAU MENSUEL
  ASSERT_TRUE(session.passBanner()) << session.capture().text();
  session.typeText("3");
  session.sendKeys({"Enter"});
  // 100.00 + 50.50 - 30.00 = 120.50; February's 1.20 would make it 119.30. The screen is captured
  // only after this text has appeared.
  ASSERT_TRUE(session.waitForText("BALANCE DU MOIS:   120.50")) << session.capture().text();
  const e2e::PaneShot table = session.capture();
  EXPECT_EQ(table.rowText(2).substr(0, 4), "MARS");
  EXPECT_NE(table.rowText(1).find("compteur :  5"), std::string::npos) << table.text();
  EXPECT_NE(table.rowText(7).find("Vente comptoir"), std::string::npos) << table.text();
  EXPECT_NE(table.rowText(7).find("02/03/2027"), std::string::npos) << table.text();
  EXPECT_NE(table.rowText(8).find("Loyer mars"), std::string::npos) << table.text();
  // The file holds 30.00 with "D"; the table turns that into a negative amount.
  EXPECT_NE(table.rowText(8).find("-30.00"), std::string::npos) << table.text();
  EXPECT_NE(table.rowText(9).find("Avoir réglé"), std::string::npos) << table.text();
  EXPECT_NE(table.text().find("TOTAL RECETTES :   150.50"), std::string::npos);
  EXPECT_NE(table.text().find("TOTAL DEPENSES :    30.00"), std::string::npos);
  ASSERT_TRUE(session.passBanner()) << session.capture().text();
  ASSERT_TRUE(session.waitForText("TRESOVIA:  V.1.01"));
  // Three fields are padded to 14 characters each: " 3 " with 11 blanks, " 150.5 " with 7, " 30 "
  // with 10. Amounts lose their trailing zeros.
  const std::string march = " 3 " + std::string(11, ' ') + " 150.5 " + std::string(7, ' ') +
                            " 30 " + std::string(10, ' ') + " 120.5 \r\n";
  EXPECT_EQ(dir.read("tt3.dat"), march);

  // No Right is needed, as the menu is still on the column reached before; the two Left below go
  // back from it.
  session.sendKeys({"Enter", "Down", "Down", "Down", "Down", "Enter"});  // CLOTURE MOIS
  ASSERT_TRUE(session.passBanner()) << session.capture().text();
  ASSERT_TRUE(session.waitForText("TRESOVIA:  V.1.01"));
  // After the closing, ttg.dat holds exactly March's line and nothing else.
  EXPECT_EQ(dir.read("ttg.dat"), march);
  session.sendKeys({"Left", "Left", "Enter", "Enter"});  // SORTIE
  ASSERT_TRUE(session.waitForText("EXIT=0")) << session.capture().text();

  // This must come after the exit above: the export refuses a folder that a running tresovia
  // holds.
  testing_support::CommandRun exported = run("tresovia_export", {"--lf"}, dir.path());
  ASSERT_EQ(exported.status, 0) << exported.err;
  // Months come in order, so February leads although the statement lists it last. The typed amount
  // stays 100.00, while the signed one is written 100.
  EXPECT_EQ(exported.out,
            "Mois,Compte,Libellé,Chèque N°,Montant,Dép/Rec,Date,Montant signé\n"
            "2,2,Frais,,1.20,D,27/02/2027,-1.2\n"
            "3,2,Vente comptoir,,100.00,R,02/03/2027,100\n"
            "3,2,Loyer mars,,30.00,D,05/03/2027,-30\n"
            "3,2,Avoir réglé,,50.50,R,09/03/2027,50.5\n");
}

TEST_F(ImportEndToEnd, TheCommandLineAsAScriptSeesIt) {
  testing_support::CommandRun help = run("tresovia_import", {"--help"}, dir.path());
  EXPECT_EQ(help.status, 0);
  // With position 0, `rfind` tests only whether the text starts with the usage line.
  EXPECT_EQ(help.out.rfind("Usage : tresovia_import --compte N", 0), 0u) << help.out;
  testing_support::CommandRun version = run("tresovia_import", {"--version"}, dir.path());
  EXPECT_EQ(version.out, "tresovia_import " TRESOVIA_VERSION "\n");
  // x.csv is not in the folder, yet the refusal is about account 9, outside 1 to 5.
  testing_support::CommandRun refused =
      run("tresovia_import", {"--compte", "9", "x.csv"}, dir.path());
  EXPECT_EQ(refused.status, 2);
  EXPECT_EQ(refused.err,
            "tresovia_import : --compte attend un numéro de compte de 1 à 5 : « 9 » "
            "(tresovia_import --help pour l'aide)\n");
  testing_support::CommandRun dry =
      run("tresovia_import", {"--compte", "1", "--essai", statementPath()}, dir.path());
  EXPECT_EQ(dry.status, 0) << dry.err;
  EXPECT_NE(dry.out.find("Essai : 4 écritures seraient ajoutées au compte 1 (cb2.dat, cb3.dat, "
                         "compteur 1 -> 5) ; rien n'est changé."),
            std::string::npos)
      << dry.out;
  // The trial run announces cb3.dat among the files to change, but the file still reads as empty.
  EXPECT_EQ(dir.read("cb3.dat"), "");
}

// An OFX statement is read where it lies: the program copies it nowhere, so
// no end of its run, a kill included, leaves a copy in the temporary folder
// or beside the statement.
TEST_F(ImportEndToEnd, AnOfxStatementIsCopiedNowhereEvenWhenTheRunIsKilled) {
  std::string ofx =
      "OFXHEADER:100\nDATA:OFXSGML\n\n<OFX><BANKMSGSRSV1><STMTTRNRS><STMTRS><BANKACCTFROM>"
      "<ACCTID>1</BANKACCTFROM><BANKTRANLIST>\n";
  // The 100000 movements make over 6 million bytes, giving the timed kills a run to interrupt.
  // Days go from 01 to 28: k = 8 gives 20270309, with the added zero, and k = 9 gives 20270310.
  for (int k = 0; k < 100000; ++k)
    ofx += "<STMTTRN><DTPOSTED>202703" + std::string(k % 28 < 9 ? "0" : "") +
           std::to_string(k % 28 + 1) + "<TRNAMT>-" + std::to_string(k % 1000) + ".25<NAME>CB " +
           std::to_string(k) + "</STMTTRN>\n";
  ofx += "</BANKTRANLIST></STMTRS></STMTTRNRS></BANKMSGSRSV1></OFX>\n";
  statement.write("releve.ofx", ofx);
  const std::string path = (statement.path() / "releve.ofx").string();
  // A private TMPDIR starts empty, so whatever is found in it comes from the run.
  testing_support::TempDir temporary;
  const std::vector<testing_support::EnvironmentChange> environment = {
      {"TMPDIR", temporary.path().string()}};
  const std::string program = fs::absolute(e2e::programPath("tresovia_import")).string();
  // Killed at once, killed on its way, and to its end.
  for (const char* after : {"0.001", "0.05", "0"}) {
    std::vector<std::string> argv = {"timeout",  "-s", "TERM",    after, program,
                                     "--compte", "1",  "--essai", path};
    // A duration of 0 would switch off the limit of `timeout`, so the full run starts the program
    // directly.
    if (std::string(after) == "0") argv = {program, "--compte", "1", "--essai", path};
    testing_support::CommandRun ran = testing_support::runCommand(argv, dir.path(), environment);
    // 124 is the status of `timeout` when the limit strikes; 0 is accepted too, as a fast run may
    // finish first.
    EXPECT_TRUE(ran.status == 0 || ran.status == 124) << after << " " << ran.err;
    EXPECT_TRUE(fs::is_empty(temporary.path())) << after;
    // The two files are releve.csv, from the set-up, and releve.ofx; a third would be a copy.
    EXPECT_EQ(std::distance(fs::directory_iterator(statement.path()), fs::directory_iterator()), 2)
        << after;
  }
}

// In a shared folder (root's, mode 1777) without cb3.dat, another user plants
// cb3.dat as a link to a file only root may read or write: root's import
// refuses the month, naming the link, and the file stays as it was, byte for
// byte, inode and time.
TEST_F(ImportEndToEnd, AnotherUsersLinkIsNeverFollowedEvenByRoot) {
  if (::geteuid() != 0) GTEST_SKIP() << "planting another user's link needs root";
  testing_support::TempDir outside;
  ASSERT_EQ(::chmod(outside.path().c_str(), 0700), 0);
  outside.write("rootonly.conf", "secret=1\n");
  const fs::path conf = outside.path() / "rootonly.conf";
  ASSERT_EQ(::chmod(conf.c_str(), 0600), 0);
  ASSERT_EQ(::chmod(dir.path().c_str(), 01777), 0);
  fs::remove(dir.path() / "cb3.dat");
  const fs::path link = dir.path() / "cb3.dat";
  fs::create_symlink(conf, link);
  // `lchown` changes the owner of the link itself; `chown` would follow it and give away root's
  // file instead.
  ASSERT_EQ(::lchown(link.c_str(), 65534, 65534), 0);
  struct stat before {};
  // `stat` follows the link's target path, not the link, and is taken after the `chmod`, so that
  // only the import can account for a difference.
  ASSERT_EQ(::stat(conf.c_str(), &before), 0);
  testing_support::CommandRun imported =
      run("tresovia_import", {"--compte", "1", statementPath()}, dir.path());
  EXPECT_NE(imported.status, 0);
  EXPECT_NE(imported.err.find("lien symbolique d'un autre utilisateur, non suivi : "),
            std::string::npos)
      << imported.err;
  EXPECT_NE(imported.err.find("cb3.dat"), std::string::npos) << imported.err;
  struct stat after {};
  ASSERT_EQ(::stat(conf.c_str(), &after), 0);
  EXPECT_EQ(outside.read("rootonly.conf"), "secret=1\n");
  // Equal contents are not enough: a new inode would betray a replaced file, and a new time a
  // rewrite with the same bytes.
  EXPECT_EQ(after.st_ino, before.st_ino);
  EXPECT_EQ(after.st_mtim.tv_sec, before.st_mtim.tv_sec);
  EXPECT_EQ(after.st_mtim.tv_nsec, before.st_mtim.tv_nsec);
  // The refusal also leaves the link in place, rather than putting a regular cb3.dat over it.
  EXPECT_TRUE(fs::is_symlink(link));
}

}  // namespace
