// The signals wake a blocked wait for a key through a pipe; a process that
// cannot get that pipe (out of descriptors) still reads the user's keys and
// runs, its waits only no longer woken by a signal.
#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

#include "tests/e2e/tmux_harness.h"
#include "tests/support/command_run.h"
#include "tests/support/pty_program.h"
#include "tests/support/test_support.h"

namespace {

TEST(NoWakePipe, TheKeysAreStillReadWithoutThePipe) {
  testing_support::TempDir dir;
  ASSERT_EQ(
      testing_support::runCommand({e2e::programPath("tresovia_init").string()}, dir.path()).status,
      0);
  std::optional<vt::PtyProgram> program;
  {
    testing_support::EnvironmentSetting preload("LD_PRELOAD", NO_PIPE_SHIM_PATH);
    testing_support::EnvironmentSetting sanitizer(
        "ASAN_OPTIONS", testing_support::sanitizerOptionsAcceptingAPreload());
    program.emplace(std::vector<std::string>{e2e::programPath("tresovia").string()}, dir.path(),
                    "xterm-256color");
  }

  ASSERT_TRUE(program->waitForText("appuyez sur une touche", 15000)) << program->screen().text();
  program->send(" ");
  // The key was read: the title gives way to the main screen and its bar.
  EXPECT_TRUE(program->waitForText("EMPRUNT  GESTION  IMPRIME  COULEURS", 15000))
      << program->screen().text();
}

}  // namespace
