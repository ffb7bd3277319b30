// One character of UTF-8 text, as the console fonts' Unicode tables hold it and as a web page
// reports the key typed.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>

namespace devices::fonts {

// Decodes the character at `at` and moves `at` past it, or gives nothing, leaving `at` as it was,
// when the bytes there are not one: none left, a byte that cannot begin a character, a character
// cut off, or a byte in it that does not continue it. Only the form is checked: an overlong form
// or a surrogate gives the value it spells.
constexpr std::optional<char32_t> decode_utf8(std::span<const std::uint8_t> text, std::size_t& at) {
  if (at >= text.size()) return std::nullopt;
  const std::uint8_t lead = text[at];
  std::size_t length = 0;
  char32_t value = 0;
  if (lead < 0x80) {
    length = 1;
    value = lead;
  } else if ((lead & 0xE0) == 0xC0) {
    length = 2;
    value = lead & 0x1F;
  } else if ((lead & 0xF0) == 0xE0) {
    length = 3;
    value = lead & 0x0F;
  } else if ((lead & 0xF8) == 0xF0) {
    length = 4;
    value = lead & 0x07;
  } else {
    return std::nullopt;
  }
  if (text.size() - at < length) return std::nullopt;
  for (std::size_t index = 1; index < length; ++index) {
    const std::uint8_t next = text[at + index];
    if ((next & 0xC0) != 0x80) return std::nullopt;
    value = value << 6 | (next & 0x3F);
  }
  at += length;
  return value;
}

}  // namespace devices::fonts
