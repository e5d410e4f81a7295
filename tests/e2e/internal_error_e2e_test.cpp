// A failure that no report of the programs foresees ends a run on the
// terminal with one line on standard error, "PROGRAM : erreur interne :
// WHAT", and status 70, written once the terminal is given back: after the
// alternate screen is left and the terminal's modes are restored, so that
// the line stays on the normal screen, where the user reads it after the run.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <termios.h>

#include <cstdlib>
#include <optional>
#include <string>

#include "tests/e2e/tmux_harness.h"
#include "tests/support/command_run.h"
#include "tests/support/pty_program.h"
#include "tests/support/test_support.h"

namespace {

// Ctrl+], a byte no screen of the programs takes: the shim throws on it.
constexpr char kFailingKey = '\x1d';

TEST(InternalErrorOnTheTerminal, TheTerminalIsGivenBackBeforeTheOneLine) {
  struct Case {
    const char* program;
    const char* shownBeforeTheKey;  // the program is then reading the terminal
  };
  const Case cases[] = {
      {"tresovia", "appuyez sur une touche"},
      {"tresovia_init", "CREATION DES FICHIERS"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.program);
    testing_support::TempDir dir;
    // The books' files, made without a terminal, for the program to start on.
    ASSERT_EQ(testing_support::runCommand({e2e::programPath("tresovia_init").string()}, dir.path())
                  .status,
              0);
    std::optional<vt::PtyProgram> program;
    {
      testing_support::EnvironmentSetting preload("LD_PRELOAD", INTERNAL_ERROR_SHIM_PATH);
      testing_support::EnvironmentSetting key("INTERNAL_ERROR_KEY",
                                              std::to_string(static_cast<int>(kFailingKey)));
      testing_support::EnvironmentSetting sanitizer(
          "ASAN_OPTIONS", testing_support::sanitizerOptionsAcceptingAPreload());
      program.emplace(std::vector<std::string>{e2e::programPath(c.program).string()}, dir.path(),
                      "xterm-256color");
    }
    ASSERT_TRUE(program->waitForText(c.shownBeforeTheKey, 15000)) << program->screen().text();
    program->send(std::string(1, kFailingKey));
    const int status = program->waitForExit(15000);
    ASSERT_NE(status, -1) << program->screen().text();
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 70) << status;

    const std::string& bytes = program->output();
    const std::string line = std::string(c.program) + " : erreur interne : panne simulée";
    const std::size_t said = bytes.find(line);
    ASSERT_NE(said, std::string::npos) << bytes;
    EXPECT_EQ(bytes.find(line, said + 1), std::string::npos) << "said once";
    const std::size_t left = bytes.rfind("\x1b[?1049l", said);
    EXPECT_NE(left, std::string::npos) << "the alternate screen is left before the line";
    EXPECT_EQ(bytes.find("\x1b[?1049h", said), std::string::npos) << "and not entered again";
    // The line ends as the restored terminal ends lines (its own CR LF for
    // the program's LF): the modes were back before it was written.
    EXPECT_EQ(bytes.substr(said + line.size(), 2), "\r\n");
    EXPECT_FALSE(program->screen().alternateScreen());
    EXPECT_TRUE(program->screen().shows(line)) << program->screen().text();
    const struct termios& before = program->initialModes();
    const struct termios after = program->modes();
    EXPECT_EQ(after.c_lflag & (ICANON | ECHO | ISIG), before.c_lflag & (ICANON | ECHO | ISIG));
    EXPECT_EQ(after.c_oflag & (OPOST | ONLCR), before.c_oflag & (OPOST | ONLCR));
  }
}

// Without a terminal the same failure, struck at the export's first write
// to standard output, ends the run with its one line and status 70.
TEST(InternalErrorWithoutTerminal, TheExportEndsWithItsOneLine) {
  testing_support::TempDir dir;
  ASSERT_EQ(
      testing_support::runCommand({e2e::programPath("tresovia_init").string()}, dir.path()).status,
      0);
  const testing_support::CommandRun run = testing_support::runCommand(
      {e2e::programPath("tresovia_export").string()}, dir.path(),
      {{"LD_PRELOAD", INTERNAL_ERROR_SHIM_PATH},
       {"INTERNAL_ERROR_ON_OUTPUT", "1"},
       {"ASAN_OPTIONS", testing_support::sanitizerOptionsAcceptingAPreload()}});
  EXPECT_EQ(run.status, 70) << run.err;
  EXPECT_EQ(run.err, "tresovia_export : erreur interne : panne simulée\n");
  EXPECT_EQ(run.out, "");
}

}  // namespace
