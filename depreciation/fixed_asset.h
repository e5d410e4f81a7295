// One fixed asset as typed at the depreciation calculator: six numbers.
#pragma once

namespace tresovia {

struct FixedAsset {
  double amount = 0;            // investment amount excluding tax
  double acquisitionMonth = 0;  // 1 to 12 (0 for a month typed as a word)
  double acquisitionDay = 0;    // 1 to 30 on the 30-day month count
  double closingMonth = 0;      // month whose last day closes the financial year
  double years = 0;             // years of depreciation, possibly fractional
  double acquisitionYear = 0;
};

}  // namespace tresovia
