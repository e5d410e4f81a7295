// The drawing of a page on the grid of columns, read back with poppler: each
// word on its own column whatever the spaces before it, the text in the
// order of the lines, and title cells in the bold font, when cells of
// several fonts and inks follow each other on a line and from line to line.
#include "printpdf/pdf_document.h"

#include <gtest/gtest.h>

#include <cmath>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "printpdf/monospace_font.h"
#include "tests/support/command_run.h"
#include "tests/support/pdf_inspection.h"
#include "tests/support/test_support.h"

namespace {

using printpdf::Cell;
using printpdf::PrintedLine;
using printpdf::PrintedPage;
using printpdf::Weight;

// A word of a test line: its text, the column it starts on, its weight.
struct Placed {
  std::string text;
  int column;
  Weight weight = Weight::Normal;
};

PrintedLine lineOf(const std::vector<Placed>& words) {
  PrintedLine line;
  for (const Placed& word : words) {
    for (std::size_t i = 0; i < word.text.size(); ++i) {
      const std::size_t at = static_cast<std::size_t>(word.column) + i;
      line.cells[at] = Cell{static_cast<unsigned char>(word.text[i]), word.weight};
      line.length = std::max(line.length, static_cast<int>(at) + 1);
    }
  }
  return line;
}

class PdfDocumentDrawing : public testing::Test {
 protected:
  void SetUp() override {
    if (!testing_support::popplerAvailable()) GTEST_SKIP() << "poppler-utils is not installed";
    family_ = printpdf::findMonospaceFamily();
    if (!family_) GTEST_SKIP() << "no monospace font covering code page 437 is installed";
  }

  // The pages drawn into a.pdf in the test's folder.
  std::filesystem::path draw(const std::vector<PrintedPage>& pages) {
    std::string bytes;
    printpdf::PdfDocument document(
        [&bytes](std::string_view piece) {
          bytes.append(piece);
          return true;
        },
        printpdf::DocumentInfo{"essai", "2027-01-05T09:30:00+01:00", "essai"}, *family_,
        static_cast<int>(pages.size()));
    for (const PrintedPage& page : pages) document.addPage(page);
    EXPECT_TRUE(document.finish());
    dir_.write("a.pdf", bytes);
    return dir_.path() / "a.pdf";
  }

  testing_support::TempDir dir_;
  std::optional<std::string> family_;
};

// A line of 80 M gives the pitch of the columns as the reader measures it;
// every word of the lines below must start where its column does, be it
// after one space or forty, after a title word or a block.
TEST_F(PdfDocumentDrawing, EachWordStandsOnItsColumnWhateverTheSpacesBefore) {
  const std::vector<std::vector<Placed>> lines = {
      {{"a", 0}, {"b", 2}, {"c", 5}, {"d", 9}, {"e", 14}, {"f", 20}, {"g", 27}, {"h", 35}},
      {{"x", 1}, {"y", 42}, {"z", 79}},
      {{"TITRE", 3, Weight::Title}, {"normal", 10}, {"gras", 20, Weight::Title}, {"fin", 70}},
      {{"\xB2\xB2", 0}, {"apres", 4}, {"\xDB", 30}, {"loin", 60}},
      {{"99946.78", 2}, {"1053.22", 20}, {"53.22", 38}, {"1000.00", 52}, {"1", 68}},
  };
  PrintedPage page;
  page.lines.push_back(lineOf({{std::string(80, 'M'), 0}}));
  for (const auto& words : lines) page.lines.push_back(lineOf(words));
  const auto words = testing_support::pdfWords(draw({page}));

  ASSERT_FALSE(words.empty());
  ASSERT_EQ(words[0].text, std::string(80, 'M'));
  const double left = words[0].xMin;
  const double pitch = (words[0].xMax - words[0].xMin) / 80;
  // The printable words in the order of the lines (the blocks' text is
  // there too, but shares its word with what touches it).
  std::vector<Placed> expected;
  for (const auto& line : lines)
    for (const Placed& word : line)
      if (static_cast<unsigned char>(word.text[0]) < 0x80) expected.push_back(word);
  std::size_t next = 0;
  for (std::size_t i = 1; i < words.size() && next < expected.size(); ++i) {
    if (words[i].text != expected[next].text) continue;
    EXPECT_NEAR(words[i].xMin, left + expected[next].column * pitch, 0.03)
        << "\"" << expected[next].text << "\" at column " << expected[next].column;
    ++next;
  }
  EXPECT_EQ(next, expected.size()) << "found in order up to \"" << expected[next].text << "\"";
}

// In the order the document holds it, the text is the lines' text, one line
// after the other and each from left to right, whatever weights and inks
// follow each other: the runs of one font go from line to line only while
// nothing else comes between, and never from one page to the next.
TEST_F(PdfDocumentDrawing, TheTextKeepsTheOrderOfTheLinesAcrossFontsAndInks) {
  PrintedPage first;
  first.lines.push_back(lineOf({{"un", 0}, {"DEUX", 5, Weight::Title}, {"trois", 12}}));
  first.lines.push_back(lineOf({{"QUATRE", 0, Weight::Title}}));
  first.lines.push_back(lineOf({{"cinq", 2}}));
  first.lines.push_back(lineOf({{"\xDC\xDC\xDC", 0}}));
  first.lines.push_back(lineOf({{"six", 0}, {"sept", 40}}));
  PrintedPage second;
  second.lines.push_back(lineOf({{"huit", 3}}));
  const std::filesystem::path pdf = draw({first, second});
  const testing_support::CommandRun raw =
      testing_support::runCommand({"pdftotext", "-raw", pdf.string(), "-"});
  ASSERT_EQ(raw.status, 0) << raw.err;
  // Each page's lines that hold something; pdftotext ends each page with a
  // form feed.
  std::vector<std::vector<std::string>> pages(1);
  std::istringstream in(raw.out);
  for (std::string line; std::getline(in, line);) {
    for (;;) {
      const std::size_t feed = line.find('\f');
      const std::string before = line.substr(0, feed);
      if (before.find_first_not_of(' ') != std::string::npos) pages.back().push_back(before);
      if (feed == std::string::npos) break;
      pages.emplace_back();
      line.erase(0, feed + 1);
    }
  }
  while (!pages.empty() && pages.back().empty()) pages.pop_back();
  EXPECT_EQ(pages, (std::vector<std::vector<std::string>>{
                       {"un DEUX trois", "QUATRE", "cinq", "▄▄▄", "six sept", "page 1 / 2"},
                       {"huit", "page 2 / 2"}}));
}

// Title cells are drawn in the bold font and the others in the normal one,
// even where they follow each other on a line or from line to line: the
// same letters in title mode lay down clearly more ink.
TEST_F(PdfDocumentDrawing, TitleCellsAreBoldBesideNormalOnes) {
  const std::string bars(10, 'I');
  PrintedPage page;
  page.lines.push_back(lineOf({{bars, 0}, {bars, 40, Weight::Title}}));
  page.lines.push_back(lineOf({{bars, 0, Weight::Title}, {bars, 40}}));
  const std::filesystem::path pdf = draw({page});
  const int dpi = 150;
  const double scale = dpi / 72.0;
  const auto image = testing_support::pdfPageImage(pdf, 1, dpi);
  const auto words = testing_support::pdfWords(pdf);
  ASSERT_GE(words.size(), 4u);
  const auto ink = [&](const testing_support::PdfWord& word) {
    long sum = 0;
    for (int y = static_cast<int>(word.yMin * scale); y <= static_cast<int>(word.yMax * scale); ++y)
      for (int x = static_cast<int>(word.xMin * scale); x <= static_cast<int>(word.xMax * scale);
           ++x)
        sum += 255 - image.at(x, y);
    return sum;
  };
  // Words 0 and 3 are normal, 1 and 2 titles.
  const long normal = std::max(ink(words[0]), ink(words[3]));
  const long title = std::min(ink(words[1]), ink(words[2]));
  EXPECT_GT(title, normal + normal / 5) << "normal " << normal << ", title " << title;
}

}  // namespace

namespace {

// A document dropped before finish() still ends its PDF on its output, and
// lets go of cairo's surface: the trailer follows the page already written.
TEST(PdfDocumentEnd, ADocumentDroppedUnfinishedStillEndsItsPdf) {
  const std::optional<std::string> family = printpdf::findMonospaceFamily();
  if (!family) GTEST_SKIP() << "no monospace font covering code page 437 is installed";
  std::string bytes;
  std::size_t beforeTheEnd = 0;
  {
    printpdf::PdfDocument document(
        [&bytes](std::string_view piece) {
          bytes.append(piece);
          return true;
        },
        printpdf::DocumentInfo{"essai", "2027-01-05T09:30:00+01:00", "essai"}, *family, 1);
    PrintedPage page;
    page.lines.push_back(lineOf({{"abandon", 0}}));
    document.addPage(page);
    beforeTheEnd = bytes.size();
  }
  ASSERT_GT(bytes.size(), beforeTheEnd);
  EXPECT_EQ(bytes.rfind("%PDF-", 0), 0u);
  EXPECT_EQ(bytes.substr(bytes.size() - 6), "%%EOF\n");
}

}  // namespace
