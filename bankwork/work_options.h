// The values the daily work's command lines take: an account, a month, an
// amount, a date, each read strictly, and the form of the report asked for.
// Pure: reads nothing but its arguments.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "bankwork/report_output.h"
#include "bookimport/statement_values.h"
#include "console/command_line.h"

namespace bankwork {

// A whole number from `lowest` to `highest` written in digits, or nothing.
std::optional<int> wholeNumberIn(std::string_view text, int lowest, int highest);

// An amount as a statement writes it (import/statement_values.h: a decimal
// comma or point), in cents.
std::optional<std::int64_t> amountIn(std::string_view text);

// The value given to `option` (the last one when given twice).
std::optional<std::string> valueOf(const console::CommandLineRequest& request,
                                   std::string_view option);
bool given(const console::CommandLineRequest& request, std::string_view option);

// CSV with --csv or when standard output is no terminal, a table otherwise.
ReportForm formAsked(const console::CommandLineRequest& request, bool outputIsTerminal);

// Today's date, in the local time.
bookimport::CalendarDate today();

}  // namespace bankwork
