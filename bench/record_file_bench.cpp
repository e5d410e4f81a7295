// One entry appended to a month file of N lines, as the capture saves it:
// the whole file is rebuilt in a temporary file and renamed, so the cost
// grows with the file. N runs from a busy month to far beyond any real one.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>
#include <random>
#include <string>

#include "console/storage/record_file.h"

namespace {

std::filesystem::path benchDirectory() {
  std::random_device rd;
  auto path =
      std::filesystem::temp_directory_path() / ("tresovia-bench-append-" + std::to_string(rd()));
  std::filesystem::create_directories(path);
  return path;
}

void BM_AppendOneEntryToAMonthFile(benchmark::State& state) {
  const auto dir = benchDirectory();
  std::string book;
  for (int i = 0; i < state.range(0); ++i)
    book += "\"1\",\"Libelle " + std::to_string(i) + "\",\"" + std::to_string(1000 + i) +
            "\",\"12.5\",\"r\",\"01/05\"\r\n";
  console::RecordFiles files(dir);
  for (auto _ : state) {
    state.PauseTiming();  // every round starts from the same N lines
    std::ofstream(dir / "cb5.dat", std::ios::binary | std::ios::trunc) << book;
    state.ResumeTiming();
    console::RecordFile& file = files.open(1, "cb5.dat", console::FileMode::Append);
    file.writeQuoted({std::string("2"), std::string("Vente"), std::string(""), std::string("1000"),
                      std::string("r"), std::string("03/05")});
    file.close();
  }
  state.SetItemsProcessed(state.iterations());
  std::filesystem::remove_all(dir);
}
BENCHMARK(BM_AppendOneEntryToAMonthFile)
    ->Arg(300)
    ->Arg(3000)
    ->Arg(30000)
    ->Unit(benchmark::kMicrosecond);

}  // namespace
