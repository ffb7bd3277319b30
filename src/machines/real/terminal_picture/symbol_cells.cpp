#include "machines/real/terminal_picture/symbol_cells.h"

#include <algorithm>
#include <array>
#include <cstdlib>

namespace machines::real::terminal_picture {
namespace {

constexpr int most_parts = 6;

// The quadrant symbols by mask: bit 0 top left, 1 top right, 2 bottom left, 3 bottom right.
constexpr std::array<char32_t, 16> quadrant_symbols = {
    U' ',      U'\u2598', U'\u259D', U'\u2580', U'\u2596', U'\u258C', U'\u259E', U'\u259B',
    U'\u2597', U'\u259A', U'\u2590', U'\u259C', U'\u2584', U'\u2599', U'\u259F', U'\u2588',
};

// A colour and how many parts of a cell show it.
struct Share {
  platform::Rgb colour{0, 0, 0};
  int parts = 0;
};

// The pixel, along one side of a cell `cell_pixels` long, at the middle of part `part` of
// `parts`. Where that middle falls between two pixels, the one nearer the cell's middle.
int middle_pixel(int part, int cell_pixels, int parts) {
  const int middle = (2 * part + 1) * cell_pixels;  // in units of 1 / (2 * parts) pixel
  const int unit = 2 * parts;
  if (middle % unit != 0) return middle / unit;
  const int after = middle / unit;
  const int before = after - 1;
  return std::abs(2 * before + 1 - cell_pixels) < std::abs(2 * after + 1 - cell_pixels) ? before
                                                                                        : after;
}

int distance(platform::Rgb a, platform::Rgb b) {
  const int red = a.red - b.red;
  const int green = a.green - b.green;
  const int blue = a.blue - b.blue;
  return red * red + green * green + blue * blue;
}

}  // namespace

CellParts cell_parts(terminal::BlockSymbols symbols) {
  switch (symbols) {
    case terminal::BlockSymbols::cells:
      return CellParts{1, 1};
    case terminal::BlockSymbols::quadrants:
      return CellParts{2, 2};
    case terminal::BlockSymbols::sextants:
      return CellParts{2, 3};
  }
  return CellParts{2, 2};
}

char32_t symbol_for(terminal::BlockSymbols symbols, unsigned mask) {
  if (symbols == terminal::BlockSymbols::cells) return U' ';
  if (symbols != terminal::BlockSymbols::sextants) return quadrant_symbols[mask & 0x0F];
  // The sextants run in the order of their masks, without the four that other blocks show:
  // none, the left column, the right column and all.
  mask &= 0x3F;
  constexpr unsigned left_column = 0b010101;
  constexpr unsigned right_column = 0b101010;
  if (mask == 0) return U' ';
  if (mask == 0x3F) return U'\u2588';
  if (mask == left_column) return U'\u258C';
  if (mask == right_column) return U'\u2590';
  const unsigned skipped = (mask > left_column ? 1 : 0) + (mask > right_column ? 1 : 0);
  return static_cast<char32_t>(0x1FB00 + mask - 1 - skipped);
}

std::vector<SymbolCell> symbol_cells(const devices::raster::Image& image, int columns, int rows,
                                     terminal::BlockSymbols symbols) {
  std::vector<SymbolCell> cells;
  if (columns < 1 || rows < 1 || image.width % columns != 0 || image.height % rows != 0) {
    return cells;
  }
  const int width = image.width / columns;
  const int height = image.height / rows;
  const CellParts parts = cell_parts(symbols);
  const int part_count = parts.columns * parts.rows;
  // Where each part's middle pixel lies inside a cell, the same for every cell.
  std::array<int, most_parts> part_x{};
  std::array<int, most_parts> part_y{};
  for (int part = 0; part < part_count; ++part) {
    part_x[part] = middle_pixel(part % parts.columns, width, parts.columns);
    part_y[part] = middle_pixel(part / parts.columns, height, parts.rows);
  }
  cells.reserve(static_cast<std::size_t>(columns) * rows);
  for (int cell_row = 0; cell_row < rows; ++cell_row) {
    for (int cell_column = 0; cell_column < columns; ++cell_column) {
      std::array<platform::Rgb, most_parts> colours{};
      std::array<Share, most_parts> counts{};
      int colour_count = 0;
      for (int part = 0; part < part_count; ++part) {
        colours[part] =
            image.pixel(cell_column * width + part_x[part], cell_row * height + part_y[part]);
        const auto counts_end = counts.begin() + colour_count;
        auto counted = std::find_if(counts.begin(), counts_end, [&](const Share& share) {
          return share.colour == colours[part];
        });
        if (counted == counts_end) {
          counts[colour_count++] = {colours[part], 1};
        } else {
          ++counted->parts;
        }
      }
      // The two colours of the most parts, the earlier of two as many.
      std::stable_sort(counts.begin(), counts.begin() + colour_count,
                       [](const Share& a, const Share& b) { return a.parts > b.parts; });
      if (colour_count > 2) {
        for (int part = 0; part < part_count; ++part) {
          platform::Rgb& colour = colours[part];
          if (colour == counts[0].colour || colour == counts[1].colour) continue;
          colour = distance(colour, counts[0].colour) <= distance(colour, counts[1].colour)
                       ? counts[0].colour
                       : counts[1].colour;
        }
      }
      const platform::Rgb background = colours[0];
      platform::Rgb foreground = background;
      unsigned mask = 0;
      for (int part = 1; part < part_count; ++part) {
        if (colours[part] == background) continue;
        foreground = colours[part];
        mask |= 1u << part;
      }
      cells.push_back({symbol_for(symbols, mask), foreground, background});
    }
  }
  return cells;
}

}  // namespace machines::real::terminal_picture
