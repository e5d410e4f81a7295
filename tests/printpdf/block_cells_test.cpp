// The block characters of code page 437 as the quarters of the cell they
// fill, and the black each ink lays down.
#include "printpdf/block_cells.h"

#include <gtest/gtest.h>

#include <map>

namespace {

using printpdf::Ink;
using printpdf::Quarters;

constexpr Ink N = Ink::None;
constexpr Ink B = Ink::Black;

// Every code of the page: the eight blocks fill their quarters (top left, top
// right, bottom left, bottom right), every other character none.
TEST(BlockCells, EachBlockFillsItsQuartersAndNothingElseIsABlock) {
  const std::map<int, Quarters> blocks = {
      {176, {Ink::LightShade, Ink::LightShade, Ink::LightShade, Ink::LightShade}},      // ░
      {177, {Ink::MediumShade, Ink::MediumShade, Ink::MediumShade, Ink::MediumShade}},  // ▒
      {178, {Ink::DarkShade, Ink::DarkShade, Ink::DarkShade, Ink::DarkShade}},          // ▓
      {219, {B, B, B, B}},                                                              // █
      {220, {N, N, B, B}},                                                              // ▄
      {221, {B, N, B, N}},                                                              // ▌
      {222, {N, B, N, B}},                                                              // ▐
      {223, {B, B, N, N}},                                                              // ▀
  };
  for (int code = 0; code < 256; ++code) {
    SCOPED_TRACE(code);
    const auto block = blocks.find(code);
    const Quarters expected = block != blocks.end() ? block->second : Quarters{N, N, N, N};
    EXPECT_EQ(printpdf::blockQuarters(static_cast<unsigned char>(code)), expected);
    EXPECT_EQ(printpdf::isBlock(static_cast<unsigned char>(code)), block != blocks.end());
  }
}

TEST(BlockCells, EachInkLaysDownItsShareOfBlack) {
  const std::map<Ink, double> coverage = {{Ink::None, 0.0},
                                          {Ink::LightShade, 0.25},
                                          {Ink::MediumShade, 0.5},
                                          {Ink::DarkShade, 0.75},
                                          {Ink::Black, 1.0}};
  ASSERT_EQ(coverage.size(), static_cast<std::size_t>(printpdf::kInks));
  for (const auto& [ink, share] : coverage) {
    EXPECT_EQ(printpdf::inkCoverage(ink), share) << static_cast<int>(ink);
  }
}

}  // namespace
