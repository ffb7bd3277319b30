#include "screen/graphics_palette.h"

namespace screen {

void GraphicsPalette::reset() {
  colours_ = starting_palette;
  border_ = 0;
  fixed_palette_ = 1;
  light_ = true;
}

void GraphicsPalette::choose_palette(int palette_number) {
  fixed_palette_ = palette_number & 1;
  show_fixed_palette();
}

void GraphicsPalette::set_background(int background) {
  const auto colour = static_cast<std::uint8_t>(background % colour_count);
  colours_[background_attribute] = colour;
  border_ = colour;
  // Without a programmable palette the background's intensity also lights the other three
  // attributes; with one, the background is a plain remap of attribute 0.
  if (!programmable_) {
    light_ = colour > 7;
    show_fixed_palette();
  }
}

void GraphicsPalette::remap(int attribute, int colour) {
  colours_[attribute] = static_cast<std::uint8_t>(colour);
  if (attribute == background_attribute) border_ = static_cast<std::uint8_t>(colour);
}

void GraphicsPalette::show_fixed_palette() {
  const auto& shown = (light_ && !programmable_) ? light_palette_colours[fixed_palette_]
                                                 : palette_colours[fixed_palette_];
  for (int attribute = 1; attribute <= highest_attribute; ++attribute) {
    colours_[attribute] = shown[attribute - 1];
  }
}

}  // namespace screen
