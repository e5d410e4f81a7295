/*
 * Builds each record by appending to the caller's string: a field passes the formula test first,
 * then the quoting test, and the line end closes the record even when there are no fields.
 */
#include "bookexport/csv_text.h"

namespace bookexport {

namespace {

bool isBlank(char c) { return c == ' ' || c == '\t'; }

bool needsQuotes(std::string_view field, char separator) {
  // Returning here keeps front and back from being called on an empty field.
  if (field.empty()) return false;
  // The final zero ends the set, because find_first_of reads it as a C string; a zero byte within
  // a field therefore does not bring quotes.
  const char special[] = {separator, '"', '\r', '\n', '\0'};
  return isBlank(field.front()) || isBlank(field.back()) ||
         field.find_first_of(special) != std::string_view::npos;
}

std::string quoted(std::string_view prefix, std::string_view field) {
  std::string text = "\"";
  text += prefix;
  for (char c : field) {
    if (c == '"') text += '"';
    text += c;
  }
  text += '"';
  return text;
}

}  // namespace

bool startsAsFormula(std::string_view text) {
  if (text.empty()) return false;
  switch (text.front()) {
    case '=':
    case '+':
    case '-':
    case '@':
    case '\t':
    case '\r':
      return true;
    default:
      return false;
  }
}

std::string csvField(std::string_view field, char separator) {
  if (!needsQuotes(field, separator)) return std::string(field);
  return quoted("", field);
}

std::string guardedField(const CsvField& field, const CsvForm& form) {
  // The kind is tested so that a Number such as -12.5 keeps its minus sign and stays bare, where
  // the same Text becomes "'-12.5".
  if (form.guard == FormulaGuard::On && field.kind == FieldKind::Text &&
      startsAsFormula(field.text))
    return quoted("'", field.text);
  return csvField(field.text, form.separator);
}

void appendCsvRecord(std::string& out, std::span<const CsvField> fields, const CsvForm& form) {
  for (std::size_t i = 0; i < fields.size(); ++i) {
    if (i > 0) out += form.separator;
    out += guardedField(fields[i], form);
  }
  out += form.end == LineEnd::CrLf ? "\r\n" : "\n";
}

std::string_view csvTextStart(const CsvForm& form) {
  return form.byteOrderMark == ByteOrderMark::Written ? "\xef\xbb\xbf" : "";
}

}  // namespace bookexport
