// Two programs on one folder: while tresovia runs in a terminal, a second
// tresovia and tresovia_init are refused with one French line and status 3
// and change nothing; once the first is killed with SIGKILL, the folder is
// free again.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>

#include <cstdio>
#include <cstdlib>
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

}  // namespace
