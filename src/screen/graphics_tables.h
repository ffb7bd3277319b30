// The constant facts of the graphics screen: its size, its character grid, the attributes it
// draws in and the colours its palettes show them in.
#pragma once

#include <array>
#include <cstdint>

namespace screen {

inline constexpr int graphics_width = 320;
inline constexpr int graphics_height = 200;

// Mode 1 also has a grid of 40 by 25 character cells of 8 by 8 pixels.
inline constexpr int cell_pixels = 8;
inline constexpr int graphics_text_columns = graphics_width / cell_pixels;
inline constexpr int graphics_text_rows = graphics_height / cell_pixels;

inline constexpr int background_attribute = 0;
inline constexpr int highest_attribute = 3;
// Used where an operation is given attribute -1, and for every character of text.
inline constexpr int default_drawing_attribute = 3;
inline constexpr int character_attribute = 3;

inline constexpr int highest_colour = 15;
inline constexpr int colour_count = 16;

// The colours of attributes 0 to 3 after the switch into mode 1: black, light cyan, light magenta,
// bright white.
inline constexpr std::array<std::uint8_t, 4> starting_palette = {0, 11, 13, 15};

// The colours of attributes 1 to 3 for an even and an odd palette number, and the light versions
// that a display without a programmable palette shows after a light background.
inline constexpr std::array<std::array<std::uint8_t, 3>, 2> palette_colours = {{
    {2, 4, 6},  // green, red, brown
    {3, 5, 7},  // cyan, magenta, light grey
}};
inline constexpr std::array<std::array<std::uint8_t, 3>, 2> light_palette_colours = {{
    {10, 12, 14},
    {11, 13, 15},
}};

// The width of a pixel divided by its height; figure rotation corrects for it.
inline constexpr int pixel_aspect_numerator = 213;
inline constexpr int pixel_aspect_denominator = 256;

// The pen's sub-pixel fraction counts 256ths of a pixel; one half is where a fresh pen stands.
inline constexpr int pen_fraction_one = 256;
inline constexpr std::uint8_t pen_fraction_half = 128;

inline constexpr int centre_x = graphics_width / 2;
inline constexpr int centre_y = graphics_height / 2;

}  // namespace screen
