// Which carol each December day plays. Two days out of every three, from the 3rd, take the
// carols in their order and Christmas Day repeats carol 7; the days left out (5, 8, 11, 14, 17,
// 20, 23 and 26) draw a carol at random.
#pragma once

#include <array>
#include <optional>

namespace greeting {

struct CarolDay {
  int day;    // of December
  int carol;  // 1 to 15
};

// The table is laid out in columns by hand.
// clang-format off
inline constexpr std::array<CarolDay, 16> day_table = {{
    {3, 1},   {4, 2},   {6, 3},   {7, 4},   {9, 5},   {10, 6},  {12, 7},  {13, 8},
    {15, 9},  {16, 10}, {18, 11}, {19, 12}, {21, 13}, {22, 14}, {24, 15}, {25, 7},
}};
// clang-format on

// The carol that `day` of December plays, or nothing on a day that draws one at random.
constexpr std::optional<int> carol_of_day(int day) {
  for (const CarolDay& entry : day_table) {
    if (entry.day == day) return entry.carol;
  }
  return std::nullopt;
}

}  // namespace greeting
