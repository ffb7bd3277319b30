/*
 * Checks that code page 437 codes are appended to a string as UTF-8, and that a code point above
 * U+FFFF takes four bytes.
 */
#include "devices/fonts/code_page_text.h"

#include <gtest/gtest.h>

namespace devices::fonts {
namespace {

TEST(CodePageText, CharactersGoOutAsUtf8) {
  struct Case {
    std::uint8_t code;
    const char* wanted;
  };
  // Codes 0 and 0xFF come out as plain spaces, and 0x01 and 0x7F as their pictures, not as control
  // characters.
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
}  // namespace devices::fonts
