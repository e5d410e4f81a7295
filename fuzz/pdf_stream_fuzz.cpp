// tresovia_pdf's page layout and drawing over arbitrary printer streams. The
// bytes after the first are the stream; the first chooses the size of the
// pieces it is read in. Every page holds at most 64 lines of at most 80
// cells, the count finish() gives is the pages handed out, the pages are the
// same whatever the pieces, and the first pages drawn make a whole PDF
// document ("%PDF-" to "%%EOF").
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "fuzz/fuzz_support.h"
#include "printpdf/monospace_font.h"
#include "printpdf/pdf_document.h"
#include "printpdf/stream_pages.h"

namespace {

using fuzzing::finding;

// Drawing is slow beside the layout: only the first pages of a stream are drawn.
constexpr int kPagesDrawn = 3;

std::string pageText(const printpdf::PrintedPage& page) {
  std::string text;
  for (const auto& line : page.lines) {
    if (line.length < 0 || line.length > printpdf::kColumns) finding("ligne hors des 80 colonnes");
    for (int c = 0; c < line.length; ++c) {
      text += static_cast<char>(line.cells[static_cast<std::size_t>(c)].code);
      text += line.cells[static_cast<std::size_t>(c)].weight == printpdf::Weight::Title ? 'T' : 'n';
    }
    text += '\n';
  }
  return text;
}

std::vector<std::string> laidOut(std::string_view stream, std::size_t piece) {
  std::vector<std::string> pages;
  printpdf::StreamPages layout([&](const printpdf::PrintedPage& page) {
    if (page.lines.size() > static_cast<std::size_t>(printpdf::kLinesPerPage))
      finding("page de plus de 64 lignes");
    pages.push_back(pageText(page));
  });
  for (std::size_t at = 0; at < stream.size(); at += piece) layout.feed(stream.substr(at, piece));
  const int count = layout.finish();
  if (count != static_cast<int>(pages.size())) finding("nombre de pages faux");
  return pages;
}

const std::optional<std::string>& family() {
  static const std::optional<std::string> found = printpdf::findMonospaceFamily();
  return found;
}

void drawFirstPages(std::string_view stream) {
  if (!family()) return;
  std::string pdf;
  int pages = 0;
  printpdf::StreamPages counting([&](const printpdf::PrintedPage&) { ++pages; });
  counting.feed(stream);
  counting.finish();
  if (pages == 0) return;
  printpdf::PdfDocument document(
      [&](std::string_view piece) {
        pdf.append(piece);
        return true;
      },
      printpdf::DocumentInfo{"essai", "2027-01-05T09:30:00+01:00", "fuzz"}, *family(), pages);
  int drawn = 0;
  printpdf::StreamPages drawing([&](const printpdf::PrintedPage& page) {
    if (drawn++ < kPagesDrawn) document.addPage(page);
  });
  drawing.feed(stream);
  drawing.finish();
  if (!document.finish()) finding("document PDF non terminé");
  if (pdf.rfind("%PDF-", 0) != 0 || pdf.find("%%EOF") == std::string::npos)
    finding("document PDF incomplet");
}

}  // namespace

// Fontconfig's configuration for the whole run is no leak of the target
// (pdf/monospace_font.h).
extern "C" const char* __lsan_default_suppressions() {
  return printpdf::kFontconfigLeakSuppression;
}
// The program's error stream is its own: the checker does not count its
// suppressions there.
extern "C" const char* __lsan_default_options() { return "print_suppressions=0"; }

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  const std::size_t piece = 1 + data[0] % 17;
  const std::string_view stream(reinterpret_cast<const char*>(data + 1), size - 1);
  if (laidOut(stream, piece) != laidOut(stream, stream.size() + 1))
    finding("mise en pages différente selon le découpage de la lecture");
  drawFirstPages(stream);
  return 0;
}
