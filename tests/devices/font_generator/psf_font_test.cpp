// Reading console fonts of both versions from small made-up files.
#include "devices/font_generator/psf_font.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "font_bytes.h"

namespace devices::font_generator {
namespace {

using test_fonts::psf1_bytes;
using test_fonts::psf2_bytes;

// In a version 1 entry the values before 0xFFFE stand alone, and those after it form a sequence up
// to the 0xFFFF separator. So 0x42 maps to glyph 66 through its first, separate mention.
TEST(PsfRead, Version1GlyphsAndSingleCodePoints) {
  // Glyph 65 shows both the Latin and the Greek capital A; glyph 66 lists a sequence (B with a
  // combining mark) that must not claim the plain code point of the mark.
  const std::vector<std::uint8_t> bytes =
      psf1_bytes(4, 256, {{65, {0x41, 0x391}}, {66, {0x42, 0xFFFE, 0x42, 0x0301}}});
  const PsfReadResult read = read_psf(bytes);
  ASSERT_TRUE(read.font) << read.error;
  const PsfFont& font = *read.font;
  EXPECT_EQ(font.glyph_width, 8);
  EXPECT_EQ(font.glyph_height, 4);
  EXPECT_EQ(font.glyph_count, 256);
  EXPECT_TRUE(font.has_unicode_table);
  EXPECT_EQ(font.glyph_of_code_point.at(0x41), 65);
  EXPECT_EQ(font.glyph_of_code_point.at(0x391), 65);
  EXPECT_EQ(font.glyph_of_code_point.at(0x42), 66);
  EXPECT_FALSE(font.glyph_of_code_point.contains(0x301));
  // The made-up bitmaps hold the glyph number in every row.
  for (std::uint8_t row : font.glyph(65)) EXPECT_EQ(row, 65);
}

// For 512 glyphs psf1_bytes writes the mode byte 3: 1 for the larger count and 2 for the table.
// Entry 300 is reached only if the reader skips all 512 bitmaps and counts entries past 255.
TEST(PsfRead, Version1With512Glyphs) {
  const std::vector<std::uint8_t> bytes = psf1_bytes(2, 512, {{300, {0x2588}}});
  const PsfReadResult read = read_psf(bytes);
  ASSERT_TRUE(read.font) << read.error;
  EXPECT_EQ(read.font->glyph_count, 512);
  EXPECT_EQ(read.font->glyph_of_code_point.at(0x2588), 300);
}

// The std::map writes glyph 10's entry before glyph 20's, so the later entry must not overwrite
// the mapping.
TEST(PsfRead, FirstGlyphListedForACodePointKeepsIt) {
  const std::vector<std::uint8_t> bytes = psf1_bytes(2, 256, {{10, {0x25BA}}, {20, {0x25BA}}});
  const PsfReadResult read = read_psf(bytes);
  ASSERT_TRUE(read.font) << read.error;
  EXPECT_EQ(read.font->glyph_of_code_point.at(0x25BA), 10);
}

TEST(PsfRead, Version1WithoutTable) {
  // Mode byte 0 announces 256 glyphs and no table, so the file ends right after 4 + 256 * 2 = 516
  // bytes.
  std::vector<std::uint8_t> bytes = {0x36, 0x04, 0x00, 2};
  bytes.resize(4 + 256 * 2, 0);
  const PsfReadResult read = read_psf(bytes);
  ASSERT_TRUE(read.font) << read.error;
  EXPECT_FALSE(read.font->has_unicode_table);
  EXPECT_TRUE(read.font->glyph_of_code_point.empty());
}

TEST(PsfRead, Version2WithUtf8Table) {
  // Glyph 3 shows a two-byte, a three-byte and a four-byte character, then a sequence.
  const std::vector<std::uint8_t> bytes = psf2_bytes(
      8, 16, 4,
      {{3, {0xC3, 0x87, 0xE2, 0x96, 0x88, 0xF0, 0x9F, 0x8E, 0x84, 0xFE, 0x41, 0xCC, 0x81}}});
  const PsfReadResult read = read_psf(bytes);
  ASSERT_TRUE(read.font) << read.error;
  const PsfFont& font = *read.font;
  EXPECT_EQ(font.glyph_count, 4);
  EXPECT_EQ(font.glyph_height, 16);
  EXPECT_EQ(font.glyph_of_code_point.at(U'\u00C7'), 3);
  EXPECT_EQ(font.glyph_of_code_point.at(U'\u2588'), 3);
  EXPECT_EQ(font.glyph_of_code_point.at(U'\U0001F384'), 3);
  // The 0x41 stands only after 0xFE, which opens a sequence, so it must stay unmapped.
  EXPECT_FALSE(font.glyph_of_code_point.contains(0x41));
  for (std::uint8_t row : font.glyph(3)) EXPECT_EQ(row, 3);
}

TEST(PsfRead, Version2WiderGlyphsTakeTwoBytesARow) {
  const std::vector<std::uint8_t> bytes = psf2_bytes(9, 16, 2, {});
  const PsfReadResult read = read_psf(bytes);
  ASSERT_TRUE(read.font) << read.error;
  EXPECT_EQ(read.font->glyph_width, 9);
  // Rows are padded to whole bytes: (9 + 7) / 8 = 2 bytes a row, times 16 rows.
  EXPECT_EQ(read.font->bytes_per_glyph(), 32);
}

// The name becomes part of the test's name, so it must be unique and hold only letters, digits or
// underscores.
struct BrokenFont {
  std::string name;
  std::vector<std::uint8_t> bytes;
};

// The count must not exceed the size, or the unsigned subtraction wraps. Taking the bytes by value
// leaves the shared good fonts unchanged.
std::vector<std::uint8_t> without_last_bytes(std::vector<std::uint8_t> bytes, std::size_t count) {
  bytes.resize(bytes.size() - count);
  return bytes;
}

// Overwrites four bytes, lowest first; at + 3 must lie inside the file. In the version 2 header
// the word at 8 is the header size, at 16 the glyph count, at 20 the bytes per glyph and at 28 the
// width.
std::vector<std::uint8_t> with_word(std::vector<std::uint8_t> bytes, std::size_t at,
                                    std::uint32_t value) {
  for (int index = 0; index < 4; ++index) bytes[at + index] = (value >> (8 * index)) & 0xFF;
  return bytes;
}

class PsfReadRefuses : public testing::TestWithParam<BrokenFont> {};

TEST_P(PsfReadRefuses, WithAReason) {
  const PsfReadResult read = read_psf(GetParam().bytes);
  EXPECT_FALSE(read.font);
  EXPECT_FALSE(read.error.empty());
}

const std::vector<std::uint8_t> good_psf1 = psf1_bytes(4, 256, {{65, {0x41}}});
const std::vector<std::uint8_t> good_psf2 = psf2_bytes(8, 8, 4, {{1, {0x41}}});
// The version 1 table has one two-byte separator per glyph; dropping bytes cuts the last ones.
const std::size_t psf1_table_size = 2 * 256 + 2;

// Each case breaks one rule. Dropping psf1_table_size + 1 bytes leaves 1027, one short of the 4 +
// 256 * 4 that header and bitmaps need. Dropping 1 byte halves the last separator, while dropping
// 2 removes it whole and leaves glyph 255 without an entry. A byte count of 9 contradicts 8 rows
// of one byte, and 0xFFFFFFFF glyphs of 8 bytes would overflow a 32-bit product.
INSTANTIATE_TEST_SUITE_P(
    Fonts, PsfReadRefuses,
    testing::Values(
        BrokenFont{"Empty", {}}, BrokenFont{"NoMark", {0x00, 0x01, 0x02, 0x03, 0x04}},
        BrokenFont{"Version1HeaderCut", {0x36, 0x04, 0x02}},
        BrokenFont{"Version1NoRows", {0x36, 0x04, 0x00, 0x00}},
        BrokenFont{"Version1BitmapsCut", without_last_bytes(good_psf1, psf1_table_size + 1)},
        BrokenFont{"Version1TableCut", without_last_bytes(good_psf1, 1)},
        BrokenFont{"Version1TableOneEntryShort", without_last_bytes(good_psf1, 2)},
        BrokenFont{"Version2HeaderCut", {0x72, 0xB5, 0x4A, 0x86, 0, 0, 0, 0}},
        BrokenFont{"Version2HeaderSizeTooSmall", with_word(good_psf2, 8, 16)},
        BrokenFont{"Version2HeaderSizeBeyondFile", with_word(good_psf2, 8, 1u << 30)},
        BrokenFont{"Version2NoGlyphs", with_word(good_psf2, 16, 0)},
        BrokenFont{"Version2HugeGlyphCount", with_word(good_psf2, 16, 0xFFFFFFFF)},
        BrokenFont{"Version2ByteCountMismatch", with_word(good_psf2, 20, 9)},
        BrokenFont{"Version2ZeroWidth", with_word(good_psf2, 28, 0)},
        BrokenFont{"Version2TableCut", without_last_bytes(good_psf2, 1)},
        BrokenFont{"Version2BadUtf8Lead", psf2_bytes(8, 8, 1, {{0, {0x80}}})},
        BrokenFont{"Version2BadUtf8Continuation", psf2_bytes(8, 8, 1, {{0, {0xE2, 0x41, 0x41}}})},
        BrokenFont{"Version2Utf8CutByEnd", psf2_bytes(8, 8, 1, {{0, {0xE2, 0x96}}}, false)}),
    [](const testing::TestParamInfo<BrokenFont>& param_info) { return param_info.param.name; });

}  // namespace
}  // namespace devices::font_generator
