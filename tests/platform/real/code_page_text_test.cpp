/*
 * Checks both directions between the PC's one-byte characters and Unicode: a typed code point
 * becomes a code or nothing, and a code goes out as UTF-8. The first test walks the upper half of
 * the glyph table, the others use chosen cases.
 */
#include "platform/real/code_page_text.h"

#include <gtest/gtest.h>

#include "platform/fonts/cp437_unicode.h"

namespace platform::real {
namespace {

TEST(CodePageText, EveryUpperCharacterComesBackFromItsGlyph) {
  // The counter is an int because an eight-bit one could never pass 0xFF to end the loop.
  for (int code = 0x80; code <= 0xFF; ++code) {
    const char32_t glyph = fonts::cp437_unicode[code].code_points[0];
    EXPECT_EQ(code_page_character_of(glyph), code) << code;
  }
}

TEST(CodePageText, TypedCharactersAndTheirCodes) {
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

TEST(CodePageText, CharactersGoOutAsUtf8) {
  struct Case {
    std::uint8_t code;
    const char* wanted;
  };
  // The directions are not exact inverses: codes 0 and 0xFF both go out as a plain space, and 0x01
  // shows a face that cannot be typed back.
  const Case cases[] = {
      {'A', "A"},       {0, " "},         {0xFF, " "},      {0x01, "\u263a"},
      {0x7F, "\u2302"}, {0x82, "\u00e9"}, {0xDB, "\u2588"}, {0xCD, "\u2550"},
  };
  for (const Case& test : cases) {
    std::string out;
    append_code_page_character(out, test.code);
    EXPECT_EQ(out, test.wanted) << int{test.code};
  }
  std::string four;
  append_utf8(four, U'\U0001F384');
  EXPECT_EQ(four, "\xF0\x9F\x8E\x84");
}

}  // namespace
}  // namespace platform::real
