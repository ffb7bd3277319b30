// Lays the glyphs of one or more console fonts out in code page 437 order, the way the PC's own
// character generator holds them.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "devices/font_generator/psf_font.h"

namespace devices::font_generator {

struct CodePageGlyphs {
  int glyph_height = 0;
  std::vector<std::uint8_t> bitmaps;  // 256 glyphs of glyph_height bytes each
  // Codes that no font could show; they are drawn as the question mark instead.
  std::vector<int> missing_codes;
  std::string error;  // set when no table could be made at all

  bool ok() const { return error.empty(); }
};

// Takes each code's glyph from the first font that shows one of its code points, so a later font
// only fills the gaps of the earlier ones. Every font must have a Unicode table and glyphs eight
// pixels wide and `glyph_height` rows high.
CodePageGlyphs lay_out_code_page(std::span<const PsfFont> fonts, int glyph_height);

}  // namespace devices::font_generator
