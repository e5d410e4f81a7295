// The real tresovia on a pseudo-terminal (xterm-256color, 80 x 25), its
// output read by a small terminal emulator: for each update of the menus and
// for the 180-row schedule listing, the bytes and synchronized frames sent,
// beside
//   - the same final screens replayed by a plain ncursesw program (attron,
//     mvaddstr, one refresh per update: bench/plain_ncurses_replay.cpp), and
//   - the least bytes that can carry the changed cells: each changed cell's
//     glyph, a cursor move where a run of changed cells starts on a row, and
//     the real SGR sequence where the colours change.
// And the time from exec to the first frame, beside a plain ncursesw hello
// program started the same way. The frame markers (16 bytes a frame) are in
// the program's bytes, not in the least-bytes count.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <random>
#include <string>
#include <vector>

#include "console/console.h"
#include "console/terminal/keys.h"
#include "shell/program.h"
#include "tests/support/pty_program.h"
#include "tests/support/scripted_terminal.h"
#include "tests/support/vt_model.h"
#include "tests/support/vt_screen.h"

namespace {

namespace fs = std::filesystem;
using Cells = std::vector<vt::VtCell>;

struct Row {
  std::string what;
  double bytes = 0;
  double frames = 0;
  double plainBytes = 0;
  double leastBytes = 0;
};

fs::path freshDir(const std::string& name) {
  std::random_device rd;
  fs::path dir = fs::temp_directory_path() / (name + "-" + std::to_string(rd()));
  fs::create_directories(dir);
  return dir;
}

void writeFile(const fs::path& path, const std::string& bytes) {
  std::ofstream(path, std::ios::binary) << bytes;
}

// A dossier of 12000 at 6 % over 15 years: a schedule of 180 rows.
void writeDataFiles(const fs::path& dir) {
  writeFile(dir / "coul.dat", " 6 \r\n");
  writeFile(dir / "empr1.dat",
            " 0 \r\n 0 \r\nMartin\r\n\"12, rue des Lilas\"\r\n69000\r\nLyon\r\n");
  writeFile(dir / "empr2.dat", "E-1\r\nD-2\r\n01/02/1995\r\n 12000 \r\n 6 \r\n");
  writeFile(dir / "empr3.dat", " 12 \r\n 15 \r\n 1 \r\n 19950301 \r\n");
}

// The headless model's screen after `keys`, stopped at the following wait.
struct Model {
  explicit Model(const std::vector<std::string>& keys) : dir(freshDir("tresovia-model")) {
    writeDataFiles(dir);
    con = std::make_unique<console::Console>(terminal, dir);
    for (const auto& key : keys) terminal.type(key);
    try {
      tresovia::runProgram(*con);
    } catch (const console::KeysExhausted&) {
    }
  }
  ~Model() {
    con.reset();
    fs::remove_all(dir);
  }
  fs::path dir;
  testing_support::ScriptedTerminal terminal;
  std::unique_ptr<console::Console> con;
};

// The palette colours a cell shows, as the replay file stores them.
std::pair<int, int> paletteColours(const vt::VtCell& cell) {
  vt::SeenColours seen = vt::seenColours(cell.look);
  return {seen.fg < 0 ? 7 : seen.fg, seen.bg < 0 ? 0 : seen.bg};
}

int digits(int n) { return n >= 10 ? 2 : 1; }

// The real SGR for xterm-256color from colours `from` to `to`.
std::size_t sgrBytes(const vt::Rendition& from, const vt::Rendition& to) {
  auto colourBytes = [](const vt::Colour& c) -> std::size_t {
    return c.isDefault ? 2 : 5 + static_cast<std::size_t>(c.index >= 100 ? 3 : digits(c.index));
  };
  bool fg = !(from.fg == to.fg);
  bool bg = !(from.bg == to.bg);
  if (!fg && !bg) return 0;
  std::size_t body = (fg ? colourBytes(to.fg) : 0) + (bg ? colourBytes(to.bg) : 0) + (fg && bg);
  return 3 + body;  // ESC [ ... m
}

// Least bytes from screen `a` to screen `b`; `look` is the terminal's current
// rendition, carried from one update to the next.
std::size_t leastBytes(const Cells& a, const Cells& b, vt::Rendition& look) {
  std::size_t total = 0;
  for (int r = 0; r < 25; ++r) {
    bool inRun = false;
    for (int c = 0; c < 80; ++c) {
      const vt::VtCell& before = a[static_cast<std::size_t>(r * 80 + c)];
      const vt::VtCell& after = b[static_cast<std::size_t>(r * 80 + c)];
      bool changed = before.glyph != after.glyph || !(before.look == after.look);
      if (!changed) {
        inRun = false;
        continue;
      }
      if (!inRun) total += 4 + static_cast<std::size_t>(digits(r + 1) + digits(c + 1));  // ESC[r;cH
      inRun = true;
      total += sgrBytes(look, after.look);
      look = after.look;
      total += after.glyph.size();
    }
  }
  return total;
}

std::string replayFile(const std::vector<Cells>& screens) {
  std::string out;
  for (const Cells& screen : screens) {
    for (const vt::VtCell& cell : screen) {
      auto [fg, bg] = paletteColours(cell);
      out += static_cast<char>(fg);
      out += static_cast<char>(bg);
      out += static_cast<char>(cell.glyph.size());
      out += cell.glyph;
    }
  }
  return out;
}

std::size_t count(const std::string& text, const std::string& what) {
  std::size_t n = 0;
  for (std::size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
  return n;
}

// Bytes the plain ncursesw program sends for each update after the first screen.
std::vector<double> plainReplayBytes(const std::vector<Cells>& screens) {
  static const std::string kDone = "\x1b]999\a";
  fs::path dir = freshDir("tresovia-replay");
  writeFile(dir / "screens.bin", replayFile(screens));
  vt::PtyProgram replay({PLAIN_REPLAY_PATH, (dir / "screens.bin").string()}, dir, "xterm-256color");
  std::vector<double> perUpdate;
  auto waitDone = [&](std::size_t n) {
    for (int i = 0; i < 500 && count(replay.output(), kDone) < n; ++i) replay.readSome(20);
  };
  waitDone(1);
  for (std::size_t n = 1; n < screens.size(); ++n) {
    std::size_t before = replay.output().size();
    replay.send("x");
    waitDone(n + 1);
    perUpdate.push_back(static_cast<double>(replay.output().size() - before - kDone.size()));
  }
  fs::remove_all(dir);
  return perUpdate;
}

struct Session {
  Session() : dir(freshDir("tresovia-pty")) {
    writeDataFiles(dir);
    program = std::make_unique<vt::PtyProgram>(std::vector<std::string>{TRESOVIA_PATH}, dir,
                                               "xterm-256color");
  }
  ~Session() {
    program.reset();
    fs::remove_all(dir);
  }
  fs::path dir;
  std::unique_ptr<vt::PtyProgram> program;
  std::vector<std::string> typed;
};

// Sends `bytes` (the key `key`), waits for the screen the model shows after
// it (or, when `until` is given, for that text and the end of its frame),
// and measures the update. Frames that still show `skipWhile` (a banner
// waiting for its cycle's end) are left out.
Row measure(Session& s, const std::string& what, const std::string& bytes, const std::string& key,
            const std::string& until = "", const std::string& skipWhile = "") {
  vt::PtyProgram& p = *s.program;
  const vt::VtScreen& screen = p.screen();
  std::size_t firstFrame = screen.frameEnds().size();
  Cells before = firstFrame > 0 ? screen.frameEnds().back().screen : Cells(25 * 80);
  std::size_t startBytes = screen.bytesReceived();
  p.send(bytes);
  s.typed.push_back(key);
  if (until.empty()) {
    Model model(s.typed);
    bool reached = false;
    for (int i = 0; i < 250 && !reached; ++i) {
      reached = testing_support::compareWithModel(screen, model.con->screen).empty() &&
                !screen.insideFrame() && screen.frameEnds().size() > firstFrame;
      if (!reached) p.readSome(20);
    }
    if (!reached) {
      std::fprintf(stderr, "%s: the terminal does not show the model's screen:\n%s%s\n",
                   what.c_str(),
                   testing_support::compareWithModel(screen, model.con->screen).c_str(),
                   screen.text().c_str());
    }
  } else {
    p.waitForText(until, 30000);
    p.waitForFramesEnded(screen.framesBegun(), 5000);
  }
  const auto& ends = screen.frameEnds();
  std::size_t from = firstFrame;
  if (!skipWhile.empty()) {
    while (from + 1 < ends.size()) {
      const Cells& cells = ends[from].screen;
      std::string text;
      for (const auto& c : cells) text += c.glyph;
      if (text.find(skipWhile) == std::string::npos) break;
      before = cells;
      startBytes = ends[from].bytes;
      ++from;
    }
  }
  Row row;
  row.what = what;
  row.frames = static_cast<double>(ends.size() - from);
  row.bytes = static_cast<double>(screen.bytesReceived() - startBytes);
  std::vector<Cells> screens = {before};
  vt::Rendition look;
  for (std::size_t f = from; f < ends.size(); ++f) {
    row.leastBytes += static_cast<double>(leastBytes(screens.back(), ends[f].screen, look));
    screens.push_back(ends[f].screen);
  }
  for (double b : plainReplayBytes(screens)) row.plainBytes += b;
  return row;
}

const std::vector<Row>& rows() {
  static const std::vector<Row> all = [] {
    using namespace console::keys;
    std::vector<Row> out;
    Session s;
    s.program->waitForText("appuyez sur une touche");
    s.program->waitForFramesEnded(s.program->screen().framesBegun());
    const_cast<vt::VtScreen&>(s.program->screen()).keepFrameScreens(true);
    out.push_back(measure(s, "first main screen", " ", " ", "", "appuyez sur une touche"));
    out.push_back(measure(s, "right arrow on the bar", "\x1b[C", Right));
    out.push_back(measure(s, "opening a pull-down (Enter)", "\r", Enter));
    out.push_back(measure(s, "down arrow in a pull-down", "\x1b[B", Down));
    out.push_back(measure(s, "right arrow to the next pull-down", "\x1b[C", Right));
    out.push_back(measure(s, "closing a pull-down (Escape)", "\x1b", Escape));
    measure(s, "", "\x1b[C", Right);  // from GESTION to COULEURS
    measure(s, "", "\x1b[C", Right);
    out.push_back(measure(s, "opening the colour pull-down", "\r", Enter));
    out.push_back(measure(s, "down arrow in the colour pull-down", "\x1b[B", Down));
    out.push_back(measure(s, "scheme change (FOND BLEU)", "\r", Enter));
    // To the loan menu's last item, which lists the dossier's schedule.
    measure(s, "", "\x1b[C", Right);
    measure(s, "", "\x1b[C", Right);
    measure(s, "", "\r", Enter);
    measure(s, "", "\x1b[A", Up);
    out.push_back(measure(s, "180-row schedule listing", "\r", Enter, "appuyez sur barre espace"));
    return out;
  }();
  return all;
}

void report(benchmark::State& state, const Row& row) {
  for (auto _ : state) benchmark::DoNotOptimize(row.bytes);
  state.counters["bytes"] = row.bytes;
  state.counters["frames"] = row.frames;
  state.counters["plain_ncurses_bytes"] = row.plainBytes;
  state.counters["least_bytes"] = row.leastBytes;
  state.counters["x_least"] = row.leastBytes > 0 ? row.bytes / row.leastBytes : 0;
}

void BM_PtyUpdate(benchmark::State& state) {
  const Row& row = rows()[static_cast<std::size_t>(state.range(0))];
  state.SetLabel(row.what);
  report(state, row);
}
BENCHMARK(BM_PtyUpdate)->DenseRange(0, 9)->Iterations(1)->Unit(benchmark::kMillisecond);

// The programs whose start is measured: tresovia to its first frame, the
// hellos to their first screen.
enum class Starter { Tresovia, PlainHello, CppHello };

// Microseconds from exec to the first frame (tresovia) or the first screen
// (a hello program).
double startMicros(Starter starter) {
  fs::path dir = freshDir("tresovia-start");
  writeDataFiles(dir);
  double micros = 0;
  {
    const char* path = starter == Starter::Tresovia     ? TRESOVIA_PATH
                       : starter == Starter::PlainHello ? PLAIN_HELLO_PATH
                                                        : CPP_HELLO_PATH;
    vt::PtyProgram p({path}, dir, "xterm-256color");
    for (int k = 0; k < 5000; ++k) {
      if (starter == Starter::Tresovia ? p.screen().framesEnded() >= 1
                                       : p.screen().shows("Bonjour"))
        break;
      p.readSome(1);
    }
    micros = static_cast<double>(p.microsSinceStart());
  }
  fs::remove_all(dir);
  return micros;
}

double median(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  return values[values.size() / 2];
}

// The three programs are started in turn, so that all meet the same load.
// The C++ hello, which loads the same standard library and fills the whole
// screen, is the fair floor; the plain one, in C terms, shows what the
// library and a full screen cost.
void BM_PtyFirstFrameFromExec(benchmark::State& state) {
  std::vector<double> program;
  std::vector<double> plain;
  std::vector<double> cpp;
  for (auto _ : state) {
    for (int i = 0; i < 41; ++i) {
      program.push_back(startMicros(Starter::Tresovia));
      plain.push_back(startMicros(Starter::PlainHello));
      cpp.push_back(startMicros(Starter::CppHello));
    }
  }
  state.counters["tresovia_us"] = median(program);
  state.counters["plain_hello_us"] = median(plain);
  state.counters["cpp_hello_us"] = median(cpp);
  state.counters["ratio_to_cpp"] = median(program) / median(cpp);
}
BENCHMARK(BM_PtyFirstFrameFromExec)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace
