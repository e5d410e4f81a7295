// One entry confirmed into a month file of N lines, as the capture saves it
// (the entry with the counter, one save unit), beside the yardstick: the same
// bytes written with one O_APPEND write and fdatasync. N runs from a busy
// month to far beyond any real one. bytes_written counts what the save hands
// to write(2) (the wchar of /proc/self/io), the intent record and the
// counter included.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <random>
#include <string>

#include "console/storage/record_file.h"
#include "console/storage/save_unit.h"

namespace {

namespace fs = std::filesystem;

fs::path benchDirectory() {
  std::random_device rd;
  auto path = fs::temp_directory_path() / ("tresovia-bench-append-" + std::to_string(rd()));
  fs::create_directories(path);
  return path;
}

long bytesWrittenSoFar() {
  std::ifstream io("/proc/self/io");
  std::string key;
  long value = 0;
  while (io >> key >> value)
    if (key == "wchar:") return value;
  return -1;
}

std::string bookOf(long lines) {
  std::string book;
  for (long i = 0; i < lines; ++i)
    book += "\"1\",\"Libelle " + std::to_string(i) + "\",\"" + std::to_string(1000 + i) +
            "\",\"12.5\",\"r\",\"01/05\"\r\n";
  return book;
}

const std::string kEntryLine = "\"2\",\"Vente\",\"\",\"1000\",\"r\",\"03/05\"\r\n";

void BM_ConfirmOneEntryIntoAMonthFile(benchmark::State& state) {
  const fs::path dir = benchDirectory();
  std::ofstream(dir / "cb5.dat", std::ios::binary) << bookOf(state.range(0));
  std::ofstream(dir / "compteur.dat", std::ios::binary) << " 1  1 \r\n";
  console::RecordFiles files(dir);
  long written = 0;
  for (auto _ : state) {
    long before = bytesWrittenSoFar();
    console::SaveUnit unit(files);
    console::RecordFile& counter = files.open(2, "compteur.dat", console::FileMode::Output);
    counter.writeItem(2);
    counter.writeItem(1);
    counter.endLine();
    unit.closeInto(counter);
    console::RecordFile& file = files.open(1, "cb5.dat", console::FileMode::Append);
    file.writeQuoted({std::string("2"), std::string("Vente"), std::string(""), std::string("1000"),
                      std::string("r"), std::string("03/05")});
    unit.closeInto(file);
    unit.commit();
    written += bytesWrittenSoFar() - before;
  }
  state.counters["bytes_written"] =
      static_cast<double>(written) / static_cast<double>(state.iterations());
  state.counters["file_MB_at_end"] = static_cast<double>(fs::file_size(dir / "cb5.dat")) / 1e6;
  fs::remove_all(dir);
}
BENCHMARK(BM_ConfirmOneEntryIntoAMonthFile)
    ->Arg(300)
    ->Arg(30000)
    ->Arg(300000)
    ->Unit(benchmark::kMicrosecond);

void BM_PlainAppendAndFdatasync(benchmark::State& state) {
  const fs::path dir = benchDirectory();
  std::ofstream(dir / "cb5.dat", std::ios::binary) << bookOf(state.range(0));
  long written = 0;
  for (auto _ : state) {
    long before = bytesWrittenSoFar();
    int fd = ::open((dir / "cb5.dat").c_str(), O_WRONLY | O_APPEND | O_CLOEXEC);
    if (::write(fd, kEntryLine.data(), kEntryLine.size()) < 0 || ::fdatasync(fd) != 0)
      state.SkipWithError("write failed");
    ::close(fd);
    written += bytesWrittenSoFar() - before;
  }
  state.counters["bytes_written"] =
      static_cast<double>(written) / static_cast<double>(state.iterations());
  fs::remove_all(dir);
}
BENCHMARK(BM_PlainAppendAndFdatasync)
    ->Arg(300)
    ->Arg(30000)
    ->Arg(300000)
    ->Unit(benchmark::kMicrosecond);

}  // namespace
