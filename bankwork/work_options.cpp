/*
 * Reads the values of a command line already split into options and values, giving nothing rather
 * than a guess when a number does not fit. Also picks the report's form and gives today's date.
 */
#include "bankwork/work_options.h"

#include <algorithm>
#include <ctime>

#include "console/storage/date_stamp.h"

namespace bankwork {

std::optional<int> wholeNumberIn(std::string_view text, int lowest, int highest) {
  // Nine digits at most, 999999999, fit an int, so the loop cannot overflow. Signs and blanks are
  // refused; leading zeros pass.
  if (text.empty() || text.size() > 9) return std::nullopt;
  int value = 0;
  for (char c : text) {
    if (c < '0' || c > '9') return std::nullopt;
    value = value * 10 + (c - '0');
  }
  if (value < lowest || value > highest) return std::nullopt;
  return value;
}

std::optional<std::int64_t> amountIn(std::string_view text) {
  return bookimport::readAmount(text, bookimport::DecimalMark::Comma);
}

std::optional<std::string> valueOf(const console::CommandLineRequest& request,
                                   std::string_view option) {
  std::optional<std::string> value;
  for (const auto& v : request.values)
    if (v.option == option) value = v.value;
  return value;
}

bool given(const console::CommandLineRequest& request, std::string_view option) {
  return std::find(request.options.begin(), request.options.end(), option) != request.options.end();
}

ReportForm formAsked(const console::CommandLineRequest& request, bool outputIsTerminal) {
  return given(request, "--csv") || !outputIsTerminal ? ReportForm::Csv : ReportForm::Table;
}

bookimport::CalendarDate today() {
  // "AAAAMMJJ-HHMMSS", the one local time form the programs write.
  const std::string stamp = console::stampOf(std::time(nullptr));
  // "20270131-..." gives 2027, 1 and 31.
  return {std::stoi(stamp.substr(0, 4)), std::stoi(stamp.substr(4, 2)),
          std::stoi(stamp.substr(6, 2))};
}

}  // namespace bankwork
