// The real terminal path on a pseudo-terminal: the sequences a terminal sends
// for its keys come out as the keys of a PC keyboard, and the screen reaches
// the terminal as glyphs inside synchronized updates.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <pty.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <chrono>
#include <thread>

#include "console/console.h"
#include "console/keys.h"

namespace {

class PseudoTerminal : public ::testing::Test {
 protected:
  void SetUp() override {
    struct winsize size {};
    size.ws_row = 25;
    size.ws_col = 80;
    ASSERT_EQ(openpty(&master, &slave, nullptr, nullptr, &size), 0);
    fcntl(master, F_SETFL, O_NONBLOCK);
    terminal = console::Terminal::openTty(slave, slave, "xterm-256color");
    con = std::make_unique<console::Console>(*terminal);
  }
  void TearDown() override {
    con.reset();
    if (terminal) terminal->close();
    terminal.reset();
    drain();
    close(master);
    close(slave);
  }
  // What the program sent to the terminal since the last call.
  std::string drain() {
    std::string out;
    char buffer[4096];
    ssize_t n;
    while ((n = read(master, buffer, sizeof buffer)) > 0)
      out.append(buffer, static_cast<std::size_t>(n));
    return out;
  }
  void typeBytes(const std::string& bytes) {
    ASSERT_EQ(write(master, bytes.data(), bytes.size()), static_cast<ssize_t>(bytes.size()));
  }
  std::string nextKey() {
    for (int i = 0; i < 100; ++i) {
      std::string key = con->keyboard.poll();
      drain();
      if (!key.empty()) return key;
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return "(none)";
  }

  int master = -1;
  int slave = -1;
  std::unique_ptr<console::Terminal> terminal;
  std::unique_ptr<console::Console> con;
};

struct Sequence {
  const char* name;
  std::string bytes;
  std::string key;
};

TEST_F(PseudoTerminal, KeySequencesBecomePcKeys) {
  using namespace console::keys;
  const Sequence cases[] = {
      {"up", "\x1b[A", Up},
      {"down", "\x1bOB", Down},
      {"left", "\x1b[D", Left},
      {"right", "\x1b[C", Right},
      {"home", "\x1b[H", Home},
      {"end", "\x1b[F", End},
      {"insert", "\x1b[2~", Insert},
      {"delete", "\x1b[3~", Delete},
      {"page up", "\x1b[5~", PageUp},
      {"page down", "\x1b[6~", PageDown},
      {"ctrl+left", "\x1b[1;5D", CtrlLeft},
      {"ctrl+right", "\x1b[1;5C", CtrlRight},
      {"ctrl+end", "\x1b[1;5F", CtrlEnd},
      {"ctrl+home", "\x1b[1;5H", CtrlHome},
      {"ctrl+page down", "\x1b[6;5~", CtrlPageDown},
      {"f1", "\x1bOP", function(1)},
      {"f10", "\x1b[21~", function(10)},
      {"f12", "\x1b[24~", function(12)},
      {"alt+x", "\x1bx", scan(45)},
      {"alt+q", "\x1bq", scan(16)},
      {"enter", "\r", Enter},
      {"backspace", "\x7f", Backspace},
      {"tab", "\t", Tab},
      {"letter", "a", "a"},
      {"e acute", "\xc3\xa9", "\x82"},
  };
  for (const auto& c : cases) {
    typeBytes(c.bytes);
    EXPECT_EQ(nextKey(), c.key) << c.name;
  }
}

TEST_F(PseudoTerminal, ALoneEscapeIsEscape) {
  typeBytes("\x1b");
  EXPECT_EQ(nextKey(), console::keys::Escape);
}

TEST_F(PseudoTerminal, CtrlCBreaksTheRun) {
  typeBytes("\x03");
  std::this_thread::sleep_for(std::chrono::milliseconds(20));
  EXPECT_THROW(con->keyboard.poll(), console::BreakRequested);
}

TEST_F(PseudoTerminal, TheScreenIsSentAsGlyphsInsideSynchronizedUpdates) {
  con->screen.moveTo(5, 10);
  con->screen.setColours(14, 6);
  con->screen.write("\xBA\x01\x82");  // ║ ☺ é: a file byte 1 is never a control code
  con->keyboard.poll();
  std::string sent = drain();
  EXPECT_NE(sent.find("║☺é"), std::string::npos);
  EXPECT_NE(sent.find("\x1b[?2026h"), std::string::npos);
  EXPECT_NE(sent.find("\x1b[?2026l"), std::string::npos);
  EXPECT_EQ(sent.find('\x01'), std::string::npos);
  // Brown (6) is drawn as the 256-colour brown, not as the terminal's yellow.
  EXPECT_NE(sent.find("48;5;130"), std::string::npos);
  // Nothing changed: nothing more is sent.
  con->keyboard.poll();
  EXPECT_EQ(drain(), "");
}

}  // namespace
