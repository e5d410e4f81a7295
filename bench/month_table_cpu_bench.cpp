// The CPU time of the monthly table on a real terminal beside awk summing the
// same month file: tresovia run on a pseudo-terminal (xterm-256color), the
// table of a cb5.dat of 100,000, 300,000 and 1,000,000 entries listed to its
// totals, then the program left; and awk adding the amounts of the same file
// one line at a time. Both are read from the system's accounting of the child
// (user + system time), alternated, the median of three of each. The
// program's figure holds its start and its menus too (a few milliseconds).
// TRESOVIA_TABLE_PROGRAM names another build of tresovia to measure instead
// (an older one, for figures before and after a change).
#include <benchmark/benchmark.h>
#include <sys/resource.h>

#include <algorithm>
#include <array>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>

#include "bench/child_usage.h"
#include "tests/support/pty_program.h"

namespace {

namespace fs = std::filesystem;

constexpr int kRounds = 3;

void writeFile(const fs::path& path, const std::string& bytes) {
  std::ofstream(path, std::ios::binary) << bytes;
}

// A data folder whose cb5.dat holds `entries` entries, made once per size.
const fs::path& folderOf(long entries) {
  static std::map<long, fs::path> made;
  auto found = made.find(entries);
  if (found != made.end()) return found->second;
  fs::path dir = fs::temp_directory_path() / ("tresovia-bench-table-" + std::to_string(entries));
  fs::remove_all(dir);
  fs::create_directories(dir);
  // Every data file as the set-up makes it, then the month and the names.
  bench_support::runChild({TRESOVIA_INIT_PATH}, dir);
  {
    std::ofstream month(dir / "cb5.dat", std::ios::binary);
    for (long i = 0; i < entries; ++i)
      month << '"' << 1 + i % 5 << "\",\"Libelle " << i << "\",\"" << 1000 + i % 9000 << "\",\""
            << (i % 3 ? "12.5" : "40") << "\",\"" << (i % 3 ? "r" : "D") << "\",\"01/05\"\r\n";
  }
  writeFile(dir / "compte.dat", "A\r\nB\r\nC\r\nD\r\nE\r\n");
  return made.emplace(entries, dir).first->second;
}

double childrenCpuMillis() {
  struct rusage ru {};
  getrusage(RUSAGE_CHILDREN, &ru);
  return static_cast<double>(ru.ru_utime.tv_sec + ru.ru_stime.tv_sec) * 1e3 +
         static_cast<double>(ru.ru_utime.tv_usec + ru.ru_stime.tv_usec) / 1e3;
}

// One run of the monthly table of month 5 in the real program, from the
// title to the end of the run; its CPU milliseconds, or -1 when a screen
// did not come.
double tableRun(const fs::path& dir) {
  const double before = childrenCpuMillis();
  {
    const char* other = std::getenv("TRESOVIA_TABLE_PROGRAM");
    vt::PtyProgram program({other != nullptr ? other : TRESOVIA_PATH}, dir, "xterm-256color");
    const auto step = [&](const char* keys, const char* awaited, int timeoutMs = 5000) {
      if (keys[0] != '\0') program.send(keys);
      return program.waitForText(awaited, timeoutMs);
    };
    // The title, GESTION, its fourth item, the heading's banner, month 5.
    if (!step("", "appuyez sur une touche") || !step(" ", "TRESOVIA:  V.1.01") ||
        !step("\x1b[C\x1b[C\r", "TABLEAU MENSUEL") || !step("\x1b[B\x1b[B\x1b[B\r", "COMPTE") ||
        !step(" ", "QUEL MOIS OUVRIR") || !step("5\r", "BALANCE DU MOIS", 120000) ||
        !step(" ", "TRESOVIA:  V.1.01"))
      return -1;
    program.send("\x1b[D\x1b[D\r\r");  // SORTIE
    if (program.waitForExit(10000) != 0) return -1;
  }
  return childrenCpuMillis() - before;
}

double awkRun(const fs::path& dir) {
  return bench_support::runChild(
             {"awk", "-F,", "{ gsub(/\"/, \"\", $4); s += $4 } END { print s }", "cb5.dat"}, dir)
      .cpuMillis;
}

double median(std::array<double, kRounds> values) {
  std::sort(values.begin(), values.end());
  return values[kRounds / 2];
}

void BM_MonthTableBesideAwk(benchmark::State& state) {
  const fs::path& dir = folderOf(state.range(0));
  std::array<double, kRounds> table{};
  std::array<double, kRounds> awk{};
  for (auto _ : state) {
    for (int round = 0; round < kRounds; ++round) {
      table[static_cast<std::size_t>(round)] = tableRun(dir);
      awk[static_cast<std::size_t>(round)] = awkRun(dir);
    }
  }
  if (*std::min_element(table.begin(), table.end()) < 0) {
    state.SkipWithError("the monthly table did not run to its end");
    return;
  }
  state.counters["table_cpu_ms"] = median(table);
  state.counters["awk_cpu_ms"] = median(awk);
  state.counters["ratio"] = median(table) / median(awk);
}
BENCHMARK(BM_MonthTableBesideAwk)
    ->Arg(100000)
    ->Arg(300000)
    ->Arg(1000000)
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);

}  // namespace
