// Throughput of the key decoder over the bursts a terminal sends: plain
// text, accented UTF-8 text, the same text in Latin-1, and cursor keys, each
// 4 KiB read at once (the most one read of the keys takes).
#include <benchmark/benchmark.h>

#include <string>

#include "console/terminal/key_decoder.h"

namespace {

std::string repeatedTo4K(const std::string& unit) {
  std::string burst;
  while (burst.size() + unit.size() <= 4096) burst += unit;
  return burst;
}

void decodeBurst(benchmark::State& state, const std::string& unit) {
  const std::string burst = repeatedTo4K(unit);
  console::KeyDecoder decoder;
  std::int64_t now = 0;
  std::size_t keys = 0;
  for (auto _ : state) {
    now += 1'000'000;  // every burst after a pause: nothing held across
    console::DecodedKeys decoded = decoder.decode(burst, now);
    keys += decoded.keys.size();
    benchmark::DoNotOptimize(decoded);
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * burst.size()));
  state.counters["keys"] =
      benchmark::Counter(static_cast<double>(keys), benchmark::Counter::kIsRate);
}

void BM_DecodePlainText(benchmark::State& state) { decodeBurst(state, "Loyer de mars 1234,50 "); }
void BM_DecodeUtf8Text(benchmark::State& state) {
  decodeBurst(state, "r\xc3\xa9sum\xc3\xa9 \xc3\xa0 r\xc3\xa9gler ");
}
void BM_DecodeLatin1Text(benchmark::State& state) {
  decodeBurst(state, "r\xe9sum\xe9 \xe0 r\xe9gler ");
}
void BM_DecodeCursorKeys(benchmark::State& state) {
  decodeBurst(state, "\x1b[A\x1bOB\x1b[5~\x1b[1;5D\x1b[24~");
}

BENCHMARK(BM_DecodePlainText);
BENCHMARK(BM_DecodeUtf8Text);
BENCHMARK(BM_DecodeLatin1Text);
BENCHMARK(BM_DecodeCursorKeys);

}  // namespace
