// tresovia_pdf beside the routes the system's own tools give, `iconv -f CP437
// -t UTF-8 | sed (control lines and CR out) | paps --paper=A4 | ps2pdf` and
// `iconv -f CP437 -t LATIN1//TRANSLIT | sed | enscript | ps2pdf`, on
// the same streams: the printed 300-instalment schedule, and that schedule
// repeated to 100 MB. Each run is a real process started with sh and waited
// for with wait4: its time, its peak memory (the largest resident set of the
// processes of the run) and the PDF's size per page are the counters.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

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
  state.counters["KiB_per_page"] =
      pages > 0 ? static_cast<double>(fs::file_size(pdf)) / 1024.0 / pages : 0;
  state.counters["stream_MiB"] =
      static_cast<double>(fs::file_size(streamFile(static_cast<int>(state.range(0))))) /
      (1024.0 * 1024.0);
}

void BM_TresoviaPdf(benchmark::State& state) {
  const fs::path stream = streamFile(static_cast<int>(state.range(0)));
  measure(state, std::string(TRESOVIA_PDF_PATH) + " " + stream.string() + " -o tresovia.pdf",
          scratch().path / "tresovia.pdf");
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

// The plain text route: the stream turned into Latin-1 (what has no such
// character approximated), laid out by enscript in Courier and made a PDF by
// ps2pdf; skipped where enscript or ps2pdf is missing.
void BM_EnscriptPs2pdf(benchmark::State& state) {
  if (std::system("command -v enscript >/dev/null && command -v ps2pdf >/dev/null") != 0) {
    state.SkipWithError("enscript or ps2pdf is not installed");
    return;
  }
  const fs::path stream = streamFile(static_cast<int>(state.range(0)));
  measure(state,
          "iconv -f CP437 -t LATIN1//TRANSLIT " + stream.string() +
              " | sed 's/\\x1b~1[01]//; s/\\r$//' | enscript -q -B -f Courier10 -o - | ps2pdf - "
              "enscript.pdf",
          scratch().path / "enscript.pdf");
}
BENCHMARK(BM_EnscriptPs2pdf)
    ->Arg(0)
    ->Arg(1)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1);

}  // namespace
