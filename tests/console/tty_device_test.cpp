// The real terminal path on a pseudo-terminal: the sequences a terminal sends
// for its keys come out as the keys of a PC keyboard, and the screen reaches
// the terminal as glyphs inside synchronized updates.
#include "console/terminal/tty_device.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <pty.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <deque>
#include <optional>
#include <thread>
#include <vector>

#include "console/console.h"
#include "console/terminal/ending_signals.h"
#include "console/terminal/keys.h"
#include "console/terminal/tty_terminal.h"
#include "tests/support/pty_console.h"
#include "tests/support/vt_screen.h"

namespace {

class PseudoTerminal : public testing_support::PtyConsoleTest {
 protected:
  // Opens the terminal again as type `termName`, with ESCDELAY set to
  // `escDelay` (null: unset).
  void reopen(const char* termName, const char* escDelay) {
    con.reset();
    terminal->close();
    terminal.reset();
    drain();
    if (escDelay != nullptr) {
      setenv("ESCDELAY", escDelay, 1);
    } else {
      unsetenv("ESCDELAY");
    }
    terminal = console::TtyTerminal::openTty(slave, slave, termName);
    unsetenv("ESCDELAY");
    con = std::make_unique<console::Console>(*terminal);
  }
  void typeBytes(const std::string& bytes) {
    ASSERT_EQ(write(master, bytes.data(), bytes.size()), static_cast<ssize_t>(bytes.size()));
  }
  // Types `bytes` and polls until the program has read them all, adding the
  // keys it gives meanwhile to `keys`.
  void typeAndLetRead(const std::string& bytes, std::vector<std::string>& keys) {
    typeBytes(bytes);
    waitUntilArrived(bytes.size());
    for (int unread = 1; unread > 0;) {
      std::string key = con->keyboard.poll();
      if (!key.empty()) keys.push_back(key);
      ioctl(slave, FIONREAD, &unread);
    }
    drain();
  }
  // Waits until `count` bytes typed are waiting on the program's side.
  void waitUntilArrived(std::size_t count) {
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    for (int unread = 0; static_cast<std::size_t>(unread) < count;) {
      ASSERT_LT(std::chrono::steady_clock::now(), deadline) << "typed bytes never arrived";
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
      ioctl(slave, FIONREAD, &unread);
    }
  }
  // Every key the program reads until none has come for a while.
  std::vector<std::string> keysUntilQuiet() {
    std::vector<std::string> keys;
    for (int idle = 0; idle < 20;) {
      std::string key = con->keyboard.poll();
      drain();
      if (key.empty()) {
        ++idle;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
      } else {
        keys.push_back(key);
        idle = 0;
      }
    }
    return keys;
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
      {"shift+tab", "\x1b[Z", BackTab},
      {"keypad enter", "\x1bOM", Enter},
      {"ctrl+up", "\x1b[1;5A", CtrlUp},
      {"ctrl+delete", "\x1b[3;5~", CtrlDelete},
      {"f5, Linux console", "\x1b[[E", function(5)},
      {"ctrl+home, rxvt", "\x1b[7^", CtrlHome},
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

// The keys typed after a Ctrl+C are already read when the break is heard:
// the wait that follows takes them at once, nothing more typed. Should it
// block instead, a watchdog types a second Ctrl+C after ten seconds, which
// that wait would then report before the key.
TEST_F(PseudoTerminal, TheKeysAfterABreakComeWithoutAnotherKey) {
  typeBytes("\x03x");
  waitUntilArrived(2);
  EXPECT_THROW(con->keyboard.waitKey(), console::BreakRequested);
  std::atomic<bool> taken{false};
  std::thread watchdog([&] {
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (!taken && std::chrono::steady_clock::now() < deadline)
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    if (!taken) typeBytes("\x03");
  });
  std::string key;
  try {
    key = con->keyboard.waitKey();
  } catch (const console::BreakRequested&) {
    key = "(the watchdog's break)";
  }
  taken = true;
  watchdog.join();
  EXPECT_EQ(key, "x");
}

TEST_F(PseudoTerminal, LatinOneBytesCostNoKeyAfterThem) {
  typeBytes("caf\xe9 abcdef");
  std::vector<std::string> expected = {"c", "a", "f", "\x82", " ", "a", "b", "c", "d", "e", "f"};
  EXPECT_EQ(keysUntilQuiet(), expected);
}

TEST_F(PseudoTerminal, TheTerminalsOwnKeyStringsAreKeys) {
  using namespace console::keys;
  struct Case {
    const char* term;
    std::string bytes;
    std::vector<std::string> keys;
  };
  const Case cases[] = {
      // Keys only the terminal's description knows.
      {"vt52",
       "\x1b"
       "A\x1bP",
       {Up, function(1)}},
      // The keypad's lower right key, which elsewhere reads as Alt+? and n.
      {"vt52", "\x1b?n", {PageDown}},
      // An End key of the description's own, not the usual ESC [ F or ESC [ 4 ~.
      {"sun", "\x1b[220z", {End}},
      {"linux", "\x1b\t", {BackTab}},
      // A Delete key of the description's own, which no usual terminal sends.
      {"mach", "\x1b[9", {Delete}},
      // Function keys by the description's own strings, the first to the last.
      {"sun", "\x1b[224z\x1b[234z\x1b[235z", {function(1), function(11), function(12)}},
      // Elsewhere the same bytes are Alt+A and Alt+P.
      {"xterm-256color",
       "\x1b"
       "A\x1bP",
       {alt('a'), alt('p')}},
  };
  for (const Case& c : cases) {
    reopen(c.term, nullptr);
    typeBytes(c.bytes);
    EXPECT_EQ(keysUntilQuiet(), c.keys) << c.term;
  }
}

TEST_F(PseudoTerminal, AnArrowSentSlowlyIsAnArrowWithALongerEscapeDelay) {
  reopen("xterm-256color", "100");
  using clock = std::chrono::steady_clock;
  std::vector<std::string> keys;
  std::optional<clock::time_point> lastRead;
  for (char byte : std::string("\x1bOA")) {
    if (lastRead) std::this_thread::sleep_for(std::chrono::milliseconds(60));
    typeAndLetRead(std::string(1, byte), keys);
    auto now = clock::now();
    if (lastRead && now - *lastRead > std::chrono::milliseconds(90)) {
      GTEST_SKIP() << "the machine is too busy to keep the bytes 60 ms apart";
    }
    lastRead = now;
  }
  for (const std::string& key : keysUntilQuiet()) keys.push_back(key);
  EXPECT_EQ(keys, std::vector<std::string>{console::keys::Up});
}

TEST_F(PseudoTerminal, WithTheDefaultEscapeDelayBytesSentSlowlyAreKeysOfTheirOwn) {
  reopen("xterm-256color", nullptr);
  std::vector<std::string> keys;
  for (char byte : std::string("\x1bOA")) {
    typeAndLetRead(std::string(1, byte), keys);
    std::this_thread::sleep_for(std::chrono::milliseconds(60));
  }
  for (const std::string& key : keysUntilQuiet()) keys.push_back(key);
  std::vector<std::string> expected = {console::keys::Escape, "O", "A"};
  EXPECT_EQ(keys, expected);
  // The same bytes in one write are the arrow.
  typeBytes("\x1bOA");
  EXPECT_EQ(keysUntilQuiet(), std::vector<std::string>{console::keys::Up});
}

TEST_F(PseudoTerminal, TheDeviceSaysWhenAHeldEscapeIsDue) {
  con.reset();
  terminal->close();
  terminal.reset();
  console::TtyDevice device(slave, slave, "xterm-256color", console::DeviceUse::Interactive);
  EXPECT_EQ(device.heldKeysDueInMs(), -1);
  typeBytes("\x1b");
  waitUntilArrived(1);
  std::deque<std::string> keys;
  device.readKeys(keys);
  // Held for the escape delay from its read, and then read as Escape.
  int due = device.heldKeysDueInMs();
  EXPECT_TRUE(keys.empty());
  EXPECT_GE(due, 0);
  EXPECT_LE(due, 25);
  std::this_thread::sleep_for(std::chrono::milliseconds(due + 1));
  device.readKeys(keys);
  EXPECT_EQ(std::vector<std::string>(keys.begin(), keys.end()),
            std::vector<std::string>{console::keys::Escape});
  EXPECT_EQ(device.heldKeysDueInMs(), -1);
  device.close();
}

// An Escape read just before a screen that takes longer than the escape
// delay to reach the terminal (a slow link) is due by the time the wait for a
// key begins: the wait gives it at once instead of holding it until the user
// types something else.
TEST_F(PseudoTerminal, AnEscapeDueWhileTheScreenWasSentIsGivenWithoutAnotherKey) {
  con->screen.write("ECRAN");
  con->terminal.present();
  drain();
  con->screen.moveTo(10, 1);
  con->screen.write("SUITE");
  // Fill what the terminal has not read yet, so that sending the new screen
  // waits until the terminal side reads again.
  const int filler = open(ptsname(master), O_WRONLY | O_NOCTTY | O_NONBLOCK);
  ASSERT_GE(filler, 0);
  const std::string block(4096, '.');
  while (write(filler, block.data(), block.size()) > 0) {
  }
  close(filler);
  typeBytes("\x1b");
  std::atomic<bool> given{false};
  std::atomic<bool> typedAnother{false};
  std::thread side([&] {
    using namespace std::chrono;
    // The program has read the Escape, and is now held sending the screen.
    for (int unread = 1; unread > 0;) {
      std::this_thread::sleep_for(milliseconds(1));
      ioctl(slave, FIONREAD, &unread);
    }
    // Well past the escape delay (25 ms) counted from that read.
    std::this_thread::sleep_for(milliseconds(100));
    const auto deadline = steady_clock::now() + seconds(5);
    while (!given && steady_clock::now() < deadline) {
      drain();
      std::this_thread::sleep_for(milliseconds(5));
    }
    if (!given) {
      typedAnother = true;
      typeBytes("x");
    }
    while (!given) {
      drain();
      std::this_thread::sleep_for(milliseconds(5));
    }
  });
  const std::string key = con->keyboard.waitKey();
  given = true;
  side.join();
  EXPECT_EQ(key, console::keys::Escape);
  EXPECT_FALSE(typedAnother) << "the Escape waited for another key";
}

TEST_F(PseudoTerminal, TheDeviceStopsAtCtrlCAndKeepsTheKeysAfterIt) {
  con.reset();
  terminal->close();
  terminal.reset();
  console::TtyDevice device(slave, slave, "xterm-256color", console::DeviceUse::Interactive);
  typeBytes(
      "a\x03"
      "b");
  waitUntilArrived(3);
  std::deque<std::string> keys;
  EXPECT_TRUE(device.readKeys(keys).breakKey);
  EXPECT_EQ(std::vector<std::string>(keys.begin(), keys.end()), std::vector<std::string>{"a"});
  // The key after the break is due at once, without waiting for more input.
  EXPECT_EQ(device.heldKeysDueInMs(), 0);
  keys.clear();
  EXPECT_FALSE(device.readKeys(keys).breakKey);
  EXPECT_EQ(std::vector<std::string>(keys.begin(), keys.end()), std::vector<std::string>{"b"});
  EXPECT_EQ(device.heldKeysDueInMs(), -1);
  device.close();
}

TEST_F(PseudoTerminal, CtrlCDropsTheKeysBeforeItAndLeavesThoseAfter) {
  typeBytes(
      "a\x03"
      "b");
  waitUntilArrived(3);
  EXPECT_THROW(con->keyboard.poll(), console::BreakRequested);
  EXPECT_EQ(nextKey(), "b");
}

TEST_F(PseudoTerminal, AHangUpEndsTheRun) {
  close(master);
  master = -1;
  EXPECT_THROW(con->keyboard.waitKey(), console::TerminationRequested);
}

// Once the terminal is gone its reads end at once: a hang-up whatever an
// earlier call left in errno (the wake pipe drained to EAGAIN just before, a
// signal's EINTR), never taken for a read to try again.
TEST_F(PseudoTerminal, TheDeviceSeesAHangUpWhateverTheLastErrorWas) {
  con.reset();
  terminal->close();
  terminal.reset();
  console::TtyDevice device(slave, slave, "xterm-256color", console::DeviceUse::Interactive);
  close(master);
  master = -1;
  for (int lastError : {0, EAGAIN, EINTR, EIO}) {
    SCOPED_TRACE(lastError);
    std::deque<std::string> keys;
    errno = lastError;
    EXPECT_TRUE(device.readKeys(keys).hangUp);
    EXPECT_TRUE(keys.empty());
  }
  device.close();
}

TEST_F(PseudoTerminal, KeysTypedWhileTheTerminalIsTooSmallAreDropped) {
  con->screen.write("ECRAN");
  con->terminal.present();
  drain();
  auto resize = [&](unsigned short cols, unsigned short rows) {
    struct winsize size {};
    size.ws_row = rows;
    size.ws_col = cols;
    ioctl(master, TIOCSWINSZ, &size);
  };
  resize(60, 20);
  std::atomic<bool> done{false};
  std::string seen;
  std::string tooSmall;  // what the terminal got while too small
  std::thread user([&] {
    using namespace std::chrono;
    auto deadline = steady_clock::now() + seconds(10);
    auto waitFor = [&](const std::string& text) {
      while (seen.find(text) == std::string::npos && steady_clock::now() < deadline) {
        seen += drain();
        std::this_thread::sleep_for(milliseconds(5));
      }
    };
    waitFor("trop petit");
    waitFor("au moins.");
    tooSmall = seen;
    typeBytes("\r\r");
    // The program has read them once nothing is left unread on its side for
    // a while: the bytes reach that side within a millisecond or so, and the
    // waiting program takes them at once.
    for (int quiet = 0; quiet < 100 && steady_clock::now() < deadline;) {
      int unread = 0;
      ioctl(slave, FIONREAD, &unread);
      quiet = unread == 0 ? quiet + 1 : 0;
      std::this_thread::sleep_for(milliseconds(1));
    }
    seen.clear();
    resize(80, 25);
    waitFor("ECRAN");
    typeBytes("x");
    while (!done) {
      drain();
      std::this_thread::sleep_for(milliseconds(5));
    }
  });
  std::string key = con->keyboard.waitKey();
  done = true;
  user.join();
  EXPECT_EQ(key, "x");
  // The message in place of the grid, on the first two rows from their start.
  vt::VtScreen small(20, 60);
  small.feed(tooSmall);
  EXPECT_EQ(small.rowText(1).rfind("Le terminal est trop petit pour TRESOVIA.", 0), 0u)
      << small.text();
  EXPECT_EQ(small.rowText(2).rfind("Agrandissez-le à 80 colonnes et 25 lignes au moins.", 0), 0u)
      << small.text();
}

// A window the grid cannot be drawn in says why on its own first two rows,
// each from the first column, and the grid comes back once it is 80 x 25.
TEST_F(PseudoTerminal, AnUnusableWindowSaysWhyOnItsFirstTwoRows) {
  struct Case {
    unsigned short rows;
    unsigned short columns;
    std::string first;
    std::string second;
  };
  const Case cases[] = {
      {20, 60, "Le terminal est trop petit pour TRESOVIA.",
       "Agrandissez-le à 80 colonnes et 25 lignes au moins."},
      {30, 501, "Le terminal est trop grand pour TRESOVIA.",
       "Réduisez-le à 500 colonnes et 500 lignes au plus."},
  };
  auto resize = [&](unsigned short columns, unsigned short rows) {
    struct winsize size {};
    size.ws_row = rows;
    size.ws_col = columns;
    ioctl(master, TIOCSWINSZ, &size);
  };
  auto withoutTrailingBlanks = [](std::string row) {
    row.erase(row.find_last_not_of(' ') + 1);
    return row;
  };
  con->screen.write("ECRAN");
  con->terminal.present();
  drain();
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.rows) + " rows x " + std::to_string(c.columns));
    resize(c.columns, c.rows);
    std::atomic<bool> done{false};
    std::string firstRow;
    std::string secondRow;
    vt::SeenColours firstLook;
    std::thread user([&] {
      using namespace std::chrono;
      const auto deadline = steady_clock::now() + seconds(10);
      vt::VtScreen shown(c.rows, c.columns);
      while (!shown.shows(c.second) && steady_clock::now() < deadline) {
        shown.feed(drain());
        std::this_thread::sleep_for(milliseconds(5));
      }
      firstRow = withoutTrailingBlanks(shown.rowText(1));
      secondRow = withoutTrailingBlanks(shown.rowText(2));
      firstLook = vt::seenColours(shown.cell(1, 1).look);
      resize(80, 25);
      std::string seen;
      while (seen.find("ECRAN") == std::string::npos && steady_clock::now() < deadline) {
        seen += drain();
        std::this_thread::sleep_for(milliseconds(5));
      }
      typeBytes("x");
      while (!done) {
        drain();
        std::this_thread::sleep_for(milliseconds(5));
      }
    });
    std::string key = con->keyboard.waitKey();
    done = true;
    user.join();
    EXPECT_EQ(key, "x");
    EXPECT_EQ(firstRow, c.first);
    EXPECT_EQ(secondRow, c.second);
    // The message in the grid's own light grey on black, not in whatever
    // colours the terminal defaults to.
    EXPECT_EQ(firstLook.fg, 7);
    EXPECT_EQ(firstLook.bg, 0);
  }
}

TEST_F(PseudoTerminal, CtrlCBreaksTheRun) {
  typeBytes("\x03");
  waitUntilArrived(1);
  EXPECT_THROW(con->keyboard.poll(), console::BreakRequested);
}

// The key strings of the terminal's description are those of its keypad
// transmit mode: the terminal is put in it with the first screen, and out of
// it at the close.
TEST_F(PseudoTerminal, TheTerminalIsInKeypadTransmitModeWhileOpen) {
  reopen("xterm-256color", nullptr);
  con->screen.write("x");
  con->keyboard.poll();
  EXPECT_NE(drain().find("\x1b[?1h\x1b="), std::string::npos);
  con.reset();
  terminal->close();
  EXPECT_NE(drain().find("\x1b[?1l\x1b>"), std::string::npos);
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

void noteResizeElsewhere(int) {}

// The device takes the resize signal while it is open (so that ncurses
// installs no handler of its own) and leaves the handling it found: a caller
// with a handler of its own has it back at the close.
TEST_F(PseudoTerminal, TheDeviceGivesBackTheResizeHandlingItFound) {
  con.reset();
  terminal->close();
  terminal.reset();
  drain();
  struct sigaction mine {};
  mine.sa_handler = noteResizeElsewhere;
  sigemptyset(&mine.sa_mask);
  struct sigaction before {};
  ASSERT_EQ(sigaction(SIGWINCH, &mine, &before), 0);
  {
    console::TtyDevice device(slave, slave, "xterm-256color", console::DeviceUse::Interactive);
    struct sigaction during {};
    sigaction(SIGWINCH, nullptr, &during);
    EXPECT_EQ(during.sa_handler, &console::noteResize) << "the device hears resizes itself";
    device.close();
  }
  struct sigaction after {};
  sigaction(SIGWINCH, nullptr, &after);
  EXPECT_EQ(after.sa_handler, &noteResizeElsewhere);
  sigaction(SIGWINCH, &before, nullptr);
}

// A device let go without its close (an exception on the way out) still
// closes: the resize handling and the terminal's modes it found are given back.
TEST_F(PseudoTerminal, ADeviceLetGoWithoutItsCloseStillGivesBackWhatItTook) {
  con.reset();
  terminal->close();
  terminal.reset();
  drain();
  struct termios modesBefore {};
  ASSERT_EQ(tcgetattr(slave, &modesBefore), 0);
  struct sigaction mine {};
  mine.sa_handler = noteResizeElsewhere;
  sigemptyset(&mine.sa_mask);
  struct sigaction before {};
  ASSERT_EQ(sigaction(SIGWINCH, &mine, &before), 0);
  { console::TtyDevice device(slave, slave, "xterm-256color", console::DeviceUse::Interactive); }
  struct sigaction after {};
  sigaction(SIGWINCH, nullptr, &after);
  EXPECT_EQ(after.sa_handler, &noteResizeElsewhere);
  sigaction(SIGWINCH, &before, nullptr);
  struct termios modesAfter {};
  ASSERT_EQ(tcgetattr(slave, &modesAfter), 0);
  EXPECT_EQ(modesAfter.c_lflag, modesBefore.c_lflag);
}

// A terminal of its own on one pseudo-terminal, beside others.
struct OwnTerminal : testing_support::PtyConsole {
  OwnTerminal() : testing_support::PtyConsole("xterm-256color") {}
};

// Two terminals open at once (a test beside a benchmark's, a display beside
// the keys' terminal): each draws, rings, follows its size and closes on its
// own descriptor, whichever was used last.
TEST(TwoTerminals, EachDrawsRingsResizesAndClosesOnItsOwnDescriptor) {
  OwnTerminal first;
  OwnTerminal second;
  ASSERT_TRUE(first.con && second.con);
  first.drain();
  second.drain();
  second.con->screen.moveTo(5, 10);
  second.con->screen.write("BBB");
  second.con->keyboard.poll();
  EXPECT_NE(second.drain().find("BBB"), std::string::npos);
  first.con->screen.moveTo(5, 10);
  first.con->screen.write("AAA");
  first.con->screen.moveTo(25, 77);
  first.con->screen.write("ZZZ");
  first.con->keyboard.poll();
  EXPECT_NE(first.drain().find("AAA"), std::string::npos);
  EXPECT_EQ(second.drain().find("AAA"), std::string::npos);

  second.con->keyboard.poll();  // the second is used last
  first.con->speaker.beep();
  EXPECT_NE(first.drain().find('\a'), std::string::npos) << "the first one's bell";
  EXPECT_EQ(second.drain().find('\a'), std::string::npos);

  // The first grows to 30 x 100 while the second has just drawn: the first's
  // grid is drawn again, centred in it, and the second stays as it was.
  second.con->screen.write("b");
  second.con->keyboard.poll();
  second.drain();
  struct winsize larger {};
  larger.ws_row = 30;
  larger.ws_col = 100;
  ASSERT_EQ(ioctl(first.master, TIOCSWINSZ, &larger), 0);
  first.con->keyboard.poll();
  vt::VtScreen shown(30, 100);
  shown.feed(first.drain());
  EXPECT_EQ(shown.rowText(5 + 2).substr(10 - 1 + 10, 3), "AAA") << shown.text();
  EXPECT_EQ(shown.rowText(25 + 2).substr(77 - 1 + 10, 3), "ZZZ") << "its last row";
  EXPECT_EQ(second.drain(), "");

  second.con->keyboard.poll();
  first.con.reset();
  first.terminal->close();
  EXPECT_NE(first.drain().find("\x1b[?1049l"), std::string::npos) << "the first one left";
  EXPECT_EQ(second.drain().find("\x1b[?1049l"), std::string::npos) << "the second one stays";
  second.con->screen.write("CCC");
  second.con->keyboard.poll();
  EXPECT_NE(second.drain().find("CCC"), std::string::npos) << "the second one still draws";
}

}  // namespace

namespace {

// The modes of a terminal as a comparable text: its four flag words.
std::string modesOf(int fd) {
  struct termios modes {};
  if (tcgetattr(fd, &modes) != 0) return "no terminal";
  return std::to_string(modes.c_iflag) + " " + std::to_string(modes.c_oflag) + " " +
         std::to_string(modes.c_cflag) + " " + std::to_string(modes.c_lflag);
}

// Two terminals open at once, whose users left them in different modes (one
// without echo): each gets back its own modes when it closes, whichever
// closes first.
TEST(TwoTerminals, EachGetsBackItsOwnModesWhenItCloses) {
  for (const bool firstClosesFirst : {true, false}) {
    SCOPED_TRACE(firstClosesFirst ? "the first closes first" : "the second closes first");
    int master[2] = {-1, -1};
    int slave[2] = {-1, -1};
    for (int i = 0; i < 2; ++i) {
      if (openpty(&master[i], &slave[i], nullptr, nullptr, nullptr) != 0) {
        GTEST_SKIP() << "no pseudo-terminal";
      }
      fcntl(master[i], F_SETFL, fcntl(master[i], F_GETFL) | O_NONBLOCK);
    }
    struct termios quiet {};
    ASSERT_EQ(tcgetattr(slave[0], &quiet), 0);
    quiet.c_lflag &= ~static_cast<tcflag_t>(ECHO);
    ASSERT_EQ(tcsetattr(slave[0], TCSANOW, &quiet), 0);
    const std::string before[2] = {modesOf(slave[0]), modesOf(slave[1])};
    ASSERT_NE(before[0], before[1]);
    std::unique_ptr<console::TtyTerminal> terminals[2];
    for (int i = 0; i < 2; ++i) {
      terminals[i] = console::TtyTerminal::openTty(slave[i], slave[i], "xterm-256color");
    }
    const int order[2] = {firstClosesFirst ? 0 : 1, firstClosesFirst ? 1 : 0};
    for (const int i : order) {
      terminals[i]->close();
      EXPECT_EQ(modesOf(slave[i]), before[i]) << "terminal " << i + 1;
      terminals[i].reset();
    }
    for (int i = 0; i < 2; ++i) {
      ::close(slave[i]);
      ::close(master[i]);
    }
  }
}

}  // namespace
