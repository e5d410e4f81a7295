/*
 * Runs poppler's command-line tools on a PDF and parses what they print into words, lines, fonts,
 * fields or pixels. Each reader goes through toolOutput, which turns a non-zero exit status into
 * an exception carrying the tool's error text. No state is kept between calls, so every question
 * starts its tool afresh.
 */
#include "tests/support/pdf_inspection.h"

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <stdexcept>

#include "tests/support/command_run.h"

namespace testing_support {

namespace {

std::string toolOutput(const std::vector<std::string>& argv) {
  const CommandRun run = runCommand(argv);
  if (run.status != 0) throw std::runtime_error(argv[0] + " failed: " + run.err);
  return run.out;
}

// The value of attribute `name` in an XML start tag `tag`.
double attribute(const std::string& tag, const std::string& name) {
  // The leading space keeps a name from matching the tail of a longer one. The 3 added below
  // covers that space, the equals sign and the opening quote; strtod then stops at the closing
  // quote.
  const std::size_t at = tag.find(" " + name + "=\"");
  if (at == std::string::npos) throw std::runtime_error("no " + name + " in " + tag);
  return std::strtod(tag.c_str() + at + name.size() + 3, nullptr);
}

std::string unescapedXml(std::string text) {
  // "&amp;" must come last: "&amp;lt;" then becomes "&lt;", as it should, and is not unescaped
  // again to "<".
  const std::pair<const char*, const char*> entities[] = {
      {"&lt;", "<"}, {"&gt;", ">"}, {"&quot;", "\""}, {"&apos;", "'"}, {"&amp;", "&"}};
  for (const auto& [entity, plain] : entities) {
    for (std::size_t at = text.find(entity); at != std::string::npos;
         at = text.find(entity, at + 1))
      text.replace(at, std::string(entity).size(), plain);
  }
  return text;
}

// A line end at the very end of the text adds no empty line, while blank lines within it are kept.
std::vector<std::string> linesOf(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

}  // namespace

bool popplerAvailable() {
  for (const char* tool : {"pdftotext", "pdffonts", "pdfinfo", "pdftoppm"})
    if (!commandAvailable(tool)) return false;
  return true;
}

std::vector<PdfWord> pdfWords(const std::filesystem::path& pdf) {
  const std::string xml = toolOutput({"pdftotext", "-bbox", pdf.string(), "-"});
  std::vector<PdfWord> words;
  int page = 0;
  // Steps from tag to tag instead of parsing the XML. A word gets the number of "<page " tags met
  // before it, so the first page is 1.
  for (std::size_t at = xml.find('<'); at != std::string::npos; at = xml.find('<', at + 1)) {
    if (xml.compare(at, 6, "<page ") == 0) ++page;
    if (xml.compare(at, 6, "<word ") != 0) continue;
    const std::size_t tagEnd = xml.find('>', at);
    const std::size_t close = xml.find("</word>", tagEnd);
    const std::string tag = xml.substr(at, tagEnd - at);
    words.push_back({page, attribute(tag, "xMin"), attribute(tag, "yMin"), attribute(tag, "xMax"),
                     attribute(tag, "yMax"),
                     unescapedXml(xml.substr(tagEnd + 1, close - tagEnd - 1))});
  }
  return words;
}

std::vector<std::vector<std::string>> pdfPageLines(const std::filesystem::path& pdf, double pitch) {
  std::ostringstream width;
  // The default of 6 digits would round the pitch, 7.0866142 to 7.08661, and the small error would
  // add up across a row of columns.
  width.precision(10);
  width << pitch;
  const std::string text = toolOutput({"pdftotext", "-fixed", width.str(), pdf.string(), "-"});
  std::vector<std::vector<std::string>> pages;
  std::size_t start = 0;
  // pdftotext ends each page with a form feed, so a page is stored when its feed is met. Nothing
  // is added for the text after the last feed, and a blank page still counts as one.
  for (std::size_t feed = text.find('\f'); feed != std::string::npos;
       feed = text.find('\f', start)) {
    pages.push_back(linesOf(text.substr(start, feed - start)));
    start = feed + 1;
  }
  return pages;
}

std::vector<PdfFont> pdfFonts(const std::filesystem::path& pdf) {
  const std::vector<std::string> lines = linesOf(toolOutput({"pdffonts", pdf.string()}));
  std::vector<PdfFont> fonts;
  for (std::size_t i = 2; i < lines.size(); ++i) {  // after the heading and its rule
    std::istringstream in(lines[i]);
    std::vector<std::string> fields;
    for (std::string field; in >> field;) fields.push_back(field);
    // The type may be several words, so the embedded flag is counted from the end. In "F CID
    // TrueType Identity-H yes yes no 8 0" there are 9 fields, and index 9 - 5 = 4 is the first
    // "yes".
    if (fields.size() < 7) continue;
    // name type... encoding emb sub uni object-number generation
    fonts.push_back({fields[0], fields[fields.size() - 5] == "yes"});
  }
  return fonts;
}

std::string pdfInfo(const std::filesystem::path& pdf, const std::string& field) {
  for (const std::string& line : linesOf(toolOutput({"pdfinfo", pdf.string()}))) {
    // The colon makes the whole field name match: "Page" does not find "Pages:" or "Page size:".
    if (line.rfind(field + ":", 0) != 0) continue;
    // Skips the blanks that pdfinfo puts in to align its values.
    const std::size_t value = line.find_first_not_of(' ', field.size() + 1);
    return value == std::string::npos ? "" : line.substr(value);
  }
  return "";
}

GreyImage pdfPageImage(const std::filesystem::path& pdf, int page, int dpi) {
  const std::string image =
      toolOutput({"pdftoppm", "-gray", "-r", std::to_string(dpi), "-f", std::to_string(page), "-l",
                  std::to_string(page), "-singlefile", pdf.string()});
  // A binary PGM: "P5", width, height, the largest value, one blank, the bytes.
  std::istringstream in(image);
  std::string magic;
  int largest = 0;
  GreyImage grey;
  in >> magic >> grey.width >> grey.height >> largest;
  if (magic != "P5" || largest != 255) throw std::runtime_error("not an 8-bit PGM");
  // Takes exactly the one blank after the header. Reading on with >> would also skip leading
  // pixels whose values happen to be those of white space.
  in.get();
  grey.pixels.resize(static_cast<std::size_t>(grey.width) * grey.height);
  in.read(reinterpret_cast<char*>(grey.pixels.data()),
          static_cast<std::streamsize>(grey.pixels.size()));
  if (!in) throw std::runtime_error("PGM cut short");
  return grey;
}

std::size_t utf8Length(const std::string& text) {
  std::size_t characters = 0;
  for (unsigned char c : text)
    if ((c & 0xc0u) != 0x80u) ++characters;
  return characters;
}

}  // namespace testing_support
