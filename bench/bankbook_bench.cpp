// The bank book at scale, headless: a month file of 10,000 entries listed,
// totalled and saved by the monthly table, and a year file of as many lines
// through the general closing.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>
#include <random>
#include <stdexcept>
#include <string>

#include "console/console.h"
#include "shell/application.h"
#include "tests/support/scripted_terminal.h"

namespace {

constexpr int kEntries = 10000;

// The random number in the name keeps the two benchmarks, and runs side by side, from sharing
// files in practice.
std::filesystem::path benchDirectory() {
  std::random_device rd;
  auto path = std::filesystem::temp_directory_path() / ("tresovia-bench-" + std::to_string(rd()));
  std::filesystem::create_directories(path);
  return path;
}

void writeFile(const std::filesystem::path& path, const std::string& bytes) {
  std::ofstream(path, std::ios::binary) << bytes;
}

void BM_MonthTableOfTenThousandEntries(benchmark::State& state) {
  const auto dir = benchDirectory();
  std::string book;
  // Accounts cycle from 1 to 5. When i is a multiple of 3 the entry is an expense of 40, otherwise
  // a receipt of 12.5, which fixes the totals checked below.
  for (int i = 0; i < kEntries; ++i)
    book += "\"" + std::to_string(1 + i % 5) + "\",\"Libelle " + std::to_string(i) + "\",\"" +
            std::to_string(1000 + i) + "\",\"" + (i % 3 ? "12.5" : "40") + "\",\"" +
            (i % 3 ? "r" : "D") + "\",\"01/05\"\r\n";
  writeFile(dir / "cb5.dat", book);
  writeFile(dir / "compteur.dat", " 1  1 \r\n");
  // The terminal, console and application are built anew inside the loop, so their cost is part of
  // the time measured.
  for (auto _ : state) {
    testing_support::ScriptedTerminal terminal;
    console::Console con(terminal, dir);
    tresovia::Application app(con);
    // The keys are queued before the calls that read them, since nobody is there to type; the 5
    // selects the month of cb5.dat.
    terminal.type(" ");
    terminal.typeLine("5");
    terminal.type(" ");
    tresovia::ActionFrame(con, app.ui().colours);
    app.showEntryTableHeader();
    app.showMonthTable();
    benchmark::DoNotOptimize(con.screen.version());
  }
  std::ifstream totals(dir / "tt5.dat", std::ios::binary);
  std::string line((std::istreambuf_iterator<char>(totals)), {});
  // 6666 receipts of 12.5 and 3334 expenses of 40.
  if (line.rfind(" 5 ", 0) != 0 || line.find(" 83325 ") == std::string::npos ||
      line.find(" 133360 ") == std::string::npos)
    state.SkipWithError(("wrong totals: " + line).c_str());
  // Counts entries rather than iterations, so the rate reported is entries per second.
  state.SetItemsProcessed(state.iterations() * kEntries);
  std::filesystem::remove_all(dir);
}
BENCHMARK(BM_MonthTableOfTenThousandEntries)->Unit(benchmark::kMillisecond);

void BM_GeneralClosingOfTenThousandLines(benchmark::State& state) {
  const auto dir = benchDirectory();
  std::string year;
  // The months cycle from 1 to 12, so months 1 to 4 get 834 lines and the others 833.
  for (int i = 0; i < kEntries; ++i)
    year += " " + std::to_string(1 + i % 12) + "             100           30            70 \r\n";
  writeFile(dir / "ttg.dat", year);
  for (auto _ : state) {
    testing_support::ScriptedTerminal terminal;
    console::Console con(terminal, dir);
    tresovia::Application app(con);
    terminal.type(" ");
    // The "o" confirms the closing.
    terminal.typeLine("o");
    terminal.type(" ");
    app.generalClosing();
    benchmark::DoNotOptimize(con.screen.version());
  }
  state.SetItemsProcessed(state.iterations() * kEntries);
  std::filesystem::remove_all(dir);
}
BENCHMARK(BM_GeneralClosingOfTenThousandLines)->Unit(benchmark::kMillisecond);

}  // namespace
