// Comma-separated text as spreadsheets read it (RFC 4180): one record a line,
// its fields separated by commas, a field that would not read back as it is
// put between double quotes. Pure: builds text and touches nothing else.
#pragma once

#include <span>
#include <string>
#include <string_view>

namespace bookexport {

// How each record ends: CR LF as the standard has it, or LF alone for the
// tools of a Unix system.
enum class LineEnd { CrLf, Lf };

// `field` as it stands in a record. Unchanged, unless it holds a comma, a
// double quote, a CR or an LF, or starts or ends with a blank (a space or a
// tab, which spreadsheets strip from a bare field): then it is put between
// double quotes, each double quote inside doubled. An empty field stays
// empty. The bytes are copied as they are (UTF-8 in, UTF-8 out).
std::string csvField(std::string_view field);

// Appends to `out` one record: every field as csvField gives it, separated by
// single commas, then `end`.
void appendCsvRecord(std::string& out, std::span<const std::string> fields, LineEnd end);

}  // namespace bookexport
