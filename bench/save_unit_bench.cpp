// What saving several files as one unit costs over saving them one by one:
// the three files of a loan dossier and the 34 files of a set-up, each way;
// and the start-up step (recovery) on a folder left clean.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <random>
#include <string>

#include "console/storage/record_file.h"
#include "console/storage/save_unit.h"

namespace {

namespace fs = std::filesystem;

fs::path benchDirectory() {
  std::random_device rd;
  auto path = fs::temp_directory_path() / ("tresovia-bench-" + std::to_string(rd()));
  fs::create_directories(path);
  return path;
}

void writeLines(console::RecordFile& file, int index) {
  for (int line = 0; line < 5; ++line) {
    file.writeItem(index * 100 + line);
    file.endLine();
  }
}

// state.range(0) files, each closed on its own (0) or into one unit (1).
void BM_SaveFiles(benchmark::State& state) {
  const fs::path dir = benchDirectory();
  const int count = static_cast<int>(state.range(0));
  const bool asUnit = state.range(1) != 0;
  console::RecordFiles files(dir);
  for (auto _ : state) {
    console::SaveUnit unit(files);
    for (int i = 0; i < count; ++i) {
      console::RecordFile& file =
          files.open(1, "f" + std::to_string(i) + ".dat", console::FileMode::Output);
      writeLines(file, i);
      if (asUnit) {
        unit.closeInto(file);
      } else {
        file.close();
      }
    }
    unit.commit();
  }
  state.SetLabel(asUnit ? "one unit" : "file by file");
  fs::remove_all(dir);
}
BENCHMARK(BM_SaveFiles)
    ->Args({3, 0})
    ->Args({3, 1})
    ->Args({34, 0})
    ->Args({34, 1})
    ->Unit(benchmark::kMillisecond);

void BM_StartUpRecoveryOfACleanFolder(benchmark::State& state) {
  const fs::path dir = benchDirectory();
  console::RecordFiles files(dir);
  for (int i = 0; i < 34; ++i) {
    console::RecordFile& file =
        files.open(1, "f" + std::to_string(i) + ".dat", console::FileMode::Output);
    writeLines(file, i);
    file.close();
  }
  for (auto _ : state) console::recoverInterruptedSaves(dir);
  fs::remove_all(dir);
}
BENCHMARK(BM_StartUpRecoveryOfACleanFolder)->Unit(benchmark::kMicrosecond);

}  // namespace
