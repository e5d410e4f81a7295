// The depreciation arithmetic in double precision, each formula evaluated in
// the order it is written: the cents of the table depend on that order.
#include "depreciation/depreciation_table.h"

#include <cmath>

#include "console/text/run_time_error.h"

namespace tresovia {

std::int64_t fullYears(const DepreciationPlan& plan) {
  return static_cast<std::int64_t>(plan.fullYearCount);
}

double firstYearDays(const FixedAsset& asset) {
  double months = asset.closingMonth - asset.acquisitionMonth;
  if (asset.closingMonth < asset.acquisitionMonth)
    months = asset.closingMonth + 12 - asset.acquisitionMonth;
  return months * 30 + (30 - asset.acquisitionDay);
}

DepreciationPlan planDepreciation(const FixedAsset& asset) {
  // Floating division does not trap: 0 years must still end the run.
  if (asset.years == 0) throw console::RunTimeError(console::ErrorCode::DivisionByZero, "taux");
  DepreciationPlan plan;
  plan.firstYearDays = firstYearDays(asset);
  plan.rate = 100 / asset.years;
  plan.annuity = plan.rate / 100 * asset.amount;
  plan.endYear = asset.acquisitionYear + asset.years;
  // The full years are those i = 1, 2, ... with i <= years - 1. They are
  // counted one by one with an integer; from 2^53 on a count would no longer
  // tell one year from the next, and the rows could never all be shown.
  const double bound = asset.years - 1;
  plan.fullYearCount = bound >= 1 ? std::floor(bound) : 0;
  if (plan.fullYearCount >= kLargestYearCount)
    throw console::RunTimeError(console::ErrorCode::Overflow, "années d'amortissement");
  return plan;
}

DepreciationRow firstDepreciationRow(const FixedAsset& asset, const DepreciationPlan& plan) {
  DepreciationRow row;
  row.kind = DepreciationYear::First;
  row.days = plan.firstYearDays;
  row.dotation = asset.amount / (asset.years * 360) * plan.firstYearDays;
  row.cumulative = row.dotation;
  row.previousBalance = asset.amount;
  row.bookValue = asset.amount - row.dotation;
  return row;
}

DepreciationRow fullDepreciationRow(const DepreciationPlan& plan, const DepreciationRow& previous) {
  DepreciationRow row;
  row.kind = DepreciationYear::Full;
  row.days = 360;
  row.previousBalance = previous.bookValue;
  row.bookValue = row.previousBalance - plan.annuity;
  row.dotation = plan.annuity;
  row.cumulative = previous.cumulative + plan.annuity;
  return row;
}

DepreciationRow lastDepreciationRow(const FixedAsset& asset, const DepreciationPlan& plan,
                                    const DepreciationRow& previous) {
  DepreciationRow row;
  row.kind = DepreciationYear::Last;
  const double rest = previous.bookValue;
  row.days = asset.years * 360 - (plan.firstYearDays + 360 * plan.fullYearCount);
  row.dotation = rest;
  row.cumulative = previous.cumulative + rest;
  row.previousBalance = rest;
  row.bookValue = 0;
  return row;
}

std::vector<DepreciationRow> depreciationTable(const FixedAsset& asset) {
  const DepreciationPlan plan = planDepreciation(asset);
  std::vector<DepreciationRow> rows;
  rows.push_back(firstDepreciationRow(asset, plan));
  const std::int64_t fullYearCount = fullYears(plan);
  for (std::int64_t i = 1; i <= fullYearCount; ++i)
    rows.push_back(fullDepreciationRow(plan, rows.back()));
  rows.push_back(lastDepreciationRow(asset, plan, rows.back()));
  return rows;
}

}  // namespace tresovia
