// The display's character fonts, in the PC's code page 437 order: 256 glyphs, one byte a row,
// the leftmost pixel in the highest bit. They are made at build time from the VGA console fonts
// that the system's console packages carry.
#pragma once

#include <cstdint>
#include <span>

namespace devices::fonts {

// 8 by 8 glyphs, 8 bytes each: the graphics screen's characters.
std::span<const std::uint8_t, 256 * 8> glyphs_8x8();
// 8 by 16 glyphs, 16 bytes each: the text screen's characters.
std::span<const std::uint8_t, 256 * 16> glyphs_8x16();

inline std::span<const std::uint8_t, 8> glyph_8x8(std::uint8_t code) {
  return glyphs_8x8().subspan(code * 8u).first<8>();
}
inline std::span<const std::uint8_t, 16> glyph_8x16(std::uint8_t code) {
  return glyphs_8x16().subspan(code * 16u).first<16>();
}

}  // namespace devices::fonts
