#include "bankwork/report_output.h"

#include <cstdlib>

#include "console/printer/printer.h"
#include "console/text/cp437.h"

namespace bankwork {

namespace {

// The number of characters of UTF-8 `text`, and where the first `count` end.
std::size_t characterCount(std::string_view text) {
  std::size_t count = 0;
  for (char c : text)
    if ((static_cast<unsigned char>(c) & 0xc0u) != 0x80u) ++count;
  return count;
}

std::string_view firstCharacters(std::string_view text, std::size_t count) {
  std::size_t seen = 0;
  for (std::size_t at = 0; at < text.size(); ++at) {
    if ((static_cast<unsigned char>(text[at]) & 0xc0u) == 0x80u) continue;
    if (seen++ == count) return text.substr(0, at);
  }
  return text;
}

}  // namespace

std::string centsText(std::int64_t cents) {
  const std::uint64_t magnitude =
      cents < 0 ? static_cast<std::uint64_t>(-(cents + 1)) + 1 : static_cast<std::uint64_t>(cents);
  std::string fraction = std::to_string(magnitude % 100);
  if (fraction.size() < 2) fraction.insert(0, "0");
  return (cents < 0 ? "-" : "") + std::to_string(magnitude / 100) + "." + fraction;
}

std::string column(std::string_view text, std::size_t width, Align align) {
  const std::string_view shown = firstCharacters(text, width);
  const std::string padding(width - characterCount(shown), ' ');
  return align == Align::Left ? std::string(shown) + padding : padding + std::string(shown);
}

void printReport(const std::filesystem::path& folder, std::string_view text) {
  console::Printer printer(folder, std::getenv("TRESOVIA_PRINTER"));
  try {
    while (!text.empty()) {
      const std::size_t end = text.find('\n');
      printer.write(console::cp437(text.substr(0, end)));
      printer.newLine();
      text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);
    }
    printer.endReport();
  } catch (...) {
    printer.abandonReport();
    throw;
  }
}

}  // namespace bankwork
