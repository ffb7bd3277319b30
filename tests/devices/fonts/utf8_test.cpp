/*
 * Checks that decoding UTF-8 at a position yields one code point and moves the position past it,
 * and that on failure the position stays where it was, so a caller can tell where the bad bytes
 * begin.
 */
#include "devices/fonts/utf8.h"

#include <gtest/gtest.h>

#include <string_view>
#include <vector>

namespace devices::fonts {
namespace {

TEST(Utf8, DecodesOneCharacterAndStepsPastIt) {
  struct Case {
    const char* name;
    std::string_view text;
    std::size_t from;
    std::optional<char32_t> wanted;
    std::size_t after;  // where `at` stands afterwards
  };
  // The overlong 0xC0 0xAF gives (0 << 6) | 0x2F = 0x2F, the slash, so the decoder does not insist
  // on the shortest form.
  const Case cases[] = {
      {"a letter", "ab", 0, U'a', 1},
      {"two bytes", "\xC3\xA9", 0, U'\u00E9', 2},
      {"three bytes", "\xE2\x82\xAC", 0, U'\u20AC', 3},
      {"four bytes", "\xF0\x9F\x8E\x84", 0, U'\U0001F384', 4},
      {"in the middle", "a\xC3\xA9z", 1, U'\u00E9', 3},
      {"an overlong form gives its value", "\xC0\xAF", 0, U'/', 2},
      {"nothing left", "a", 1, std::nullopt, 1},
      {"a continuation byte first", "\x80z", 0, std::nullopt, 0},
      {"a byte that begins nothing", "\xF8\x80\x80\x80\x80", 0, std::nullopt, 0},
      {"cut off", "\xE2\x82", 0, std::nullopt, 0},
      {"not continued", "\xC3z", 0, std::nullopt, 0},
  };
  for (const Case& test : cases) {
    // Converting char to uint8_t keeps bytes such as 0xC3 intact even where char is signed.
    const std::vector<std::uint8_t> bytes(test.text.begin(), test.text.end());
    std::size_t at = test.from;
    EXPECT_EQ(decode_utf8(bytes, at), test.wanted) << test.name;
    EXPECT_EQ(at, test.after) << test.name;
  }
}

}  // namespace
}  // namespace devices::fonts
