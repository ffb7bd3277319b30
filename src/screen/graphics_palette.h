// Which colour number each of the four attributes of the graphics screen is shown in, and the
// colour of the border around the picture.
#pragma once

#include <array>
#include <cstdint>

#include "screen/graphics_tables.h"

namespace screen {

class GraphicsPalette {
 public:
  // A display without a programmable palette knows only the two fixed palettes and a light
  // variant of them.
  explicit GraphicsPalette(bool programmable) : programmable_(programmable) {}

  // The colours after a switch into mode 1.
  void reset();
  // Only the lowest bit of the palette number counts.
  void choose_palette(int palette_number);
  // Only the background modulo 16 counts; attribute 0 and the border show it.
  void set_background(int background);
  // Shows `attribute` (0 to 3) in `colour` (0 to 15); attribute 0 takes the border with it.
  void remap(int attribute, int colour);

  const std::array<std::uint8_t, 4>& colours() const { return colours_; }
  std::uint8_t border() const { return border_; }

 private:
  void show_fixed_palette();

  bool programmable_;
  std::array<std::uint8_t, 4> colours_ = starting_palette;
  std::uint8_t border_ = 0;
  // The fixed palette last chosen and whether its light variant shows, on a display without a
  // programmable palette. The starting colours are the light variant of the odd palette.
  int fixed_palette_ = 1;
  bool light_ = true;
};

}  // namespace screen
