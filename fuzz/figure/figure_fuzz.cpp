// The figure notation over any text on the graphics screen, its P command filling as it goes,
// then one more fill from a point the input names, checked against a plain flood fill: with the
// border attribute equal to the paint it paints exactly what the flood fill reaches, with
// another border it paints nothing the flood fill would not. The same figure with blanks, tabs
// and the case of letters changed must leave the same screen, pen and settings.
//
// Most inputs fill a room: walls of the border attribute drawn round the start after the figure,
// so that the fill, the flood fill and the sprinkles stay small and the fuzzer quick; the rest
// fill the whole screen.
#include <algorithm>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "../fuzz_support.h"
#include "host/run_end.h"
#include "host/variables.h"
#include "machines/sim/simulated_machine.h"
#include "screen/figure.h"
#include "screen/graphics_screen.h"
#include "screen/region_fill.h"

namespace {

using screen::graphics_height;
using screen::graphics_width;

struct Drawing {
  screen::GraphicsScreen graphics{platform::DisplayClass::vga};
  std::vector<std::uint8_t> pixels;
  screen::PixelPoint pen;
  screen::PenFraction fraction;
  int attribute = 0;
  screen::FigureState figure;
  std::optional<host::RunEnd> end;
};

std::vector<std::uint8_t> pixels_of(const screen::GraphicsScreen& graphics) {
  return graphics.frame().pixels;
}

// A rectangle of pixels, edges included, within the screen.
struct Area {
  int left = 0;
  int top = 0;
  int right = graphics_width - 1;
  int bottom = graphics_height - 1;
};

Area clipped(int left, int top, int right, int bottom) {
  return {std::max(left, 0), std::max(top, 0), std::min(right, graphics_width - 1),
          std::min(bottom, graphics_height - 1)};
}

// Sprinkles the area from the choices: pixels of every attribute at the density the input gives,
// so that the fill meets many small areas and long thin ones.
void sprinkle(screen::GraphicsScreen& graphics, const Area& area, fuzz::Choices choices,
              std::uint32_t density) {
  for (int y = area.top; y <= area.bottom; ++y) {
    for (int x = area.left; x <= area.right; ++x) {
      if (choices.next() % 16 < density)
        graphics.set_pixel(x, y, static_cast<int>(choices.next() % 4));
    }
  }
}

// The walls of a room in the border attribute, where they lie on the screen.
void wall_in(screen::GraphicsScreen& graphics, int left, int top, int right, int bottom,
             int border) {
  auto wall = [&](int x, int y) {
    if (x >= 0 && x < graphics_width && y >= 0 && y < graphics_height)
      graphics.set_pixel(x, y, border);
  };
  for (int x = left; x <= right; ++x) {
    wall(x, top);
    wall(x, bottom);
  }
  for (int y = top; y <= bottom; ++y) {
    wall(left, y);
    wall(right, y);
  }
}

Drawing draw(std::string_view text, const host::Variables& variables, std::uint8_t flags,
             std::uint32_t seed, const Area& sprinkled) {
  machines::sim::SimulatedMachine machine(machines::sim::SimConfig{});
  Drawing drawing;
  screen::GraphicsScreen& graphics = drawing.graphics;
  graphics.enter_mode(std::nullopt, std::nullopt, std::nullopt);
  if (flags & 1) sprinkle(graphics, sprinkled, fuzz::Choices(seed), (flags >> 1) & 15);
  try {
    screen::draw_figure(graphics, machine, variables, text);
  } catch (const host::RunEnd& end) {
    drawing.end = end;
  }
  drawing.pixels = pixels_of(graphics);
  drawing.pen = graphics.pen();
  drawing.fraction = graphics.pen_fraction();
  drawing.attribute = graphics.drawing_attribute();
  drawing.figure = graphics.figure();
  return drawing;
}

// Every pixel reachable from the start through pixels that are not of the border attribute,
// by steps left, right, up and down.
FUZZ_MODEL std::vector<std::uint8_t> flood(const std::vector<std::uint8_t>& screen, int start_x,
                                           int start_y, int border) {
  constexpr int pixel_count = graphics_width * graphics_height;
  std::vector<std::uint8_t> reached_pixels(pixel_count, 0);
  // The pixels still to look from: allocated once, as filling it afresh would cost more than
  // the flood itself.
  static std::vector<int> waiting_pixels(pixel_count);
  const std::uint8_t* pixels = screen.data();
  std::uint8_t* reached = reached_pixels.data();
  int* waiting = waiting_pixels.data();
  int waiting_count = 0;
  auto visit = [&](int at) {
    if (reached[at] || pixels[at] == border) return;
    reached[at] = 1;
    waiting[waiting_count++] = at;
  };
  visit(start_y * graphics_width + start_x);
  while (waiting_count > 0) {
    const int at = waiting[--waiting_count];
    const int x = at % graphics_width;
    if (x > 0) visit(at - 1);
    if (x < graphics_width - 1) visit(at + 1);
    if (at >= graphics_width) visit(at - graphics_width);
    if (at < pixel_count - graphics_width) visit(at + graphics_width);
  }
  return reached_pixels;
}

FUZZ_MODEL bool painted_only_reached(const std::vector<std::uint8_t>& before_pixels,
                                     const std::vector<std::uint8_t>& after_pixels,
                                     const std::vector<std::uint8_t>& reached_pixels, int paint) {
  const std::uint8_t* before = before_pixels.data();
  const std::uint8_t* after = after_pixels.data();
  const std::uint8_t* reached = reached_pixels.data();
  for (int index = 0; index < graphics_width * graphics_height; ++index) {
    if (after[index] != before[index] && (!reached[index] || after[index] != paint)) return false;
  }
  return true;
}

FUZZ_MODEL bool painted_all_reached(const std::vector<std::uint8_t>& after_pixels,
                                    const std::vector<std::uint8_t>& reached_pixels, int paint) {
  const std::uint8_t* after = after_pixels.data();
  const std::uint8_t* reached = reached_pixels.data();
  for (int index = 0; index < graphics_width * graphics_height; ++index) {
    if (reached[index] && after[index] != paint) return false;
  }
  return true;
}

// Fills the drawing's own screen from the start point.
void check_fill(Drawing& drawing, int start_x, int start_y, int paint, int border) {
  machines::sim::SimulatedMachine machine(machines::sim::SimConfig{});
  screen::GraphicsScreen& graphics = drawing.graphics;
  std::optional<host::RunEnd> end;
  try {
    screen::fill_region(
        graphics, machine,
        screen::PixelPoint{static_cast<std::int16_t>(start_x), static_cast<std::int16_t>(start_y)},
        paint, border);
  } catch (const host::RunEnd& failure) {
    end = failure;
  }
  const std::vector<std::uint8_t> after = pixels_of(graphics);
  const bool inside =
      start_x >= 0 && start_y >= 0 && start_x < graphics_width && start_y < graphics_height;
  if (!inside) {
    fuzz::check(!end && after == drawing.pixels, "a fill from off the screen paints nothing");
    return;
  }
  fuzz::check(!end || end->number == host::failure::out_of_memory,
              "a fill fails only for want of queue room");
  const std::vector<std::uint8_t> reached = flood(drawing.pixels, start_x, start_y, border);
  fuzz::check(painted_only_reached(drawing.pixels, after, reached, paint),
              "a fill paints only what a flood fill reaches, in its attribute");
  if (paint == border && !end) {
    fuzz::check(painted_all_reached(after, reached, paint),
                "with the paint as border a fill paints all a flood fill reaches");
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 10) return 0;
  const std::uint8_t flags = data[0];
  const std::uint32_t seed = data[1] | (data[2] << 8);
  // The fill's start: mostly on the screen, now and then off it.
  const int start_x = static_cast<int>(data[3] | (data[4] << 8)) % 400 - 40;
  const int start_y = static_cast<int>(data[5]) - 28;
  const int paint = data[6] & 3;
  const int border = (data[6] & 0x10) ? paint : (data[6] >> 2) & 3;
  // One input in thirty-two fills the open screen, which costs as much as many rooms; only
  // rooms are sprinkled, as a sprinkled screen costs a hundred times more again.
  const bool room = (flags & 0xE0) != 0xE0 || data[8] >= 64;
  const int half_width = 1 + data[8] % 48;
  const int half_height = 1 + data[9] % 32;
  const std::uint8_t drawing_flags = room ? flags : flags & ~1;
  const Area sprinkled = clipped(start_x - half_width, start_y - half_height, start_x + half_width,
                                 start_y + half_height);
  std::vector<std::string> pieces = fuzz::pieces_of(data + 10, size - 10);
  pieces.resize(4);
  auto variables_of = [&](const std::vector<std::string>& texts) {
    host::Variables variables;
    variables.set_string("PART", texts[1]);
    variables.set_string("LEAF", texts[2]);
    variables.set_number("N", fuzz::raw_double(pieces[3]));
    return variables;
  };

  Drawing drawing = draw(pieces[0], variables_of(pieces), drawing_flags, seed, sprinkled);

  fuzz::Choices choices(seed ^ data[7]);
  const std::vector<std::string> changed = fuzz::with_blanks_and_case(pieces, 3, choices);
  const Drawing spaced = draw(changed[0], variables_of(changed), drawing_flags, seed, sprinkled);
  fuzz::check(spaced.pixels == drawing.pixels, "blanks and case change no pixel");
  fuzz::check(spaced.pen == drawing.pen && spaced.fraction == drawing.fraction,
              "blanks and case leave the pen where it was");
  fuzz::check(spaced.attribute == drawing.attribute, "blanks and case change no attribute");
  fuzz::check(spaced.figure == drawing.figure, "blanks and case change no setting");
  fuzz::check(spaced.end == drawing.end, "blanks and case change no failure");

  if (room) {
    wall_in(drawing.graphics, start_x - half_width - 1, start_y - half_height - 1,
            start_x + half_width + 1, start_y + half_height + 1, border);
    drawing.pixels = pixels_of(drawing.graphics);
  }
  check_fill(drawing, start_x, start_y, paint, border);
  return 0;
}
