// What the screen service hands the display: a plain picture of the text or graphics screen.
#pragma once

#include <array>
#include <cstdint>
#include <variant>
#include <vector>

namespace platform {

// One character cell of the text screen: a character code and its 8-bit attribute
// (bit 7 blink, bits 6-4 background, bits 3-0 foreground).
struct TextCell {
  std::uint8_t character = ' ';
  std::uint8_t attribute = 0x07;

  friend bool operator==(const TextCell&, const TextCell&) = default;
};

// The palette register values that show the sixteen colours as the standard PC colours: six-bit
// colour values of the form rgbRGB, the lower-case bits being the one-third intensity.
inline constexpr std::array<std::uint8_t, 16> standard_text_palette = {
    0, 1, 2, 3, 4, 5, 20, 7, 56, 57, 58, 59, 60, 61, 62, 63};

struct TextFrame {
  static constexpr int rows = 25;
  int width = 80;                                                  // 80 or 40 columns
  std::vector<TextCell> cells = std::vector<TextCell>(rows * 80);  // row-major, rows * width
  std::uint8_t border = 0;                                         // colour number 0-15
  std::array<std::uint8_t, 16> palette = standard_text_palette;    // six-bit colour values
  bool colour = true;     // false: the black-and-white variant of the text display
  int cursor_row = 1;     // 1-based
  int cursor_column = 1;  // 1-based; width + 1 when the line is full
  bool cursor_visible = false;

  const TextCell& cell(int row, int column) const { return cells[(row - 1) * width + column - 1]; }
  friend bool operator==(const TextFrame&, const TextFrame&) = default;
};

struct GraphicsFrame {
  static constexpr int width = 320;
  static constexpr int height = 200;
  std::vector<std::uint8_t> pixels = std::vector<std::uint8_t>(width * height);  // attributes 0-3
  std::array<std::uint8_t, 4> palette = {0, 11, 13, 15};  // colour number 0-15 of each attribute
  std::uint8_t border = 0;                                // colour number 0-15
  bool colour_off = false;
  // Where the pen stands and which attribute draws: not shown, but recorded with the frame.
  int pen_x = 160;
  int pen_y = 100;
  int drawing_attribute = 3;

  std::uint8_t pixel(int x, int y) const { return pixels[y * width + x]; }
  friend bool operator==(const GraphicsFrame&, const GraphicsFrame&) = default;
};

using Frame = std::variant<TextFrame, GraphicsFrame>;

// The red, green and blue values (0-255) of the sixteen colour numbers.
struct Rgb {
  std::uint8_t red, green, blue;
  friend bool operator==(const Rgb&, const Rgb&) = default;
};

// The table is laid out in columns by hand.
// clang-format off
inline constexpr std::array<Rgb, 16> colour_rgb = {{
    {0, 0, 0},      {0, 0, 170},    {0, 170, 0},    {0, 170, 170},
    {170, 0, 0},    {170, 0, 170},  {170, 85, 0},   {170, 170, 170},
    {85, 85, 85},   {85, 85, 255},  {85, 255, 85},  {85, 255, 255},
    {255, 85, 85},  {255, 85, 255}, {255, 255, 85}, {255, 255, 255},
}};
// clang-format on

// A six-bit palette register value (rgbRGB) as red, green and blue.
constexpr Rgb palette_value_rgb(std::uint8_t value) {
  auto level = [value](int high_bit, int low_bit) {
    return static_cast<std::uint8_t>(((value >> high_bit) & 1) * 170 +
                                     ((value >> low_bit) & 1) * 85);
  };
  return {level(2, 5), level(1, 4), level(0, 3)};
}

}  // namespace platform
