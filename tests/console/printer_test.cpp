#include "console/printer/printer.h"

#include <dirent.h>
#include <dlfcn.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/time.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <functional>
#include <set>
#include <string>

#include "console/console.h"
#include "console/fatal_error.h"
#include "console/terminal/ending_signals.h"
#include "console/text/run_time_error.h"
#include "console/text/signals.h"
#include "tests/support/scripted_terminal.h"
#include "tests/support/test_support.h"

// While set, posix_spawn fails as a system out of processes would: this
// definition stands before the C library's for the code linked into the tests.
bool gSpawnFails = false;

extern "C" int posix_spawn(pid_t* __restrict pid, const char* __restrict path,
                           const posix_spawn_file_actions_t* __restrict actions,
                           const posix_spawnattr_t* __restrict attributes,
                           char* const argv[__restrict_arr], char* const envp[__restrict_arr]) {
  if (gSpawnFails) return EAGAIN;
  using Spawn = int (*)(pid_t*, const char*, const posix_spawn_file_actions_t*,
                        const posix_spawnattr_t*, char* const[], char* const[]);
  static const auto real = reinterpret_cast<Spawn>(::dlsym(RTLD_NEXT, "posix_spawn"));
  return real(pid, path, actions, attributes, argv, envp);
}

namespace {

using console::ErrorCode;
using console::Printer;
using console::RunTimeError;

const std::string kCrLf = "\r\n";

std::string blanks(std::size_t n) { return std::string(n, ' '); }

// The error code that `print` ends with, on a printer for `setting`.
ErrorCode failureOf(const char* setting, const std::function<void(Printer&)>& print,
                    int timeoutMs = Printer::kDefaultTimeoutMs) {
  testing_support::TempDir dir;
  Printer printer(dir.path(), setting, timeoutMs);
  try {
    print(printer);
  } catch (const RunTimeError& e) {
    return e.code;
  }
  ADD_FAILURE() << "no failure for " << setting;
  return ErrorCode::OutOfMemory;
}

struct LayoutCase {
  const char* name;
  std::function<void(Printer&)> print;
  std::string bytes;
  int column;
};

class PrinterLayout : public testing::TestWithParam<LayoutCase> {};

TEST_P(PrinterLayout, SendsTheseBytesAndLeavesTheColumn) {
  const LayoutCase& c = GetParam();
  testing_support::TempDir dir;
  int column = 0;
  {
    Printer printer(dir.path());
    c.print(printer);
    column = printer.column();
  }
  std::string bytes = dir.exists("imprimante.prn") ? dir.read("imprimante.prn") : "";
  EXPECT_EQ(bytes, c.bytes);
  EXPECT_EQ(column, c.column);
}

const std::string k80(80, 'x');
const std::string kBand(20, '\xB0');

INSTANTIATE_TEST_SUITE_P(
    Cases, PrinterLayout,
    testing::Values(
        LayoutCase{"TitleModeOn", [](Printer& p) { p.titleModeOn(); },
                   std::string{27, 126, 49, 49, 13, 10}, 1},
        LayoutCase{"TitleModeOff", [](Printer& p) { p.titleModeOff(); },
                   std::string{27, 126, 49, 48, 13, 10}, 1},
        LayoutCase{"TitleModeOnMidLineStaysOnTheLine",
                   [](Printer& p) {
                     p.write("ab");
                     p.titleModeOn();
                   },
                   "ab\x1b~11\r\n", 1},
        LayoutCase{"CentredEightyCharactersLeaveAnEmptyLine",
                   [](Printer& p) { p.writeCentredLine(k80); }, k80 + kCrLf + kCrLf, 1},
        LayoutCase{"CentredBandAndNameStartAtNine",
                   [](Printer& p) {
                     p.writeCentredLine(kBand + "  " + std::string(20, 'N') + "  " + kBand);
                   },
                   blanks(8) + kBand + "  " + std::string(20, 'N') + "  " + kBand + kCrLf, 1},
        LayoutCase{"CentredOddLengthRoundsHalfToEven",
                   [](Printer& p) { p.writeCentredLine(std::string(23, 't')); },
                   blanks(29) + std::string(23, 't') + kCrLf, 1},
        LayoutCase{"CentredLengthSeventeenStartsAtThirtyTwo",
                   [](Printer& p) { p.writeCentredLine(std::string(17, 't')); },
                   blanks(31) + std::string(17, 't') + kCrLf, 1},
        LayoutCase{"CentredTooLongStartsAtOneAndWraps",
                   [](Printer& p) { p.writeCentredLine(std::string(94, 'w')); },
                   std::string(80, 'w') + kCrLf + std::string(14, 'w') + kCrLf, 1},
        LayoutCase{"CentredEmptyTextTabsToFortyOne", [](Printer& p) { p.writeCentredLine(""); },
                   blanks(40) + kCrLf, 1},
        LayoutCase{"TabSixtyFromColumnOne", [](Printer& p) { p.tab(60); }, blanks(59), 60},
        LayoutCase{"TabBackwardsEndsTheLine",
                   [](Printer& p) {
                     p.write(std::string(29, 'a'));
                     p.tab(10);
                   },
                   std::string(29, 'a') + kCrLf + blanks(9), 10},
        LayoutCase{"TabBelowOneCountsAsOneAndWrapsModuloEighty",
                   [](Printer& p) {
                     p.tab(0);
                     p.write("abcdef");
                     p.tab(85);
                   },
                   "abcdef" + kCrLf + blanks(4), 5},
        LayoutCase{"WriteThatDoesNotFitStartsANewLine",
                   [](Printer& p) {
                     p.tab(75);
                     p.write("0123456789");
                   },
                   blanks(74) + kCrLf + "0123456789", 11},
        LayoutCase{"WriteThatJustFitsEndsTheLineItself",
                   [](Printer& p) {
                     p.tab(71);
                     p.write("0123456789");
                   },
                   blanks(70) + "0123456789" + kCrLf, 1},
        LayoutCase{"LongWriteFromColumnOneWrapsAfterEighty",
                   [](Printer& p) { p.write(std::string(85, 'z')); },
                   std::string(80, 'z') + kCrLf + std::string(5, 'z'), 6},
        LayoutCase{"ControlBytesDoNotMoveTheColumn",
                   [](Printer& p) {
                     p.write(
                         "\x1b"
                         "ab\x07");
                     p.tab(5);
                   },
                   "\x1b"
                   "ab\x07  ",
                   5},
        LayoutCase{"CarriageReturnGetsItsLineFeed",
                   [](Printer& p) {
                     p.write("abc\rd");
                     p.tab(4);
                   },
                   "abc\r\nd  ", 4},
        LayoutCase{"CarriageReturnAndItsLineFeedStayOneLineEnd",
                   [](Printer& p) {
                     p.write("abc\r\nd");
                     p.tab(4);
                   },
                   "abc\r\nd  ", 4},
        // The text ends at the CR: the LF behind it in memory is not part of
        // the text, so the CR still gets a line feed of its own.
        LayoutCase{"CarriageReturnThatEndsTheTextGetsItsLineFeed",
                   [](Printer& p) {
                     static const std::string kHeld = "abc\r\n";
                     p.write(std::string_view(kHeld).substr(0, 4));
                     p.tab(3);
                   },
                   "abc\r\n  ", 3},
        LayoutCase{"BackspaceAtColumnOneStaysThere",
                   [](Printer& p) {
                     p.write("\b");
                     p.tab(3);
                   },
                   "\b  ", 3},
        LayoutCase{"ByteThirtyOneStaysAndASpaceMoves",
                   [](Printer& p) {
                     p.write("\x1f \x1f");
                     p.tab(4);
                   },
                   "\x1f \x1f  ", 4},
        LayoutCase{"TabToTheColumnItIsOnSendsNothing",
                   [](Printer& p) {
                     p.tab(5);
                     p.tab(5);
                   },
                   blanks(4), 5},
        LayoutCase{"BackspaceStepsBack",
                   [](Printer& p) {
                     p.write("abc\b");
                     p.tab(5);
                   },
                   "abc\b  ", 5},
        LayoutCase{"NextZoneFromOneAndFromFifty",
                   [](Printer& p) {
                     p.nextZone();
                     p.tab(50);
                     p.nextZone();
                   },
                   blanks(14) + blanks(35) + blanks(7), 57},
        LayoutCase{"NextZoneFromFiftySevenEndsTheLine",
                   [](Printer& p) {
                     p.tab(57);
                     p.nextZone();
                   },
                   blanks(56) + kCrLf, 1}),
    [](const testing::TestParamInfo<LayoutCase>& param) { return std::string(param.param.name); });

TEST(Printer, OpensNothingBeforeTheFirstOutput) {
  testing_support::TempDir dir;
  {
    Printer printer(dir.path());
    printer.tab(1);
    printer.endReport();
  }
  EXPECT_FALSE(dir.exists("imprimante.prn"));
}

TEST(Printer, AppendsToWhatTheFileAlreadyHolds) {
  testing_support::TempDir dir;
  dir.write("imprimante.prn", "earlier\r\n");
  {
    Printer printer(dir.path());
    printer.write("first");
    printer.endReport();
    printer.write("second");
    printer.newLine();
    printer.endReport();
  }
  EXPECT_EQ(dir.read("imprimante.prn"), "earlier\r\nfirstsecond\r\n");
}

// A report cut short by a failure is closed: its open line gets its end, so
// the next report starts on a fresh line at column 1, after what was sent.
TEST(Printer, AnAbandonedReportLeavesTheNextOneOnAFreshLine) {
  testing_support::TempDir dir;
  {
    Printer printer(dir.path());
    printer.write("cut");
    printer.abandonReport();
    EXPECT_EQ(printer.column(), 1);
    printer.tab(5);
    printer.write("next");
    printer.newLine();
    printer.endReport();
    // After a whole line nothing is added.
    printer.abandonReport();
    printer.write("last");
    printer.newLine();
  }
  EXPECT_EQ(dir.read("imprimante.prn"), "cut\r\n    next\r\nlast\r\n");
}

// A printer file opened on descriptor 0 (a program started with standard
// input closed) is a file like any other: an abandoned report ends its line
// there and closes it.
TEST(Printer, AFileOnDescriptorZeroGetsTheEndOfAnAbandonedLine) {
  testing_support::TempDir dir;
  const int kept = ::dup(0);
  ASSERT_GE(kept, 0);
  ::close(0);
  bool onZero = false;
  bool zeroClosed = false;
  {
    Printer printer(dir.path());
    printer.write("cut");
    onZero = ::fcntl(0, F_GETFD) != -1;
    printer.abandonReport();
    zeroClosed = ::fcntl(0, F_GETFD) == -1;
  }
  ::dup2(kept, 0);
  ::close(kept);
  EXPECT_TRUE(onZero) << "the file was opened on descriptor 0";
  EXPECT_TRUE(zeroClosed) << "the abandoned report closes the file";
  EXPECT_EQ(dir.read("imprimante.prn"), "cut\r\n");
}

// A command whose report is abandoned gets the end of its line and of its
// input, and the next report goes to a command of its own.
TEST(Printer, AnAbandonedCommandReportEndsThatCommand) {
  testing_support::TempDir dir;
  std::string command = "|cat >> '" + (dir.path() / "spool").string() + "'";
  Printer printer(dir.path(), command.c_str());
  printer.write("half");
  printer.abandonReport();
  EXPECT_EQ(dir.read("spool"), "half\r\n");
  printer.write("whole");
  printer.newLine();
  printer.endReport();
  EXPECT_EQ(dir.read("spool"), "half\r\nwhole\r\n");
}

// A command that reads its input a byte at a time (a filter of the printer)
// gets every byte: the pipe is a plain stream, not one of packets a short
// read would cut.
TEST(Printer, ACommandReadingOneByteAtATimeGetsEveryByte) {
  testing_support::TempDir dir;
  std::string command = "|dd bs=1 of='" + (dir.path() / "spool").string() + "' 2>/dev/null";
  Printer printer(dir.path(), command.c_str());
  printer.write("RELEVE");
  printer.newLine();
  printer.writeAt(10, "1234.50");
  printer.newLine();
  printer.endReport();
  EXPECT_EQ(dir.read("spool"), "RELEVE\r\n         1234.50\r\n");
}

TEST(Printer, ChosenPathIsOpenedAsAPathFromTheDataDirectory) {
  testing_support::TempDir dir;
  {
    Printer printer(dir.path(), "sortie |x.prn");
    printer.write("a");
    printer.newLine();
  }
  EXPECT_EQ(dir.read("sortie |x.prn"), "a\r\n");
  EXPECT_FALSE(dir.exists("imprimante.prn"));
}

TEST(Printer, CommandReceivesEachReportWhenItEnds) {
  testing_support::TempDir dir;
  std::string command = "|cat >> '" + (dir.path() / "spool").string() + "'";
  Printer printer(dir.path(), command.c_str());
  printer.write("one");
  printer.newLine();
  printer.endReport();
  EXPECT_EQ(dir.read("spool"), "one\r\n");
  printer.write("two");
  printer.newLine();
  printer.endReport();
  EXPECT_EQ(dir.read("spool"), "one\r\ntwo\r\n");
  EXPECT_FALSE(dir.exists("imprimante.prn"));
}

TEST(Printer, DestinationSetting) {
  std::filesystem::path data = "/data";
  auto empty = console::printerDestination(data, "");
  EXPECT_EQ(empty.kind, console::PrinterDestination::Kind::File);
  EXPECT_EQ(empty.path, data / "imprimante.prn");
  EXPECT_EQ(console::printerDestination(data, nullptr).path, data / "imprimante.prn");
  EXPECT_EQ(console::printerDestination(data, "/dev/usb/lp0").path, "/dev/usb/lp0");
  auto command = console::printerDestination(data, "|lp -o raw");
  EXPECT_EQ(command.kind, console::PrinterDestination::Kind::Command);
  EXPECT_EQ(command.command, "lp -o raw");
}

// A console prints where its maker says, whatever the environment holds: the
// setting of the user is read by the program, never by the console, so no
// headless run depends on the environment it is started in.
TEST(Printer, AConsolePrintsWhereItIsToldAndReadsNoEnvironment) {
  testing_support::TempDir dir;
  ::setenv("TRESOVIA_PRINTER", (dir.path() / "environnement.prn").c_str(), 1);
  {
    testing_support::ScriptedTerminal terminal;
    console::Console byDefault(terminal, dir.path());
    byDefault.printer.write("par defaut");
  }
  {
    testing_support::ScriptedTerminal terminal;
    console::Console told(terminal, dir.path(), "choisi.prn");
    told.printer.write("choisi");
  }
  ::unsetenv("TRESOVIA_PRINTER");
  EXPECT_EQ(dir.read("imprimante.prn"), "par defaut");
  EXPECT_EQ(dir.read("choisi.prn"), "choisi");
  EXPECT_FALSE(dir.exists("environnement.prn"));
}

// A print writes nothing on the screen: each printer operation is where it
// hears a signal that ends the run. What was printed before stays printed.
TEST(Printer, ALongPrintEndsAtTheNextOperationAfterASignal) {
  testing_support::TempDir dir;
  std::string sent;
  {
    Printer printer(dir.path());
    for (int i = 0; i < 100; ++i) {
      printer.write("ligne " + std::to_string(i));
      printer.newLine();
      sent += "ligne " + std::to_string(i) + kCrLf;
    }
    console::notePendingSignal(SIGTERM);
    try {
      printer.write("jamais");
      ADD_FAILURE() << "the print went on";
    } catch (const console::TerminationRequested& e) {
      EXPECT_EQ(e.signalNumber, SIGTERM);
    }
    EXPECT_EQ(console::pendingSignal(), 0);
  }
  EXPECT_EQ(dir.read("imprimante.prn"), sent);
}

// A report of a few lines, as the programs print them.
void printShortReport(Printer& p) {
  for (int i = 0; i < 20; ++i) {
    p.write("ligne " + std::to_string(i));
    p.newLine();
  }
}

std::string shortReport() {
  std::string bytes;
  for (int i = 0; i < 20; ++i) bytes += "ligne " + std::to_string(i) + kCrLf;
  return bytes;
}

// A command that has taken the whole report is awaited for as long as it
// runs, far past the time limit, and its exit status alone decides.
TEST(Printer, ACommandWithTheWholeReportIsAwaitedPastTheTimeLimit) {
  struct Case {
    const char* tail;  // what the command does after taking the report
    bool fails;
  };
  for (const Case& c : {Case{"sleep 1", false}, Case{"sleep 1; exit 3", true}}) {
    testing_support::TempDir dir;
    const std::string setting =
        "|cat > '" + (dir.path() / "out.prn").string() + "'; " + std::string(c.tail);
    Printer printer(dir.path(), setting.c_str(), 300);
    printShortReport(printer);
    const auto start = std::chrono::steady_clock::now();
    try {
      printer.endReport();
      EXPECT_FALSE(c.fails) << c.tail;
    } catch (const RunTimeError& e) {
      EXPECT_TRUE(c.fails) << c.tail << ": " << e.what();
      EXPECT_EQ(e.code, ErrorCode::DeviceIOError) << c.tail;
    }
    EXPECT_GE(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(900))
        << "the command's end was awaited";
    EXPECT_EQ(dir.read("out.prn"), shortReport()) << c.tail;
  }
}

// On a console, the notice covers the last row while the command runs on, and
// the row comes back as it was, cursor and colours untouched.
TEST(Printer, TheNoticeOfAWaitLeavesTheScreenAsItWas) {
  testing_support::TempDir dir;
  const std::string setting = "|cat > '" + (dir.path() / "out.prn").string() + "'; sleep 1";
  testing_support::ScriptedTerminal terminal;
  console::Console con(terminal, dir.path(), setting.c_str());
  con.screen.moveTo(25, 3);
  con.screen.setColours(14, 1);
  con.screen.write("ligne du bas");
  const auto before = con.screen.rowCells(25);
  const auto versionBefore = con.screen.version();
  printShortReport(con.printer);
  con.printer.endReport();
  EXPECT_EQ(con.screen.rowCells(25), before);
  EXPECT_GE(con.screen.version(), versionBefore + 2) << "the notice was put and taken away";
  EXPECT_EQ(con.screen.row(), 25);
  EXPECT_EQ(con.screen.column(), 15);
  EXPECT_EQ(con.screen.foreground(), 14);
  EXPECT_EQ(dir.read("out.prn"), shortReport());
}

// The signal handlers of the process, put back when the test ends.
class SavedSignalHandlers {
 public:
  SavedSignalHandlers() {
    for (int sig = 1; sig < kCount; ++sig) ::sigaction(sig, nullptr, &saved_[sig]);
  }
  ~SavedSignalHandlers() {
    for (int sig = 1; sig < kCount; ++sig) ::sigaction(sig, &saved_[sig], nullptr);
  }

 private:
  static constexpr int kCount = 65;
  struct sigaction saved_[kCount] {};
};

// A real signal that arrives while the printer waits for a device that takes
// nothing ends the run at once, not after the time limit as a time-out.
TEST(Printer, ASignalEndsTheWaitForADeviceAtOnce) {
  testing_support::TempDir dir;
  std::filesystem::path fifo = dir.path() / "lp";
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  int reader = ::open(fifo.c_str(), O_RDONLY | O_NONBLOCK);
  ASSERT_GE(reader, 0);
  SavedSignalHandlers saved;
  console::installEndingSignals();
  Printer printer(dir.path(), fifo.c_str(), 20000);
  itimerval alarm{};
  alarm.it_value.tv_usec = 200'000;
  ASSERT_EQ(::setitimer(ITIMER_REAL, &alarm, nullptr), 0);
  const auto start = std::chrono::steady_clock::now();
  try {
    for (int i = 0; i < 5000; ++i) printer.writeCentredLine(std::string(70, 'x'));
    ADD_FAILURE() << "the writes never waited";
  } catch (const console::TerminationRequested& e) {
    EXPECT_EQ(e.signalNumber, SIGALRM);
  } catch (const RunTimeError& e) {
    ADD_FAILURE() << "reported as " << e.what();
  }
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(5));
  ::close(reader);
}

// A command that takes nothing still meets the time limit.
TEST(PrinterFailure, CommandThatTakesNothingTimesOut) {
  auto printMuch = [](Printer& p) {
    for (int i = 0; i < 5000; ++i) p.writeCentredLine(std::string(70, 'x'));
    p.endReport();
  };
  EXPECT_EQ(failureOf("|sleep 2", printMuch, 200), ErrorCode::DeviceTimeout);
}

// While the command runs on, a signal that ends the run still ends it.
TEST(Printer, ASignalEndsTheWaitForACommand) {
  testing_support::TempDir dir;
  Printer printer(dir.path(), "|cat > /dev/null; sleep 2", 300);
  printShortReport(printer);
  console::notePendingSignal(SIGHUP);
  const auto start = std::chrono::steady_clock::now();
  try {
    printer.endReport();
    ADD_FAILURE() << "the wait went on";
  } catch (const console::TerminationRequested& e) {
    EXPECT_EQ(e.signalNumber, SIGHUP);
  }
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(1500));
}

void printALine(Printer& p) {
  p.write("line");
  p.newLine();
  p.endReport();
}

TEST(PrinterFailure, FullDeviceIsAnInputOutputError) {
  EXPECT_EQ(failureOf("/dev/full", printALine), ErrorCode::DeviceIOError);
}

TEST(PrinterFailure, MissingDirectoryIsUnavailable) {
  ErrorCode code = failureOf("/nonexistent-directory/imprimante.prn", printALine);
  EXPECT_EQ(code, ErrorCode::DeviceUnavailable);
  EXPECT_EQ(console::errorMessage(code), "Périphérique non disponible");
}

TEST(PrinterFailure, CommandsThatFail) {
  struct Case {
    const char* setting;
    ErrorCode code;
  } cases[] = {
      {"|cat > /dev/null; exit 3", ErrorCode::DeviceIOError},
      {"|exit 1", ErrorCode::DeviceIOError},
      {"|no-such-spooler-command-here", ErrorCode::DeviceUnavailable},
      // A file that is no program: the shell cannot run it (status 126).
      {"|/etc/passwd", ErrorCode::DeviceUnavailable},
      {"|", ErrorCode::DeviceUnavailable},
      // A command ending with the status just below those is a failed print.
      {"|cat > /dev/null; exit 125", ErrorCode::DeviceIOError},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(failureOf(c.setting, printALine), c.code) << c.setting;
  }
  EXPECT_EQ(console::errorMessage(ErrorCode::DeviceIOError),
            "Erreur d'entrée/sortie sur périphérique");
}

TEST(PrinterFailure, CommandThatStopsReadingIsABrokenPipe) {
  // Far more than a pipe holds, so the writes meet the closed end.
  auto printMuch = [](Printer& p) {
    for (int i = 0; i < 2000; ++i) p.writeCentredLine(std::string(70, 'x'));
    p.endReport();
  };
  EXPECT_EQ(failureOf("|head -c 10 > /dev/null", printMuch), ErrorCode::DeviceIOError);
  // A command that lingers a moment after closing its input is awaited, and
  // its status, not the wait, tells what went wrong.
  EXPECT_EQ(failureOf("|exec 0<&-; sleep 0.3; exit 3", printMuch, 3000), ErrorCode::DeviceIOError);
  EXPECT_EQ(failureOf("|exec 0<&-; sleep 0.3; exit 127", printMuch, 3000),
            ErrorCode::DeviceUnavailable);
}

TEST(PrinterFailure, PipeWithoutReaderIsUnavailable) {
  testing_support::TempDir dir;
  std::filesystem::path fifo = dir.path() / "lp";
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  EXPECT_EQ(failureOf(fifo.c_str(), printALine), ErrorCode::DeviceUnavailable);
}

TEST(PrinterFailure, DeviceThatStopsTakingBytesTimesOutAndKeepsWhatWasSent) {
  testing_support::TempDir dir;
  std::filesystem::path fifo = dir.path() / "lp";
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  int reader = ::open(fifo.c_str(), O_RDONLY | O_NONBLOCK);
  ASSERT_GE(reader, 0);
  Printer printer(dir.path(), fifo.c_str(), 200);
  printer.write("first");
  printer.newLine();
  char received[16] = {};
  EXPECT_EQ(::read(reader, received, sizeof received), 7);
  EXPECT_EQ(std::string(received, 7), "first\r\n");
  try {
    for (int i = 0; i < 5000; ++i) printer.writeCentredLine(std::string(70, 'x'));
    ADD_FAILURE() << "the writes never waited";
  } catch (const RunTimeError& e) {
    EXPECT_EQ(e.code, ErrorCode::DeviceTimeout);
    EXPECT_EQ(console::errorMessage(e.code), "Délai d'attente du périphérique écoulé");
  }
  ::close(reader);
}

}  // namespace

namespace {

// The descriptors the process holds.
std::set<int> openDescriptors() {
  std::set<int> found;
  DIR* folder = ::opendir("/proc/self/fd");
  while (dirent* entry = ::readdir(folder)) {
    if (entry->d_name[0] != '.') found.insert(std::atoi(entry->d_name));
  }
  found.erase(::dirfd(folder));
  ::closedir(folder);
  return found;
}

// A command that cannot be started is an unavailable printer, and leaves the
// process's descriptors as they were: both ends of its pipe closed, no other.
TEST(PrinterFailure, ACommandThatCannotBeStartedLeavesTheDescriptorsAsTheyWere) {
  testing_support::TempDir dir;
  const std::set<int> before = openDescriptors();
  {
    Printer printer(dir.path(), "|cat > /dev/null", 300);
    gSpawnFails = true;
    try {
      printer.write("ligne");
      printer.newLine();
      printer.endReport();
      ADD_FAILURE() << "the command started";
    } catch (const RunTimeError& e) {
      EXPECT_EQ(e.code, ErrorCode::DeviceUnavailable);
    }
    gSpawnFails = false;
    EXPECT_EQ(openDescriptors(), before);
  }
  EXPECT_EQ(openDescriptors(), before);
}

// The program ignores broken pipes for itself; the print command it starts
// gets the default back, so a command writing into a closed pipe ends as
// commands do.
TEST(Printer, ThePrintCommandDoesNotInheritIgnoredBrokenPipes) {
  testing_support::TempDir dir;
  const std::string report = (dir.path() / "ignored").string();
  const std::string setting = "|cat > /dev/null; grep SigIgn /proc/$$/status > '" + report + "'";
  {
    Printer printer(dir.path(), setting.c_str(), 2000);
    printer.write("ligne");
    printer.newLine();
    printer.endReport();
  }
  const std::string line = dir.read("ignored");
  ASSERT_EQ(line.rfind("SigIgn:", 0), 0u) << line;
  const unsigned long long ignored = std::stoull(line.substr(7), nullptr, 16);
  EXPECT_EQ((ignored >> (SIGPIPE - 1)) & 1u, 0u) << line;
}

// A break while a command prints on (the notice up on the last row) takes the
// notice away before the break report is written: the report is what stays.
TEST(Printer, TheNoticeGoesBeforeTheBreakReport) {
  testing_support::TempDir dir;
  SavedSignalHandlers saved;
  console::installEndingSignals();
  // The command itself breaks the run once the notice is up (after 300 ms).
  const std::string setting = "|cat > /dev/null; sleep 0.8; kill -INT $PPID; sleep 3";
  testing_support::ScriptedTerminal terminal;
  console::Console con(terminal, dir.path(), setting.c_str());
  con.screen.moveTo(25, 1);
  con.screen.setColours(14, 1);
  con.screen.write("ligne du bas");
  const auto bottom = con.screen.rowCells(25);
  con.screen.moveTo(5, 1);
  printShortReport(con.printer);
  EXPECT_THROW(con.printer.endReport(), console::BreakRequested);
  terminal.type(" ");
  console::reportBreak(con);
  EXPECT_EQ(con.screen.rowCells(25), bottom) << testing_support::dump(con.screen);
  EXPECT_EQ(con.screen.rowText(5).substr(0, 9), "*Rupture*");
  EXPECT_EQ(con.screen.rowText(6).substr(0, 22), "Appuyez sur une touche");
}

}  // namespace
