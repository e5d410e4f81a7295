/*
 * Runs tmux as a child process for each action and turns the captured pane into an 80 x 25 grid of
 * glyphs and palette colours. A session starts a server under a socket name of its own, reaches it
 * through that name and stops it when destroyed. Keys go out with send-keys, while the waits poll
 * capture-pane until their condition holds or a deadline passes, so a test waits for the screen
 * that takes a key before it sends one. The parser carries colours from one sequence to the next,
 * and the comparison sets the resulting cells against the screen model.
 */
#include "tests/e2e/tmux_harness.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <thread>

namespace e2e {

namespace {

// Runs a program with arguments (no shell) and returns its standard output.
std::string runTool(const std::vector<std::string>& argv, int* status = nullptr) {
  int pipeFds[2];
  if (pipe(pipeFds) != 0) throw std::runtime_error("pipe");
  pid_t pid = fork();
  if (pid == 0) {
    dup2(pipeFds[1], STDOUT_FILENO);
    // Input comes from /dev/null and complaints go there, so a tool neither takes the test's own
    // input nor mixes its errors into the test's report.
    int devnull = ::open("/dev/null", O_RDWR);
    if (devnull >= 0) {
      dup2(devnull, STDIN_FILENO);
      dup2(devnull, STDERR_FILENO);
    }
    // The duplicate made by dup2 stays open as standard output, so neither original descriptor is
    // needed any more.
    close(pipeFds[0]);
    close(pipeFds[1]);
    std::vector<char*> args;
    for (const auto& a : argv) args.push_back(const_cast<char*>(a.c_str()));
    // execvp finds the end of the arguments by this null pointer. The other pointers lead into the
    // strings of argv, which stay alive until the program is replaced.
    args.push_back(nullptr);
    execvp(args[0], args.data());
    // Reached only when execvp fails. _exit skips the exit handlers and stream buffers copied from
    // the parent, which would otherwise run or be written twice; 127 is the shell's status for a
    // command not found, and tmuxAvailable reads it as false.
    _exit(127);
  }
  // While the parent holds the write end open, the read loop below would never meet the end of the
  // output.
  close(pipeFds[1]);
  std::string out;
  char buffer[4096];
  ssize_t n;
  // The output is drained before waitpid: a child that writes more than the pipe holds would
  // block, and waiting for it first would never end.
  while ((n = read(pipeFds[0], buffer, sizeof buffer)) > 0)
    out.append(buffer, static_cast<std::size_t>(n));
  close(pipeFds[0]);
  int st = 0;
  waitpid(pid, &st, 0);
  if (status != nullptr) *status = st;
  return out;
}

void sleepMs(int ms) { std::this_thread::sleep_for(std::chrono::milliseconds(ms)); }

std::chrono::steady_clock::time_point clockNow() { return std::chrono::steady_clock::now(); }

// How often a wait looks at the pane again: short, since every test waits
// for the screen it expects rather than for a fixed time.
constexpr int kPollMs = 10;

// What row 1 shows from column 4 after the first step of a wait banner's
// cycle. A banner polls for its key only at the end of a cycle, and a banner
// that has taken its key starts no other cycle, so this sight means a banner
// that is waiting now, with a whole cycle left to take a key sent at once.
constexpr std::size_t kBannerColumn = 4;
const std::string kBannerFirstStep = " T E N T E  o o  ";

// The palette number of a terminal colour as the display sends it.
int paletteOf256(int index) {
  // The position in the table is the palette number, so index 37 is found at position 3 and gives
  // 3. Indexes below 16 that are not found go through the second table, where 6 also gives 3;
  // anything else gives -1, which is no palette number.
  static constexpr int kCube[16] = {16,  19, 34, 37, 124, 127, 130, 248,
                                    240, 63, 83, 87, 203, 207, 227, 231};
  for (int i = 0; i < 16; ++i) {
    if (kCube[i] == index) return i;
  }
  static constexpr int kAnsiToPalette[16] = {0, 4, 2, 6, 1, 5, 3, 7, 8, 12, 10, 14, 9, 13, 11, 15};
  if (index >= 0 && index < 16) return kAnsiToPalette[index];
  return -1;
}

// ANSI and the palette number red and blue the other way round: 1 becomes 4 and 4 becomes 1. SGR
// 36 arrives here as 6 and gives 3.
int ansiToPalette(int ansi) {
  static constexpr int kAnsiToPalette[8] = {0, 4, 2, 6, 1, 5, 3, 7};
  return kAnsiToPalette[ansi & 7];
}

// Applies one SGR sequence's parameters to the current colours.
void applySgr(const std::string& params, int& fg, int& bg, bool& bold) {
  std::vector<int> values;
  std::stringstream in(params);
  std::string item;
  while (std::getline(in, item, ';')) values.push_back(item.empty() ? 0 : std::atoi(item.c_str()));
  // A sequence with no parameters at all is a reset in SGR, the same as a single 0.
  if (values.empty()) values.push_back(0);
  for (std::size_t i = 0; i < values.size(); ++i) {
    int v = values[i];
    if (v == 0) {
      fg = 7;
      bg = 0;
      bold = false;
    } else if (v == 1) {
      bold = true;
    } else if (v == 22) {
      bold = false;
    } else if (v >= 30 && v <= 37) {
      fg = ansiToPalette(v - 30);
    } else if (v >= 90 && v <= 97) {
      // The bright codes give the upper half of the palette: 96 becomes 6, then 3, then 11.
      fg = ansiToPalette(v - 90) + 8;
    } else if (v >= 40 && v <= 47) {
      bg = ansiToPalette(v - 40);
    } else if (v >= 100 && v <= 107) {
      bg = ansiToPalette(v - 100) + 8;
    } else if (v == 39) {
      fg = 7;
    } else if (v == 49) {
      bg = 0;
    } else if ((v == 38 || v == 48) && i + 2 < values.size() && values[i + 1] == 5) {
      int colour = paletteOf256(values[i + 2]);
      (v == 38 ? fg : bg) = colour;
      // The form 38;5;n takes three values. Without this step the 5 and the n would be read as
      // codes of their own, and 38;5;37 would end as plain colour 37.
      i += 2;
    }
  }
}

// The first byte tells how long the glyph is: a box-drawing character starts with 0xE2 and takes 3
// bytes. A stray continuation byte counts as 1, so the scan still moves forward.
std::size_t utf8Length(unsigned char lead) {
  if (lead < 0x80) return 1;
  if (lead >= 0xF0) return 4;
  if (lead >= 0xE0) return 3;
  if (lead >= 0xC0) return 2;
  return 1;
}

PaneShot parseCapture(const std::string& raw) {
  PaneShot shot;
  std::stringstream lines(raw);
  std::string line;
  // Declared outside the row loop because a colour set on one row stays in force on the next until
  // a sequence changes it.
  int fg = 7, bg = 0;
  bool bold = false;
  for (int row = 0; row < 25 && std::getline(lines, line); ++row) {
    int col = 0;
    for (std::size_t i = 0; i < line.size();) {
      if (line[i] == '\x1b' && i + 1 < line.size() && line[i + 1] == '[') {
        // The first letter ends the sequence. Only those ending in m change anything; the others
        // are passed over and, like them, take no column.
        std::size_t end =
            line.find_first_of("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz", i + 2);
        // A sequence without its final letter ends the row here, and the rest of the row is filled
        // with blanks.
        if (end == std::string::npos) break;
        if (line[end] == 'm') applySgr(line.substr(i + 2, end - i - 2), fg, bg, bold);
        i = end + 1;
        continue;
      }
      std::size_t len = utf8Length(static_cast<unsigned char>(line[i]));
      if (col < 80) {
        PaneCell& cell = shot.cells[static_cast<std::size_t>(row)][static_cast<std::size_t>(col)];
        cell.glyph = line.substr(i, len);
        // Bold is shown as the bright colour: 3 becomes 11, while a colour that is already bright
        // stays as it is.
        cell.fg = (bold && fg < 8) ? fg + 8 : fg;
        cell.bg = bg;
      }
      ++col;
      i += len;
    }
    // Cells after the end of a captured line keep the colours in force.
    for (; col < 80; ++col) {
      PaneCell& cell = shot.cells[static_cast<std::size_t>(row)][static_cast<std::size_t>(col)];
      cell.glyph = " ";
      cell.fg = fg;
      cell.bg = bg;
    }
  }
  return shot;
}

// The process number keeps apart tests that run at the same time, and the counter keeps apart the
// sessions of one test program.
std::string uniqueName() {
  static int counter = 0;
  return "tresovia-e2e-" + std::to_string(getpid()) + "-" + std::to_string(++counter);
}

}  // namespace

std::filesystem::path programPath(const std::string& name) {
  const char* dir = std::getenv("TRESOVIA_BUILD_DIR");
  std::filesystem::path build = dir != nullptr ? dir : ".";
  // Absolute: the programs are started in a folder of their own, where a
  // path relative to the test's working folder would name nothing.
  return std::filesystem::absolute(build / name);
}

bool tmuxAvailable() {
  int status = 0;
  runTool({"tmux", "-V"}, &status);
  return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

std::string PaneShot::rowText(int row) const {
  std::string out;
  // The result holds 80 glyphs, not 80 bytes, so a position found in it is a column only where the
  // text before it is ASCII.
  for (const PaneCell& cell : cells[static_cast<std::size_t>(row - 1)]) out += cell.glyph;
  return out;
}

std::string PaneShot::text() const {
  std::string out;
  for (int r = 1; r <= 25; ++r) out += rowText(r) + "\n";
  return out;
}

std::string compareWithModel(const PaneShot& shot, const console::Screen& model) {
  std::ostringstream report;
  int differences = 0;
  for (int r = 1; r <= 25; ++r) {
    for (int c = 1; c <= 80; ++c) {
      const PaneCell& seen =
          shot.cells[static_cast<std::size_t>(r - 1)][static_cast<std::size_t>(c - 1)];
      const console::Cell& want = model.cell(r, c);
      std::string glyph = model.textAt(r, c, 1);
      bool blank = glyph == " ";
      bool same = seen.glyph == glyph && seen.bg == want.bg && (blank || seen.fg == want.fg);
      // The counter moves only for a cell that differs, since the left side is tested first. It
      // goes on past ten, so the report lists ten cells and still gives the full number.
      if (!same && differences++ < 10) {
        report << "(" << r << "," << c << ") pane '" << seen.glyph << "' " << seen.fg << "/"
               << seen.bg << ", model '" << glyph << "' " << int(want.fg) << "/" << int(want.bg)
               << "\n";
      }
    }
  }
  if (differences == 0) return "";
  report << differences << " cells differ\n";
  return report.str();
}

TmuxSession::TmuxSession(const std::filesystem::path& workDir, const std::string& term)
    : socket_(uniqueName()) {
  configDir_ = std::filesystem::temp_directory_path() / socket_;
  std::filesystem::create_directories(configDir_);
  {
    // The inner block closes the stream, so the settings are on disk before tmux is told to read
    // them.
    std::ofstream conf(configDir_ / "tmux.conf");
    conf << "set -g default-terminal " << term << "\n"
         << "set -g status off\n"
         << "set -g escape-time 0\n"
         << "set -g history-limit 0\n";
  }
  // The fixed prompt and the two options that skip the startup files make the shell look the same
  // on any account, which the wait for "$" below relies on.
  tmux({"-f", (configDir_ / "tmux.conf").string(), "new-session", "-d", "-s", "main", "-x", "80",
        "-y", "25", "-c", workDir.string(), "env", "PS1=$ ", "bash", "--norc", "--noprofile"});
  waitForText("$", 5000);
}

TmuxSession::~TmuxSession() {
  // The socket name limits this to the session's own server. The folder is then removed through
  // the overload that reports errors in a variable, since a destructor must not throw.
  tmux({"kill-server"});
  std::error_code ignored;
  std::filesystem::remove_all(configDir_, ignored);
}

std::vector<std::string> TmuxSession::tmux(std::vector<std::string> args) const {
  std::vector<std::string> argv = {"tmux", "-L", socket_};
  argv.insert(argv.end(), args.begin(), args.end());
  std::string out = runTool(argv);
  // The output is returned whole as a single element, not split into lines, which is why callers
  // take front().
  return {out};
}

void TmuxSession::runCommand(const std::string& commandLine) {
  typeText(commandLine);
  sendKeys({"Enter"});
}

void TmuxSession::sendKeys(const std::vector<std::string>& keys) {
  std::vector<std::string> args = {"send-keys", "-t", "main"};
  args.insert(args.end(), keys.begin(), keys.end());
  tmux(args);
}

void TmuxSession::typeText(const std::string& text) {
  // With -l the word Enter is typed as five letters instead of pressing the key, and -- keeps a
  // text that starts with a dash from being read as an option.
  tmux({"send-keys", "-t", "main", "-l", "--", text});
}

bool TmuxSession::press(const std::string& key, int timeoutMs) {
  // The reference is taken before the key goes out, or a quick answer would already be in it and
  // no change would be seen. It includes the colours, so a highlight that merely moves counts as a
  // change.
  const std::string before = tmux({"capture-pane", "-t", "main", "-p", "-e"}).front();
  sendKeys({key});
  for (auto deadline = clockNow() + std::chrono::milliseconds(timeoutMs);;) {
    if (tmux({"capture-pane", "-t", "main", "-p", "-e"}).front() != before) return true;
    if (clockNow() > deadline) return false;
    sleepMs(kPollMs);
  }
}

PaneShot TmuxSession::capture() const {
  // -N keeps the blanks at the ends of the lines, whose background colours the comparison needs.
  return parseCapture(tmux({"capture-pane", "-t", "main", "-p", "-e", "-N"}).front());
}

bool TmuxSession::waitForText(const std::string& text, int timeoutMs) const {
  for (auto deadline = clockNow() + std::chrono::milliseconds(timeoutMs);;) {
    // The rows are separated by line breaks here, so a text that runs over from one row to the
    // next is not found.
    std::string plain = tmux({"capture-pane", "-t", "main", "-p"}).front();
    if (plain.find(text) != std::string::npos) return true;
    // The deadline is checked after the look, so even a timeout of 0 looks at the pane once.
    if (clockNow() > deadline) return false;
    sleepMs(kPollMs);
  }
}

bool TmuxSession::waitForBanner(int timeoutMs) const {
  for (auto deadline = clockNow() + std::chrono::milliseconds(timeoutMs);;) {
    const PaneShot shot = capture();
    std::string shown;
    // Columns count from 1 and cells from 0, so column 4 is cell 3. The expected text is plain
    // ASCII, which lets its size in bytes serve as a number of cells.
    for (std::size_t c = kBannerColumn - 1; c < kBannerColumn - 1 + kBannerFirstStep.size(); ++c)
      shown += shot.cells[0][c].glyph;
    if (shown == kBannerFirstStep) return true;
    if (clockNow() > deadline) return false;
    sleepMs(kPollMs);
  }
}

bool TmuxSession::passBanner(int timeoutMs) {
  if (!waitForBanner(timeoutMs)) return false;
  sendKeys({"Space"});
  return true;
}

std::string TmuxSession::waitForModel(const console::Screen& model, int timeoutMs) const {
  for (auto deadline = clockNow() + std::chrono::milliseconds(timeoutMs);;) {
    std::string differences = compareWithModel(capture(), model);
    if (differences.empty() || clockNow() > deadline) return differences;
    sleepMs(kPollMs);
  }
}

void TmuxSession::waitStable(int quietMs, int timeoutMs) const {
  std::string last = tmux({"capture-pane", "-t", "main", "-p", "-e"}).front();
  int quiet = 0;
  // Only the pauses are counted, not the time the captures take. With the default of 200 ms, 20
  // equal captures in a row are needed, and one change starts the count again from 0.
  for (int waited = 0; waited < timeoutMs && quiet < quietMs; waited += kPollMs) {
    sleepMs(kPollMs);
    std::string now = tmux({"capture-pane", "-t", "main", "-p", "-e"}).front();
    quiet = now == last ? quiet + kPollMs : 0;
    last = now;
  }
}

bool TmuxSession::pressUntil(const std::string& key, const std::string& text, int intervalMs,
                             int timeoutMs) {
  // The defaults allow at most 50 presses, 5000 / 100. The text is looked for after each press, so
  // no key follows once it has been seen.
  for (int waited = 0; waited < timeoutMs; waited += intervalMs) {
    sendKeys({key});
    if (waitForText(text, intervalMs)) return true;
  }
  return false;
}

bool TmuxSession::waitForBackdrop(int colour, int timeoutMs) const {
  for (auto deadline = clockNow() + std::chrono::milliseconds(timeoutMs);;) {
    if (capture().cells[1][0].bg == colour) return true;
    if (clockNow() > deadline) return false;
    sleepMs(kPollMs);
  }
}

PaneShot TmuxSession::waitForRows(const console::Screen& model, int first, int last,
                                  int timeoutMs) const {
  for (auto deadline = clockNow() + std::chrono::milliseconds(timeoutMs);;) {
    PaneShot shot = capture();
    bool same = true;
    // Stops at the first row that differs. Only glyphs are compared, so a wrong colour does not
    // prolong the wait.
    for (int row = first; row <= last && same; ++row)
      same = shot.rowText(row) == model.rowText(row);
    if (same || clockNow() > deadline) return shot;
    sleepMs(kPollMs);
  }
}

bool waitForFile(const std::filesystem::path& path, const std::string& expected, int timeoutMs) {
  for (auto deadline = clockNow() + std::chrono::milliseconds(timeoutMs);;) {
    // Opened anew on each round, so a file that appears or is replaced during the wait is seen.
    std::ifstream in(path, std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    // Testing the stream keeps a file that cannot be opened from passing as an empty one when
    // nothing is expected in it.
    if (in && bytes.str() == expected) return true;
    if (clockNow() > deadline) return false;
    sleepMs(kPollMs);
  }
}

void TmuxSession::resize(int columns, int rows) {
  tmux({"resize-window", "-t", "main", "-x", std::to_string(columns), "-y", std::to_string(rows)});
}

void TmuxSession::signalProgram(const std::string& programName, int sig) const {
  // The pane's process is the shell, so the program is looked for among its children, by its exact
  // name.
  std::string pane = tmux({"display-message", "-p", "-t", "main", "#{pane_pid}"}).front();
  int shellPid = std::atoi(pane.c_str());
  std::string children = runTool({"pgrep", "-P", std::to_string(shellPid), "-x", programName});
  int pid = std::atoi(children.c_str());
  // When no such child exists the output is empty and gives 0, and kill with 0 would signal the
  // test's own process group.
  if (pid > 0) kill(pid, sig);
}

}  // namespace e2e
