// The four printed reports of the program made into PDF by the real
// tresovia_pdf, read back with poppler's tools: each page's text is the
// report's own (the stream converted from code page 437 by iconv, its
// control lines left out) line for line and at its line's height, the pages
// numbered, the fonts embedded, the bands of block characters continuous on
// the page's image.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "loan/amortization_schedule.h"
#include "printing/bank_bulletins.h"
#include "printing/letterhead_print.h"
#include "printing/loan_schedule_print.h"
#include "tests/e2e/tmux_harness.h"
#include "tests/support/command_run.h"
#include "tests/support/headless_run.h"
#include "tests/support/pdf_inspection.h"
#include "tests/support/sample_records.h"

namespace {

using testing_support::CommandRun;
using testing_support::PdfWord;
using testing_support::runCommand;
using testing_support::utf8Length;

constexpr int kLinesPerPage = 64;  // the page's lines, as tresovia_pdf's manual gives them
constexpr double kLinePitch = 12.0;
constexpr int kDpi = 150;

enum class Report { Letterhead, LoanSchedule, MonthlyBulletin, AnnualBulletin };

// The sample dossier, over `years` of monthly instalments.
tresovia::LoanRecord loanOver(double years) {
  tresovia::LoanRecord loan = testing_support::sampleLoan();
  loan.years = years;
  return loan;
}

// The bytes the printing library sends for `report`, in a headless run.
std::string printedStream(Report report, double loanYears = 5) {
  testing_support::HeadlessRun run;
  switch (report) {
    case Report::Letterhead: {
      tresovia::CompanyHeader header;
      header.companyName = "Boulangerie Dupont";
      header.address = "12 rue de la Paix";
      header.postCode = "75002";
      header.town = "Paris";
      header.phone = "0102030405";
      header.fax = "0102030406";
      header.registryNumber = "RCS 123";
      header.advert = "Le bon pain";
      run.terminal.type(" ");  // the printer check
      run.terminal.type(" ");  // the closing banner
      tresovia::printHeader(run.ui(), header);
      break;
    }
    case Report::LoanSchedule: {
      const tresovia::LoanRecord loan = loanOver(loanYears);
      run.terminal.type(" ");
      tresovia::printLoanSchedule(run.con, loan, tresovia::buildSchedule(loan));
      break;
    }
    case Report::MonthlyBulletin:
      run.dir.write("cb3.dat",
                    "\"1\",\"Loyer\",\"1234567\",\"-650.00\",\"D\",\"05/03\"\r\n"
                    "\"2\",\"Salaire mars\",\"\",\"2100\",\"R\",\"28/03\"\r\n"
                    "\"3\",\"R\x82paration v\x82lo\",\"77\",\"10\",\"D\",\"31/03\"\r\n");
      run.dir.write("tt3.dat", " 3             2100          660           1440 \r\n");
      run.terminal.typeLine("1");
      run.terminal.typeLine("3");
      run.terminal.type(" ");
      tresovia::chooseBulletin(run.ui());
      break;
    case Report::AnnualBulletin:
      run.dir.write("ttg.dat",
                    " 1             1500          250.5         1249.5 \r\n"
                    " 2             2100          660           1440 \r\n");
      run.dir.write("ttgan.dat", " 3600          910.5         2689.5 \r\n");
      run.terminal.typeLine("2");
      run.terminal.type(" ");
      tresovia::chooseBulletin(run.ui());
      break;
  }
  return run.dir.read("imprimante.prn");
}

// The report's own text: the stream converted by iconv, cut at its CR LF, the
// title-mode control lines left out; trailing blanks, which no page shows,
// taken off.
std::vector<std::string> reportLines(const testing_support::TempDir& dir,
                                     const std::string& streamFile) {
  const CommandRun iconv =
      runCommand({"sh", "-c", "iconv -f CP437 -t UTF-8 < " + streamFile}, dir.path());
  EXPECT_EQ(iconv.status, 0) << iconv.err;
  std::vector<std::string> lines;
  std::string text = iconv.out;
  for (std::size_t start = 0; start < text.size();) {
    std::size_t end = text.find("\r\n", start);
    if (end == std::string::npos) end = text.size();
    std::string line = text.substr(start, end - start);
    start = end + 2;
    if (line == "\x1b~11" || line == "\x1b~10") continue;
    while (!line.empty() && line.back() == ' ') line.pop_back();
    lines.push_back(line);
  }
  return lines;
}

std::string rightTrimmed(std::string line) {
  while (!line.empty() && line.back() == ' ') line.pop_back();
  return line;
}

bool blank(const std::string& line) { return line.find_first_not_of(' ') == std::string::npos; }

class PdfReports : public testing::Test {
 protected:
  void SetUp() override {
    if (!testing_support::popplerAvailable()) GTEST_SKIP() << "poppler-utils is not installed";
    if (!testing_support::commandAvailable("iconv")) GTEST_SKIP() << "iconv is not installed";
  }

  // Prints `stream` to report.pdf with tresovia_pdf; true when it did.
  bool makePdf(const std::string& stream) {
    dir.write("report.prn", stream);
    const CommandRun run = runCommand(
        {e2e::programPath("tresovia_pdf").string(), "report.prn", "-o", "report.pdf"}, dir.path());
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.out, "");
    return run.status == 0 && dir.exists("report.pdf");
  }

  std::filesystem::path pdf() const { return dir.path() / "report.pdf"; }

  // The pitch of a column: the width of the page's longest word over its characters.
  double pitchOf(const std::vector<PdfWord>& words) const {
    const PdfWord* longest = &words.at(0);
    for (const PdfWord& w : words)
      if (utf8Length(w.text) > utf8Length(longest->text)) longest = &w;
    return (longest->xMax - longest->xMin) / static_cast<double>(utf8Length(longest->text));
  }

  // Checks the PDF against the report's lines: the pages, each one's text
  // and page number, and the height of each line.
  void expectPagesOf(const std::vector<std::string>& report) {
    const std::size_t pageCount = (report.size() + kLinesPerPage - 1) / kLinesPerPage;
    ASSERT_EQ(testing_support::pdfInfo(pdf(), "Pages"), std::to_string(pageCount));
    EXPECT_NE(testing_support::pdfInfo(pdf(), "Page size").find("(A4)"), std::string::npos);
    const std::vector<PdfWord> words = testing_support::pdfWords(pdf());
    const double pitch = pitchOf(words);
    const double pageWidth = 595.276;
    const auto margin = static_cast<std::size_t>(std::lround((pageWidth - 80 * pitch) / 2 / pitch));
    const auto pages = testing_support::pdfPageLines(pdf(), pitch);
    ASSERT_EQ(pages.size(), pageCount);
    for (std::size_t p = 0; p < pageCount; ++p) {
      const std::string number =
          "page " + std::to_string(p + 1) + " / " + std::to_string(pageCount);
      std::vector<std::string> shown;
      for (const std::string& line : pages[p])
        if (!blank(line)) shown.push_back(rightTrimmed(line));
      ASSERT_FALSE(shown.empty());
      // The page number in the margin under the text, ending with column 80.
      EXPECT_EQ(shown.back(), std::string(margin + 80 - number.size(), ' ') + number);
      shown.pop_back();
      std::vector<std::string> expected;
      std::vector<int> expectedRows;
      for (std::size_t i = p * kLinesPerPage; i < std::min(report.size(), (p + 1) * kLinesPerPage);
           ++i) {
        if (blank(report[i])) continue;
        expected.push_back(report[i]);
        expectedRows.push_back(static_cast<int>(i - p * kLinesPerPage));
      }
      ASSERT_EQ(shown.size(), expected.size()) << "page " << p + 1;
      for (std::size_t i = 0; i < shown.size(); ++i) {
        ASSERT_GE(shown[i].size(), margin);
        EXPECT_TRUE(blank(shown[i].substr(0, margin))) << shown[i];
        EXPECT_EQ(shown[i].substr(margin), expected[i])
            << "page " << p + 1 << ", line " << expectedRows[i] + 1;
      }
      expectRowsAt(words, static_cast<int>(p + 1), expectedRows);
    }
  }

  // The words of `page` stand on the lines `rows` (0 the first of the page),
  // the blank lines between them kept as space, and the page number one
  // line below the page's last line.
  void expectRowsAt(const std::vector<PdfWord>& words, int page, std::vector<int> rows) {
    std::vector<double> tops;
    for (const PdfWord& w : words) {
      if (w.page != page) continue;
      if (std::none_of(tops.begin(), tops.end(),
                       [&](double t) { return std::abs(t - w.yMin) < 1; }))
        tops.push_back(w.yMin);
    }
    std::sort(tops.begin(), tops.end());
    rows.push_back(kLinesPerPage + 1);
    ASSERT_EQ(tops.size(), rows.size()) << "page " << page;
    for (std::size_t i = 1; i < tops.size(); ++i)
      EXPECT_NEAR((tops[i] - tops[0]) / kLinePitch, rows[i] - rows[0], 0.05) << "page " << page;
  }

  testing_support::TempDir dir;
};

TEST_F(PdfReports, EachReportsTextIsThePrintedReport) {
  for (Report report : {Report::Letterhead, Report::LoanSchedule, Report::MonthlyBulletin,
                        Report::AnnualBulletin}) {
    SCOPED_TRACE(static_cast<int>(report));
    ASSERT_TRUE(makePdf(printedStream(report)));
    const std::vector<std::string> lines = reportLines(dir, "report.prn");
    ASSERT_GT(lines.size(), 5u);
    expectPagesOf(lines);
    const std::string text = testing_support::pdfInfo(pdf(), "Title");
    EXPECT_EQ(text, "TRESOVIA : état imprimé (report.prn)");
    EXPECT_FALSE(testing_support::pdfInfo(pdf(), "CreationDate").empty());
    const auto fonts = testing_support::pdfFonts(pdf());
    ASSERT_FALSE(fonts.empty());
    for (const auto& font : fonts) {
      EXPECT_TRUE(font.embedded) << font.name;
      EXPECT_NE(font.name.find("DejaVuSansMono"), std::string::npos) << font.name;
    }
  }
}

TEST_F(PdfReports, ThreeHundredInstalmentsRunOverSeveralNumberedPages) {
  const std::string stream = printedStream(Report::LoanSchedule, 25);
  ASSERT_TRUE(makePdf(stream));
  const std::vector<std::string> lines = reportLines(dir, "report.prn");
  // 14 heading lines, 300 instalments, 8 lines of totals.
  ASSERT_EQ(lines.size(), 14u + 300u + 8u);
  EXPECT_EQ(testing_support::pdfInfo(pdf(), "Pages"), "6");
  expectPagesOf(lines);
}

// The dark band of the letterhead (▓) and the upper rule of the annual
// bulletin (▀) on the page's image: one even grey over the whole band, and
// the rule's upper half black, its lower half white, with no lighter column
// anywhere between its cells.
TEST_F(PdfReports, BandsAndRulesAreContinuousOnThePage) {
  struct Band {
    Report report;
    std::string word;  // the band's characters
  };
  for (const Band& band :
       {Band{Report::Letterhead, std::string()}, Band{Report::AnnualBulletin, std::string()}}) {
    ASSERT_TRUE(makePdf(printedStream(band.report)));
    const std::string glyph = band.report == Report::Letterhead ? "▓" : "▀";
    const std::size_t length = band.report == Report::Letterhead ? 70 : 75;
    std::string wanted;
    for (std::size_t i = 0; i < length; ++i) wanted += glyph;
    const auto words = testing_support::pdfWords(pdf());
    auto found = std::find_if(words.begin(), words.end(),
                              [&](const PdfWord& w) { return w.text == wanted; });
    ASSERT_NE(found, words.end()) << glyph;
    const auto image = testing_support::pdfPageImage(pdf(), 1, kDpi);
    const double scale = kDpi / 72.0;
    const int x0 = static_cast<int>(std::ceil(found->xMin * scale)) + 1;
    const int x1 = static_cast<int>(std::floor(found->xMax * scale)) - 1;
    const int y0 = static_cast<int>(std::ceil(found->yMin * scale)) + 1;
    const int y1 = static_cast<int>(std::floor(found->yMax * scale)) - 1;
    const int middle = static_cast<int>(std::lround((found->yMin + found->yMax) / 2 * scale));
    int darkest = 255;
    int lightest = 0;
    for (int y = y0; y <= y1; ++y) {
      if (band.report == Report::AnnualBulletin && std::abs(y - middle) <= 1) continue;
      for (int x = x0; x <= x1; ++x) {
        const int v = image.at(x, y);
        if (band.report == Report::Letterhead) {
          darkest = std::min(darkest, v);
          lightest = std::max(lightest, v);
        } else if (y < middle) {
          ASSERT_LT(v, 16) << "the upper half of ▀ is black at " << x << "," << y;
        } else {
          ASSERT_GT(v, 239) << "the lower half of ▀ is blank at " << x << "," << y;
        }
      }
    }
    if (band.report == Report::Letterhead) {
      // Three quarters of black: grey 64, the same in every pixel.
      EXPECT_NEAR(darkest, 64, 6);
      EXPECT_NEAR(lightest, 64, 6);
    }
  }
}

}  // namespace
