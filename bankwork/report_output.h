// Where a report of the daily work goes, and the small forms its lines
// share: an amount in cents written with two decimals, a text cut to its
// column, and the printed copy through the printer of the bulletins.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>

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

// Sends `text` (UTF-8 lines) to the printer that TRESOVIA_PRINTER names, as
// the bulletins are (console/printer/printer.h: a file, a device, a command,
// or pdf:FOLDER for a PDF), as one report. Throws RunTimeError when the
// destination refuses it.
void printReport(const std::filesystem::path& folder, std::string_view text);

}  // namespace bankwork
