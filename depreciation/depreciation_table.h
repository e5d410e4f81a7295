// Straight-line depreciation of one fixed asset, financial year by financial
// year, on a 360-day year of twelve 30-day months: the first year pro rata
// temporis, full years, and a last part-year taking the days the first one
// left over.
#pragma once

#include <cstdint>
#include <vector>

#include "depreciation/fixed_asset.h"

namespace tresovia {

// What the table shows of the asset besides its rows.
struct DepreciationPlan {
  double firstYearDays = 0;  // days from acquisition to the first closing
  double rate = 0;           // yearly rate in percent: 100 / years
  double annuity = 0;        // dotation of a full year: rate / 100 x amount
  double endYear = 0;        // acquisitionYear + years
  double fullYearCount = 0;  // k, the rows between the first and the last
};

// Which of the three kinds of financial year a row is.
enum class DepreciationYear { First, Full, Last };

// One financial year of the table.
struct DepreciationRow {
  DepreciationYear kind = DepreciationYear::First;
  double days = 0;  // shown on the first and last rows only
  double dotation = 0;
  double cumulative = 0;       // dotations so far, this one's included
  double previousBalance = 0;  // book value before this dotation
  double bookValue = 0;        // book value after it
};

// Days of the first financial year. A closing month not earlier than the
// acquisition month closes the same calendar year:
// (closing - acquisition month) x 30 + (30 - day); an earlier one closes the
// next calendar year, so 12 more months count.
double firstYearDays(const FixedAsset& asset);

// The most full years a table may count: 2^53, from which a double no
// longer tells one whole number from the next.
inline constexpr double kLargestYearCount = 9007199254740992.0;

// The plan of `asset`. Throws RunTimeError(DivisionByZero) for 0 years and
// RunTimeError(Overflow) when the full years would be kLargestYearCount or more.
DepreciationPlan planDepreciation(const FixedAsset& asset);

// The number of full years of `plan`, as the integer that counts them.
std::int64_t fullYears(const DepreciationPlan& plan);

// The first row: amount / (years x 360) x firstYearDays charged, from the
// whole amount. Needs a plan from planDepreciation for the same asset.
DepreciationRow firstDepreciationRow(const FixedAsset& asset, const DepreciationPlan& plan);

// A full year after `previous`: the annuity charged on its book value.
DepreciationRow fullDepreciationRow(const DepreciationPlan& plan, const DepreciationRow& previous);

// The last part-year after `previous`: the book value left is charged whole,
// over years x 360 - (firstYearDays + 360 x k) days, and the book value ends
// at 0.
DepreciationRow lastDepreciationRow(const FixedAsset& asset, const DepreciationPlan& plan,
                                    const DepreciationRow& previous);

// The whole table: the first row, k full years, the last row (k + 2 rows).
// Throws as planDepreciation does.
std::vector<DepreciationRow> depreciationTable(const FixedAsset& asset);

}  // namespace tresovia
