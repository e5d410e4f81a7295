// The real program on a pseudo-terminal whose window its user resizes in the
// middle of a question, to sizes far outside what it can draw in: it neither
// crashes nor grows, says why it shows no screen, and once the window is
// 80 x 25 again it shows the question and takes the answer typed then.
#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include "tests/e2e/tmux_harness.h"
#include "tests/support/pty_program.h"
#include "tests/support/test_support.h"

namespace {

// How long the program may take to answer a resize or a key: the message,
// the question back, the key shown. This is a test of what it shows, not of
// how fast: the resize signal wakes it at once, but on a loaded machine a
// test may wait seconds for a processor, so the deadline only ends a program
// that never answers; the sanitizers slow everything down several times over.
#if defined(__SANITIZE_ADDRESS__)
constexpr int kAnswerDeadlineMs = 20000;
#else
constexpr int kAnswerDeadlineMs = 5000;
#endif
// The most memory the program may ever have held (its peak resident size).
constexpr long kMostMemoryKb = 50 * 1024;

// A field of /proc/PID/status in kB ("VmRSS", "VmHWM"), or -1.
long memoryKb(pid_t pid, const std::string& field) {
  std::ifstream status("/proc/" + std::to_string(pid) + "/status");
  std::string line;
  while (std::getline(status, line)) {
    if (line.rfind(field + ":", 0) == 0) return std::stol(line.substr(field.size() + 1));
  }
  return -1;
}

struct Size {
  int rows;
  int columns;
};

TEST(WindowSize, NoSizeCrashesOrBloatsTheProgramAndTheQuestionComesBack) {
  testing_support::TempDir dir;
  dir.write("coul.dat", " 6 \r\n");
  vt::PtyProgram program({e2e::programPath("tresovia").string()}, dir.path(), "xterm-256color");
  ASSERT_TRUE(program.waitForText("appuyez sur une touche"));
  program.send(" ");
  ASSERT_TRUE(program.waitForText("Utilisez les fl"));
  program.send("\x1b[C\r\r");  // EMPRUNT, " SAISIE ENTETE  "
  ASSERT_TRUE(program.waitForText("RAISON SOCIALE"));
  program.send("Boulangerie");
  ASSERT_TRUE(program.waitForText("Boulangerie"));
  const long atTheQuestion = memoryKb(program.pid(), "VmRSS");

  const Size sizes[] = {{1, 65535}, {65535, 1}, {2, 40000}, {40000, 2}, {9999, 9999}, {0, 0}};
  std::string typed = "Boulangerie";
  for (const Size& size : sizes) {
    SCOPED_TRACE(std::to_string(size.rows) + " rows x " + std::to_string(size.columns));
    program.resize(size.rows, size.columns);
    if (size.rows != 0) {
      // Every message starts "Le terminal est trop", shown from the top left
      // as far as the window lets it: its first letter at least.
      const bool wide = size.columns >= 80;
      const std::string said = size.rows < 25 || size.columns < 80 ? "trop petit" : "trop grand";
      auto shown = [&](const vt::VtScreen& screen) {
        return wide ? screen.shows(said)
                    : screen.rowText(1).rfind("L", 0) == 0 && !screen.shows("RAISON SOCIALE");
      };
      ASSERT_TRUE(program.waitUntil(shown, kAnswerDeadlineMs)) << program.screen().text();
      EXPECT_EQ(program.waitForExit(0), -1) << "the program ended";
      // A key typed at a screen nobody sees is dropped.
      program.send("x");
    }
    program.resize(25, 80);
    ASSERT_TRUE(program.waitForText("RAISON SOCIALE", kAnswerDeadlineMs))
        << program.screen().text();
    ASSERT_TRUE(program.waitForText(typed, kAnswerDeadlineMs)) << program.screen().text();
    program.send("s");
    typed += "s";
    EXPECT_TRUE(program.waitForText(typed, kAnswerDeadlineMs)) << program.screen().text();
  }
  const long peak = memoryKb(program.pid(), "VmHWM");
  EXPECT_GT(peak, 0);
#if !defined(__SANITIZE_ADDRESS__)
  EXPECT_LT(peak, kMostMemoryKb);
#endif
  // Under the sanitizers, whose own memory is counted, the growth is bounded.
  EXPECT_LT(peak - atTheQuestion, kMostMemoryKb);

  // The answer typed after the last return is the one taken.
  program.send("\r");
  EXPECT_TRUE(program.waitForText("ADRESSE", kAnswerDeadlineMs)) << program.screen().text();
  // Each "s" typed once the window came back is there; no "x" typed while no
  // question could be seen.
  EXPECT_NE(program.screen().rowText(8).find("? Boulangeriessssss "), std::string::npos)
      << program.screen().rowText(8);
  EXPECT_EQ(program.screen().rowText(8).find('x'), std::string::npos);
}

}  // namespace
