#include "devices/fonts/code_page_lookup.h"

#include <gtest/gtest.h>

namespace devices::fonts {
namespace {

TEST(CodePageLookup, EveryUpperCharacterComesBackFromItsGlyph) {
  for (int code = 0x80; code <= 0xFF; ++code) {
    const char32_t glyph = cp437_unicode[code].code_points[0];
    EXPECT_EQ(code_page_character_of(glyph), code) << code;
  }
}

TEST(CodePageLookup, TypedCharactersAndTheirCodes) {
  struct Case {
    char32_t code_point;
    std::optional<std::uint8_t> wanted;
  };
  const Case cases[] = {
      {U'A', 'A'},
      {U' ', ' '},
      {U'~', '~'},
      {U'\u00e9', 0x82},
      {U'\u00df', 0xE1},
      {U'\u03b2', 0xE1},  // both forms of the sharp s
      {U'\u00a0', 0xFF},
      {U'\u263a', std::nullopt},  // a face is a control code
      {U'\u2302', std::nullopt},
      {U'\u20ac', std::nullopt},  // no euro sign in the page
      {U'\x7f', std::nullopt},
      {U'\x1b', std::nullopt},
  };
  for (const Case& test : cases) {
    EXPECT_EQ(code_page_character_of(test.code_point), test.wanted)
        << std::hex << static_cast<std::uint32_t>(test.code_point);
  }
}

}  // namespace
}  // namespace devices::fonts
