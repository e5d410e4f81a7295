// The reconciliation's matching (bankwork/reconciliation.h) over a statement
// of n movements against a book of n entries of the same account: every
// movement matched by the import's key ("exact"), or every one a cheque
// cashed days after it was written under the bank's own label, found by its
// number ("cheques"), or none found at all ("none": every cheque movement
// tried against every entry left).
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "bankwork/reconciliation.h"

namespace {

using bankwork::NamedEntry;
using bookimport::Movement;

enum class Shape { Exact, Cheques, None };

std::string twoDigits(int n) { return (n < 10 ? "0" : "") + std::to_string(n); }

void matchStatement(benchmark::State& state, Shape shape) {
  const int n = static_cast<int>(state.range(0));
  std::vector<NamedEntry> book;
  std::vector<Movement> statement;
  for (int k = 0; k < n; ++k) {
    const int day = 1 + k % 28;
    const std::int64_t cents = 100 + k;
    const std::string cheque = std::to_string(100000 + k);
    book.push_back({{1 + k % 12, static_cast<std::size_t>(k + 1)},
                    {"1", "CHEQUE " + cheque, cheque,
                     std::to_string(cents / 100) + "." + twoDigits(static_cast<int>(cents % 100)),
                     "D", twoDigits(day) + "/01/2027"}});
    const int cashed = shape == Shape::Exact ? day : 1 + (day + 2) % 28;
    const std::string label = shape == Shape::Exact ? "CHEQUE " + cheque : "CHQ ENCAISSE";
    const std::string number = shape == Shape::None ? std::to_string(900000 + k) : cheque;
    statement.push_back({k + 2, {2027, 1, cashed}, -cents, label, number, ""});
  }
  for (auto _ : state) {
    const bankwork::Reconciliation r = bankwork::reconcile(statement, book, 1);
    benchmark::DoNotOptimize(r.matched.size());
  }
  state.SetItemsProcessed(state.iterations() * n);
}

void BM_ReconcileExact(benchmark::State& state) { matchStatement(state, Shape::Exact); }
void BM_ReconcileCheques(benchmark::State& state) { matchStatement(state, Shape::Cheques); }
void BM_ReconcileNone(benchmark::State& state) { matchStatement(state, Shape::None); }

BENCHMARK(BM_ReconcileExact)->Arg(100)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReconcileCheques)->Arg(100)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReconcileNone)->Arg(100)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);

}  // namespace
