/*
 * Decides field by field whether quotes are needed, then joins the results onto the caller's
 * string, so successive records build up in one text.
 */
#include "export/csv_text.h"

namespace bookexport {

namespace {

bool isBlank(char c) { return c == ' ' || c == '\t'; }

bool needsQuotes(std::string_view field) {
  // front() and back() below need at least one character.
  if (field.empty()) return false;
  return isBlank(field.front()) || isBlank(field.back()) ||
         field.find_first_of(",\"\r\n") != std::string_view::npos;
}

}  // namespace

std::string csvField(std::string_view field) {
  if (!needsQuotes(field)) return std::string(field);
  std::string quoted = "\"";
  for (char c : field) {
    // So a"b comes out as "a""b".
    if (c == '"') quoted += '"';
    quoted += c;
  }
  quoted += '"';
  return quoted;
}

void appendCsvRecord(std::string& out, std::span<const std::string> fields, LineEnd end) {
  for (std::size_t i = 0; i < fields.size(); ++i) {
    if (i > 0) out += ',';
    out += csvField(fields[i]);
  }
  // An empty span gives the line end alone.
  out += end == LineEnd::CrLf ? "\r\n" : "\n";
}

}  // namespace bookexport
