// Separated text as spreadsheets read it (RFC 4180): one record a line, its
// fields separated by commas (or semicolons, for a spreadsheet set up in
// French), a field that would not read back as it is put between double
// quotes, and a text that a spreadsheet would take for a formula kept a
// text. Pure: builds text and touches nothing else.
#pragma once

#include <span>
#include <string>
#include <string_view>

namespace bookexport {

// How each record ends: CR LF as the standard has it, or LF alone for the
// tools of a Unix system.
enum class LineEnd { CrLf, Lf };

// Whether a text field that a spreadsheet would evaluate as a formula is
// written so that none does (On), or exactly as typed (Off, for programs
// that are no spreadsheet).
enum class FormulaGuard { On, Off };

// Whether the text begins with the UTF-8 byte order mark, by which a
// spreadsheet knows the encoding without being told.
enum class ByteOrderMark { None, Written };

struct CsvForm {
  char separator = ',';
  LineEnd end = LineEnd::CrLf;
  FormulaGuard guard = FormulaGuard::On;
  ByteOrderMark byteOrderMark = ByteOrderMark::None;
};

// What a field holds: a text, which the guard keeps from being a formula,
// or a number in a spreadsheet's number form, written as it is.
enum class FieldKind { Text, Number };

struct CsvField {
  std::string_view text;
  FieldKind kind = FieldKind::Text;
};

// True when a spreadsheet opening `text` as a bare field would evaluate it:
// it begins with "=", "+", "-", "@", a tab or a CR.
bool startsAsFormula(std::string_view text);

// `field` as it stands in a record whose fields `separator` separates.
// Unchanged, unless it holds the separator, a double quote, a CR or an LF,
// or starts or ends with a blank (a space or a tab, which spreadsheets strip
// from a bare field): then it is put between double quotes, each double
// quote inside doubled. An empty field stays empty. The bytes are copied as
// they are (UTF-8 in, UTF-8 out).
std::string csvField(std::string_view field, char separator = ',');

// `field` as csvField writes it, except a text that startsAsFormula when
// `form` guards: that one is written between double quotes after an
// apostrophe ("=1+1" gives "\"'=1+1\""), which every spreadsheet shows as
// text and never evaluates.
std::string guardedField(const CsvField& field, const CsvForm& form);

// Appends to `out` one record: every field as guardedField gives it,
// separated by single separators, then the line end of `form`.
void appendCsvRecord(std::string& out, std::span<const CsvField> fields, const CsvForm& form);

// The bytes a text of `form` begins with: the byte order mark, or nothing.
std::string_view csvTextStart(const CsvForm& form);

}  // namespace bookexport
