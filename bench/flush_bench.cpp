// What confirming an entry costs in flushes (fsync and fdatasync, of files
// and of folders), beside its anchors: one O_APPEND write and fdatasync, and
// an SQLite insert in WAL mode with synchronous=FULL. Every flush of the
// process is counted: this program defines fsync and fdatasync itself,
// counting each call and passing it on to the C library's, so the library
// under test and SQLite are counted alike.
#include <benchmark/benchmark.h>
#include <dlfcn.h>
#include <fcntl.h>
#include <sqlite3.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <random>
#include <string>

#include "console/storage/record_file.h"
#include "console/storage/save_unit.h"

namespace {

struct FlushCounts {
  long files = 0;
  long folders = 0;
};
FlushCounts counts;

int countedFlush(int descriptor, const char* name) {
  using Flush = int (*)(int);
  static Flush fsyncOfLibrary = reinterpret_cast<Flush>(::dlsym(RTLD_NEXT, "fsync"));
  static Flush fdatasyncOfLibrary = reinterpret_cast<Flush>(::dlsym(RTLD_NEXT, "fdatasync"));
  struct stat status {};
  if (::fstat(descriptor, &status) == 0 && S_ISDIR(status.st_mode))
    ++counts.folders;
  else
    ++counts.files;
  return std::string_view(name) == "fsync" ? fsyncOfLibrary(descriptor)
                                           : fdatasyncOfLibrary(descriptor);
}

}  // namespace

extern "C" int fsync(int descriptor) { return countedFlush(descriptor, "fsync"); }
extern "C" int fdatasync(int descriptor) { return countedFlush(descriptor, "fdatasync"); }

namespace {

namespace fs = std::filesystem;

fs::path benchDirectory() {
  std::random_device rd;
  auto path = fs::temp_directory_path() / ("tresovia-flush-" + std::to_string(rd()));
  fs::create_directories(path);
  return path;
}

void writeEntry(console::RecordFile& file, int number) {
  file.writeQuoted({std::to_string(number), std::string("EDF"), std::string("1002"),
                    std::string("62.30"), std::string("D"), std::string("03/05")});
}

// Reports the flushes per iteration counted since `before`.
void reportFlushes(benchmark::State& state, const FlushCounts& before) {
  const double runs = static_cast<double>(state.iterations());
  state.counters["flushes"] =
      static_cast<double>(counts.files + counts.folders - before.files - before.folders) / runs;
  state.counters["folder_flushes"] = static_cast<double>(counts.folders - before.folders) / runs;
}

// The flushes per save, of `flushed` over `runs` saves.
void setCounters(benchmark::State& state, const FlushCounts& flushed, long runs) {
  const double saves = static_cast<double>(runs);
  state.counters["flushes"] = static_cast<double>(flushed.files + flushed.folders) / saves;
  state.counters["folder_flushes"] = static_cast<double>(flushed.folders) / saves;
}

void prepareBooks(const fs::path& dir) {
  console::RecordFiles files(dir);
  console::RecordFile& month = files.open(1, "cb5.dat", console::FileMode::Output);
  for (int line = 0; line < 300; ++line) writeEntry(month, line);
  month.close();
  console::RecordFile& counter = files.open(1, "compteur.dat", console::FileMode::Output);
  counter.writeItem(300);
  counter.writeItem(12);
  counter.endLine();
  counter.close();
  console::recoverInterruptedSaves(dir);
}

// Confirms `confirm(files, number)` again and again in one prepared folder and
// counts its flushes. With state.range(0) = 1 a start precedes each one (the
// run's first save).
template <typename Confirm>
void measureConfirmations(benchmark::State& state, Confirm confirm) {
  const fs::path dir = benchDirectory();
  prepareBooks(dir);
  const bool afterStart = state.range(0) != 0;
  console::RecordFiles files(dir);
  int number = 300;
  FlushCounts flushed;
  long runs = 0;
  for (auto _ : state) {
    if (afterStart) {
      state.PauseTiming();
      console::recoverInterruptedSaves(dir);
      state.ResumeTiming();
    }
    const FlushCounts before = counts;
    confirm(files, ++number);
    flushed.files += counts.files - before.files;
    flushed.folders += counts.folders - before.folders;
    ++runs;
  }
  setCounters(state, flushed, runs);
  state.SetLabel(afterStart ? "the run's first save" : "after an earlier save");
  fs::remove_all(dir);
}

// An entry confirmed alone: appended in place to its month.
void BM_ConfirmEntryAlone(benchmark::State& state) {
  measureConfirmations(state, [](console::RecordFiles& files, int number) {
    console::RecordFile& file = files.open(1, "cb5.dat", console::FileMode::Append);
    writeEntry(file, number);
    file.close();
  });
}
BENCHMARK(BM_ConfirmEntryAlone)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

// The last entry of a capture with its counter: one unit.
void BM_ConfirmLastEntryWithCounter(benchmark::State& state) {
  measureConfirmations(state, [](console::RecordFiles& files, int number) {
    console::SaveUnit unit(files);
    console::RecordFile& counter = files.open(1, "compteur.dat", console::FileMode::Output);
    counter.writeItem(number);
    counter.writeItem(12);
    counter.endLine();
    unit.closeInto(counter);
    console::RecordFile& month = files.open(2, "cb5.dat", console::FileMode::Append);
    writeEntry(month, number);
    unit.closeInto(month);
    unit.commit();
  });
}
BENCHMARK(BM_ConfirmLastEntryWithCounter)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

// The floor: one entry's bytes written with O_APPEND, then fdatasync.
void BM_PlainAppendAndFdatasync(benchmark::State& state) {
  const fs::path dir = benchDirectory();
  const int descriptor =
      ::open((dir / "cb5.dat").c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0644);
  const std::string line = "\"301\",\"EDF\",\"1002\",\"62.30\",\"D\",\"03/05\"\r\n";
  const FlushCounts before = counts;
  for (auto _ : state) {
    benchmark::DoNotOptimize(::write(descriptor, line.data(), line.size()));
    ::fdatasync(descriptor);
  }
  reportFlushes(state, before);
  ::close(descriptor);
  fs::remove_all(dir);
}
BENCHMARK(BM_PlainAppendAndFdatasync)->Unit(benchmark::kMillisecond);

// SQLite's insert of one row, journal in WAL mode, synchronous=FULL.
void BM_SqliteWalInsert(benchmark::State& state) {
  const fs::path dir = benchDirectory();
  sqlite3* db = nullptr;
  sqlite3_open((dir / "livres.db").c_str(), &db);
  sqlite3_exec(db, "PRAGMA journal_mode=WAL; PRAGMA synchronous=FULL;", nullptr, nullptr, nullptr);
  sqlite3_exec(db,
               "CREATE TABLE ecritures(numero INTEGER, libelle TEXT, cheque TEXT, montant TEXT, "
               "sens TEXT, date TEXT)",
               nullptr, nullptr, nullptr);
  sqlite3_stmt* insert = nullptr;
  sqlite3_prepare_v2(db, "INSERT INTO ecritures VALUES(?, 'EDF', '1002', '62.30', 'D', '03/05')",
                     -1, &insert, nullptr);
  int number = 300;
  const FlushCounts before = counts;
  for (auto _ : state) {
    sqlite3_bind_int(insert, 1, ++number);
    sqlite3_step(insert);
    sqlite3_reset(insert);
  }
  reportFlushes(state, before);
  sqlite3_finalize(insert);
  sqlite3_close(db);
  fs::remove_all(dir);
}
BENCHMARK(BM_SqliteWalInsert)->Unit(benchmark::kMillisecond);

}  // namespace
