// The pixel side of the screen service: screen mode 1, 320 by 200 pixels of four attributes, the
// palette that shows them, the pen that figures start from and the attribute they draw in. A plain
// state machine: it draws into its own pixels, notes in each operation that changes them (or the
// palette, the pen or the attribute) that the picture has changed, and hands out a frame; showing
// it is the service's.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "platform/assertion.h"
#include "platform/frames.h"
#include "platform/machine.h"
#include "screen/figure_state.h"
#include "screen/graphics_coordinates.h"
#include "screen/graphics_line.h"
#include "screen/graphics_palette.h"
#include "screen/graphics_tables.h"

namespace screen {

// The sub-pixel remainder of rotated figure moves, in 256ths of a pixel on each axis.
struct PenFraction {
  std::uint8_t x = pen_fraction_half;
  std::uint8_t y = pen_fraction_half;

  friend bool operator==(const PenFraction&, const PenFraction&) = default;
};

class GraphicsScreen {
 public:
  explicit GraphicsScreen(platform::DisplayClass display);

  // What the display can do: EGA and VGA both, CGA and MCGA colour graphics only, mono neither.
  bool has_colour_graphics() const { return colour_graphics_; }
  bool has_programmable_palette() const { return programmable_palette_; }

  // Mode 1 is in force from a successful switch into it until leave_mode.
  bool active() const { return active_; }
  // The switch into mode 1 with the arguments set_screen_mode was given besides the mode. Every
  // value must lie in 0 to 255, a page above 0 is refused and so is a display without colour
  // graphics; a switch to the mode, colour setting and pages already in force does nothing.
  // Returns whether the screen was switched (and so reset).
  bool enter_mode(std::optional<int> colour_switch, std::optional<int> active_page,
                  std::optional<int> visual_page);
  // The text screen takes over; the next switch into mode 1 starts afresh.
  void leave_mode() { active_ = false; }

  // The palette is chosen first, then the background; an argument left out keeps its part. A
  // third argument is accepted and has no effect here; a fourth is refused.
  void set_color(std::optional<int> background, std::optional<int> palette,
                 std::optional<int> third = std::nullopt, std::optional<int> fourth = std::nullopt);
  // Shows an attribute in a colour from now on; colour -1 does nothing on any display.
  void remap_palette(int attribute, std::int32_t colour);

  // The drawing operations; each refuses to work outside mode 1.
  void plot_point(float x, float y, int attribute);
  // The filled form: the box between the corners, clamped to the viewport; the pen goes to the
  // second corner. The style mask has no effect on a filled box.
  void fill_box(float x1, float y1, float x2, float y2, int attribute, int style);
  // A line in the drawing attribute, clipped to the viewport. The pen does not move.
  void draw_line(std::int16_t x1, std::int16_t y1, std::int16_t x2, std::int16_t y2);

  // Text in mode 1: a whole 8 by 8 cell (row 1 to 25, column 1 to 40) rewritten with a glyph, its
  // set bits in attribute 3 and the rest in attribute 0. The glyph's rows come top first, the
  // leftmost pixel in the highest bit. A cell outside the grid is left alone.
  void draw_glyph(int row, int column, std::span<const std::uint8_t, 8> glyph);
  // The cells of rows first_row to last_row set to attribute 0.
  void clear_cell_rows(int first_row, int last_row);
  // The pixels inside the viewport set to attribute 0; the pen stays where it is.
  void clear_viewport();
  // Rows first_row + 1 to last_row of cells move up one row; the last one is cleared.
  void scroll_cell_rows(int first_row, int last_row);

  // Whether anything that the frame holds has changed since the last frame was taken. What an
  // operation drew before it failed counts: it stays, and shows.
  bool changed() const { return changed_; }
  platform::GraphicsFrame frame() const;
  // The frame, after which changed() is false until the next change.
  platform::GraphicsFrame take_frame();

  // The state the figure notation and the region fill work on.
  const Viewport& viewport() const { return viewport_; }
  PixelPoint pen() const { return pen_; }
  PenFraction pen_fraction() const { return pen_fraction_; }
  void move_pen(PixelPoint to, PenFraction fraction = PenFraction{});
  int drawing_attribute() const { return drawing_attribute_; }
  // Sets the drawing attribute by the rule for an attribute an operation is given.
  void set_drawing_attribute(int attribute) {
    drawing_attribute_ = drawing_attribute_for(attribute);
    changed_ = true;
  }
  FigureState& figure() { return figure_; }
  const FigureState& figure() const { return figure_; }
  const GraphicsPalette& palette() const { return palette_; }
  bool colour_off() const { return colour_off_; }

  // Pixels. Every operation clips to the viewport before it draws, so a write outside the screen
  // is a broken rule and fails an assertion. Reading is the region fill's innermost step and is
  // not checked: the fill keeps inside the viewport.
  std::uint8_t pixel(int x, int y) const { return pixels_[index(x, y)]; }
  void set_pixel(int x, int y, int attribute) {
    GREETING_ASSERT(inside_screen(x, y), "a pixel is written only inside the screen");
    pixels_[index(x, y)] = static_cast<std::uint8_t>(attribute);
    changed_ = true;
  }
  // Pixels x_first to x_last of row y, one at least, take `attribute`.
  void paint_run(int y, int x_first, int x_last, int attribute);

  // Ends the run with "Illegal function call" unless mode 1 is in force.
  void require_active() const;

 private:
  static bool inside_screen(int x, int y) {
    return x >= 0 && x < graphics_width && y >= 0 && y < graphics_height;
  }
  static std::size_t index(int x, int y) {
    return static_cast<std::size_t>(y) * graphics_width + static_cast<std::size_t>(x);
  }
  void reset();

  bool colour_graphics_;
  bool programmable_palette_;
  bool active_ = false;
  bool colour_off_ = false;
  std::vector<std::uint8_t> pixels_;
  GraphicsPalette palette_;
  Viewport viewport_;
  PixelPoint pen_{centre_x, centre_y};
  PenFraction pen_fraction_;
  int drawing_attribute_ = default_drawing_attribute;
  FigureState figure_;
  bool changed_ = false;
};

}  // namespace screen
