/*
 * Holds the mode 1 picture as one byte per pixel, row after row, beside the palette, pen, drawing
 * attribute and figure settings. A successful enter_mode resets all of these, and plot_point,
 * fill_box and draw_line refuse to work before it. Those three limit their shapes to the viewport
 * and write through set_pixel or paint_run, which mark the screen as changed. The same mark is set
 * by pen, attribute and palette changes, and take_frame clears it as it hands out the picture.
 */
#include "screen/graphics_screen.h"

#include <algorithm>

#include "host/run_end.h"

namespace screen {

namespace {

bool has_colour_graphics(platform::DisplayClass display) {
  return display != platform::DisplayClass::mono;
}

bool has_programmable_palette(platform::DisplayClass display) {
  return display == platform::DisplayClass::ega || display == platform::DisplayClass::vga;
}

[[noreturn]] void illegal_function_call() {
  host::raise_failure(host::failure::illegal_function_call);
}

bool outside_byte(const std::optional<int>& value) {
  return value.has_value() && (*value < 0 || *value > 255);
}

}  // namespace

// The screen:: prefix is needed because the member functions of the same names hide the free ones.
// palette_ is built from programmable_palette_, so that member must stay declared before it.
GraphicsScreen::GraphicsScreen(platform::DisplayClass display)
    : colour_graphics_(screen::has_colour_graphics(display)),
      programmable_palette_(screen::has_programmable_palette(display)),
      pixels_(static_cast<std::size_t>(graphics_width) * graphics_height, background_attribute),
      palette_(programmable_palette_) {}

bool GraphicsScreen::enter_mode(std::optional<int> colour_switch, std::optional<int> active_page,
                                std::optional<int> visual_page) {
  if (outside_byte(colour_switch) || outside_byte(active_page) || outside_byte(visual_page)) {
    illegal_function_call();
  }
  // A colour switch left out counts as 0, so leaving it out while the colour is off is a real
  // switch and resets the screen.
  const bool wanted_colour_off = colour_switch.has_value() && *colour_switch != 0;
  // Mode 1 has the one page 0; asking for another leaves the screen as it was.
  if (active_page.value_or(0) != 0 || visual_page.value_or(0) != 0) illegal_function_call();
  // After leave_mode active_ is false, so the same arguments get past this test and the picture is
  // cleared.
  if (active_ && colour_off_ == wanted_colour_off) return false;
  if (!colour_graphics_) illegal_function_call();
  active_ = true;
  colour_off_ = wanted_colour_off;
  reset();
  return true;
}

void GraphicsScreen::reset() {
  std::fill(pixels_.begin(), pixels_.end(), background_attribute);
  palette_.reset();
  viewport_ = Viewport{};
  pen_ = PixelPoint{centre_x, centre_y};
  pen_fraction_ = PenFraction{};
  drawing_attribute_ = default_drawing_attribute;
  figure_ = FigureState{};
  changed_ = true;
}

void GraphicsScreen::set_color(std::optional<int> background, std::optional<int> palette,
                               std::optional<int> third, std::optional<int> fourth) {
  // Every check comes before the first change, so a refused call leaves the palette as it was.
  if (fourth.has_value()) illegal_function_call();
  if (outside_byte(background) || outside_byte(palette) || outside_byte(third)) {
    illegal_function_call();
  }
  // With palette 0 and background 8, attributes 1 to 3 become 2, 4, 6 on a programmable palette
  // and 10, 12, 14 without one.
  if (palette) palette_.choose_palette(*palette);
  if (background) palette_.set_background(*background);
  changed_ = true;
}

void GraphicsScreen::remap_palette(int attribute, std::int32_t colour) {
  if (colour == -1) return;
  if (!programmable_palette_) illegal_function_call();
  // Attribute 257 is examined as 1, but 4 is refused, unlike in drawing, where 4 acts as 3.
  const int examined_attribute = attribute & 0xFF;
  if (examined_attribute > highest_attribute || colour < 0 || colour > highest_colour) {
    illegal_function_call();
  }
  palette_.remap(examined_attribute, colour);
  changed_ = true;
}

void GraphicsScreen::require_active() const {
  if (!active_) illegal_function_call();
}

void GraphicsScreen::move_pen(PixelPoint to, PenFraction fraction) {
  pen_ = to;
  pen_fraction_ = fraction;
  changed_ = true;
}

void GraphicsScreen::plot_point(float x, float y, int attribute) {
  require_active();
  // The attribute and the pen change even when the point lies outside the viewport and no pixel is
  // written.
  set_drawing_attribute(attribute);
  const PixelPoint point = to_pixel(x, y);
  move_pen(point);
  if (viewport_.contains(point.x, point.y)) set_pixel(point.x, point.y, drawing_attribute_);
}

void GraphicsScreen::fill_box(float x1, float y1, float x2, float y2, int attribute,
                              int /*style: a filled box is always solid*/) {
  require_active();
  // Both corners are converted before anything is stored, so an overflow leaves the pen and the
  // attribute alone.
  const PixelPoint first = to_pixel(x1, y1);
  const PixelPoint second = to_pixel(x2, y2);
  move_pen(second);
  set_drawing_attribute(attribute);
  const int left = std::min(first.x, second.x);
  const int right = std::max(first.x, second.x);
  const int top = std::min(first.y, second.y);
  const int bottom = std::max(first.y, second.y);
  // A box wholly outside must leave here: for columns 400 to 500 the clamping below would give a
  // run from 400 to 319, which paint_run's assertion rejects.
  if (right < viewport_.left || left > viewport_.right || bottom < viewport_.top ||
      top > viewport_.bottom) {
    return;
  }
  const int x_first = std::max(left, viewport_.left);
  const int x_last = std::min(right, viewport_.right);
  const int y_last = std::min(bottom, viewport_.bottom);
  for (int y = std::max(top, viewport_.top); y <= y_last; ++y) {
    paint_run(y, x_first, x_last, drawing_attribute_);
  }
}

void GraphicsScreen::draw_line(std::int16_t x1, std::int16_t y1, std::int16_t x2, std::int16_t y2) {
  require_active();
  const std::optional<LineEnds> clipped = clip_line(LineEnds{x1, y1, x2, y2}, viewport_);
  if (!clipped) return;
  // Clipping keeps the order of the ends, so a line drawn right to left must be sorted for
  // paint_run.
  if (clipped->y1 == clipped->y2) {
    paint_run(clipped->y1, std::min(clipped->x1, clipped->x2), std::max(clipped->x1, clipped->x2),
              drawing_attribute_);
    return;
  }
  trace_line(*clipped, [this](int x, int y) { set_pixel(x, y, drawing_attribute_); });
}

void GraphicsScreen::paint_run(int y, int x_first, int x_last, int attribute) {
  GREETING_ASSERT(inside_screen(x_first, y) && inside_screen(x_last, y) && x_first <= x_last,
                  "a run of pixels is painted only inside the screen, left to right");
  const auto row = pixels_.begin() + static_cast<std::ptrdiff_t>(index(0, y));
  // x_last is part of the run, hence the + 1 for the exclusive end that std::fill takes.
  std::fill(row + x_first, row + x_last + 1, static_cast<std::uint8_t>(attribute));
  changed_ = true;
}

void GraphicsScreen::draw_glyph(int row, int column, std::span<const std::uint8_t, 8> glyph) {
  if (row < 1 || row > graphics_text_rows || column < 1 || column > graphics_text_columns) return;
  const int left = (column - 1) * cell_pixels;
  const int top = (row - 1) * cell_pixels;
  for (int line = 0; line < cell_pixels; ++line) {
    for (int bit = 0; bit < cell_pixels; ++bit) {
      // Bit 0 of the loop is the leftmost pixel and reads the glyph byte shifted right by 7.
      const bool set = (glyph[line] >> (cell_pixels - 1 - bit)) & 1;
      set_pixel(left + bit, top + line, set ? character_attribute : background_attribute);
    }
  }
}

void GraphicsScreen::clear_cell_rows(int first_row, int last_row) {
  // Rows are clamped to the grid, and a range that is then empty paints nothing. Rows 24 to 25
  // cover pixel rows 184 to 199.
  first_row = std::max(first_row, 1);
  last_row = std::min(last_row, graphics_text_rows);
  for (int y = (first_row - 1) * cell_pixels; y < last_row * cell_pixels; ++y) {
    paint_run(y, 0, graphics_width - 1, background_attribute);
  }
}

void GraphicsScreen::clear_viewport() {
  for (int y = viewport_.top; y <= viewport_.bottom; ++y) {
    paint_run(y, viewport_.left, viewport_.right, background_attribute);
  }
}

void GraphicsScreen::scroll_cell_rows(int first_row, int last_row) {
  first_row = std::max(first_row, 1);
  last_row = std::min(last_row, graphics_text_rows);
  // A reversed range would hand std::copy an end before its start.
  if (first_row > last_row) return;
  const auto row_start = [this](int cell_row) {
    return pixels_.begin() + static_cast<std::ptrdiff_t>(index(0, (cell_row - 1) * cell_pixels));
  };
  // The ranges overlap, which a forward copy allows because the destination starts before the
  // source. For last_row 25 the source ends at 200 * 320 = 64000, the end of the pixels; when both
  // rows are equal nothing is copied.
  std::copy(row_start(first_row + 1), row_start(last_row + 1), row_start(first_row));
  // Clearing the freed row paints it, which marks the screen changed for the copy too.
  clear_cell_rows(last_row, last_row);
}

platform::GraphicsFrame GraphicsScreen::frame() const {
  platform::GraphicsFrame picture;
  picture.pixels = pixels_;
  picture.palette = palette_.colours();
  picture.border = palette_.border();
  picture.colour_off = colour_off_;
  picture.pen_x = pen_.x;
  picture.pen_y = pen_.y;
  picture.drawing_attribute = drawing_attribute_;
  return picture;
}

// frame() alone leaves the changed mark standing, so code that polls changed() has to collect the
// picture here.
platform::GraphicsFrame GraphicsScreen::take_frame() {
  changed_ = false;
  return frame();
}

}  // namespace screen
