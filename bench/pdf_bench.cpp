// tresovia_pdf beside the routes the system's own tools give, `iconv -f CP437
// -t UTF-8 | sed (control lines and CR out) | paps --paper=A4 | ps2pdf` and
// `iconv -f CP437 -t LATIN1//TRANSLIT | sed | enscript | ps2pdf`, on
// the same streams: the printed 300-instalment schedule, and that schedule
// repeated to 100 MB. Each run is a real process started with sh and waited
// for with wait4: its time, its peak memory (the largest resident set of the
// processes of the run), the pages a second and the PDF's size per page are
// the counters. BM_PdfBesideEnscript runs tresovia_pdf and the enscript route
// in turn on the same stream and gives the ratio of their median times.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "bench/child_usage.h"
#include "console/console.h"
#include "loan/amortization_schedule.h"
#include "printing/loan_schedule_print.h"
#include "tests/support/scripted_terminal.h"

namespace {

namespace fs = std::filesystem;

constexpr std::size_t kLargeStream = 100u * 1024 * 1024;

// A folder of the benchmark's own, removed at the end.
struct Scratch {
  fs::path path;
  Scratch() {
    std::string pattern = (fs::temp_directory_path() / "tresovia-pdf-bench-XXXXXX").string();
    path = ::mkdtemp(pattern.data());
  }
  ~Scratch() { fs::remove_all(path); }
};

const Scratch& scratch() {
  static const Scratch folder;
  return folder;
}

// The schedule print of 100000 at 12 % over 25 years, as the printing library sends it.
std::string scheduleStream() {
  const fs::path folder = scratch().path / "dossier";
  fs::create_directories(folder);
  {
    testing_support::ScriptedTerminal terminal;
    console::Console con(terminal, folder);
    tresovia::LoanRecord loan;
    loan.clientName = "Martin";
    loan.loanRef = "E-42";
    loan.amount = 100000;
    loan.annualRate = 12;
    loan.years = 25;
    loan.firstInstalment = 1;
    loan.startDate = 20240301;
    terminal.type(" ");  // the printer check
    tresovia::printLoanSchedule(con, loan, tresovia::buildSchedule(loan));
  }
  std::ifstream in(folder / "imprimante.prn", std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

// The stream file of `kind` (0 the schedule, 1 the schedule to 100 MB), made once.
fs::path streamFile(int kind) {
  const fs::path path = scratch().path / (kind == 0 ? "echeancier.prn" : "grand.prn");
  if (fs::exists(path)) return path;
  const std::string schedule = scheduleStream();
  std::ofstream out(path, std::ios::binary);
  if (kind == 0) {
    out << schedule;
  } else {
    for (std::size_t written = 0; written < kLargeStream; written += schedule.size())
      out << schedule;
  }
  return path;
}

// `line` run by sh in the scratch folder, on the benchmark's own standard
// input and output.
bench_support::ChildUsage runShell(const std::string& line) {
  return bench_support::runChild({"/bin/sh", "-c", line}, scratch().path,
                                 bench_support::ChildStreams{STDIN_FILENO, STDOUT_FILENO});
}

int pagesOf(const fs::path& pdf) {
  const std::string line = "pdfinfo " + pdf.string() + " | awk '/^Pages:/ { print $2 }'";
  FILE* out = ::popen(line.c_str(), "r");
  int pages = 0;
  if (out != nullptr) {
    if (std::fscanf(out, "%d", &pages) != 1) pages = 0;
    ::pclose(out);
  }
  return pages;
}

void measure(benchmark::State& state, const std::string& command, const fs::path& pdf) {
  bench_support::ChildUsage last;
  for (auto _ : state) {
    last = runShell(command);
    state.SetIterationTime(last.wallSeconds);
    if (!last.succeeded()) {
      state.SkipWithError(("failed: " + command).c_str());
      return;
    }
  }
  const int pages = pagesOf(pdf);
  state.counters["peak_MiB"] = last.peakKilobytes / 1024.0;
  state.counters["pages"] = pages;
  state.counters["pages_per_s"] = last.wallSeconds > 0 ? pages / last.wallSeconds : 0;
  state.counters["KiB_per_page"] =
      pages > 0 ? static_cast<double>(fs::file_size(pdf)) / 1024.0 / pages : 0;
  state.counters["stream_MiB"] =
      static_cast<double>(fs::file_size(streamFile(static_cast<int>(state.range(0))))) /
      (1024.0 * 1024.0);
}

std::string tresoviaCommand(const fs::path& stream) {
  return std::string(TRESOVIA_PDF_PATH) + " " + stream.string() + " -o tresovia.pdf";
}

// The plain text route: the stream turned into Latin-1 (what has no such
// character approximated), laid out by enscript in Courier and made a PDF by
// ps2pdf.
std::string enscriptCommand(const fs::path& stream) {
  return "iconv -f CP437 -t LATIN1//TRANSLIT " + stream.string() +
         " | sed 's/\\x1b~1[01]//; s/\\r$//' | enscript -q -B -f Courier10 -o - | ps2pdf - "
         "enscript.pdf";
}

bool enscriptAvailable() {
  return std::system("command -v enscript >/dev/null && command -v ps2pdf >/dev/null") == 0;
}

void BM_TresoviaPdf(benchmark::State& state) {
  const fs::path stream = streamFile(static_cast<int>(state.range(0)));
  measure(state, tresoviaCommand(stream), scratch().path / "tresovia.pdf");
}
BENCHMARK(BM_TresoviaPdf)
    ->Arg(0)
    ->Arg(1)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1);

// The system's own tools; skipped where paps or ps2pdf is missing.
void BM_IconvPapsPs2pdf(benchmark::State& state) {
  if (std::system("command -v paps >/dev/null && command -v ps2pdf >/dev/null") != 0) {
    state.SkipWithError("paps or ps2pdf is not installed");
    return;
  }
  const fs::path stream = streamFile(static_cast<int>(state.range(0)));
  measure(state,
          "iconv -f CP437 -t UTF-8 " + stream.string() +
              " | sed 's/\\x1b~1[01]//; s/\\r$//' | paps --paper=A4 | ps2pdf - paps.pdf",
          scratch().path / "paps.pdf");
}
BENCHMARK(BM_IconvPapsPs2pdf)
    ->Arg(0)
    ->Arg(1)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1);

// The enscript route; skipped where enscript or ps2pdf is missing.
void BM_EnscriptPs2pdf(benchmark::State& state) {
  if (!enscriptAvailable()) {
    state.SkipWithError("enscript or ps2pdf is not installed");
    return;
  }
  const fs::path stream = streamFile(static_cast<int>(state.range(0)));
  measure(state, enscriptCommand(stream), scratch().path / "enscript.pdf");
}
BENCHMARK(BM_EnscriptPs2pdf)
    ->Arg(0)
    ->Arg(1)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1);

double median(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  return values[values.size() / 2];
}

// tresovia_pdf and the enscript route in turn, kRounds times each on the
// same stream, so that both see the machine's load alike: their median
// times, pages a second, and tresovia_pdf's time as a share of enscript's.
constexpr int kRounds = 3;

void BM_PdfBesideEnscript(benchmark::State& state) {
  if (!enscriptAvailable()) {
    state.SkipWithError("enscript or ps2pdf is not installed");
    return;
  }
  const fs::path stream = streamFile(static_cast<int>(state.range(0)));
  std::vector<double> ours;
  std::vector<double> theirs;
  for (auto _ : state) {
    for (int round = 0; round < kRounds; ++round) {
      const bench_support::ChildUsage mine = runShell(tresoviaCommand(stream));
      const bench_support::ChildUsage other = runShell(enscriptCommand(stream));
      if (!mine.succeeded() || !other.succeeded()) {
        state.SkipWithError("a run failed");
        return;
      }
      ours.push_back(mine.wallSeconds);
      theirs.push_back(other.wallSeconds);
    }
    state.SetIterationTime(median(ours));
  }
  const int pages = pagesOf(scratch().path / "tresovia.pdf");
  state.counters["pages"] = pages;
  state.counters["tresovia_s"] = median(ours);
  state.counters["enscript_s"] = median(theirs);
  state.counters["tresovia_pages_per_s"] = pages / median(ours);
  state.counters["enscript_pages_per_s"] =
      pagesOf(scratch().path / "enscript.pdf") / median(theirs);
  state.counters["ratio"] = median(ours) / median(theirs);
}
BENCHMARK(BM_PdfBesideEnscript)
    ->Arg(0)
    ->Arg(1)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1);

}  // namespace
