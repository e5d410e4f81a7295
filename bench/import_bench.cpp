// Time and peak resident memory of tresovia_import over statements of
// 1,000, 10,000 and 100,000 movements (a CSV spread over the twelve months
// of one year), each run in a process of its own into a data folder fresh
// from the set-up, and again into the books that already hold them (every
// movement then found present). Beside it the yardstick: awk summing the
// amounts of the same CSV, a plain streaming reader that holds one line at a
// time. OFX is measured at the same sizes, OFX 1 (SGML) and OFX 2 (XML), and
// so are statements nested 1,000 to 100,000 elements deep, which the import
// refuses (status 1) after reading no further than the limit. The figures
// are the child's ru_maxrss and ru_utime + ru_stime from wait4; the time is
// the wall time of the child.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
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

fs::path benchRoot() {
  static const fs::path root = [] {
    fs::path dir =
        fs::temp_directory_path() / ("tresovia-import-bench-" + std::to_string(getpid()));
    fs::create_directories(dir);
    return dir;
  }();
  return root;
}

// The books as the set-up leaves them: empty month files and the counter.
void freshBooks(const fs::path& folder) {
  fs::remove_all(folder);
  fs::create_directories(folder);
  for (int m = 1; m <= 12; ++m) writeFile(folder / ("cb" + std::to_string(m) + ".dat"), "");
  writeFile(folder / "compteur.dat", " 1             1 \r\n");
}

// A bank's CSV of `movements` movements of 2027, made once per size.
fs::path csvStatement(long movements) {
  fs::path path = benchRoot() / ("releve-" + std::to_string(movements) + ".csv");
  if (fs::exists(path)) return path;
  std::string text = "Date;Libellé;Montant\r\n";
  char line[128];
  for (long i = 0; i < movements; ++i) {
    std::snprintf(line, sizeof line, "%02ld/%02ld/2027;CB MAGASIN %ld;%s%ld,%02ld\r\n", i % 28 + 1,
                  i % 12 + 1, i, i % 3 == 0 ? "" : "-", i % 1000, i % 100);
    text += line;
  }
  writeFile(path, text);
  return path;
}

fs::path ofxStatement(long movements) {
  fs::path path = benchRoot() / ("releve-" + std::to_string(movements) + ".ofx");
  if (fs::exists(path)) return path;
  std::string text =
      "OFXHEADER:100\nDATA:OFXSGML\nVERSION:102\nSECURITY:NONE\nENCODING:USASCII\nCHARSET:1252\n"
      "COMPRESSION:NONE\nOLDFILEUID:NONE\nNEWFILEUID:NONE\n\n<OFX><BANKMSGSRSV1><STMTTRNRS>"
      "<TRNUID>1<STATUS><CODE>0<SEVERITY>INFO</STATUS><STMTRS><CURDEF>EUR<BANKACCTFROM>"
      "<BANKID>1<ACCTID>2<ACCTTYPE>CHECKING</BANKACCTFROM><BANKTRANLIST><DTSTART>20270101"
      "<DTEND>20271231\n";
  char line[192];
  for (long i = 0; i < movements; ++i) {
    std::snprintf(line, sizeof line,
                  "<STMTTRN><TRNTYPE>DEBIT<DTPOSTED>2027%02ld%02ld<TRNAMT>-%ld.%02ld<FITID>F%ld"
                  "<NAME>CB MAGASIN %ld</STMTTRN>\n",
                  i % 12 + 1, i % 28 + 1, i % 1000, i % 100, i, i);
    text += line;
  }
  text +=
      "</BANKTRANLIST><LEDGERBAL><BALAMT>1<DTASOF>20271231</LEDGERBAL></STMTRS></STMTTRNRS>"
      "</BANKMSGSRSV1></OFX>\n";
  writeFile(path, text);
  return path;
}

// The same movements in OFX 2's XML.
fs::path ofxXmlStatement(long movements) {
  fs::path path = benchRoot() / ("releve-" + std::to_string(movements) + ".xml");
  if (fs::exists(path)) return path;
  std::string text =
      "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<?OFX OFXHEADER=\"200\" VERSION=\"211\"?>\n"
      "<OFX><BANKMSGSRSV1><STMTTRNRS><TRNUID>1</TRNUID><STMTRS><CURDEF>EUR</CURDEF>"
      "<BANKACCTFROM><BANKID>1</BANKID><ACCTID>2</ACCTID><ACCTTYPE>CHECKING</ACCTTYPE>"
      "</BANKACCTFROM><BANKTRANLIST>\n";
  char line[256];
  for (long i = 0; i < movements; ++i) {
    std::snprintf(line, sizeof line,
                  "<STMTTRN><TRNTYPE>DEBIT</TRNTYPE><DTPOSTED>2027%02ld%02ld</DTPOSTED>"
                  "<TRNAMT>-%ld.%02ld</TRNAMT><FITID>F%ld</FITID><NAME>CB MAGASIN %ld</NAME>"
                  "</STMTTRN>\n",
                  i % 12 + 1, i % 28 + 1, i % 1000, i % 100, i, i);
    text += line;
  }
  text += "</BANKTRANLIST></STMTRS></STMTTRNRS></BANKMSGSRSV1></OFX>\n";
  writeFile(path, text);
  return path;
}

// An OFX statement of `depth` elements each inside the one before, in SGML
// or XML.
fs::path nestedStatement(long depth, bool xml) {
  fs::path path = benchRoot() / ("imbrique-" + std::to_string(depth) + (xml ? ".xml" : ".ofx"));
  if (fs::exists(path)) return path;
  std::string text = xml ? "<?xml version=\"1.0\"?>\n<OFX>" : "OFXHEADER:100\n\n<OFX>\n";
  for (long i = 0; i < depth; ++i) text += "<E" + std::to_string(i) + (xml ? ">" : ">\n");
  writeFile(path, text + "\n");
  return path;
}

void report(benchmark::State& state, const ChildUsage& usage, long movements) {
  state.counters["peak_kB"] = usage.peakKilobytes;
  state.counters["cpu_ms"] = usage.cpuMillis;
  state.counters["movements"] = static_cast<double>(movements);
}

// An import into fresh books (`again`: into books already holding the statement).
void importInto(benchmark::State& state, const fs::path& statement, bool again) {
  const long movements = state.range(0);
  const fs::path books = benchRoot() / "livre";
  ChildUsage usage;
  for (auto _ : state) {
    state.PauseTiming();
    freshBooks(books);
    if (again) runChild({TRESOVIA_IMPORT_PATH, "--compte", "1", statement.string()}, books);
    state.ResumeTiming();
    usage = runChild({TRESOVIA_IMPORT_PATH, "--compte", "1", statement.string()}, books);
    state.SetIterationTime(usage.wallSeconds);
    if (usage.status != 0) state.SkipWithError("tresovia_import failed");
  }
  report(state, usage, movements);
}

void BM_ImportCsv(benchmark::State& state) {
  importInto(state, csvStatement(state.range(0)), false);
}
void BM_ImportCsvAllPresent(benchmark::State& state) {
  importInto(state, csvStatement(state.range(0)), true);
}
void BM_ImportOfx(benchmark::State& state) {
  importInto(state, ofxStatement(state.range(0)), false);
}
void BM_ImportOfxXml(benchmark::State& state) {
  importInto(state, ofxXmlStatement(state.range(0)), false);
}

// A statement nested `range(0)` deep: refused, in how long and how much memory.
void nestedImport(benchmark::State& state, bool xml) {
  const fs::path statement = nestedStatement(state.range(0), xml);
  const fs::path books = benchRoot() / "livre";
  ChildUsage usage;
  for (auto _ : state) {
    state.PauseTiming();
    freshBooks(books);
    state.ResumeTiming();
    usage = runChild({TRESOVIA_IMPORT_PATH, "--compte", "1", statement.string()}, books);
    state.SetIterationTime(usage.wallSeconds);
    if (!WIFEXITED(usage.status) || WEXITSTATUS(usage.status) != 1) {
      state.SkipWithError("tresovia_import did not refuse the nesting");
      break;
    }
  }
  report(state, usage, 0);
}
void BM_ImportOfxNested(benchmark::State& state) { nestedImport(state, false); }
void BM_ImportOfxXmlNested(benchmark::State& state) { nestedImport(state, true); }

// The yardstick: awk reading the same CSV line by line and adding its amounts.
void BM_PlainStreamingCsvReader(benchmark::State& state) {
  const fs::path statement = csvStatement(state.range(0));
  ChildUsage usage;
  for (auto _ : state) {
    usage =
        runChild({"awk", "-F;", "NR > 1 { gsub(\",\", \".\", $3); sum += $3 } END { print sum }",
                  statement.string()},
                 benchRoot());
    state.SetIterationTime(usage.wallSeconds);
    if (usage.status != 0) state.SkipWithError("awk failed");
  }
  report(state, usage, state.range(0));
}

BENCHMARK(BM_ImportCsv)
    ->Arg(1000)
    ->Arg(10000)
    ->Arg(100000)
    ->UseManualTime()
    ->Iterations(3)
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ImportCsvAllPresent)
    ->Arg(1000)
    ->Arg(10000)
    ->Arg(100000)
    ->UseManualTime()
    ->Iterations(3)
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PlainStreamingCsvReader)
    ->Arg(1000)
    ->Arg(10000)
    ->Arg(100000)
    ->UseManualTime()
    ->Iterations(3)
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ImportOfx)
    ->Arg(1000)
    ->Arg(10000)
    ->Arg(100000)
    ->UseManualTime()
    ->Iterations(3)
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ImportOfxXml)
    ->Arg(1000)
    ->Arg(10000)
    ->Arg(100000)
    ->UseManualTime()
    ->Iterations(3)
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ImportOfxNested)
    ->Arg(1000)
    ->Arg(10000)
    ->Arg(100000)
    ->UseManualTime()
    ->Iterations(3)
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ImportOfxXmlNested)
    ->Arg(1000)
    ->Arg(10000)
    ->Arg(100000)
    ->UseManualTime()
    ->Iterations(3)
    ->Unit(benchmark::kMillisecond);

}  // namespace
