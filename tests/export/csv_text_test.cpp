// Fields and records of comma-separated text: what is quoted, how quotes are
// doubled, how records end.
#include "export/csv_text.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Quotes are called for by a comma, a double quote, a carriage return, a line feed, or a blank or
// tab at an edge; a blank inside does not need them.
TEST(CsvText, AFieldIsQuotedOnlyWhenABareOneWouldNotReadBack) {
  struct Case {
    std::string field;
    std::string written;
  };
  // A field of one double quote is written as four: the enclosing pair around the doubled quote.
  // Semicolons, apostrophes and a leading equals sign stay bare.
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

TEST(CsvText, ARecordSeparatesItsFieldsWithCommasAndEndsAsAsked) {
  const std::vector<std::string> fields = {"3", "Loyer, bureau", "", "-500"};
  // Records are added after the text already there, which must be kept.
  std::string out = "avant\n";
  bookexport::appendCsvRecord(out, fields, bookexport::LineEnd::CrLf);
  EXPECT_EQ(out, "avant\n3,\"Loyer, bureau\",,-500\r\n");
  out.clear();
  bookexport::appendCsvRecord(out, fields, bookexport::LineEnd::Lf);
  // Two empty fields still give their comma, so the number of fields can be read back.
  bookexport::appendCsvRecord(out, std::vector<std::string>{"", ""}, bookexport::LineEnd::Lf);
  EXPECT_EQ(out, "3,\"Loyer, bureau\",,-500\n,\n");
}

}  // namespace
