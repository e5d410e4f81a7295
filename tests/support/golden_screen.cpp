/*
 * Loads a text picture of an 80 by 25 screen and reports how a live screen departs from it.
 * loadGolden splits the file into sections, decodes the legend, builds the cells row by row, then
 * marks the variable ones and reads the cursor. Both forms of differences wrap their screen in a
 * cellAt function that yields a glyph and two colours, so that one compare serves both. Rows and
 * columns count from 1 wherever a screen is asked for a cell.
 */
#include "tests/support/golden_screen.h"

#include <fstream>
#include <sstream>
#include <stdexcept>

#include "console/text/cp437.h"

namespace testing_support {

namespace {

constexpr int kRows = 25;
constexpr int kColumns = 80;

// The UTF-8 characters of `text`, one string each.
std::vector<std::string> characters(const std::string& text) {
  std::vector<std::string> out;
  for (std::size_t i = 0; i < text.size();) {
    auto lead = static_cast<unsigned char>(text[i]);
    // The lead byte gives the length: 0xC3 is below 0xE0, so it starts a character of 2 bytes, and
    // 0xE2 one of 3. Continuation bytes are not checked, so the text must be valid UTF-8.
    std::size_t length = lead < 0x80 ? 1 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 4;
    out.push_back(text.substr(i, length));
    i += length;
  }
  return out;
}

// The part of a "NN|...|" row between its bars.
std::string rowBody(const std::string& line, const std::string& file) {
  // Searching from both ends lets a bar be a glyph of the row: "07|a|b|" gives "a|b". A line with
  // a single bar has last equal to first and is refused.
  auto first = line.find('|');
  auto last = line.rfind('|');
  if (first == std::string::npos || last <= first) {
    throw std::runtime_error(file + ": a row without its bars: " + line);
  }
  return line.substr(first + 1, last - first - 1);
}

struct Sections {
  std::string what;
  std::vector<std::string> glyphs, colours, legend, variable;
  std::string cursor;
};

// Sorts the lines of the file into sections by the "# " heading above them. Blank lines are
// dropped, and lines before the first section heading are ignored.
Sections readSections(const std::string& path) {
  std::ifstream in(path);
  if (!in) throw std::runtime_error("no golden screen " + path);
  Sections s;
  std::vector<std::string>* current = nullptr;
  std::string line;
  while (std::getline(in, line)) {
    if (line.rfind("# ", 0) == 0) {
      std::string head = line.substr(2);
      // The first heading is taken as the description whatever it says, so it must come before the
      // section headings.
      if (s.what.empty()) {
        s.what = head;
      } else if (head == "glyphs") {
        current = &s.glyphs;
      } else if (head == "colours") {
        current = &s.colours;
      } else if (head.rfind("legend", 0) == 0) {
        // Matched by prefix, so the heading may carry an explanation after the word.
        current = &s.legend;
      } else if (head.rfind("variable", 0) == 0) {
        current = &s.variable;
      } else if (head.rfind("cursor: ", 0) == 0) {
        s.cursor = head.substr(8);
        // The cursor is given on the heading itself, so lines that follow it belong to no section.
        current = nullptr;
      }
      continue;
    }
    if (current != nullptr && !line.empty()) current->push_back(line);
  }
  return s;
}

std::string describe(const std::string& glyph, int fg, int bg) {
  return "'" + glyph + "' " + (fg < 0 ? std::string("-") : std::to_string(fg)) + "/" +
         std::to_string(bg);
}

struct SeenCell {
  std::string glyph;
  int fg;
  int bg;
};

// Builds the whole report, and an empty string means agreement. Nothing may therefore be written
// to `out` unless something differs; the name of the golden screen is put in front only at the
// end.
template <typename CellAt>
std::string compare(const GoldenScreen& golden, CellAt cellAt, bool visible, int row, int col) {
  std::ostringstream out;
  std::vector<int> rowsDiffering;
  int count = 0;
  for (int r = 1; r <= kRows; ++r) {
    bool rowDiffers = false;
    for (int c = 1; c <= kColumns; ++c) {
      const GoldenCell& want = golden.at(r, c);
      if (want.variable) continue;
      SeenCell got = cellAt(r, c);
      // A wanted foreground of -1 accepts any foreground, but only on a space, where it cannot be
      // seen. The background must match in either case.
      bool same = got.glyph == want.glyph && got.bg == want.bg &&
                  (want.fg < 0 ? got.glyph == " " : got.fg == want.fg);
      if (same) continue;
      rowDiffers = true;
      // Cells are counted past 40 but listed only up to there, so a wholly wrong screen stays
      // readable; the total follows the list.
      if (++count <= 40) {
        out << "row " << r << ", column " << c << ": expected "
            << describe(want.glyph, want.fg, want.bg) << ", got "
            << describe(got.glyph, got.glyph == " " ? -1 : got.fg, got.bg) << "\n";
      }
    }
    if (rowDiffers) rowsDiffering.push_back(r);
  }
  if (count > 40) out << "... " << count << " cells differ in all\n";
  for (int r : rowsDiffering) {
    std::string want, got;
    for (int c = 1; c <= kColumns; ++c) {
      // A variable cell shows as "?" in the expected picture, while the picture of the screen
      // shows its real glyph.
      want += golden.at(r, c).variable ? "?" : golden.at(r, c).glyph;
      got += cellAt(r, c).glyph;
    }
    out << "expected row " << r << " |" << want << "|\n";
    out << "     got row " << r << " |" << got << "|\n";
  }
  // The position matters only when the cursor is visible; two hidden cursors agree wherever they
  // stand.
  if (visible != golden.cursorVisible ||
      (visible && (row != golden.cursorRow || col != golden.cursorColumn))) {
    auto cursor = [](bool v, int r, int c) {
      return v ? "visible at row " + std::to_string(r) + ", column " + std::to_string(c)
               : std::string("hidden");
    };
    out << "cursor: expected "
        << cursor(golden.cursorVisible, golden.cursorRow, golden.cursorColumn) << ", got "
        << cursor(visible, row, col) << "\n";
  }
  std::string report = out.str();
  return report.empty() ? report : golden.name + " (" + golden.what + "):\n" + report;
}

}  // namespace

GoldenScreen loadGolden(const std::string& name) {
  const std::string path = std::string(TRESOVIA_GOLDEN_DIR) + "/" + name + ".txt";
  Sections s = readSections(path);
  if (s.glyphs.size() != kRows || s.colours.size() != kRows) {
    throw std::runtime_error(path + ": 25 rows of glyphs and 25 of colours are needed");
  }
  std::map<char, std::pair<int, int>> legend;
  for (const auto& line : s.legend) {
    // The first character is the colour letter itself, the rest its pair. "A 14/1" maps A to
    // foreground 14 on background 1, and "B -/1" maps B to -1, any foreground, on 1.
    std::istringstream in(line.substr(1));
    std::string pair;
    in >> pair;
    auto slash = pair.find('/');
    int fg = pair.substr(0, slash) == "-" ? -1 : std::stoi(pair.substr(0, slash));
    legend[line[0]] = {fg, std::stoi(pair.substr(slash + 1))};
  }
  GoldenScreen golden;
  golden.name = name;
  golden.what = s.what;
  for (int r = 0; r < kRows; ++r) {
    // Glyphs are split into characters before they are counted, since one may take several bytes;
    // colour letters are single bytes and are counted directly.
    auto glyphs = characters(rowBody(s.glyphs[static_cast<std::size_t>(r)], path));
    std::string colours = rowBody(s.colours[static_cast<std::size_t>(r)], path);
    if (glyphs.size() != kColumns || colours.size() != kColumns) {
      throw std::runtime_error(path + ": row " + std::to_string(r + 1) + " is not 80 cells");
    }
    for (int c = 0; c < kColumns; ++c) {
      auto found = legend.find(colours[static_cast<std::size_t>(c)]);
      if (found == legend.end())
        throw std::runtime_error(path + ": a colour letter not in the legend");
      // Appending row by row gives the order on which GoldenScreen::at and the index of the
      // variable cells rely.
      golden.cells.push_back(
          {glyphs[static_cast<std::size_t>(c)], found->second.first, found->second.second, false});
    }
  }
  for (const auto& line : s.variable) {
    std::istringstream in(line);
    int row = 0, col = 0, length = 0;
    in >> row >> col >> length;
    // "3 10 5" marks columns 10 to 14 of row 3, starting at index 2 * 80 + 9 = 169. A run that
    // would pass column 80 stops there rather than spilling into the next row.
    for (int c = col; c < col + length && c <= kColumns; ++c) {
      golden.cells[static_cast<std::size_t>((row - 1) * kColumns + (c - 1))].variable = true;
    }
  }
  std::istringstream cursor(s.cursor);
  std::string first;
  cursor >> first;
  // Otherwise the first word is the row and the next the column; the word after them is not read.
  if (first != "hidden") {
    golden.cursorVisible = true;
    golden.cursorRow = std::stoi(first);
    cursor >> golden.cursorColumn;
  }
  return golden;
}

std::string differences(const GoldenScreen& golden, const console::Screen& screen) {
  auto cellAt = [&](int r, int c) {
    const console::Cell& cell = screen.cell(r, c);
    // The console's cell holds one code page 437 byte, while golden glyphs are UTF-8, so it is
    // converted before comparing.
    std::string glyph = console::cp437ToUtf8(std::string(1, static_cast<char>(cell.ch)));
    return SeenCell{glyph, cell.fg, cell.bg};
  };
  // A column past the right edge counts as the last one: 81 is compared as 80.
  return compare(golden, cellAt, screen.cursorVisible(), screen.row(),
                 std::min(screen.column(), kColumns));
}

std::string differences(const GoldenScreen& golden, const vt::VtScreen& screen) {
  auto cellAt = [&](int r, int c) {
    const vt::VtCell& cell = screen.cell(r, c);
    vt::SeenColours seen = vt::seenColours(cell.look);
    return SeenCell{cell.glyph, seen.fg, seen.bg};
  };
  return compare(golden, cellAt, screen.cursorVisible(), screen.cursorRow(), screen.cursorColumn());
}

}  // namespace testing_support
