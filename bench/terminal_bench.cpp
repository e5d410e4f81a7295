// Bytes sent to a terminal (xterm-256color) per screen update, beside the
// number of cells that really changed: the main screen's first full draw,
// one arrow key in a pull-down list and one arrow key on the bar.
#include <benchmark/benchmark.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "console/console.h"
#include "console/terminal/keys.h"
#include "shell/application.h"
#include "tests/support/scripted_terminal.h"

namespace {

struct Measure {
  long bytes = 0;
  console::Screen* screen = nullptr;
};

// Runs the main loop on `keys` with a display writing into a file, until the
// program waits for a key that is not there; returns the bytes sent and the
// final screen.
struct Run {
  explicit Run(const std::vector<std::string>& keys) {
    file = std::tmpfile();
    terminal.attachDisplay(fileno(file), "xterm-256color");
    for (const auto& key : keys) terminal.type(key);
    tresovia::Application app(con);
    con.screen.resetTextWindow();
    try {
      app.run();
    } catch (const console::KeysExhausted&) {
    }
    struct stat info {};
    fstat(fileno(file), &info);
    bytes = static_cast<long>(info.st_size);
  }
  ~Run() {
    terminal.close();
    std::fclose(file);
  }
  std::FILE* file = nullptr;
  testing_support::ScriptedTerminal terminal;
  console::Console con{terminal, std::filesystem::temp_directory_path()};
  long bytes = 0;
};

int changedCells(const console::Screen& a, const console::Screen& b) {
  int changed = 0;
  for (int r = 1; r <= 25; ++r)
    for (int c = 1; c <= 80; ++c) changed += a.cell(r, c) == b.cell(r, c) ? 0 : 1;
  return changed;
}

void report(benchmark::State& state, const std::vector<std::string>& before,
            const std::vector<std::string>& after) {
  long bytes = 0;
  int cells = 0;
  for (auto _ : state) {
    Run first(before);
    Run second(after);
    bytes = second.bytes - (before.empty() && after.empty() ? 0 : first.bytes);
    cells = changedCells(first.con.screen, second.con.screen);
  }
  state.counters["bytes_sent"] = static_cast<double>(bytes);
  state.counters["cells_changed"] = static_cast<double>(cells);
}

void BM_MainScreenFirstDraw(benchmark::State& state) {
  long bytes = 0;
  int cells = 0;
  for (auto _ : state) {
    Run run({});
    bytes = run.bytes;
    testing_support::ScriptedTerminal blank;
    console::Console empty(blank);
    cells = changedCells(empty.screen, run.con.screen);
  }
  state.counters["bytes_sent"] = static_cast<double>(bytes);
  state.counters["cells_changed"] = static_cast<double>(cells);
}
BENCHMARK(BM_MainScreenFirstDraw)->Unit(benchmark::kMillisecond);

void BM_ArrowInPullDownList(benchmark::State& state) {
  // The bank-book list, from its first item to the second.
  report(state, {console::keys::Right, console::keys::Right, console::keys::Enter},
         {console::keys::Right, console::keys::Right, console::keys::Enter, console::keys::Down});
}
BENCHMARK(BM_ArrowInPullDownList)->Unit(benchmark::kMillisecond);

void BM_ArrowOnTheBar(benchmark::State& state) {
  report(state, {console::keys::Right}, {console::keys::Right, console::keys::Right});
}
BENCHMARK(BM_ArrowOnTheBar)->Unit(benchmark::kMillisecond);

}  // namespace
