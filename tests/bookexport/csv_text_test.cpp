// Fields and records of comma-separated text: what is quoted, how quotes are
// doubled, how records end.
#include "bookexport/csv_text.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Checks how comma-separated text is built, from one field up to a whole record. csvField alone
// decides on quoting, guardedField adds the apostrophe that keeps a formula-like text a text, and
// appendCsvRecord puts fields together with the separator and line end of a CsvForm. The tests of
// the last two get that form from formWith, where the guard is on unless the caller turns it off.
TEST(CsvText, AFieldIsQuotedOnlyWhenABareOneWouldNotReadBack) {
  struct Case {
    std::string field;
    std::string written;
  };
  // A comma, a double quote, a CR or LF anywhere, or a blank or tab at either end calls for
  // quotes; a blank inside does not. A lone double quote becomes four: the opening one, the
  // doubled pair and the closing one. "=1+1" stays bare because the formula guard is not applied
  // at this level.
  const Case cases[] = {
      {"", ""},
      {"Loyer", "Loyer"},
      {"Café à Paris", "Café à Paris"},
      {"a b", "a b"},
      {"Loyer, bureau", "\"Loyer, bureau\""},
      {"Vin \"Château\"", "\"Vin \"\"Château\"\"\""},
      {"\"", "\"\"\"\""},
      {"deux\nlignes", "\"deux\nlignes\""},
      {"retour\rchariot", "\"retour\rchariot\""},
      {"\r\n", "\"\r\n\""},
      {" devant", "\" devant\""},
      {"derrière ", "\"derrière \""},
      {"\ttab", "\"\ttab\""},
      {" ", "\" \""},
      {"-12.5", "-12.5"},
      {"=1+1", "=1+1"},
      {"a;b", "a;b"},
      {"'", "'"},
  };
  for (const Case& c : cases) EXPECT_EQ(bookexport::csvField(c.field), c.written) << c.field;
}

using bookexport::CsvField;
using bookexport::CsvForm;
using bookexport::FieldKind;

CsvForm formWith(bookexport::LineEnd end, char separator = ',',
                 bookexport::FormulaGuard guard = bookexport::FormulaGuard::On) {
  CsvForm form;
  form.end = end;
  form.separator = separator;
  form.guard = guard;
  return form;
}

TEST(CsvText, ARecordSeparatesItsFieldsWithCommasAndEndsAsAsked) {
  const std::vector<CsvField> fields = {
      {"3", FieldKind::Number}, {"Loyer, bureau"}, {""}, {"-500", FieldKind::Number}};
  // Text already in the string must survive, since a record is added at its end.
  std::string out = "avant\n";
  bookexport::appendCsvRecord(out, fields, formWith(bookexport::LineEnd::CrLf));
  EXPECT_EQ(out, "avant\n3,\"Loyer, bureau\",,-500\r\n");
  out.clear();
  bookexport::appendCsvRecord(out, fields, formWith(bookexport::LineEnd::Lf));
  // Separators stand between fields only, so two empty fields give one comma and then the line
  // end.
  bookexport::appendCsvRecord(out, std::vector<CsvField>{{""}, {""}},
                              formWith(bookexport::LineEnd::Lf));
  EXPECT_EQ(out, "3,\"Loyer, bureau\",,-500\n,\n");
}

TEST(CsvText, WithSemicolonsTheSemicolonIsQuotedAndTheCommaIsNot) {
  // The number starts with a minus and the guard is on, yet it stays bare, decimal comma included,
  // because its kind is Number.
  const std::vector<CsvField> fields = {{"a;b"}, {"12,50"}, {"-1250,5", FieldKind::Number}};
  std::string out;
  bookexport::appendCsvRecord(out, fields, formWith(bookexport::LineEnd::CrLf, ';'));
  EXPECT_EQ(out, "\"a;b\";12,50;-1250,5\r\n");
}

// Each character that makes a spreadsheet evaluate a field, at the start of
// a text, with the guard and without it (--brut); a number field is never
// guarded, and the character elsewhere in a text changes nothing.
TEST(CsvText, TheGuardKeepsEveryTextThatStartsAsAFormulaAText) {
  struct Case {
    CsvField field;
    std::string guarded;
    std::string raw;
  };
  // A guarded text is quoted even where it would otherwise be bare: the text -3 becomes "'-3" with
  // its quotes, while the number -3 is unchanged. Only the very first character counts, so " =1"
  // is quoted for its leading blank and gets no apostrophe. Without the guard the ordinary quoting
  // rules still hold, as the tab and CR rows show.
  const Case cases[] = {
      {{"=1+1"}, "\"'=1+1\"", "=1+1"},
      {{"+SUM(A1:A2)"}, "\"'+SUM(A1:A2)\"", "+SUM(A1:A2)"},
      {{"-2+3"}, "\"'-2+3\"", "-2+3"},
      {{"@SUM(1)"}, "\"'@SUM(1)\"", "@SUM(1)"},
      {{"=HYPERLINK(\"http://x\",\"y\")"},
       "\"'=HYPERLINK(\"\"http://x\"\",\"\"y\"\")\"",
       "\"=HYPERLINK(\"\"http://x\"\",\"\"y\"\")\""},
      {{"\tcmd"}, "\"'\tcmd\"", "\"\tcmd\""},
      {{"\rcmd"}, "\"'\rcmd\"", "\"\rcmd\""},
      {{"=a,b"}, "\"'=a,b\"", "\"=a,b\""},
      {{"-3"}, "\"'-3\"", "-3"},
      {{"-3", FieldKind::Number}, "-3", "-3"},
      {{"+12.50", FieldKind::Number}, "+12.50", "+12.50"},
      {{"1+1=2"}, "1+1=2", "1+1=2"},
      {{"a@b"}, "a@b", "a@b"},
      {{" =1"}, "\" =1\"", "\" =1\""},
      {{"'=1"}, "'=1", "'=1"},
      {{""}, "", ""},
  };
  for (const Case& c : cases) {
    const std::string what(c.field.text);
    EXPECT_EQ(bookexport::guardedField(c.field, formWith(bookexport::LineEnd::CrLf)), c.guarded)
        << what;
    EXPECT_EQ(bookexport::guardedField(
                  c.field, formWith(bookexport::LineEnd::CrLf, ',', bookexport::FormulaGuard::Off)),
              c.raw)
        << what;
  }
}

}  // namespace
