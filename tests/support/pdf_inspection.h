// Reading a PDF the way its reader sees it, with poppler's own tools
// (poppler-utils): its text laid out at the printer's pitch (pdftotext
// -fixed), its words and where they stand (pdftotext -bbox), its fonts
// (pdffonts), its page size and count (pdfinfo), and a page as a grey image
// (pdftoppm). Each throws std::runtime_error when the tool fails.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

namespace testing_support {

// True when pdftotext, pdffonts, pdfinfo and pdftoppm can be run.
bool popplerAvailable();

// A word of a page, in points from the page's top left corner.
struct PdfWord {
  int page;  // from 1
  double xMin, yMin, xMax, yMax;
  std::string text;  // UTF-8
};
std::vector<PdfWord> pdfWords(const std::filesystem::path& pdf);

// The pages' text, one string of lines per page, at `pitch` points a column
// from the page's left edge (pdftotext -fixed PITCH, the physical layout).
std::vector<std::vector<std::string>> pdfPageLines(const std::filesystem::path& pdf, double pitch);

struct PdfFont {
  std::string name;
  bool embedded;
};
std::vector<PdfFont> pdfFonts(const std::filesystem::path& pdf);

// A field of pdfinfo ("Pages", "Page size", "Title", "CreationDate"...), "" when absent.
std::string pdfInfo(const std::filesystem::path& pdf, const std::string& field);

// Page `page` at `dpi` dots to the inch, grey levels 0 (black) to 255.
struct GreyImage {
  int width = 0;
  int height = 0;
  std::vector<unsigned char> pixels;
  int at(int x, int y) const { return pixels[static_cast<std::size_t>(y) * width + x]; }
};
GreyImage pdfPageImage(const std::filesystem::path& pdf, int page, int dpi);

// The number of UTF-8 characters of `text`.
std::size_t utf8Length(const std::string& text);

}  // namespace testing_support
