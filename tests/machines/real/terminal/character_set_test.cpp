// The locale's character set, and a glyph written in each: a locale that is not installed still
// says its set in its name, and a set without a glyph gets the nearest it has.
#include "machines/real/terminal/character_set.h"

#include <gtest/gtest.h>

namespace machines::real::terminal {
namespace {

TEST(CharacterSet, TheLocaleNamedFirstDecides) {
  struct Case {
    std::vector<std::string> environment;
    CharacterSet set;
  };
  const Case cases[] = {
      {{}, CharacterSet::ascii},
      {{"LANG=C"}, CharacterSet::ascii},
      {{"LANG=C.UTF-8"}, CharacterSet::utf8},
      {{"LC_ALL=C", "LANG=C.UTF-8"}, CharacterSet::ascii},
      {{"LC_CTYPE=C.UTF-8", "LANG=C"}, CharacterSet::utf8},
      {{"LC_ALL=", "LANG=C.UTF-8"}, CharacterSet::utf8},
      // Not installed here: the name says what the user's terminal expects.
      {{"LANG=xx_YY.UTF-8"}, CharacterSet::utf8},
      {{"LANG=xx_YY.utf8@euro"}, CharacterSet::utf8},
      {{"LANG=xx_YY.ISO-8859-1"}, CharacterSet::latin1},
      {{"LANG=xx_YY.KOI8-R"}, CharacterSet::ascii},
      {{"LANG=xx_YY"}, CharacterSet::ascii},
  };
  for (const Case& test : cases) {
    EXPECT_EQ(character_set_from(test.environment), test.set)
        << (test.environment.empty() ? "none" : test.environment.back());
  }
}

TEST(CharacterSet, GlyphsAreWrittenInTheSetOrAsTheNearestItHas) {
  struct Case {
    char32_t glyph;
    std::string utf8;
    std::string latin1;
    std::string ascii;
  };
  const Case cases[] = {
      {U'A', "A", "A", "A"},
      {U'\u00E9', "\xC3\xA9", "\xE9", "e"},   // é
      {U'\u2550', "\xE2\x95\x90", "-", "-"},  // ═
      {U'\u2551', "\xE2\x95\x91", "|", "|"},  // ║
      {U'\u2554', "\xE2\x95\x94", "+", "+"},  // ╔
      {U'\u2588', "\xE2\x96\x88", "#", "#"},  // █
      {U'\u2580', "\xE2\x96\x80", " ", " "},  // ▀: its colours still show the cell
      {U'\u263A', "\xE2\x98\xBA", "o", "o"},  // ☺
      {U'\u0085', "\xC2\x85", "?", "?"},      // a control character in ISO 8859-1
  };
  for (const Case& test : cases) {
    std::string utf8;
    std::string latin1;
    std::string ascii;
    append_utf8_glyph(utf8, test.glyph);
    append_latin1_glyph(latin1, test.glyph);
    append_ascii_glyph(ascii, test.glyph);
    EXPECT_EQ(utf8, test.utf8) << static_cast<int>(test.glyph);
    EXPECT_EQ(latin1, test.latin1) << static_cast<int>(test.glyph);
    EXPECT_EQ(ascii, test.ascii) << static_cast<int>(test.glyph);
  }
}

}  // namespace
}  // namespace machines::real::terminal
