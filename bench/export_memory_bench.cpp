// Peak resident memory and time of tresovia_export as the books grow: the
// plain CSV, --totaux, --csv-fr and the workbook (--xlsx) over 12,000,
// 120,000 and 1,200,000 entries spread evenly over the twelve month files.
// Beside them the yardstick: a streaming conversion of the same files,
// iconv from code page 437 to UTF-8 piped into awk, which writes each entry
// with its signed amount; both hold one line at a time, and both are
// resident at once, so the yardstick's peak is the sum of theirs. The
// figures are each child's ru_maxrss and its user + system time from wait4;
// "per_yardstick" is the export's peak over the yardstick's.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "bench/child_usage.h"

namespace {

namespace fs = std::filesystem;

using bench_support::ChildStreams;
using bench_support::ChildUsage;
using bench_support::kNullDevice;

struct Usage {
  double peakKilobytes = 0;
  double cpuMillis = 0;
  bool ok = false;
};

Usage usageOf(const ChildUsage& child) {
  return Usage{child.peakKilobytes, child.cpuMillis, child.succeeded()};
}

// `argv` alone in `dir`, reading nothing, its output on /dev/null.
Usage runAlone(const std::vector<std::string>& argv, const fs::path& dir) {
  return usageOf(bench_support::runChild(argv, dir, ChildStreams{kNullDevice, kNullDevice}));
}

// iconv | awk in `dir`: the two peaks added, the two times added.
Usage runYardstick(const fs::path& dir) {
  std::vector<std::string> iconv = {"iconv", "-f", "CP437", "-t", "UTF-8"};
  for (int m = 1; m <= 12; ++m) iconv.push_back("cb" + std::to_string(m) + ".dat");
  const std::vector<std::string> awk = {
      "awk", "-F,", "-v", "OFS=,",
      "{ gsub(/\"|\\r/, \"\"); s = ($5 == \"D\" || $5 == \"d\") ? -$4 : $4; "
      "print FILENAME, $1, $2, $3, $4, $5, $6, s }"};
  int pipeEnds[2];
  if (pipe2(pipeEnds, O_CLOEXEC) != 0) return {};
  const auto converter =
      bench_support::startChild(iconv, dir, ChildStreams{kNullDevice, pipeEnds[1]});
  const auto writer = bench_support::startChild(awk, dir, ChildStreams{pipeEnds[0], kNullDevice});
  ::close(pipeEnds[0]);
  ::close(pipeEnds[1]);
  const Usage first = usageOf(bench_support::waitForChild(converter));
  const Usage second = usageOf(bench_support::waitForChild(writer));
  return Usage{first.peakKilobytes + second.peakKilobytes, first.cpuMillis + second.cpuMillis,
               first.ok && second.ok};
}

// A data folder of `entries` entries, the same number in each month, made
// once per size and kept for the run.
const fs::path& bookOf(long entries) {
  static std::map<long, fs::path> made;
  if (auto found = made.find(entries); found != made.end()) return found->second;
  const fs::path dir =
      fs::temp_directory_path() / ("tresovia-bench-export-" + std::to_string(entries));
  fs::remove_all(dir);
  fs::create_directories(dir);
  for (int m = 1; m <= 12; ++m) {
    std::ofstream month(dir / ("cb" + std::to_string(m) + ".dat"), std::ios::binary);
    for (long i = 0; i < entries / 12; ++i) {
      month << '"' << 1 + i % 5 << "\",\"Libell\x82 " << i << "\",\"" << 1000 + i % 9000 << "\",\""
            << (i % 3 ? "12.5" : "40") << "\",\"" << (i % 3 ? "r" : "D") << "\",\"" << (10 + i % 18)
            << '/' << (m < 10 ? "0" : "") << m << "/2027\"\r\n";
    }
  }
  std::ofstream(dir / "compte.dat", std::ios::binary) << "Banque\r\nCaisse\r\n\r\n\r\n\r\n";
  return made.emplace(entries, dir).first->second;
}

// The yardstick's peak of each size, once measured (it runs first).
std::map<long, double>& yardstickPeaks() {
  static std::map<long, double> peaks;
  return peaks;
}

void report(benchmark::State& state, const Usage& usage) {
  if (!usage.ok) state.SkipWithError("the run did not end well");
  state.counters["peak_MB"] = usage.peakKilobytes / 1024.0;
  state.counters["cpu_ms"] = usage.cpuMillis;
  const std::map<long, double>& peaks = yardstickPeaks();
  if (auto found = peaks.find(state.range(0)); found != peaks.end() && found->second > 0)
    state.counters["per_yardstick"] = usage.peakKilobytes / found->second;
}

void BM_Yardstick_IconvAwk(benchmark::State& state) {
  const fs::path& dir = bookOf(state.range(0));
  Usage usage;
  for (auto _ : state) usage = runYardstick(dir);
  yardstickPeaks()[state.range(0)] = usage.peakKilobytes;
  report(state, usage);
}

void BM_ExportForm(benchmark::State& state, std::vector<std::string> options) {
  const fs::path& dir = bookOf(state.range(0));
  std::vector<std::string> argv = {TRESOVIA_EXPORT_PATH};
  for (std::string& option : options) {
    if (option == "WORKBOOK")
      option = (dir.parent_path() / (dir.filename().string() + ".xlsx")).string();
    argv.push_back(option);
  }
  Usage usage;
  for (auto _ : state) usage = runAlone(argv, dir);
  report(state, usage);
}

#define EXPORT_SIZES \
  Arg(12000)->Arg(120000)->Arg(1200000)->Iterations(1)->Unit(benchmark::kMillisecond)

BENCHMARK(BM_Yardstick_IconvAwk)->EXPORT_SIZES;
BENCHMARK_CAPTURE(BM_ExportForm, csv, std::vector<std::string>{})->EXPORT_SIZES;
BENCHMARK_CAPTURE(BM_ExportForm, totaux, std::vector<std::string>{"--totaux"})->EXPORT_SIZES;
BENCHMARK_CAPTURE(BM_ExportForm, csv_fr, std::vector<std::string>{"--csv-fr"})->EXPORT_SIZES;
BENCHMARK_CAPTURE(BM_ExportForm, xlsx, std::vector<std::string>{"--xlsx", "WORKBOOK"})
    ->EXPORT_SIZES;

}  // namespace
