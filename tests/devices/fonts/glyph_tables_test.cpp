// The glyph tables made from the console fonts at build time, checked for the shapes that code
// page 437 fixes: blanks, blocks, lines and plausible letters.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <bitset>
#include <cstdint>
#include <set>
#include <span>
#include <string>
#include <vector>

#include "devices/fonts/fonts.h"

namespace {

// One glyph of either size as its rows.
std::vector<std::uint8_t> rows_of(int height, int code) {
  const auto byte = static_cast<std::uint8_t>(code);
  if (height == 16) {
    auto glyph = devices::fonts::glyph_8x16(byte);
    return {glyph.begin(), glyph.end()};
  }
  auto glyph = devices::fonts::glyph_8x8(byte);
  return {glyph.begin(), glyph.end()};
}

int pixels_set(const std::vector<std::uint8_t>& rows) {
  int count = 0;
  for (std::uint8_t row : rows) count += static_cast<int>(std::bitset<8>(row).count());
  return count;
}

// A glyph's rows as a key of fixed size, an 8-row glyph followed by empty rows.
std::array<std::uint8_t, 16> glyph_key(const std::vector<std::uint8_t>& rows) {
  std::array<std::uint8_t, 16> key{};
  for (std::size_t row = 0; row < rows.size() && row < key.size(); ++row) key[row] = rows[row];
  return key;
}

std::uint8_t mirrored(std::uint8_t row) {
  std::uint8_t result = 0;
  for (int bit = 0; bit < 8; ++bit) {
    if (row & (1 << bit)) result |= static_cast<std::uint8_t>(0x80 >> bit);
  }
  return result;
}

class BothSizes : public testing::TestWithParam<int> {};

TEST_P(BothSizes, BlankCodesAreEmpty) {
  for (int code : {0, 0x20, 0xFF}) {
    EXPECT_EQ(pixels_set(rows_of(GetParam(), code)), 0) << "code " << code;
  }
}

TEST_P(BothSizes, FullBlockHasEveryPixel) {
  for (std::uint8_t row : rows_of(GetParam(), 219)) EXPECT_EQ(row, 0xFF);
}

TEST_P(BothSizes, EveryPrintableAsciiGlyphIsDrawnAndDistinct) {
  std::set<std::array<std::uint8_t, 16>> seen;
  for (int code = 33; code <= 126; ++code) {
    const std::vector<std::uint8_t> rows = rows_of(GetParam(), code);
    EXPECT_GT(pixels_set(rows), 0) << "code " << code;
    // Were the mapping to fall back wholesale, many codes would share the question mark.
    EXPECT_TRUE(seen.insert(glyph_key(rows)).second)
        << "code " << code << " repeats an earlier glyph";
  }
}

TEST_P(BothSizes, CapitalAIsAPlausibleLetter) {
  const std::vector<std::uint8_t> rows = rows_of(GetParam(), 'A');
  const int height = GetParam();
  EXPECT_GE(pixels_set(rows), height);
  // An A is close to mirror-symmetric; allow a pixel's slant per few rows of a hand-drawn font.
  int asymmetric_pixels = 0;
  for (std::uint8_t row : rows) {
    // Mirror within the seven left columns, about which VGA glyphs are centred: column c of
    // the mirror image is column 6 - c of the row.
    const auto mirror_image = static_cast<std::uint8_t>(mirrored(row) << 1);
    asymmetric_pixels += static_cast<int>(std::bitset<8>(row ^ mirror_image).count());
  }
  EXPECT_LE(asymmetric_pixels, height / 2);
  // The apex is narrower than the legs: the top drawn row has fewer pixels than the widest.
  int first_row = 0;
  while (rows[first_row] == 0) ++first_row;
  int widest = 0;
  for (std::uint8_t row : rows)
    widest = std::max(widest, static_cast<int>(std::bitset<8>(row).count()));
  EXPECT_LT(static_cast<int>(std::bitset<8>(rows[first_row]).count()), widest);
}

// A run of full rows from `first` to `last` and empty rows elsewhere.
bool full_rows_only(const std::vector<std::uint8_t>& rows, int first, int last) {
  for (int row = 0; row < static_cast<int>(rows.size()); ++row) {
    if (rows[row] != (row >= first && row <= last ? 0xFF : 0x00)) return false;
  }
  return true;
}

int full_row_count(const std::vector<std::uint8_t>& rows) {
  return static_cast<int>(std::count(rows.begin(), rows.end(), 0xFF));
}

// The half blocks: the upper one full rows from the top, the lower one full rows to the bottom,
// about half the cell each (the VGA font leaves a row between them in the tall cell); the left
// and right ones four columns in every row.
TEST_P(BothSizes, HalfBlocksCoverTheirHalf) {
  const int height = GetParam();
  const std::vector<std::uint8_t> upper = rows_of(height, 0xDF);
  const std::vector<std::uint8_t> lower = rows_of(height, 0xDC);
  const int upper_rows = full_row_count(upper);
  const int lower_rows = full_row_count(lower);
  EXPECT_TRUE(full_rows_only(upper, 0, upper_rows - 1));
  EXPECT_TRUE(full_rows_only(lower, height - lower_rows, height - 1));
  for (int rows : {upper_rows, lower_rows}) {
    EXPECT_GE(rows, height / 2 - 1);
    EXPECT_LE(rows, height / 2);
  }
  for (int row = 0; row < height; ++row) {
    EXPECT_EQ(rows_of(height, 0xDD)[row], 0xF0) << "left half, row " << row;
    EXPECT_EQ(rows_of(height, 0xDE)[row], 0x0F) << "right half, row " << row;
  }
}

// Box drawing: the horizontal line has a full row and the vertical line a column set in every
// row, so boxes join across cells.
TEST_P(BothSizes, BoxLinesReachTheCellEdges) {
  const int height = GetParam();
  const std::vector<std::uint8_t> horizontal = rows_of(height, 0xC4);
  EXPECT_NE(std::find(horizontal.begin(), horizontal.end(), 0xFF), horizontal.end());
  const std::vector<std::uint8_t> vertical = rows_of(height, 0xB3);
  std::uint8_t common = 0xFF;
  for (std::uint8_t row : vertical) common &= row;
  EXPECT_NE(common, 0);
  // The cross joins both.
  const std::vector<std::uint8_t> cross = rows_of(height, 0xC5);
  EXPECT_NE(std::find(cross.begin(), cross.end(), 0xFF), cross.end());
  for (std::uint8_t row : cross) EXPECT_NE(row & common, 0);
}

TEST_P(BothSizes, ShadesGrowDarker) {
  const int height = GetParam();
  const int light = pixels_set(rows_of(height, 0xB0));
  const int medium = pixels_set(rows_of(height, 0xB1));
  const int dark = pixels_set(rows_of(height, 0xB2));
  EXPECT_GT(light, 0);
  EXPECT_LT(light, medium);
  EXPECT_LT(medium, dark);
  EXPECT_LT(dark, 8 * height);
}

INSTANTIATE_TEST_SUITE_P(Glyphs, BothSizes, testing::Values(16, 8),
                         [](const testing::TestParamInfo<int>& param_info) {
                           return "8x" + std::to_string(param_info.param);
                         });

TEST(GlyphTables, SingleGlyphViewsMatchTheTables) {
  const auto tall = devices::fonts::glyphs_8x16();
  const auto short_glyphs = devices::fonts::glyphs_8x8();
  EXPECT_EQ(devices::fonts::glyph_8x16(200).data(), tall.data() + 200 * 16);
  EXPECT_EQ(devices::fonts::glyph_8x8(255).data(), short_glyphs.data() + 255 * 8);
}

}  // namespace
