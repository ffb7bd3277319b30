#include "machines/real/terminal_picture/sixel_encoder.h"

#include <algorithm>
#include <array>

namespace machines::real::terminal_picture {
namespace {

constexpr int band_rows = 6;
constexpr char blank_sixel = '?';
// A run of this many equal sixels or more is cheaper as a repeat ("!12~") than written out.
constexpr int shortest_repeat = 4;

void append_number(std::string& out, int value) {
  out += std::to_string(value);
}

void append_run(std::string& out, char sixel, int count) {
  if (count >= shortest_repeat) {
    out.push_back('!');
    append_number(out, count);
    out.push_back(sixel);
  } else {
    out.append(static_cast<std::size_t>(count), sixel);
  }
}

void append_registers(std::string& out, const std::vector<platform::Rgb>& palette) {
  for (std::size_t index = 0; index < palette.size(); ++index) {
    out.push_back('#');
    append_number(out, static_cast<int>(index));
    out += ";2;";
    append_number(out, sixel_percent(palette[index].red));
    out.push_back(';');
    append_number(out, sixel_percent(palette[index].green));
    out.push_back(';');
    append_number(out, sixel_percent(palette[index].blue));
  }
}

}  // namespace

int sixel_percent(int value) {
  return (std::clamp(value, 0, 255) * 100 + 127) / 255;
}

std::string sixel_picture(const IndexedImage& image) {
  std::string out = "\x1bP0;1;0q";
  // One picture pixel a sixel pixel, and the picture's size, so the terminal knows it at once.
  out += "\"1;1;";
  append_number(out, image.width);
  out.push_back(';');
  append_number(out, image.height);
  append_registers(out, image.palette);

  const std::size_t colours = image.palette.size();
  // Each column's six bits for each colour, for the band at hand.
  std::vector<std::uint8_t> bits(colours * static_cast<std::size_t>(image.width));
  std::vector<bool> present(colours);
  for (int top = 0; top < image.height; top += band_rows) {
    std::fill(bits.begin(), bits.end(), 0);
    std::fill(present.begin(), present.end(), false);
    const int rows = std::min(band_rows, image.height - top);
    for (int row = 0; row < rows; ++row) {
      const std::uint8_t* line = &image.indices[static_cast<std::size_t>(top + row) * image.width];
      for (int x = 0; x < image.width; ++x) {
        bits[static_cast<std::size_t>(line[x]) * image.width + x] |=
            static_cast<std::uint8_t>(1u << row);
      }
    }
    for (std::size_t colour = 0; colour < colours; ++colour) {
      const std::uint8_t* row_bits = &bits[colour * image.width];
      present[colour] = std::any_of(row_bits, row_bits + image.width,
                                    [](std::uint8_t value) { return value != 0; });
    }
    bool first = true;
    for (std::size_t colour = 0; colour < colours; ++colour) {
      if (!present[colour]) continue;
      // Each colour after the first goes back over the band from its left edge.
      if (!first) out.push_back('$');
      first = false;
      out.push_back('#');
      append_number(out, static_cast<int>(colour));
      const std::uint8_t* row_bits = &bits[colour * image.width];
      // Blanks at the row's end are left out: the next colour starts from the left anyway.
      int end = image.width;
      while (end > 0 && row_bits[end - 1] == 0) --end;
      for (int x = 0; x < end;) {
        int run = 1;
        while (x + run < end && row_bits[x + run] == row_bits[x]) ++run;
        append_run(out, static_cast<char>(blank_sixel + row_bits[x]), run);
        x += run;
      }
    }
    if (top + band_rows < image.height) out.push_back('-');
  }
  out += "\x1b\\";
  return out;
}

}  // namespace machines::real::terminal_picture
