// The colour state of the text screen: the values last given, the border, and the attribute that
// printing, clearing and scrolling write.
#pragma once

#include <cstdint>
#include <optional>

namespace screen {

// Bit 7 blink, bits 6 to 4 the background colour 0 to 7, bits 3 to 0 the foreground 0 to 15.
using TextAttribute = std::uint8_t;

inline constexpr int highest_text_foreground = 31;  // 16 to 31 blink 0 to 15
inline constexpr int highest_colour_number = 15;
inline constexpr TextAttribute default_text_attribute = 0x07;  // light grey on black

// A foreground of 16 or more blinks; backgrounds 8 to 15 show as 0 to 7, as the cell has only
// three bits for them.
constexpr TextAttribute text_attribute(int foreground, int background) {
  const int blink = foreground >= 16 ? 0x80 : 0;
  return static_cast<TextAttribute>(blink | ((background % 8) << 4) | (foreground % 16));
}

struct TextColours {
  int foreground = 7;
  int background = 0;
  int border = 0;
  TextAttribute attribute = default_text_attribute;

  friend bool operator==(const TextColours&, const TextColours&) = default;
};

// The colours after a set_color call in text mode, each value left out keeping its own; fails
// with "Illegal function call" on no value at all, on a value out of range and on a fourth value,
// and then nothing has changed.
TextColours checked_text_colours(const TextColours& current, std::optional<int> foreground,
                                 std::optional<int> background, std::optional<int> border,
                                 std::optional<int> fourth);

}  // namespace screen
