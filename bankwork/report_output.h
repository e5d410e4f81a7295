// Where a report of the daily work goes, and the small forms its lines
// share: an amount in cents written with two decimals, a text cut to its
// column, and the printed copy through the printer of the bulletins.
#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <ostream>
#include <string>
#include <string_view>

namespace console {
class Printer;
}

namespace bankwork {

// The form of a report on standard output: a table for a person, or CSV for
// a spreadsheet or a script.
enum class ReportForm { Table, Csv };

// "-1250.50", "0.07": the signed amount of `cents` with a decimal point.
std::string centsText(std::int64_t cents);

// `text` (UTF-8) cut or padded with blanks to `width` characters; numbers
// go right, texts left.
enum class Align { Left, Right };
std::string column(std::string_view text, std::size_t width, Align align);

// A report on its way to the printer that TRESOVIA_PRINTER names, as the
// bulletins are (console/printer/printer.h: a file, a device, a command, or
// pdf:FOLDER for a PDF): the UTF-8 lines written on stream() go to the
// printer one by one in code page 437, so that memory does not grow with
// the report. A refusal of the destination throws RunTimeError, from a
// write on stream() or from finish(); the report is then abandoned.
class PrintedReport {
 public:
  explicit PrintedReport(const std::filesystem::path& folder);
  ~PrintedReport();
  PrintedReport(const PrintedReport&) = delete;
  PrintedReport& operator=(const PrintedReport&) = delete;

  std::ostream& stream();
  // Ends the report: a line left open is sent, then the destination is told.
  void finish();
  // True once the printer has refused a line or the end of the report.
  bool refused() const;

 private:
  class Lines;
  std::unique_ptr<console::Printer> printer_;
  std::unique_ptr<Lines> lines_;
  std::unique_ptr<std::ostream> stream_;
  bool finished_ = false;
};

}  // namespace bankwork
