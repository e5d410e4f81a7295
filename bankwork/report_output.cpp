/*
 * Writes amounts and columns as text, and carries a report to the printer one line at a time.
 * Characters written on the stream gather in Lines until a newline, then go to the printer in code
 * page 437. The caller must end with finish(): a report destroyed before that succeeds is
 * abandoned.
 */
#include "bankwork/report_output.h"

#include <cstdlib>

#include "console/printer/printer.h"
#include "console/text/cp437.h"

namespace bankwork {

namespace {

// The number of characters of UTF-8 `text`, and where the first `count` end.
std::size_t characterCount(std::string_view text) {
  std::size_t count = 0;
  // Bytes of the form 10xxxxxx continue a character, so only the others count: "é", two bytes,
  // counts once.
  for (char c : text)
    if ((static_cast<unsigned char>(c) & 0xc0u) != 0x80u) ++count;
  return count;
}

std::string_view firstCharacters(std::string_view text, std::size_t count) {
  std::size_t seen = 0;
  for (std::size_t at = 0; at < text.size(); ++at) {
    if ((static_cast<unsigned char>(text[at]) & 0xc0u) == 0x80u) continue;
    // The cut falls where character count + 1 starts, so none is split: "été" cut to 2 keeps the
    // three bytes of "ét".
    if (seen++ == count) return text.substr(0, at);
  }
  return text;
}

}  // namespace

std::string centsText(std::int64_t cents) {
  // Adding 1 before negating keeps the lowest int64 value from overflowing. For -7 the magnitude
  // is 7, its fraction is padded to "07", and the result is "-0.07".
  const std::uint64_t magnitude =
      cents < 0 ? static_cast<std::uint64_t>(-(cents + 1)) + 1 : static_cast<std::uint64_t>(cents);
  std::string fraction = std::to_string(magnitude % 100);
  if (fraction.size() < 2) fraction.insert(0, "0");
  return (cents < 0 ? "-" : "") + std::to_string(magnitude / 100) + "." + fraction;
}

std::string column(std::string_view text, std::size_t width, Align align) {
  const std::string_view shown = firstCharacters(text, width);
  // The text was cut to `width` first, so this unsigned subtraction cannot wrap.
  const std::string padding(width - characterCount(shown), ' ');
  return align == Align::Left ? std::string(shown) + padding : padding + std::string(shown);
}

// The characters written, gathered a line at a time for the printer.
class PrintedReport::Lines : public std::streambuf {
 public:
  explicit Lines(console::Printer& printer) : printer_(printer) {}

  // Sends the line begun, if any, then ends the report.
  void endReport() {
    if (!line_.empty()) sendLine();
    try {
      printer_.endReport();
    } catch (...) {
      refused_ = true;
      throw;
    }
  }

  bool refused() const { return refused_; }

 protected:
  int_type overflow(int_type c) override {
    // An eof here carries no character to store, and not_eof reports success.
    if (traits_type::eq_int_type(c, traits_type::eof())) return traits_type::not_eof(c);
    if (traits_type::to_char_type(c) == '\n')
      sendLine();
    else
      line_ += traits_type::to_char_type(c);
    return c;
  }

 private:
  void sendLine() {
    try {
      // Converting a whole line keeps the bytes of a UTF-8 character together, though they arrive
      // one by one.
      printer_.write(console::cp437(line_));
      printer_.newLine();
    } catch (...) {
      refused_ = true;
      throw;
    }
    line_.clear();
  }
  console::Printer& printer_;
  std::string line_;
  bool refused_ = false;
};

PrintedReport::PrintedReport(const std::filesystem::path& folder)
    : printer_(std::make_unique<console::Printer>(folder, std::getenv("TRESOVIA_PRINTER"))),
      lines_(std::make_unique<Lines>(*printer_)),
      stream_(std::make_unique<std::ostream>(lines_.get())) {
  // A refusal of the printer reaches the caller as the RunTimeError it is.
  stream_->exceptions(std::ios::badbit);
}

PrintedReport::~PrintedReport() {
  if (!finished_) printer_->abandonReport();
}

std::ostream& PrintedReport::stream() { return *stream_; }

bool PrintedReport::refused() const { return lines_->refused(); }

void PrintedReport::finish() {
  lines_->endReport();
  // Set only once the printer has accepted the end; if endReport throws, the destructor still
  // abandons the report.
  finished_ = true;
}

}  // namespace bankwork
