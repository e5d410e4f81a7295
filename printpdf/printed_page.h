// A page of printed lines as the line printer lays it out: at most
// kLinesPerPage lines of at most kColumns cells, each cell a code-page-437
// character and whether it was printed in title mode. Plain data.
#pragma once

#include <array>
#include <cstddef>
#include <vector>

namespace printpdf {

// The printer's line width, and the lines a page holds: 64 lines at six lines
// to the inch fill an A4 sheet but for the margins.
inline constexpr int kColumns = 80;
inline constexpr int kLinesPerPage = 64;

enum class Weight : unsigned char { Normal, Title };

struct Cell {
  unsigned char code = ' ';
  Weight weight = Weight::Normal;
};

struct PrintedLine {
  std::array<Cell, kColumns> cells{};
  int length = 0;  // the cells in use, from the first; the rest are blanks
};

struct PrintedPage {
  std::vector<PrintedLine> lines;  // at most kLinesPerPage
};

}  // namespace printpdf
