// Placing the glyphs of made-up fonts in code page 437 order.
#include "devices/font_generator/code_page_layout.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "font_bytes.h"

namespace devices::font_generator {
namespace {

using test_fonts::psf1_bytes;

PsfFont font_of(const std::vector<std::uint8_t>& bytes) {
  PsfReadResult read = read_psf(bytes);
  EXPECT_TRUE(read.font) << read.error;
  return read.font.value_or(PsfFont{});
}

// The glyph number that the made-up fonts store in every row of the code's glyph.
int glyph_number_at(const CodePageGlyphs& glyphs, int code) {
  return glyphs.bitmaps[code * glyphs.glyph_height];
}

TEST(CodePageLayout, PlacesGlyphsThroughTheirCodePoints) {
  // The font's own order differs from the code page's: 'A' sits at glyph 3, the full block
  // (code 219) at glyph 200, the question mark at glyph 9.
  const std::vector<PsfFont> fonts = {
      font_of(psf1_bytes(4, 256, {{3, {U'A'}}, {200, {0x2588}}, {9, {U'?'}}}))};
  const CodePageGlyphs glyphs = lay_out_code_page(fonts, 4);
  ASSERT_TRUE(glyphs.ok()) << glyphs.error;
  ASSERT_EQ(glyphs.bitmaps.size(), 256u * 4);
  EXPECT_EQ(glyph_number_at(glyphs, 'A'), 3);
  EXPECT_EQ(glyph_number_at(glyphs, 219), 200);
  // Everything else falls back to the question mark and is listed.
  EXPECT_EQ(glyph_number_at(glyphs, 'B'), 9);
  EXPECT_EQ(glyphs.missing_codes.size(), 255u - 3u);
  EXPECT_NE(std::find(glyphs.missing_codes.begin(), glyphs.missing_codes.end(), 'B'),
            glyphs.missing_codes.end());
  EXPECT_EQ(std::find(glyphs.missing_codes.begin(), glyphs.missing_codes.end(), 'A'),
            glyphs.missing_codes.end());
}

TEST(CodePageLayout, EarlierFontWinsAndLaterFontFillsGaps) {
  const std::vector<PsfFont> fonts = {font_of(psf1_bytes(4, 256, {{10, {U'A'}}})),
                                      font_of(psf1_bytes(4, 256, {{20, {U'A'}}, {30, {U'B'}}}))};
  const CodePageGlyphs glyphs = lay_out_code_page(fonts, 4);
  ASSERT_TRUE(glyphs.ok()) << glyphs.error;
  EXPECT_EQ(glyph_number_at(glyphs, 'A'), 10);
  EXPECT_EQ(glyph_number_at(glyphs, 'B'), 30);
}

TEST(CodePageLayout, AlternativeCodePointShowsTheCharacter) {
  // Code 0x10 is usually U+25BA; many fonts draw the same pointer as U+25B6.
  const std::vector<PsfFont> fonts = {font_of(psf1_bytes(4, 256, {{77, {0x25B6}}}))};
  const CodePageGlyphs glyphs = lay_out_code_page(fonts, 4);
  ASSERT_TRUE(glyphs.ok()) << glyphs.error;
  EXPECT_EQ(glyph_number_at(glyphs, 0x10), 77);
}

TEST(CodePageLayout, UsualCodePointInALaterFontBeatsNothing) {
  // The first font lacks both forms of the character, the second has the usual one.
  const std::vector<PsfFont> fonts = {font_of(psf1_bytes(4, 256, {})),
                                      font_of(psf1_bytes(4, 256, {{40, {0x25BA}}}))};
  const CodePageGlyphs glyphs = lay_out_code_page(fonts, 4);
  ASSERT_TRUE(glyphs.ok()) << glyphs.error;
  EXPECT_EQ(glyph_number_at(glyphs, 0x10), 40);
}

TEST(CodePageLayout, CodeZeroIsBlankEvenWhenAFontMapsIt) {
  const std::vector<PsfFont> fonts = {font_of(psf1_bytes(4, 256, {{5, {0x0000}}, {9, {U'?'}}}))};
  const CodePageGlyphs glyphs = lay_out_code_page(fonts, 4);
  ASSERT_TRUE(glyphs.ok()) << glyphs.error;
  for (int row = 0; row < 4; ++row) EXPECT_EQ(glyphs.bitmaps[row], 0);
  EXPECT_EQ(std::find(glyphs.missing_codes.begin(), glyphs.missing_codes.end(), 0),
            glyphs.missing_codes.end());
}

TEST(CodePageLayout, WithoutAQuestionMarkMissingCodesStayBlank) {
  const std::vector<PsfFont> fonts = {font_of(psf1_bytes(4, 256, {{7, {U'A'}}}))};
  const CodePageGlyphs glyphs = lay_out_code_page(fonts, 4);
  ASSERT_TRUE(glyphs.ok()) << glyphs.error;
  EXPECT_EQ(glyph_number_at(glyphs, 'B'), 0);
}

TEST(CodePageLayout, RefusesFontsItCannotPlace) {
  std::vector<std::uint8_t> untabled = {0x36, 0x04, 0x00, 4};
  untabled.resize(4 + 256 * 4, 0);
  struct Case {
    const char* name;
    std::vector<PsfFont> fonts;
  };
  const std::vector<Case> cases = {
      {"no fonts", {}},
      {"wrong height", {font_of(psf1_bytes(8, 256, {{1, {U'A'}}}))}},
      {"wrong height in a later font",
       {font_of(psf1_bytes(4, 256, {})), font_of(psf1_bytes(8, 256, {}))}},
      {"no Unicode table", {font_of(untabled)}},
      {"nine pixels wide", {font_of(test_fonts::psf2_bytes(9, 4, 256, {}))}},
  };
  for (const Case& test_case : cases) {
    const CodePageGlyphs glyphs = lay_out_code_page(test_case.fonts, 4);
    EXPECT_FALSE(glyphs.ok()) << test_case.name;
  }
}

}  // namespace
}  // namespace devices::font_generator
