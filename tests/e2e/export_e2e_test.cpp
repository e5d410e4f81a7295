// tresovia_export, the real program, in a folder set up by the real
// tresovia_init: its CSV read back by a reader of the test's own, its
// options, and its refusals. After every run the folder holds the same
// names, bytes, permissions and modification times as before.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <pwd.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "console/storage/data_folder_lock.h"
#include "tests/e2e/tmux_harness.h"
#include "tests/support/command_run.h"
#include "tests/support/csv_reader.h"
#include "tests/support/folder_state.h"
#include "tests/support/test_support.h"

namespace {

namespace fs = std::filesystem;
using testing_support::folderState;

using Records = testing_support::CsvRecords;
using testing_support::ReadBack;
using testing_support::readCsv;

// ---- The reader of comma-separated text of the tests -------------------

TEST(CsvReaderOfTheTests, ReadsTheStandardsCasesAndRefusesBrokenText) {
  ReadBack ok = readCsv("a,\"b,c\",\"d\"\"e\",,\"f\r\ng\"\r\nh\r\n", "\r\n");
  EXPECT_EQ(ok.fault, "");
  EXPECT_EQ(ok.records, (Records{{"a", "b,c", "d\"e", "", "f\r\ng"}, {"h"}}));
  for (const char* broken :
       {"a,", "a\"b\r\n", "\"a\r\n", "a\nb\r\n", "a,b", "\"a\"b\r\n", "a\rb\r\n"})
    EXPECT_NE(readCsv(broken, "\r\n").fault, "") << broken;
  EXPECT_NE(readCsv("a\r\n", "\n").fault, "") << "a CR before an LF-only end";
}

// ---- Running the program ---------------------------------------------------

struct ProgramRun {
  int status = -1;
  std::string out;
  std::string err;
  std::string fault;  // why the program could not be run or did not end, if so
};

// Runs `program` with `arguments` in `folder`, as a script would: standard
// input empty, standard output captured or sent to `outputPath`, as
// `identity` when given. Waits at most ten seconds for its end.
ProgramRun run(const std::string& program, const std::vector<std::string>& arguments,
               const fs::path& folder, const std::string& outputPath = "",
               std::optional<testing_support::RunAs> identity = std::nullopt) {
  std::vector<std::string> argv = {fs::absolute(e2e::programPath(program)).string()};
  argv.insert(argv.end(), arguments.begin(), arguments.end());
  testing_support::CommandSetting setting;
  setting.workDir = folder;
  setting.standardOutput = outputPath;
  setting.identity = identity;
  setting.timeLimit = std::chrono::seconds(10);
  const testing_support::CommandRun done = testing_support::runCommand(argv, setting);
  ProgramRun result{done.status, done.out, done.err, ""};
  if (done.timedOut) {
    result.fault = program + " did not end within ten seconds";
  } else if (done.status == 127) {
    result.fault = "cannot start " + argv[0] + ": " + done.err;
  }
  return result;
}

// ---- The books of the tests ------------------------------------------------

// A folder laid out by tresovia_init, then entries in three months as the
// program keeps them, in code page 437 (0x82 é, 0x85 à, 0x87 ç, 0x83 â):
// a label with a comma, one with double quotes in a field that an older
// file left unquoted, expenses and receipts with either case and blanks, a
// date with a comma. A save killed before its rename left a temporary file
// with one more entry, which no reader may see.
class ExportEndToEnd : public ::testing::Test {
 protected:
  void SetUp() override {
    ProgramRun init = run("tresovia_init", {}, dir.path());
    ASSERT_EQ(init.fault, "");
    ASSERT_EQ(init.status, 0) << init.err;
    dir.write("cb1.dat",
              "\"1\",\"Loyer, bureau\",\"123\",\"500\",\"D\",\"02/01\"\r\n"
              "\"2\",\"Vente caf\x82 \x85 Paris\",\"\",\"1 250.50\",\"r\",\"05/01\"\r\n");
    dir.write("cb3.dat", "\"3\",Vin \"Ch\x83teau\",,\"12.345\",\" d \",\"mars, fin\"\r\n");
    dir.write("cb12.dat",
              "\"4\",\"Re\x87u \",\"7\",\"80\",\"R\",\"24/12\"\r\n"
              "\"5\",\"\x82lectricit\x82\",\"8\",\"45.2\",\"d\",\"31/12\"\r\n");
    dir.write(".cb3.dat.k3j9x0qa.tmp",
              "\"3\",Vin \"Ch\x83teau\",,\"12.345\",\" d \",\"mars, fin\"\r\n"
              "\"1\",\"Brouillon\",\"\",\"999\",\"d\",\"\"\r\n");
  }

  ProgramRun exportWith(const std::vector<std::string>& arguments,
                        const std::string& outputPath = "") {
    return run("tresovia_export", arguments, dir.path(), outputPath);
  }

  testing_support::TempDir dir;
};

const Records& expectedEntries() {
  static const Records records = {
      {"Mois", "Compte", "Libellé", "Chèque N°", "Montant", "Dép/Rec", "Date", "Montant signé"},
      {"1", "1", "Loyer, bureau", "123", "500", "D", "02/01", "-500"},
      {"1", "2", "Vente café à Paris", "", "1 250.50", "r", "05/01", "1250.5"},
      {"3", "3", "Vin \"Château\"", "", "12.345", " d ", "mars, fin", "-12.35"},
      {"12", "4", "Reçu ", "7", "80", "R", "24/12", "80"},
      {"12", "5", "électricité", "8", "45.2", "d", "31/12", "-45.2"},
  };
  return records;
}

TEST_F(ExportEndToEnd, TheEntriesReadBackAsTypedWithTheirSignedAmounts) {
  const auto before = folderState(dir.path());
  ProgramRun exported = exportWith({});
  ASSERT_EQ(exported.fault, "");
  EXPECT_EQ(exported.status, 0) << exported.err;
  EXPECT_EQ(exported.err, "");
  ReadBack back = readCsv(exported.out, "\r\n");
  EXPECT_EQ(back.fault, "") << exported.out;
  EXPECT_EQ(back.records, expectedEntries());
  EXPECT_EQ(folderState(dir.path()), before) << "the temporary file stays, unread";
}

TEST_F(ExportEndToEnd, WithLfEveryRecordEndsWithAnLfAlone) {
  const auto before = folderState(dir.path());
  ProgramRun exported = exportWith({"--lf"});
  EXPECT_EQ(exported.status, 0) << exported.err;
  EXPECT_EQ(exported.out.find('\r'), std::string::npos);
  ReadBack back = readCsv(exported.out, "\n");
  EXPECT_EQ(back.fault, "") << exported.out;
  EXPECT_EQ(back.records, expectedEntries());
  EXPECT_EQ(folderState(dir.path()), before);
}

TEST_F(ExportEndToEnd, TheTotalsAreEachMonthsFromItsEntriesThenTheYears) {
  const auto before = folderState(dir.path());
  for (const auto& options : {std::vector<std::string>{"--totaux"},
                              std::vector<std::string>{"--lf", "--totaux", "--lf"}}) {
    ProgramRun exported = exportWith(options);
    EXPECT_EQ(exported.status, 0) << exported.err;
    const bool lf = options.size() > 1;
    ReadBack back = readCsv(exported.out, lf ? "\n" : "\r\n");
    EXPECT_EQ(back.fault, "") << exported.out;
    EXPECT_EQ(back.records, (Records{{"Mois", "Recettes", "Dépenses", "Solde"},
                                     {"1", "1250.5", "500", "750.5"},
                                     {"2", "0", "0", "0"},
                                     {"3", "0", "12.35", "-12.35"},
                                     {"4", "0", "0", "0"},
                                     {"5", "0", "0", "0"},
                                     {"6", "0", "0", "0"},
                                     {"7", "0", "0", "0"},
                                     {"8", "0", "0", "0"},
                                     {"9", "0", "0", "0"},
                                     {"10", "0", "0", "0"},
                                     {"11", "0", "0", "0"},
                                     {"12", "80", "45.2", "34.8"},
                                     {"Année", "1330.5", "557.55", "772.95"}}));
  }
  EXPECT_EQ(folderState(dir.path()), before) << "no totals file is written";
}

TEST_F(ExportEndToEnd, AMissingMonthFileIsNamedAndNothingIsExported) {
  fs::remove(dir.path() / "cb7.dat");
  const auto before = folderState(dir.path());
  ProgramRun exported = exportWith({});
  EXPECT_EQ(exported.status, 1);
  EXPECT_EQ(exported.err, "tresovia_export : cb7.dat : Fichier non trouvé ; rien n'est exporté\n");
  EXPECT_EQ(exported.out, "");
  EXPECT_EQ(folderState(dir.path()), before);
}

TEST_F(ExportEndToEnd, AMonthFileOfAnotherKindIsNeverOpened) {
  fs::remove(dir.path() / "cb2.dat");
  ASSERT_EQ(::mkfifo((dir.path() / "cb2.dat").c_str(), 0644), 0);
  const auto before = folderState(dir.path());
  ProgramRun exported = exportWith({"--totaux"});
  ASSERT_EQ(exported.fault, "") << "a FIFO with no writer would block a reader";
  EXPECT_EQ(exported.status, 1);
  EXPECT_EQ(exported.err,
            "tresovia_export : cb2.dat : Erreur de chemin d'accès/d'accès au fichier ; rien "
            "n'est exporté\n");
  EXPECT_EQ(exported.out, "");
  EXPECT_EQ(folderState(dir.path()), before);
}

// The system lets root read a file without permissions, so the program runs
// as the user nobody then, as a user without privileges would.
TEST_F(ExportEndToEnd, AMonthFileThatMayNotBeReadIsNamedAndNothingIsExported) {
  std::optional<testing_support::RunAs> identity;
  if (::geteuid() == 0) {
    const passwd* nobody = ::getpwnam("nobody");
    if (nobody == nullptr) GTEST_SKIP() << "no user nobody to run as";
    identity = testing_support::RunAs{nobody->pw_uid, nobody->pw_gid};
  }
  ASSERT_EQ(::chmod((dir.path() / "cb4.dat").c_str(), 0), 0);
  const auto before = folderState(dir.path());
  ProgramRun exported = run("tresovia_export", {}, dir.path(), "", identity);
  if (!exported.fault.empty()) GTEST_SKIP() << exported.fault;
  EXPECT_EQ(exported.status, 1);
  EXPECT_EQ(exported.err, "tresovia_export : cb4.dat : Accès refusé ; rien n'est exporté\n");
  EXPECT_EQ(exported.out, "");
  EXPECT_EQ(folderState(dir.path()), before);
}

TEST_F(ExportEndToEnd, AFullStandardOutputIsAnErrorWithItsOwnStatus) {
  const auto before = folderState(dir.path());
  for (const auto& options : {std::vector<std::string>{}, std::vector<std::string>{"--totaux"}}) {
    ProgramRun exported = exportWith(options, "/dev/full");
    EXPECT_EQ(exported.status, 5);
    EXPECT_EQ(exported.err,
              "tresovia_export : écriture impossible sur la sortie standard : Disque saturé\n");
  }
  ProgramRun help = exportWith({"--help"}, "/dev/full");
  EXPECT_EQ(help.status, 5);
  EXPECT_EQ(help.err, "tresovia_export : impossible d'écrire sur la sortie standard\n");
  EXPECT_EQ(folderState(dir.path()), before);
}

TEST_F(ExportEndToEnd, WhileTresoviaRunsTheFolderIsRefusedWithStatusThree) {
  if (!e2e::tmuxAvailable()) GTEST_SKIP() << "tmux is not installed";
  e2e::TmuxSession session(dir.path());
  session.runCommand("clear; " + e2e::programPath("tresovia").string());
  ASSERT_TRUE(session.waitForText("appuyez sur une touche", 15000)) << session.capture().text();
  const auto before = folderState(dir.path());
  ProgramRun refused = exportWith({});
  EXPECT_EQ(refused.status, 3);
  EXPECT_EQ(refused.err,
            "tresovia_export : Dossier de données déjà utilisé par un autre programme TRESOVIA\n");
  EXPECT_EQ(refused.out, "");
  EXPECT_EQ(folderState(dir.path()), before);

  session.signalProgram("tresovia", SIGKILL);
  session.runCommand("clear; echo FINI");
  ASSERT_TRUE(session.waitForText("FINI")) << session.capture().text();
  ProgramRun after = exportWith({});
  EXPECT_EQ(after.status, 0) << after.err;
  EXPECT_EQ(readCsv(after.out, "\r\n").records, expectedEntries());
}

// A reader of the output that is slow to take it (a pager the user leaves
// open) must not keep tresovia out of the folder: once everything is read,
// the folder is free, even while the text is still being written.
TEST_F(ExportEndToEnd, TheFolderIsFreeOnceReadWhileTheOutputWaits) {
  std::string month;
  for (int i = 0; i < 10000; ++i)
    month += "\"1\",\"\x82t\x82 " + std::to_string(i) + "\",\"\",\"10\",\"r\",\"\"\r\n";
  dir.write("cb6.dat", month);  // some 400 kilobytes of text, beyond what a pipe holds

  int pipeEnds[2];
  ASSERT_EQ(::pipe2(pipeEnds, O_CLOEXEC), 0);
  const std::string path = e2e::programPath("tresovia_export").string();
  const pid_t child = ::fork();
  if (child == 0) {
    if (::dup2(pipeEnds[1], 1) < 0 || ::chdir(dir.path().c_str()) != 0) ::_exit(126);
    ::execl(path.c_str(), path.c_str(), static_cast<char*>(nullptr));
    ::_exit(127);
  }
  ::close(pipeEnds[1]);

  // The first bytes on the pipe show that everything has been read; the
  // rest, more than a pipe holds, keeps the program writing until it is read.
  std::string out;
  char buffer[65536];
  auto readSome = [&] {
    ssize_t got;
    do {
      got = ::read(pipeEnds[0], buffer, sizeof buffer);
    } while (got < 0 && errno == EINTR);
    if (got > 0) out.append(buffer, static_cast<std::size_t>(got));
    return got > 0;
  };
  if (!readSome()) {
    ::kill(child, SIGKILL);
    ::waitpid(child, nullptr, 0);
    FAIL() << "no output";
  }
  bool freeWhileWriting = false;
  try {
    console::DataFolderLock lock(dir.path());
    int raw = 0;
    freeWhileWriting = lock.held() && ::waitpid(child, &raw, WNOHANG) == 0;
  } catch (const console::DataFolderInUse&) {
  }
  while (readSome()) {
  }
  ::close(pipeEnds[0]);
  int raw = 0;
  ::waitpid(child, &raw, 0);
  EXPECT_TRUE(freeWhileWriting) << "the folder stayed held while the output waited";
  EXPECT_TRUE(WIFEXITED(raw) && WEXITSTATUS(raw) == 0) << raw;
  ReadBack back = readCsv(out, "\r\n");
  EXPECT_EQ(back.fault, "");
  EXPECT_EQ(back.records.size(), expectedEntries().size() + 10000);
}

TEST_F(ExportEndToEnd, AnInterruptedSaveIsLeftForTresoviaToFinish) {
  // As a kill after the intent record and the first of two renames leaves
  // the loan dossier: empr1.dat new, empr2.dat still old.
  dir.write("empr1.dat", "nouveau 1");
  dir.write(".empr2.dat.p0o9i8u7.tmp", "nouveau 2");
  dir.write("empr2.dat", "ancien 2");
  dir.write(".sauvegarde-en-cours",
            "TRESOVIA sauvegarde 1\n"
            "23:.empr1.dat.a1b2c3d4.tmp 9:empr1.dat\n"
            "23:.empr2.dat.p0o9i8u7.tmp 9:empr2.dat\n"
            "fin\n");
  const auto before = folderState(dir.path());
  for (const auto& options : {std::vector<std::string>{}, std::vector<std::string>{"--totaux"}}) {
    ProgramRun refused = exportWith(options);
    EXPECT_EQ(refused.status, 4);
    EXPECT_EQ(refused.err,
              "tresovia_export : sauvegarde interrompue à achever : lancez d'abord tresovia\n");
    EXPECT_EQ(refused.out, "");
  }
  EXPECT_EQ(folderState(dir.path()), before) << "the export neither finishes nor undoes the save";

  // What the message asks for: tresovia finishes the save as it starts (and,
  // with no terminal, ends there); then the export goes through.
  ProgramRun tresovia = run("tresovia", {}, dir.path());
  EXPECT_EQ(dir.read("empr2.dat"), "nouveau 2") << tresovia.err;
  ProgramRun after = exportWith({});
  EXPECT_EQ(after.status, 0) << after.err;
  EXPECT_EQ(readCsv(after.out, "\r\n").records, expectedEntries());
}

// The usage, the version and the refusals of every program are tested
// together (command_line_e2e_test.cpp); here, a near miss of one of the
// export's own options is refused, even beside a right one.
TEST_F(ExportEndToEnd, ANearMissOfAnOptionIsRefusedBeforeAnythingIsRead) {
  fs::remove(dir.path() / "cb7.dat");  // what a run would report
  const auto before = folderState(dir.path());
  for (const char* nearMiss : {"--total", "--LF", "-totaux", "--totaux=1"}) {
    ProgramRun refused = exportWith({"--lf", nearMiss});
    EXPECT_EQ(refused.status, 2) << nearMiss;
    EXPECT_EQ(refused.err, std::string("tresovia_export : option inconnue « ") + nearMiss +
                               " » (tresovia_export --help pour l'aide)\n");
    EXPECT_EQ(refused.out, "");
  }
  EXPECT_EQ(folderState(dir.path()), before);
}

}  // namespace
