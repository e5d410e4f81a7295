// Throughput of the number forms beside the standard library's conversions,
// all over one fixed set of values: amounts with cents, rates, whole counters,
// thirds and a few very large and very small values.
#include <benchmark/benchmark.h>

#include <array>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <random>
#include <string>
#include <vector>

#include "console/text/numbers.h"

namespace {

// One fixed set of 4096 doubles feeds every benchmark here, directly or as text, so their items
// per second can be set side by side. The set is built on the first call, and plainTexts and
// strtodTexts are derived from it in the same order, so entry i stands for the same value in all
// three. Callers take the reference before their timed loop, which keeps the building out of the
// measurement.
const std::vector<double>& sampleValues() {
  static const std::vector<double> values = [] {
    // The constant seed repeats the same draws on each run. The three distributions share this
    // engine, so adding or reordering a draw changes the values that follow.
    std::mt19937_64 random(20240601);
    std::uniform_int_distribution<long long> cents(-99'999'999, 99'999'999);
    std::uniform_int_distribution<int> small(0, 9'999);
    std::uniform_real_distribution<double> magnitude(-30.0, 30.0);
    std::vector<double> result;
    for (int i = 0; i < 4096; ++i) {
      // The four kinds alternate, 1024 of each, so no long stretch of one kind lets the branch
      // predictor settle.
      switch (i % 4) {
        case 0:
          // Whole cents divided by 100 give amounts from -999999.99 to 999999.99; a draw of 123450
          // becomes 1234.5.
          result.push_back(static_cast<double>(cents(random)) / 100.0);
          break;
        case 1:
          result.push_back(static_cast<double>(small(random)) / 1200.0);
          break;
        case 2:
          result.push_back(static_cast<double>(small(random)));
          break;
        default:
          // The exponent is drawn evenly, so sizes spread from about 3.3e-31 to 3.3e29 instead of
          // crowding at the top.
          result.push_back(std::pow(10.0, magnitude(random)) / 3.0);
          break;
      }
    }
    return result;
  }();
  return values;
}

// The plain forms of the sample values, as the data files hold them.
const std::vector<std::string>& plainTexts() {
  static const std::vector<std::string> texts = [] {
    std::vector<std::string> result;
    for (const double value : sampleValues()) result.push_back(console::formatNumber(value));
    return result;
  }();
  return texts;
}

// The same texts with "E" for the exponent letter, which strtod understands.
const std::vector<std::string>& strtodTexts() {
  static const std::vector<std::string> texts = [] {
    // Works on a copy, because BM_numericValue still reads the texts with their D.
    std::vector<std::string> result = plainTexts();
    for (auto& text : result) {
      for (auto& c : text) {
        // strtod stops at a D: it would read 1.5D+20 as 1.5 and be timed on less work.
        if (c == 'D') c = 'E';
      }
    }
    return result;
  }();
  return texts;
}

// Called after the timed loop, when the iteration count is final: 10 passes over 4096 values count
// as 40960 items.
void countItems(benchmark::State& state, std::size_t perIteration) {
  state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations()) *
                          static_cast<std::int64_t>(perIteration));
}

void BM_formatNumber(benchmark::State& state) {
  const auto& values = sampleValues();
  for (auto _ : state) {
    for (const double value : values) benchmark::DoNotOptimize(console::formatNumber(value));
  }
  countItems(state, values.size());
}
BENCHMARK(BM_formatNumber);

void BM_toCharsShortest(benchmark::State& state) {
  const auto& values = sampleValues();
  std::array<char, 64> buffer{};
  for (auto _ : state) {
    for (const double value : values) {
      auto result = std::to_chars(buffer.data(), buffer.data() + buffer.size(), value);
      // Handing the end pointer out and then clobbering memory forces the characters to be written
      // to the buffer, although nothing reads them.
      benchmark::DoNotOptimize(result.ptr);
      benchmark::ClobberMemory();
    }
  }
  countItems(state, values.size());
}
BENCHMARK(BM_toCharsShortest);

// The anchor of the plain form: the standard library's general form of 16
// significant digits, made into a string as formatNumber's result is.
void BM_toCharsGeneral16String(benchmark::State& state) {
  const auto& values = sampleValues();
  std::array<char, 64> buffer{};
  for (auto _ : state) {
    for (const double value : values) {
      auto result = std::to_chars(buffer.data(), buffer.data() + buffer.size(), value,
                                  std::chars_format::general, 16);
      benchmark::DoNotOptimize(std::string(buffer.data(), result.ptr));
    }
  }
  countItems(state, values.size());
}
BENCHMARK(BM_toCharsGeneral16String);

// The 18-digit expansion that both number forms start from.
void BM_toCharsScientific17(benchmark::State& state) {
  const auto& values = sampleValues();
  // The longest result is 25 characters: sign, 18 digits, point and a five-character exponent such
  // as e-308.
  std::array<char, 64> buffer{};
  for (auto _ : state) {
    for (const double value : values) {
      auto result = std::to_chars(buffer.data(), buffer.data() + buffer.size(), value,
                                  std::chars_format::scientific, 17);
      benchmark::DoNotOptimize(result.ptr);
      benchmark::ClobberMemory();
    }
  }
  countItems(state, values.size());
}
BENCHMARK(BM_toCharsScientific17);

void BM_formatUsing(benchmark::State& state) {
  const auto& values = sampleValues();
  for (auto _ : state) {
    for (const double value : values) {
      benchmark::DoNotOptimize(console::formatUsing("######.##", value));
    }
  }
  countItems(state, values.size());
}
BENCHMARK(BM_formatUsing);

// Two decimals in fixed notation, the nearest standard counterpart of a mask.
void BM_toCharsFixed2(benchmark::State& state) {
  const auto& values = sampleValues();
  // Fixed notation writes out every integer digit, so the largest double needs 313 characters with
  // sign, point and two decimals; 64 would not do for that.
  std::array<char, 400> buffer{};
  for (auto _ : state) {
    for (const double value : values) {
      auto result = std::to_chars(buffer.data(), buffer.data() + buffer.size(), value,
                                  std::chars_format::fixed, 2);
      benchmark::DoNotOptimize(result.ptr);
      benchmark::ClobberMemory();
    }
  }
  countItems(state, values.size());
}
BENCHMARK(BM_toCharsFixed2);

void BM_numericValue(benchmark::State& state) {
  // The first call formats all the values, so it has to stay ahead of the loop.
  const auto& texts = plainTexts();
  for (auto _ : state) {
    for (const auto& text : texts) benchmark::DoNotOptimize(console::numericValue(text));
  }
  countItems(state, texts.size());
}
BENCHMARK(BM_numericValue);

void BM_strtod(benchmark::State& state) {
  const auto& texts = strtodTexts();
  for (auto _ : state) {
    for (const auto& text : texts) benchmark::DoNotOptimize(std::strtod(text.c_str(), nullptr));
  }
  countItems(state, texts.size());
}
BENCHMARK(BM_strtod);

}  // namespace
