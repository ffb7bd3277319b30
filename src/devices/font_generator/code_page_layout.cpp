#include "devices/font_generator/code_page_layout.h"

#include <algorithm>
#include <optional>

#include "devices/fonts/cp437_unicode.h"

namespace devices::font_generator {
namespace {

constexpr int question_mark = '?';

// The glyph of a code from the first font that has one of its code points, trying all of a
// font's code points before the next font so that a character keeps one font's style.
std::optional<std::span<const std::uint8_t>> find_glyph(std::span<const PsfFont> fonts, int code) {
  for (const PsfFont& font : fonts) {
    for (char32_t code_point : fonts::cp437_unicode[code].code_points) {
      if (code_point == 0) break;
      auto found = font.glyph_of_code_point.find(code_point);
      if (found != font.glyph_of_code_point.end() && found->second < font.glyph_count) {
        return font.glyph(found->second);
      }
    }
  }
  return std::nullopt;
}

}  // namespace

CodePageGlyphs lay_out_code_page(std::span<const PsfFont> fonts, int glyph_height) {
  CodePageGlyphs result;
  result.glyph_height = glyph_height;
  if (fonts.empty()) {
    result.error = "no font was given";
    return result;
  }
  for (const PsfFont& font : fonts) {
    if (!font.has_unicode_table) {
      result.error = "a font has no Unicode table, so its glyphs cannot be placed";
      return result;
    }
    if (font.glyph_width != 8 || font.glyph_height != glyph_height) {
      result.error = "a font's glyphs are " + std::to_string(font.glyph_width) + " by " +
                     std::to_string(font.glyph_height) + ", not 8 by " +
                     std::to_string(glyph_height);
      return result;
    }
  }

  const std::size_t glyph_size = static_cast<std::size_t>(glyph_height);
  result.bitmaps.assign(256 * glyph_size, 0);
  const std::optional<std::span<const std::uint8_t>> fallback = find_glyph(fonts, question_mark);
  for (int code = 0; code < 256; ++code) {
    // Code 0 has no code point: the PC's font draws it blank, and so does the table.
    if (fonts::cp437_unicode[code].code_points[0] == 0) continue;
    std::optional<std::span<const std::uint8_t>> glyph = find_glyph(fonts, code);
    if (!glyph) {
      result.missing_codes.push_back(code);
      glyph = fallback;
    }
    if (glyph) std::copy(glyph->begin(), glyph->end(), result.bitmaps.begin() + code * glyph_size);
  }
  return result;
}

}  // namespace devices::font_generator
