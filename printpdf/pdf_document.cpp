#include "printpdf/pdf_document.h"

#include <cairo-pdf.h>
#include <cairo.h>
#include <pango/pangocairo.h>

#include <algorithm>
#include <array>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "console/text/cp437.h"
#include "printpdf/block_cells.h"

namespace printpdf {

namespace {

// A4 in points, and six lines to the inch.
constexpr double kA4Width = 595.275590551;
constexpr double kA4Height = 841.889763780;
constexpr double kLinePitch = 12.0;
// The text area starts this far from the top; the page number stands one
// empty line below the last line.
constexpr double kTopMargin = 30.0;
constexpr int kPageNumberLine = kLinesPerPage + 1;
constexpr double kMeasureSize = 10.0;

void addAttribute(PangoAttrList* list, PangoAttribute* attribute, guint start, guint end) {
  attribute->start_index = start;
  attribute->end_index = end;
  pango_attr_list_insert(list, attribute);
}

// The attributes of one cell's text: no ligature, no kerning, so that each
// character is one glyph of its column; bold for a title cell.
PangoAttrList* cellAttributes(const Cell& cell, guint end) {
  PangoAttrList* attributes = pango_attr_list_new();
  pango_attr_list_insert(attributes, pango_attr_font_features_new("liga=0,clig=0,kern=0"));
  if (cell.weight == Weight::Title)
    addAttribute(attributes, pango_attr_weight_new(PANGO_WEIGHT_BOLD), 0, end);
  return attributes;
}

// A cell's character as shaped once: its glyph in a font of cairo's, where
// it stands from the cell's left edge and the line's baseline, and its
// text. A character the font shapes as anything but one known glyph has no
// font here and is laid out on its own wherever it is printed.
struct CellGlyph {
  cairo_scaled_font_t* font = nullptr;
  unsigned long index = 0;
  double xOffset = 0;
  double yOffset = 0;
  double ascent = 0;   // the baseline's depth below the top of the text
  bool block = false;  // drawn as rectangles, its glyph blank under them
  std::string text;
};

}  // namespace

struct PdfDocument::Drawing {
  Output output;
  bool refused = false;
  cairo_surface_t* surface = nullptr;
  cairo_t* cr = nullptr;
  PangoLayout* layout = nullptr;
  PangoFontDescription* font = nullptr;
  PageGeometry geometry;
  double textHeight = 0;  // the font's logical height at its size
  int pageCount = 0;
  int pageNumber = 0;
  // Each character in each weight shaped once, when first printed.
  std::array<std::array<std::optional<CellGlyph>, 256>, 2> glyphs;
  // The quarters of each character, looked up once a cell rather than
  // decided again for every ink.
  std::array<Quarters, 256> quarters{};
  std::array<bool, 256> block{};
  // The run being gathered: its first glyph (its font and ink), and its
  // glyphs, clusters and text, kept from run to run so that a line costs no
  // allocation. A run goes on from line to line while the font and the ink
  // stay the same, so that most of a page is one drawing operation.
  const CellGlyph* runFirst = nullptr;
  std::vector<cairo_glyph_t> placed;
  std::vector<cairo_text_cluster_t> clusters;
  std::string runText;

  static cairo_status_t writePiece(void* closure, const unsigned char* data, unsigned int length);
  void measure(const std::string& family);
  void setFontSize(double size);
  double layoutWidth(const char* text);
  void fillBlocks(const PrintedPage& page);
  const CellGlyph& glyphOf(const Cell& cell);
  CellGlyph shape(const Cell& cell);
  void showLine(const PrintedLine& line, int index);
  void addToRun(const CellGlyph& glyph, int column, double baseline);
  void showRun();
  void showAlone(const Cell& cell, int column, double lineTop);
  void showPageNumber();
  ~Drawing();
};

PdfDocument::Drawing::~Drawing() {
  for (auto& weight : glyphs) {
    for (auto& glyph : weight) {
      if (glyph && glyph->font != nullptr) cairo_scaled_font_destroy(glyph->font);
    }
  }
}

cairo_status_t PdfDocument::Drawing::writePiece(void* closure, const unsigned char* data,
                                                unsigned int length) {
  auto* drawing = static_cast<Drawing*>(closure);
  if (drawing->refused) return CAIRO_STATUS_WRITE_ERROR;
  if (!drawing->output(std::string_view(reinterpret_cast<const char*>(data), length))) {
    drawing->refused = true;
    return CAIRO_STATUS_WRITE_ERROR;
  }
  return CAIRO_STATUS_SUCCESS;
}

void PdfDocument::Drawing::setFontSize(double size) {
  pango_font_description_set_absolute_size(font, size * PANGO_SCALE);
  pango_layout_set_font_description(layout, font);
}

double PdfDocument::Drawing::layoutWidth(const char* text) {
  pango_layout_set_attributes(layout, nullptr);
  pango_layout_set_text(layout, text, -1);
  PangoRectangle logical;
  pango_layout_get_extents(layout, nullptr, &logical);
  return static_cast<double>(logical.width) / PANGO_SCALE;
}

// The size whose height is the line pitch, and the column width it gives.
void PdfDocument::Drawing::measure(const std::string& family) {
  font = pango_font_description_new();
  pango_font_description_set_family(font, family.c_str());
  setFontSize(kMeasureSize);
  layoutWidth("M");
  PangoRectangle logical;
  pango_layout_get_extents(layout, nullptr, &logical);
  const double height = static_cast<double>(logical.height) / PANGO_SCALE;
  geometry.fontSize = kMeasureSize * kLinePitch / height;
  setFontSize(geometry.fontSize);
  const std::string row(kColumns, 'M');
  geometry.columnWidth = layoutWidth(row.c_str()) / kColumns;
  pango_layout_get_extents(layout, nullptr, &logical);
  textHeight = static_cast<double>(logical.height) / PANGO_SCALE;
  geometry.pageWidth = kA4Width;
  geometry.pageHeight = kA4Height;
  geometry.linePitch = kLinePitch;
  geometry.left = (kA4Width - kColumns * geometry.columnWidth) / 2;
  geometry.top = kTopMargin;
}

PdfDocument::PdfDocument(Output output, const DocumentInfo& info, const std::string& fontFamily,
                         int pageCount)
    : drawing_(std::make_unique<Drawing>()) {
  Drawing& d = *drawing_;
  d.output = std::move(output);
  d.pageCount = pageCount;
  d.surface = cairo_pdf_surface_create_for_stream(&Drawing::writePiece, &d, kA4Width, kA4Height);
  cairo_pdf_surface_set_metadata(d.surface, CAIRO_PDF_METADATA_TITLE, info.title.c_str());
  cairo_pdf_surface_set_metadata(d.surface, CAIRO_PDF_METADATA_CREATOR, info.creator.c_str());
  cairo_pdf_surface_set_metadata(d.surface, CAIRO_PDF_METADATA_CREATE_DATE,
                                 info.creationDate.c_str());
  d.cr = cairo_create(d.surface);
  d.layout = pango_cairo_create_layout(d.cr);
  PangoContext* context = pango_layout_get_context(d.layout);
  // Points are the page's units; no hinting, so that the advance is the
  // font's own and 80 columns are 80 advances.
  pango_cairo_context_set_resolution(context, 72.0);
  cairo_font_options_t* options = cairo_font_options_create();
  cairo_font_options_set_hint_metrics(options, CAIRO_HINT_METRICS_OFF);
  cairo_font_options_set_hint_style(options, CAIRO_HINT_STYLE_NONE);
  pango_cairo_context_set_font_options(context, options);
  cairo_font_options_destroy(options);
  pango_context_set_round_glyph_positions(context, FALSE);
  pango_layout_context_changed(d.layout);
  d.measure(fontFamily);
  for (int code = 0; code < 256; ++code) {
    d.quarters[static_cast<std::size_t>(code)] = blockQuarters(static_cast<unsigned char>(code));
    d.block[static_cast<std::size_t>(code)] = isBlock(static_cast<unsigned char>(code));
  }
}

PdfDocument::~PdfDocument() {
  Drawing& d = *drawing_;
  if (d.font != nullptr) pango_font_description_free(d.font);
  if (d.layout != nullptr) g_object_unref(d.layout);
  if (d.cr != nullptr) cairo_destroy(d.cr);
  if (d.surface != nullptr) cairo_surface_destroy(d.surface);
}

const PageGeometry& PdfDocument::geometry() const { return drawing_->geometry; }

void PdfDocument::addPage(const PrintedPage& page) {
  Drawing& d = *drawing_;
  ++d.pageNumber;
  cairo_set_source_rgb(d.cr, 0, 0, 0);
  for (std::size_t i = 0; i < page.lines.size(); ++i)
    d.showLine(page.lines[i], static_cast<int>(i));
  d.showPageNumber();
  d.showRun();
  d.fillBlocks(page);
  cairo_show_page(d.cr);
}

bool PdfDocument::finish() {
  Drawing& d = *drawing_;
  cairo_surface_finish(d.surface);
  return !d.refused && cairo_surface_status(d.surface) == CAIRO_STATUS_SUCCESS &&
         cairo_status(d.cr) == CAIRO_STATUS_SUCCESS;
}

// Every quarter of one ink on the page is one path, filled once: quarters
// that meet are one area to the rasterizer, so no seam shows between them.
void PdfDocument::Drawing::fillBlocks(const PrintedPage& page) {
  const double quarterWidth = geometry.columnWidth / 2;
  const double quarterHeight = geometry.linePitch / 2;
  // Most lines hold no block: they are looked at once, not once an ink.
  std::vector<std::size_t> withBlocks;
  for (std::size_t li = 0; li < page.lines.size(); ++li) {
    const PrintedLine& line = page.lines[li];
    for (int c = 0; c < line.length; ++c) {
      if (block[line.cells[static_cast<std::size_t>(c)].code]) {
        withBlocks.push_back(li);
        break;
      }
    }
  }
  if (withBlocks.empty()) return;
  for (int ink = 1; ink < kInks; ++ink) {
    bool any = false;
    cairo_new_path(cr);
    for (const std::size_t li : withBlocks) {
      const PrintedLine& line = page.lines[li];
      for (int half = 0; half < 2; ++half) {
        const double y =
            geometry.top + static_cast<double>(li) * geometry.linePitch + half * quarterHeight;
        int runStart = -1;
        for (int q = 0; q <= 2 * line.length; ++q) {
          bool filled = false;
          if (q < 2 * line.length) {
            const Quarters& cell = quarters[line.cells[static_cast<std::size_t>(q / 2)].code];
            filled = static_cast<int>(cell[static_cast<std::size_t>(half * 2 + q % 2)]) == ink;
          }
          if (filled && runStart < 0) runStart = q;
          if (!filled && runStart >= 0) {
            cairo_rectangle(cr, geometry.left + runStart * quarterWidth, y,
                            (q - runStart) * quarterWidth, quarterHeight);
            runStart = -1;
            any = true;
          }
        }
      }
    }
    if (!any) continue;
    const double grey = 1.0 - inkCoverage(static_cast<Ink>(ink));
    cairo_set_source_rgb(cr, grey, grey, grey);
    cairo_set_fill_rule(cr, CAIRO_FILL_RULE_WINDING);
    cairo_fill(cr);
  }
}

CellGlyph PdfDocument::Drawing::shape(const Cell& cell) {
  CellGlyph glyph;
  glyph.block = isBlock(cell.code);
  console::appendUtf8(glyph.text, console::cp437ToUnicode(cell.code));
  PangoAttrList* attributes = cellAttributes(cell, static_cast<guint>(glyph.text.size()));
  pango_layout_set_text(layout, glyph.text.c_str(), static_cast<int>(glyph.text.size()));
  pango_layout_set_attributes(layout, attributes);
  pango_attr_list_unref(attributes);
  glyph.ascent = static_cast<double>(pango_layout_get_baseline(layout)) / PANGO_SCALE;
  PangoLayoutLine* line = pango_layout_get_line_readonly(layout, 0);
  if (line == nullptr || line->runs == nullptr || line->runs->next != nullptr) return glyph;
  const auto* run = static_cast<const PangoGlyphItem*>(line->runs->data);
  if (run->glyphs->num_glyphs != 1) return glyph;
  const PangoGlyphInfo& info = run->glyphs->glyphs[0];
  if ((info.glyph & PANGO_GLYPH_UNKNOWN_FLAG) != 0) return glyph;
  cairo_scaled_font_t* scaled =
      pango_cairo_font_get_scaled_font(PANGO_CAIRO_FONT(run->item->analysis.font));
  if (scaled == nullptr) return glyph;
  glyph.font = cairo_scaled_font_reference(scaled);
  glyph.index = info.glyph;
  glyph.xOffset = static_cast<double>(info.geometry.x_offset) / PANGO_SCALE;
  glyph.yOffset = static_cast<double>(info.geometry.y_offset) / PANGO_SCALE;
  return glyph;
}

const CellGlyph& PdfDocument::Drawing::glyphOf(const Cell& cell) {
  std::optional<CellGlyph>& held = glyphs[cell.weight == Weight::Title ? 1 : 0][cell.code];
  if (!held) held = shape(cell);
  return *held;
}

// One more glyph on its column: of the run being gathered, or of a new one
// when its font or its ink is another.
void PdfDocument::Drawing::addToRun(const CellGlyph& glyph, int column, double baseline) {
  if (runFirst != nullptr && (runFirst->font != glyph.font || runFirst->block != glyph.block))
    showRun();
  if (runFirst == nullptr) runFirst = &glyph;
  runText += glyph.text;
  placed.push_back({glyph.index, geometry.left + column * geometry.columnWidth + glyph.xOffset,
                    baseline + glyph.yOffset});
  clusters.push_back({static_cast<int>(glyph.text.size()), 1});
}

// The run gathered, if any, all of the font and ink of its first glyph, each
// glyph with its text; the buffers are emptied for the next run.
void PdfDocument::Drawing::showRun() {
  if (runFirst == nullptr) return;
  const CellGlyph& first = *runFirst;
  cairo_set_scaled_font(cr, first.font);
  // A block's glyph is blank on the blank page: in the text, out of sight
  // under its rectangles, with no edge of its outline showing beside them.
  const double grey = first.block ? 1.0 : 0.0;
  cairo_set_source_rgb(cr, grey, grey, grey);
  cairo_show_text_glyphs(cr, runText.data(), static_cast<int>(runText.size()), placed.data(),
                         static_cast<int>(placed.size()), clusters.data(),
                         static_cast<int>(clusters.size()), cairo_text_cluster_flags_t{});
  runFirst = nullptr;
  runText.clear();
  placed.clear();
  clusters.clear();
}

// A character with no glyph of its own in the font, laid out alone at its column.
void PdfDocument::Drawing::showAlone(const Cell& cell, int column, double lineTop) {
  showRun();
  const CellGlyph& glyph = glyphOf(cell);
  PangoAttrList* attributes = cellAttributes(cell, static_cast<guint>(glyph.text.size()));
  if (isBlock(cell.code))
    addAttribute(attributes, pango_attr_foreground_new(0xffff, 0xffff, 0xffff), 0,
                 static_cast<guint>(glyph.text.size()));
  pango_layout_set_text(layout, glyph.text.c_str(), static_cast<int>(glyph.text.size()));
  pango_layout_set_attributes(layout, attributes);
  pango_attr_list_unref(attributes);
  cairo_set_source_rgb(cr, 0, 0, 0);
  cairo_move_to(cr, geometry.left + column * geometry.columnWidth, lineTop);
  pango_cairo_show_layout(cr, layout);
}

// The line's glyphs on the grid of columns, added to the runs of their font
// and ink; its text sits centred in the line pitch, on the deepest baseline
// of the fonts it uses. A space is no glyph: it leaves its column empty,
// since a reader of the text takes the gap for the spaces it stands for, and
// most of a printed line is spaces.
void PdfDocument::Drawing::showLine(const PrintedLine& line, int index) {
  int length = line.length;
  while (length > 0 && line.cells[static_cast<std::size_t>(length - 1)].code == ' ') --length;
  if (length == 0) return;
  const double lineTop =
      geometry.top + index * geometry.linePitch + (geometry.linePitch - textHeight) / 2;
  std::array<const CellGlyph*, kColumns> shaped{};
  double ascent = 0;
  for (int c = 0; c < length; ++c) {
    shaped[static_cast<std::size_t>(c)] = &glyphOf(line.cells[static_cast<std::size_t>(c)]);
    ascent = std::max(ascent, shaped[static_cast<std::size_t>(c)]->ascent);
  }
  for (int c = 0; c < length; ++c) {
    const Cell& cell = line.cells[static_cast<std::size_t>(c)];
    const CellGlyph& glyph = *shaped[static_cast<std::size_t>(c)];
    if (cell.code == ' ') continue;
    if (glyph.font == nullptr)
      showAlone(cell, c, lineTop);
    else
      addToRun(glyph, c, lineTop + ascent);
  }
}

// "page N / M", right-aligned with the last column, on the line below the
// page's last line: its characters are cells of the normal weight, so they
// are shaped once for the whole document rather than once a page.
void PdfDocument::Drawing::showPageNumber() {
  const std::string text = "page " + std::to_string(pageNumber) + " / " + std::to_string(pageCount);
  PrintedLine line;
  const int first = kColumns - static_cast<int>(text.size());
  if (first < 0) return;
  for (std::size_t i = 0; i < text.size(); ++i)
    line.cells[static_cast<std::size_t>(first) + i].code = static_cast<unsigned char>(text[i]);
  line.length = kColumns;
  showLine(line, kPageNumberLine);
}

}  // namespace printpdf
