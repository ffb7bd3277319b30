// A console font in the PC Screen Font format, version 1 or 2: the glyph bitmaps and the Unicode
// code points that each glyph shows, read from the font file's bytes (already decompressed).
#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace devices::font_generator {

struct PsfFont {
  int glyph_width = 8;
  int glyph_height = 0;
  int glyph_count = 0;
  // Each glyph is glyph_height rows of (glyph_width + 7) / 8 bytes, the leftmost pixel in the
  // highest bit of the first byte.
  std::vector<std::uint8_t> bitmaps;
  // The glyph that shows each code point. A code point listed for several glyphs keeps the first.
  std::map<char32_t, int> glyph_of_code_point;
  bool has_unicode_table = false;

  int bytes_per_glyph() const { return glyph_height * ((glyph_width + 7) / 8); }
  std::span<const std::uint8_t> glyph(int index) const {
    return std::span(bitmaps).subspan(static_cast<std::size_t>(index) * bytes_per_glyph(),
                                      bytes_per_glyph());
  }
};

struct PsfReadResult {
  std::optional<PsfFont> font;
  std::string error;  // why the bytes are not a usable font, when `font` is empty
};

// Reads a whole font file. Truncated data, inconsistent sizes and malformed Unicode tables are
// reported as errors rather than read past.
PsfReadResult read_psf(std::span<const std::uint8_t> bytes);

}  // namespace devices::font_generator
