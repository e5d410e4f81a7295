// One movement of a bank statement, as its reader found it: the line it
// starts on, its date, its signed amount in cents (negative for a debit),
// its label and the cheque number where the statement gives one (UTF-8,
// as the statement has them), and the statement's own number of the account
// it belongs to where the statement names one (OFX), empty otherwise.
#pragma once

#include <cstdint>
#include <string>

#include "bookimport/statement_values.h"

namespace bookimport {

struct Movement {
  int line = 0;
  CalendarDate date;
  std::int64_t cents = 0;
  std::string label;
  std::string cheque;
  std::string account;
};

}  // namespace bookimport
