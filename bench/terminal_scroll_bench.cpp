// Output sent to a terminal while a long listing scrolls: the monthly table of
// 10,000 entries drawn through an xterm-256color display. The display shows a
// frame at most every 20 ms, so the bytes stay bounded by the frames shown,
// not by the lines scrolled (one full screen a line would be ~40 MB).
#include <benchmark/benchmark.h>
#include <sys/stat.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>

#include "console/console.h"
#include "shell/application.h"
#include "tests/support/scripted_terminal.h"

namespace {

constexpr int kEntries = 10000;

void BM_MonthTableScrollingOnATerminal(benchmark::State& state) {
  std::random_device rd;
  auto dir = std::filesystem::temp_directory_path() / ("tresovia-scroll-" + std::to_string(rd()));
  std::filesystem::create_directories(dir);
  std::string book;
  for (int i = 0; i < kEntries; ++i)
    book += "\"" + std::to_string(1 + i % 5) + "\",\"Libelle " + std::to_string(i) + "\",\"" +
            std::to_string(1000 + i) + "\",\"12.5\",\"r\",\"01/05\"\r\n";
  std::ofstream(dir / "cb5.dat", std::ios::binary) << book;
  std::ofstream(dir / "compteur.dat", std::ios::binary) << " 1  1 \r\n";
  long bytes = 0;
  std::int64_t frames = 0;
  for (auto _ : state) {
    std::FILE* sink = std::tmpfile();
    testing_support::ScriptedTerminal terminal;
    terminal.attachDisplay(fileno(sink), "xterm-256color");
    {
      console::Console con(terminal, dir);
      tresovia::Application app(con);
      terminal.type(" ");
      terminal.typeLine("5");
      terminal.type(" ");
      con.screen.resetTextWindow();
      app.showEntryTableHeader();
      app.showMonthTable();
    }
    frames = terminal.framesShown();
    terminal.close();
    struct stat info {};
    fstat(fileno(sink), &info);
    bytes = static_cast<long>(info.st_size);
    std::fclose(sink);
  }
  state.counters["bytes_sent"] = static_cast<double>(bytes);
  state.counters["frames"] = static_cast<double>(frames);
  state.counters["lines"] = kEntries;
  std::filesystem::remove_all(dir);
}
BENCHMARK(BM_MonthTableScrollingOnATerminal)->Unit(benchmark::kMillisecond);

}  // namespace
