// The Canada Day screen's layout: the graphics screen's colours, the flag's three bands and its
// maple leaf, every coordinate an offset from one reference point, the leaf outline in the figure
// notation, the texts' places on the graphics screen's 40 by 25 character grid, and the colours
// of the text screen that follows.
#pragma once

#include <array>
#include <string_view>

#include "screen/screen.h"

namespace greeting {

// Every coordinate of the flag is this point plus a constant; the sums are whole pixels.
inline constexpr float flag_x = 98;
inline constexpr float flag_y = 90;

// A band is a filled box between two corners, given as offsets from the reference point.
struct FlagBand {
  float x1_offset, y1_offset, x2_offset, y2_offset;
  int attribute;
};

inline constexpr int flag_red = 2;
inline constexpr int flag_white = 3;  // attribute 3, shown as light grey

// Left, middle and right: (98, 30)-(128, 90), (129, 30)-(188, 90) and (189, 30)-(218, 90), 31, 60
// and 30 columns wide, touching without gap or overlap.
inline constexpr std::array<FlagBand, 3> flag_bands = {{
    {0, -60, 30, 0, flag_red},
    {31, -60, 90, 0, flag_white},
    {91, -60, 120, 0, flag_red},
}};

// The leaf starts at the foot of its stem, (157, 83); the point set there in red also makes red
// the attribute the outline is drawn in, for the figure texts carry no colour of their own.
inline constexpr float leaf_start_x_offset = 59;
inline constexpr float leaf_start_y_offset = -7;

// The outline, symmetric about x = 158: a base line of three pixels drawn without moving the pen,
// the stem, the left half of the leaf, the tip at (158, 37), the right half and down the stem.
// Each text goes on from where the one before it left the pen.
inline constexpr std::array<std::string_view, 3> leaf_outline = {
    "NR2U15M-14,+4M+3,-5M-10,-8M+4,-2M-2,-6",
    "M+5,+3M+2,-4F6M-3,-12M+6,+1M+4,-8 M+4,+8M+6,-1M-3,+12E6",
    "M+2,+4M+5,-3M-2,+6M+4,+2M-10,+8M+3,+5M-14,-4D15",
};

// The fill starts inside the leaf at (158, 60) and stops at the red outline, its paint.
inline constexpr float leaf_fill_x_offset = 60;
inline constexpr float leaf_fill_y_offset = -30;

// The greeting above the flag, and the anthem's lines below it: line i at row 12 + i.
inline constexpr std::string_view canada_day_greeting = "Happy Canada Day";
inline constexpr int greeting_row = 3;
inline constexpr int greeting_column = 13;
inline constexpr int lyrics_row_before_first = 12;
inline constexpr int lyrics_column = 2;

// The graphics screen's background and border dark grey, and its palette: attribute 1 green,
// 2 red, and 3 remapped from brown to light grey for the white of the flag and the text.
inline constexpr int picture_background = screen::colour::dark_grey;
inline constexpr int flag_white_colour = screen::colour::light_grey;

// The text screen after the picture: light grey on blue for what follows, border red.
inline constexpr int after_foreground = screen::colour::light_grey;
inline constexpr int after_background = screen::colour::blue;
inline constexpr int after_border = screen::colour::red;

}  // namespace greeting
