#include "machines/real/terminal/colour.h"

#include <array>
#include <cstdlib>

namespace machines::real::terminal {
namespace {

// The six levels of each channel in the table's 6x6x6 cube (entries 16 to 231).
constexpr std::array<int, 6> cube_levels = {0, 95, 135, 175, 215, 255};
// The grey ramp (entries 232 to 255) runs from 8 in steps of 10.
constexpr int grey_first = 8;
constexpr int grey_step = 10;
constexpr int grey_count = 24;

int nearest_cube_level(int value) {
  int best = 0;
  for (int level = 1; level < 6; ++level) {
    if (std::abs(cube_levels[level] - value) < std::abs(cube_levels[best] - value)) best = level;
  }
  return best;
}

int distance(platform::Rgb colour, int red, int green, int blue) {
  const int dr = colour.red - red;
  const int dg = colour.green - green;
  const int db = colour.blue - blue;
  return dr * dr + dg * dg + db * db;
}

void append_number(std::string& out, int value) {
  out += std::to_string(value);
}

void append_one(std::string& out, ColourDepth depth, int selector, platform::Rgb colour) {
  append_number(out, selector);
  if (depth == ColourDepth::truecolor) {
    out += ";2;";
    append_number(out, colour.red);
    out.push_back(';');
    append_number(out, colour.green);
    out.push_back(';');
    append_number(out, colour.blue);
  } else {
    out += ";5;";
    append_number(out, palette256_index(colour));
  }
}

// A terminal's own sixteen colours run black, red, green, yellow, blue, magenta, cyan, white, then
// the same bright; the PC's run black, blue, green, cyan, red, magenta, brown, grey.
constexpr std::array<int, 16> terminal_order = {0, 4,  2,  6,  1, 5,  3,  7,
                                                8, 12, 10, 14, 9, 13, 11, 15};

// How light a colour looks, 0 to 255.
int lightness(platform::Rgb colour) {
  return (colour.red * 299 + colour.green * 587 + colour.blue * 114) / 1000;
}
// Text at least this light is shown bold where there are no colours, as the bright colours were.
constexpr int bold_lightness = 190;

}  // namespace

int nearest_pc_colour(platform::Rgb colour) {
  int best = 0;
  for (int index = 1; index < 16; ++index) {
    const platform::Rgb candidate = platform::colour_rgb[index];
    if (distance(colour, candidate.red, candidate.green, candidate.blue) <
        distance(colour, platform::colour_rgb[best].red, platform::colour_rgb[best].green,
                 platform::colour_rgb[best].blue)) {
      best = index;
    }
  }
  return best;
}

int terminal_colour_of_pc_colour(int pc_colour) {
  return terminal_order[pc_colour & 0x0F];
}

PenColours pen_colours_for(ColourDepth depth) {
  switch (depth) {
    case ColourDepth::truecolor:
      return PenColours::direct;
    case ColourDepth::palette256:
      return PenColours::table256;
    case ColourDepth::palette16:
      return PenColours::table16;
    case ColourDepth::palette8:
    case ColourDepth::none:
      return PenColours::table8;
  }
  return PenColours::table256;
}

Pen pen_for(platform::Rgb foreground, platform::Rgb background, ColourDepth depth) {
  Pen pen;
  switch (depth) {
    case ColourDepth::truecolor:
      pen.foreground = foreground.red << 16 | foreground.green << 8 | foreground.blue;
      pen.background = background.red << 16 | background.green << 8 | background.blue;
      return pen;
    case ColourDepth::palette256:
      pen.foreground = palette256_index(foreground);
      pen.background = palette256_index(background);
      return pen;
    case ColourDepth::palette16:
      pen.foreground = terminal_colour_of_pc_colour(nearest_pc_colour(foreground));
      pen.background = terminal_colour_of_pc_colour(nearest_pc_colour(background));
      return pen;
    case ColourDepth::palette8:
      // Eight colours, and bold for the bright ones in front, as the terminals of eight colours
      // show them; a bright background becomes its dark one.
      pen.foreground = terminal_colour_of_pc_colour(nearest_pc_colour(foreground));
      pen.background = terminal_colour_of_pc_colour(nearest_pc_colour(background)) & 7;
      pen.bold = pen.foreground >= 8;
      pen.foreground &= 7;
      return pen;
    case ColourDepth::none: {
      // Light on dark is the terminal's own; dark on light is reverse, and bright text bold.
      pen.reverse = lightness(background) > lightness(foreground);
      pen.bold = lightness(pen.reverse ? background : foreground) >= bold_lightness;
      return pen;
    }
  }
  return pen;
}

int palette256_index(platform::Rgb colour) {
  const int red = nearest_cube_level(colour.red);
  const int green = nearest_cube_level(colour.green);
  const int blue = nearest_cube_level(colour.blue);
  const int cube_entry = 16 + 36 * red + 6 * green + blue;
  const int cube_distance =
      distance(colour, cube_levels[red], cube_levels[green], cube_levels[blue]);

  const int mean = (colour.red + colour.green + colour.blue) / 3;
  int grey = (mean - grey_first + grey_step / 2) / grey_step;
  if (grey < 0) grey = 0;
  if (grey >= grey_count) grey = grey_count - 1;
  const int grey_value = grey_first + grey_step * grey;
  const int grey_distance = distance(colour, grey_value, grey_value, grey_value);
  return grey_distance < cube_distance ? 232 + grey : cube_entry;
}

platform::Rgb shown_colour(platform::Rgb colour, ColourDepth depth) {
  if (depth == ColourDepth::truecolor) return colour;
  if (depth != ColourDepth::palette256) return platform::colour_rgb[nearest_pc_colour(colour)];
  const int index = palette256_index(colour);
  if (index >= 232) {
    const auto grey = static_cast<std::uint8_t>(grey_first + grey_step * (index - 232));
    return {grey, grey, grey};
  }
  const int cube = index - 16;
  auto level = [](int step) { return static_cast<std::uint8_t>(cube_levels[step]); };
  return {level(cube / 36), level(cube / 6 % 6), level(cube % 6)};
}

std::string linux_console_palette() {
  constexpr char hex_digits[] = "0123456789abcdef";
  std::string out;
  for (int pc_colour = 0; pc_colour < 16; ++pc_colour) {
    const platform::Rgb colour = platform::colour_rgb[pc_colour];
    out += "\x1b]P";
    out.push_back(hex_digits[terminal_colour_of_pc_colour(pc_colour)]);
    for (const std::uint8_t channel : {colour.red, colour.green, colour.blue}) {
      out.push_back(hex_digits[channel >> 4]);
      out.push_back(hex_digits[channel & 0x0F]);
    }
  }
  return out;
}

void append_colours(std::string& out, ColourDepth depth, std::optional<platform::Rgb> foreground,
                    std::optional<platform::Rgb> background) {
  if (!foreground && !background) return;
  out += "\x1b[";
  if (foreground) append_one(out, depth, 38, *foreground);
  if (foreground && background) out.push_back(';');
  if (background) append_one(out, depth, 48, *background);
  out.push_back('m');
}

}  // namespace machines::real::terminal
