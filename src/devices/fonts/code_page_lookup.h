// Unicode back to the PC's code page 437: the character a terminal, a window or a web page
// receives as typed, and the code a terminal emulator's cell shows, both found in one table of
// every code point the code page shows, sorted.
#pragma once

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>

#include "devices/fonts/cp437_unicode.h"

namespace devices::fonts {

struct CodePointCode {
  char32_t code_point;
  std::uint8_t code;
};

// How many code points the code page lists, the ends of the shorter lists not counted.
inline constexpr std::size_t listed_code_points = [] {
  std::size_t count = 0;
  for (const CodePageCharacter& character : cp437_unicode) {
    count += static_cast<std::size_t>(
        std::count_if(character.code_points.begin(), character.code_points.end(),
                      [](char32_t code_point) { return code_point != 0; }));
  }
  return count;
}();

// Every code point the code page lists with its code, in the order of the code points, so that
// one is found by halving; where two codes show the same code point, the lower one comes first.
inline constexpr std::array<CodePointCode, listed_code_points> code_points_in_order = [] {
  std::array<CodePointCode, listed_code_points> table{};
  std::size_t slot = 0;
  for (std::size_t code = 0; code < cp437_unicode.size(); ++code) {
    for (char32_t code_point : cp437_unicode[code].code_points) {
      if (code_point != 0) table[slot++] = {code_point, static_cast<std::uint8_t>(code)};
    }
  }
  std::sort(table.begin(), table.end(), [](const CodePointCode& a, const CodePointCode& b) {
    return a.code_point != b.code_point ? a.code_point < b.code_point : a.code < b.code;
  });
  return table;
}();

// The lowest code from `first_code` on that shows `code_point`, if one does.
constexpr std::optional<std::uint8_t> code_showing(char32_t code_point, int first_code) {
  auto found = std::lower_bound(
      code_points_in_order.begin(), code_points_in_order.end(), code_point,
      [](const CodePointCode& entry, char32_t wanted) { return entry.code_point < wanted; });
  for (; found != code_points_in_order.end() && found->code_point == code_point; ++found) {
    if (found->code >= first_code) return found->code;
  }
  return std::nullopt;
}

// The code page character that shows `code_point`, if there is one. Only the printable range
// answers: control codes come from the keys that make them, never from a typed glyph.
constexpr std::optional<std::uint8_t> code_page_character_of(char32_t code_point) {
  if (code_point >= 0x20 && code_point < 0x7F) return static_cast<std::uint8_t>(code_point);
  // The upper half holds the letters, signs and drawing characters a keyboard can type; the
  // glyphs of codes 1 to 31 and 127 would arrive as control codes and are not looked up.
  return code_showing(code_point, 0x80);
}

}  // namespace devices::fonts
