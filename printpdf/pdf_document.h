// A PDF document of printed pages, made with cairo (its PDF surface: the
// fonts embedded as subsets, the text real text) and pango (the text laid
// out in the monospace font of monospace_font.h).
//
// An A4 portrait page holds the kLinesPerPage lines at a pitch of six lines
// to the inch, the kColumns columns centred across it; the font's size makes
// its height the line pitch, so the box-drawing glyphs of one line meet
// those of the next. Title cells are bold, in the same width. The block
// characters are filled rectangles (block_cells.h), one path for each ink, so
// that cells that meet show no seam; their glyphs are drawn too, blank on
// the blank page, so that the text of the page is the whole line. A space is
// no glyph: its column is left empty, and readers of the text take the gap
// for the spaces it stands for. "page N / M"
// stands in the bottom margin, below the 80 columns, right-aligned with them.
//
// Each page is written out as soon as it is added; the document holds only
// what cairo keeps for the fonts. Dropped before finish(), it still ends the
// PDF on its output and frees all of cairo's state. Never throws.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "printpdf/printed_page.h"

namespace printpdf {

struct DocumentInfo {
  std::string title;
  std::string creationDate;  // ISO 8601, e.g. "2027-01-05T09:30:00+01:00"
  std::string creator;
};

// The page's size and the text area's place, in points.
struct PageGeometry {
  double pageWidth = 0;
  double pageHeight = 0;
  double left = 0;         // the left edge of column 1
  double top = 0;          // the top edge of line 1
  double columnWidth = 0;  // the font's advance
  double linePitch = 0;    // 12 points
  double fontSize = 0;
};

class PdfDocument {
 public:
  // Receives each piece of the document in order; false when it could not
  // take it (the document then writes nothing more).
  using Output = std::function<bool(std::string_view)>;

  PdfDocument(Output output, const DocumentInfo& info, const std::string& fontFamily,
              int pageCount);
  ~PdfDocument();
  PdfDocument(const PdfDocument&) = delete;
  PdfDocument& operator=(const PdfDocument&) = delete;

  // Draws `page` as page number (pages added before + 1) of the pageCount.
  void addPage(const PrintedPage& page);

  // Ends the document. True when every piece was taken and cairo reported
  // no error.
  bool finish();

  const PageGeometry& geometry() const;

 private:
  struct Drawing;
  std::unique_ptr<Drawing> drawing_;
};

}  // namespace printpdf
