// The loan computations: a full schedule table and the comparison grid.
#include <benchmark/benchmark.h>

#include "loan/amortization_schedule.h"
#include "loan/comparison_grid.h"
#include "tests/support/sample_records.h"

namespace {

using testing_support::loanOf;

// 500 instalments, the most the table holds.
void BM_BuildSchedule500(benchmark::State& state) {
  const tresovia::LoanRecord loan = loanOf(250000, 5.5, 500.0 / 12);
  for (auto _ : state) benchmark::DoNotOptimize(tresovia::buildSchedule(loan));
}
BENCHMARK(BM_BuildSchedule500);

// The 152 cells of the grid.
void BM_ComparisonGrid(benchmark::State& state) {
  const tresovia::LoanRecord loan = loanOf(100000, 7, 10);
  for (auto _ : state) {
    for (int i = 0; i < tresovia::kComparisonRows; ++i) {
      const double factor = tresovia::comparisonFactor(loan, i);
      for (int j = 0; j < tresovia::kComparisonColumns; ++j)
        benchmark::DoNotOptimize(tresovia::comparisonPayment(loan, j, factor));
    }
  }
}
BENCHMARK(BM_ComparisonGrid);

}  // namespace
