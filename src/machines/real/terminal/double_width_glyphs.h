// What the right-hand terminal column of a doubled character cell shows (the 40-column screen
// draws each cell two terminal columns wide). A letter keeps its shape in the left column and a
// blank beside it; shades, blocks and lines that reach the cell's right edge carry on into the
// second column, so boxes and bars stay closed.
#pragma once

#include <array>
#include <cstdint>

namespace machines::real::terminal {

namespace double_width_detail {

struct Continuation {
  std::uint8_t code;
  std::uint8_t right_half;
};

inline constexpr std::uint8_t single_line = 0xC4;  // the single horizontal line
inline constexpr std::uint8_t double_line = 0xCD;  // the double horizontal line
inline constexpr std::uint8_t full_block = 0xDB;

// clang-format off
inline constexpr Continuation continuations[] = {
    // Shades and blocks that fill the cell's width continue as themselves.
    {0xB0, 0xB0}, {0xB1, 0xB1}, {0xB2, 0xB2}, {0xDB, 0xDB}, {0xDC, 0xDC}, {0xDF, 0xDF},
    // The right half block, doubled, is a full block on its right side.
    {0xDE, full_block},
    // Box characters with a single stroke leaving to the right.
    {0xC0, single_line}, {0xC1, single_line}, {0xC2, single_line}, {0xC3, single_line},
    {0xC4, single_line}, {0xC5, single_line}, {0xC7, single_line}, {0xD0, single_line},
    {0xD2, single_line}, {0xD3, single_line}, {0xD6, single_line}, {0xD7, single_line},
    {0xDA, single_line},
    // Box characters with a double stroke leaving to the right.
    {0xC6, double_line}, {0xC8, double_line}, {0xC9, double_line}, {0xCA, double_line},
    {0xCB, double_line}, {0xCC, double_line}, {0xCD, double_line}, {0xCE, double_line},
    {0xCF, double_line}, {0xD1, double_line}, {0xD4, double_line}, {0xD5, double_line},
    {0xD8, double_line},
};
// clang-format on

constexpr std::array<std::uint8_t, 256> build() {
  std::array<std::uint8_t, 256> table{};
  for (std::uint8_t& right_half : table) right_half = ' ';
  for (Continuation continuation : continuations)
    table[continuation.code] = continuation.right_half;
  return table;
}

}  // namespace double_width_detail

inline constexpr std::array<std::uint8_t, 256> double_width_right_half =
    double_width_detail::build();

}  // namespace machines::real::terminal
