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
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

struct Usage {
  double peakKilobytes = 0;
  double cpuMillis = 0;
  bool ok = false;
};

double millisOf(const rusage& ru) {
  return static_cast<double>(ru.ru_utime.tv_sec + ru.ru_stime.tv_sec) * 1e3 +
         static_cast<double>(ru.ru_utime.tv_usec + ru.ru_stime.tv_usec) / 1e3;
}

// Starts `argv` in `dir`, standard input from `in` and output to `out`.
pid_t start(const std::vector<std::string>& argv, const fs::path& dir, int in, int out) {
  std::vector<char*> args;
  for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
  args.push_back(nullptr);
  const pid_t pid = fork();
  if (pid == 0) {
    if (dup2(in, 0) < 0 || dup2(out, 1) < 0 || chdir(dir.c_str()) != 0) _exit(127);
    execvp(args[0], args.data());
    _exit(127);
  }
  return pid;
}

Usage finish(pid_t pid) {
  Usage usage;
  rusage ru{};
  int status = 0;
  if (pid < 0 || wait4(pid, &status, 0, &ru) != pid) return usage;
  usage.ok = WIFEXITED(status) && WEXITSTATUS(status) == 0;
  usage.peakKilobytes = static_cast<double>(ru.ru_maxrss);
  usage.cpuMillis = millisOf(ru);
  return usage;
}

// `argv` alone in `dir`, its output on /dev/null.
Usage runAlone(const std::vector<std::string>& argv, const fs::path& dir) {
  const int null = ::open("/dev/null", O_RDWR | O_CLOEXEC);
  const pid_t pid = start(argv, dir, null, null);
  ::close(null);
  return finish(pid);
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
  const int null = ::open("/dev/null", O_RDWR | O_CLOEXEC);
  const pid_t converter = start(iconv, dir, null, pipeEnds[1]);
  const pid_t writer = start(awk, dir, pipeEnds[0], null);
  ::close(pipeEnds[0]);
  ::close(pipeEnds[1]);
  ::close(null);
  const Usage first = finish(converter);
  const Usage second = finish(writer);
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
