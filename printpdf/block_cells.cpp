/*
 * Two switches hold the tables: one turns a code-page-437 byte into the ink of each quarter of its
 * cell, the other an ink into its share of black. A byte without a case has four empty quarters,
 * and isBlock relies on that, so the two cannot disagree.
 */
#include "printpdf/block_cells.h"

namespace printpdf {

namespace {

constexpr unsigned char kLightShade = 176;   // ░
constexpr unsigned char kMediumShade = 177;  // ▒
constexpr unsigned char kDarkShade = 178;    // ▓
constexpr unsigned char kFullBlock = 219;    // █
constexpr unsigned char kLowerHalf = 220;    // ▄
constexpr unsigned char kLeftHalf = 221;     // ▌
constexpr unsigned char kRightHalf = 222;    // ▐
constexpr unsigned char kUpperHalf = 223;    // ▀

constexpr Ink N = Ink::None;
constexpr Ink B = Ink::Black;

Quarters whole(Ink ink) { return {ink, ink, ink, ink}; }

}  // namespace

double inkCoverage(Ink ink) {
  switch (ink) {
    case Ink::None:
      return 0.0;
    case Ink::LightShade:
      return 0.25;
    case Ink::MediumShade:
      return 0.5;
    case Ink::DarkShade:
      return 0.75;
    case Ink::Black:
      return 1.0;
  }
  return 0.0;
}

Quarters blockQuarters(unsigned char code) {
  switch (code) {
    case kLightShade:
      return whole(Ink::LightShade);
    case kMediumShade:
      return whole(Ink::MediumShade);
    case kDarkShade:
      return whole(Ink::DarkShade);
    case kFullBlock:
      return whole(B);
    case kLowerHalf:
      // The index is 2 * row + column: ▄ (220) fills 2 and 3, ▌ (221) fills 0 and 2.
      return {N, N, B, B};
    case kLeftHalf:
      return {B, N, B, N};
    case kRightHalf:
      return {N, B, N, B};
    case kUpperHalf:
      return {B, B, N, N};
    default:
      return whole(N);
  }
}

// One inked quarter is enough; 'A' (65) reaches the default and gives false.
bool isBlock(unsigned char code) { return blockQuarters(code) != whole(N); }

}  // namespace printpdf
