/*
 * Walks the model cell by cell, maps each position to the shown screen by the offset (top, left),
 * and reports where glyph or colours disagree.
 */
#include "tests/support/vt_model.h"

#include <sstream>

namespace testing_support {

std::string compareWithModel(const vt::VtScreen& shown, const console::Screen& model, int top,
                             int left) {
  std::ostringstream report;
  int differences = 0;
  for (int r = 1; r <= console::Screen::kRows; ++r) {
    for (int c = 1; c <= console::Screen::kColumns; ++c) {
      const vt::VtCell& seen = shown.cell(top + r - 1, left + c - 1);
      const console::Cell& want = model.cell(r, c);
      std::string glyph = model.textAt(r, c, 1);
      bool blank = glyph == " ";
      vt::SeenColours colours = vt::seenColours(seen.look);
      bool same = seen.glyph == glyph && colours.bg == want.bg && (blank || colours.fg == want.fg);
      // The count rises only for a differing cell, thanks to the short circuit, and goes on past
      // the ten that are described: 12 differences give ten lines and then "12 cells differ".
      if (!same && differences++ < 10) {
        report << "(" << r << "," << c << ") shown '" << seen.glyph << "' " << colours.fg << "/"
               << colours.bg << ", model '" << glyph << "' " << int(want.fg) << "/" << int(want.bg)
               << "\n";
      }
    }
  }
  if (differences == 0) return "";
  report << differences << " cells differ\n";
  return report.str();
}

}  // namespace testing_support
