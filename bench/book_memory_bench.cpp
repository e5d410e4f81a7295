// Peak resident memory and CPU time of the bank book's readers as the books
// grow: the monthly table, the month closing, the general closing, the
// monthly bulletin (each run headless by bench/book_footprint.cpp in a
// process of its own) and tresovia_export, over 1,000, 100,000 and 1,000,000
// entries (the month file cb5.dat, or as many closed months in ttg.dat for
// the general closing). Beside them the yardstick: awk summing the same file,
// a reader that holds one line at a time. The figures are the child's
// ru_maxrss and ru_utime + ru_stime from wait4.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "bench/child_usage.h"

namespace {

namespace fs = std::filesystem;

using bench_support::ChildUsage;
using bench_support::runChild;

void writeFile(const fs::path& path, const std::string& bytes) {
  std::ofstream(path, std::ios::binary) << bytes;
}

// A data folder whose cb5.dat holds `entries` entries and ttg.dat as many
// closed months, made once per size and kept for the run.
const fs::path& bookOf(long entries) {
  static std::map<long, fs::path> made;
  auto found = made.find(entries);
  if (found != made.end()) return found->second;
  fs::path dir = fs::temp_directory_path() / ("tresovia-bench-book-" + std::to_string(entries));
  fs::remove_all(dir);
  fs::create_directories(dir);
  {
    std::ofstream month(dir / "cb5.dat", std::ios::binary);
    std::ofstream year(dir / "ttg.dat", std::ios::binary);
    for (long i = 0; i < entries; ++i) {
      month << '"' << 1 + i % 5 << "\",\"Libelle " << i << "\",\"" << 1000 + i % 9000 << "\",\""
            << (i % 3 ? "12.5" : "40") << "\",\"" << (i % 3 ? "r" : "D") << "\",\"01/05\"\r\n";
      year << ' ' << 1 + i % 12 << "             100           30            70 \r\n";
    }
  }
  for (int m = 1; m <= 12; ++m) {
    if (m != 5) writeFile(dir / ("cb" + std::to_string(m) + ".dat"), "");
    writeFile(dir / ("tt" + std::to_string(m) + ".dat"), " 5  0  0  0 \r\n");
  }
  writeFile(dir / "compteur.dat", " 1  1 \r\n");
  writeFile(dir / "ttgan.dat", " 0  0  0 \r\n");
  return made.emplace(entries, dir).first->second;
}

void report(benchmark::State& state, const std::vector<std::string>& argv, const fs::path& dir) {
  ChildUsage usage;
  for (auto _ : state) usage = runChild(argv, dir);
  if (usage.status != 0) state.SkipWithError("the program did not end well");
  state.counters["peak_MB"] = usage.peakKilobytes / 1024.0;
  state.counters["cpu_ms"] = usage.cpuMillis;
}

void BM_BookReader(benchmark::State& state, const char* action) {
  const fs::path& dir = bookOf(state.range(0));
  // The general closing writes ttgan.dat and the closing ttg.dat: the month
  // closing adds one line per run, which leaves the size class unchanged.
  report(state, {BOOK_FOOTPRINT_PATH, action, dir.string()}, dir);
}

void BM_Export(benchmark::State& state) {
  const fs::path& dir = bookOf(state.range(0));
  report(state, {TRESOVIA_EXPORT_PATH}, dir);
}

// The yardstick: awk summing the amounts of cb5.dat, one line at a time.
void BM_AwkOverTheMonthFile(benchmark::State& state) {
  const fs::path& dir = bookOf(state.range(0));
  report(state,
         {"/usr/bin/awk", "-F,", "{ gsub(/\"/, \"\", $4); s += $4 } END { print s }", "cb5.dat"},
         dir);
}

BENCHMARK_CAPTURE(BM_BookReader, monthly_table, "table")
    ->Arg(1000)
    ->Arg(100000)
    ->Arg(1000000)
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_BookReader, month_closing, "closing")
    ->Arg(1000)
    ->Arg(100000)
    ->Arg(1000000)
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_BookReader, general_closing, "general")
    ->Arg(1000)
    ->Arg(100000)
    ->Arg(1000000)
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_BookReader, monthly_bulletin, "bulletin")
    ->Arg(1000)
    ->Arg(100000)
    ->Arg(1000000)
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Export)->Arg(1000)->Arg(100000)->Arg(1000000)->Iterations(1)->Unit(
    benchmark::kMillisecond);
BENCHMARK(BM_AwkOverTheMonthFile)
    ->Arg(1000)
    ->Arg(100000)
    ->Arg(1000000)
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);

}  // namespace
