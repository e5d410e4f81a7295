// Two programs on one folder: while tresovia runs in a terminal, a second
// tresovia and tresovia_init are refused with one French line and status 3
// and change nothing; once the first is killed with SIGKILL, the folder is
// free again.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "tests/e2e/tmux_harness.h"
#include "tests/support/test_support.h"

namespace {

using e2e::TmuxSession;

struct ProgramRun {
  int status = -1;
  std::string err;
};

// Runs `program` in `folder` as a script would: no terminal, standard error kept.
ProgramRun runWithoutTerminal(const std::string& program, const testing_support::TempDir& folder,
                              const testing_support::TempDir& scratch) {
  std::string command = "cd '" + folder.path().string() + "' && '" +
                        e2e::programPath(program).string() + "' </dev/null >/dev/null 2>'" +
                        (scratch.path() / "err.txt").string() + "'";
  int raw = std::system(command.c_str());
  ProgramRun run;
  run.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
  run.err = scratch.read("err.txt");
  return run;
}

TEST(DataFolderLockEndToEnd, ASecondProgramIsRefusedUntilTheFirstIsKilled) {
  if (!e2e::tmuxAvailable()) GTEST_SKIP() << "tmux is not installed";
  testing_support::TempDir dir;
  testing_support::TempDir scratch;
  TmuxSession session(dir.path());
  session.runCommand(e2e::programPath("tresovia_init").string() + " >/dev/null; clear; " +
                     e2e::programPath("tresovia").string());
  ASSERT_TRUE(session.waitForText("appuyez sur une touche", 15000)) << session.capture().text();
  const std::string counter = dir.read("compteur.dat");
  dir.write("cb3.dat", "\"1\",\"loyer\",\"\",\"500\",\"d\",\"1/3\"\r\n");

  ProgramRun init = runWithoutTerminal("tresovia_init", dir, scratch);
  EXPECT_EQ(init.status, 3);
  EXPECT_EQ(init.err,
            "tresovia_init : Dossier de données déjà utilisé par un autre programme TRESOVIA\n");
  ProgramRun second = runWithoutTerminal("tresovia", dir, scratch);
  EXPECT_EQ(second.status, 3);
  EXPECT_EQ(second.err,
            "tresovia : Dossier de données déjà utilisé par un autre programme TRESOVIA\n");
  EXPECT_EQ(dir.read("cb3.dat"), "\"1\",\"loyer\",\"\",\"500\",\"d\",\"1/3\"\r\n");
  EXPECT_EQ(dir.read("compteur.dat"), counter);

  session.signalProgram("tresovia", SIGKILL);
  // The shell runs the next command only once the killed program has ended.
  session.runCommand("clear; echo FINI");
  ASSERT_TRUE(session.waitForText("FINI")) << session.capture().text();
  ProgramRun again = runWithoutTerminal("tresovia_init", dir, scratch);
  EXPECT_EQ(again.status, 0) << again.err;
  EXPECT_EQ(dir.read("cb3.dat"), "");
}

// The start of either program, before anything else: a save of several
// files that a kill stopped during its renames is finished, leftover
// temporary files go, and a save that cannot be finished stops the program.
TEST(DataFolderStartEndToEnd, EachProgramFinishesAnInterruptedSaveBeforeAnythingElse) {
  testing_support::TempDir scratch;
  for (const char* program : {"tresovia", "tresovia_init"}) {
    testing_support::TempDir dir;
    // As a kill after the intent record and the first rename leaves a dossier.
    dir.write("empr1.dat", "nouveau 1");
    dir.write(".empr2.dat.k3j9x0qa.tmp", "nouveau 2");
    dir.write("empr2.dat", "ancien 2");
    dir.write(".empr3.dat.p0o9i8u7.tmp", "nouveau 3");
    dir.write("empr3.dat", "ancien 3");
    dir.write(".sauvegarde-en-cours",
              "TRESOVIA sauvegarde 1\n"
              "23:.empr1.dat.a1b2c3d4.tmp 9:empr1.dat\n"
              "23:.empr2.dat.k3j9x0qa.tmp 9:empr2.dat\n"
              "23:.empr3.dat.p0o9i8u7.tmp 9:empr3.dat\n"
              "fin\n");
    // A single save killed before its rename.
    dir.write(".banq.dat.zzzzzzzz.tmp", "moitié");
    runWithoutTerminal(program, dir, scratch);
    if (std::string(program) == "tresovia") {
      // Without a terminal it ends at once, after the start-up.
      EXPECT_EQ(dir.read("empr2.dat"), "nouveau 2") << program;
      EXPECT_EQ(dir.read("empr3.dat"), "nouveau 3") << program;
    }
    for (const auto& entry : std::filesystem::directory_iterator(dir.path()))
      EXPECT_NE(entry.path().filename().string().front(), '.')
          << program << " left " << entry.path().filename();
  }
}

TEST(DataFolderStartEndToEnd, ASaveThatCannotBeFinishedStopsTheProgramWithStatusFour) {
  testing_support::TempDir dir;
  testing_support::TempDir scratch;
  dir.write(".empr2.dat.k3j9x0qa.tmp", "nouveau 2");
  std::filesystem::create_directory(dir.path() / "empr2.dat");
  dir.write("empr2.dat/dedans", "x");  // a folder that holds something cannot be renamed over
  dir.write(".sauvegarde-en-cours",
            "TRESOVIA sauvegarde 1\n23:.empr2.dat.k3j9x0qa.tmp 9:empr2.dat\nfin\n");
  ProgramRun run = runWithoutTerminal("tresovia", dir, scratch);
  EXPECT_EQ(run.status, 4);
  EXPECT_EQ(run.err.rfind("tresovia : sauvegarde interrompue non achevée : ", 0), 0u) << run.err;
  EXPECT_NE(run.err.find("(empr2.dat)"), std::string::npos) << run.err;
  EXPECT_TRUE(dir.exists(".sauvegarde-en-cours")) << "kept for a later start";
  EXPECT_EQ(dir.read(".empr2.dat.k3j9x0qa.tmp"), "nouveau 2");
}

}  // namespace
