// One bank-book entry, six texts kept exactly as typed, filed in the month
// file of its month (cb1.dat to cb12.dat).
#pragma once

#include <string>

namespace tresovia {

struct BookEntry {
  std::string account;  // order number 1 to 5 of the account, as typed
  std::string label;
  std::string cheque;
  std::string amount;  // read as a number only where it is used
  std::string kind;    // "D" expense, "R" receipt
  std::string date;
};

// The month file of month `month` (1 to 12): "cb1.dat" to "cb12.dat", the
// month without leading zero. Each line is one entry, its six fields in the
// order above, each between double quotes, separated by commas.
// Needs 1 <= month <= 12 (std::out_of_range otherwise).
std::string monthFileName(int month);

}  // namespace tresovia
