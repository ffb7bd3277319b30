// Small console font files made up for the tests: every row of glyph n holds the byte n (modulo
// 256), so a test can tell which glyph it was given.
#pragma once

#include <cstdint>
#include <map>
#include <vector>

namespace devices::font_generator::test_fonts {

// The 16-bit values of a version 1 table entry, without its closing separator.
using Psf1Entry = std::vector<std::uint16_t>;
// The bytes of a version 2 table entry, without its closing separator.
using Psf2Entry = std::vector<std::uint8_t>;

inline std::vector<std::uint8_t> psf1_bytes(int height, int glyph_count,
                                            const std::map<int, Psf1Entry>& table) {
  std::vector<std::uint8_t> bytes = {0x36, 0x04,
                                     static_cast<std::uint8_t>((glyph_count == 512 ? 1 : 0) | 2),
                                     static_cast<std::uint8_t>(height)};
  for (int glyph = 0; glyph < glyph_count; ++glyph) {
    for (int row = 0; row < height; ++row) bytes.push_back(static_cast<std::uint8_t>(glyph));
  }
  auto add_value = [&bytes](std::uint16_t value) {
    bytes.push_back(static_cast<std::uint8_t>(value & 0xFF));
    bytes.push_back(static_cast<std::uint8_t>(value >> 8));
  };
  for (int glyph = 0; glyph < glyph_count; ++glyph) {
    if (auto entry = table.find(glyph); entry != table.end()) {
      for (std::uint16_t value : entry->second) add_value(value);
    }
    add_value(0xFFFF);
  }
  return bytes;
}

// With `close_entries` false the separators are left out, so the table ends inside an entry.
inline std::vector<std::uint8_t> psf2_bytes(int width, int height, int glyph_count,
                                            const std::map<int, Psf2Entry>& table,
                                            bool close_entries = true) {
  const int bytes_per_glyph = height * ((width + 7) / 8);
  std::vector<std::uint8_t> bytes = {0x72, 0xB5, 0x4A, 0x86};
  auto add_word = [&bytes](std::uint32_t value) {
    for (int index = 0; index < 4; ++index) bytes.push_back((value >> (8 * index)) & 0xFF);
  };
  add_word(0);   // version
  add_word(32);  // header size
  add_word(1);   // flags: a Unicode table follows
  add_word(static_cast<std::uint32_t>(glyph_count));
  add_word(static_cast<std::uint32_t>(bytes_per_glyph));
  add_word(static_cast<std::uint32_t>(height));
  add_word(static_cast<std::uint32_t>(width));
  for (int glyph = 0; glyph < glyph_count; ++glyph) {
    for (int index = 0; index < bytes_per_glyph; ++index) {
      bytes.push_back(static_cast<std::uint8_t>(glyph));
    }
  }
  for (int glyph = 0; glyph < glyph_count; ++glyph) {
    if (auto entry = table.find(glyph); entry != table.end()) {
      bytes.insert(bytes.end(), entry->second.begin(), entry->second.end());
    }
    if (close_entries) bytes.push_back(0xFF);
  }
  return bytes;
}

}  // namespace devices::font_generator::test_fonts
