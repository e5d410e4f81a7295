// The block characters of code page 437 as the areas of their cell they
// fill, so that a band of them is drawn as filled rectangles that meet
// exactly, cell to cell and line to line, instead of as glyphs (whose
// outlines leave hairline gaps at the cell edges and stop short of the line
// pitch). A cell is split into four quarters; each block fills some of them
// with one ink: ░ ▒ ▓ a quarter, half or three quarters of black spread as a
// grey, █ ▄ ▀ ▌ ▐ black. Pure.
#pragma once

#include <array>

namespace printpdf {

// The inks, lightest first; None fills nothing.
enum class Ink : unsigned char { None, LightShade, MediumShade, DarkShade, Black };
inline constexpr int kInks = 5;

// The fraction of black each ink lays down (0 for None).
double inkCoverage(Ink ink);

// The quarters of a cell: top left, top right, bottom left, bottom right.
using Quarters = std::array<Ink, 4>;

// The quarters the character `code` fills; all None for a character that is
// not a block (it is drawn as a glyph).
Quarters blockQuarters(unsigned char code);

// Whether `code` is drawn as a block rather than as a glyph.
bool isBlock(unsigned char code);

}  // namespace printpdf
