#include "machines/real/terminal_picture/symbol_cells.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstdint>
#include <cstdlib>

namespace machines::real::terminal_picture {
namespace {

constexpr int most_parts = 6;

// The quadrant symbols by mask: bit 0 top left, 1 top right, 2 bottom left, 3 bottom right.
constexpr std::array<char32_t, 16> quadrant_symbols = {
    U' ',      U'\u2598', U'\u259D', U'\u2580', U'\u2596', U'\u258C', U'\u259E', U'\u259B',
    U'\u2597', U'\u259A', U'\u2590', U'\u259C', U'\u2584', U'\u2599', U'\u259F', U'\u2588',
};

// The pixels of a cell, one bit each, row after row: a cell of block art is at most 8x8.
using PixelSet = std::uint64_t;
constexpr int most_cell_pixels = 64;

// A colour and the pixels of a cell that show it.
struct Share {
  platform::Rgb colour{0, 0, 0};
  PixelSet pixels = 0;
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

// The symbol the parts' middle pixels choose: each part takes the colour of the pixel at its
// middle, and a cell of more than two keeps the two of the most parts, each other part taking
// the nearer of them. Returns the set parts (never the top left one) and fills in the colours.
unsigned middle_choice(const devices::raster::Image& image, int left, int top,
                       const std::array<int, most_parts>& part_x,
                       const std::array<int, most_parts>& part_y, int part_count,
                       platform::Rgb& foreground, platform::Rgb& background) {
  std::array<platform::Rgb, most_parts> colours{};
  std::array<std::pair<platform::Rgb, int>, most_parts> counts{};
  int colour_count = 0;
  for (int part = 0; part < part_count; ++part) {
    colours[part] = image.pixel(left + part_x[part], top + part_y[part]);
    const auto counts_end = counts.begin() + colour_count;
    auto counted = std::find_if(counts.begin(), counts_end,
                                [&](const auto& count) { return count.first == colours[part]; });
    if (counted == counts_end) {
      counts[colour_count++] = {colours[part], 1};
    } else {
      ++counted->second;
    }
  }
  // The two colours of the most parts, the earlier of two as many.
  std::stable_sort(counts.begin(), counts.begin() + colour_count,
                   [](const auto& a, const auto& b) { return a.second > b.second; });
  if (colour_count > 2) {
    for (int part = 0; part < part_count; ++part) {
      platform::Rgb& colour = colours[part];
      if (colour == counts[0].first || colour == counts[1].first) continue;
      colour = distance(colour, counts[0].first) <= distance(colour, counts[1].first)
                   ? counts[0].first
                   : counts[1].first;
    }
  }
  background = colours[0];
  foreground = background;
  unsigned mask = 0;
  for (int part = 1; part < part_count; ++part) {
    if (colours[part] == background) continue;
    foreground = colours[part];
    mask |= 1u << part;
  }
  return mask;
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
  if (width * height > most_cell_pixels) return cells;
  const CellParts parts = cell_parts(symbols);
  const int part_count = parts.columns * parts.rows;
  // Where each part's middle pixel lies inside a cell, the same for every cell.
  std::array<int, most_parts> part_x{};
  std::array<int, most_parts> part_y{};
  for (int part = 0; part < part_count; ++part) {
    part_x[part] = middle_pixel(part % parts.columns, width, parts.columns);
    part_y[part] = middle_pixel(part / parts.columns, height, parts.rows);
  }
  // Each part's pixels, the same for every cell: a pixel belongs to the part its own middle
  // lies in.
  std::array<PixelSet, most_parts> part_pixels{};
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      const int part = (y * parts.rows / height) * parts.columns + x * parts.columns / width;
      part_pixels[part] |= PixelSet{1} << (y * width + x);
    }
  }
  const PixelSet all_pixels =
      width * height == most_cell_pixels ? ~PixelSet{0} : (PixelSet{1} << (width * height)) - 1;
  // The pixels of every symbol whose top left part is not set; the colours are swapped for the
  // others.
  const unsigned masks = 1u << (part_count - 1);
  std::vector<PixelSet> symbol_pixels(masks);
  for (unsigned mask = 0; mask < masks; ++mask) {
    for (int part = 1; part < part_count; ++part) {
      if ((mask << 1 >> part & 1u) != 0) symbol_pixels[mask] |= part_pixels[part];
    }
  }
  cells.reserve(static_cast<std::size_t>(columns) * rows);
  std::vector<Share> shares;
  for (int cell_row = 0; cell_row < rows; ++cell_row) {
    for (int cell_column = 0; cell_column < columns; ++cell_column) {
      // The cell's colours, each with the set of its pixels.
      shares.clear();
      for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
          const platform::Rgb colour = image.pixel(cell_column * width + x, cell_row * height + y);
          auto found = std::find_if(shares.begin(), shares.end(),
                                    [&](const Share& share) { return share.colour == colour; });
          if (found == shares.end()) found = shares.insert(shares.end(), Share{colour, 0});
          found->pixels |= PixelSet{1} << (y * width + x);
        }
      }
      // The symbol and colours that leave the fewest pixels in another colour than the cell's:
      // each side of the symbol takes the colour most of its pixels have. Where another is no
      // better, the one the parts' middles choose stands, so an edge goes to the same part line
      // all along it, and one halfway between two lines out to the cell's edge.
      platform::Rgb middle_foreground{0, 0, 0};
      platform::Rgb middle_background{0, 0, 0};
      const unsigned middle_mask =
          middle_choice(image, cell_column * width, cell_row * height, part_x, part_y, part_count,
                        middle_foreground, middle_background);
      auto pixels_of = [&](platform::Rgb colour) {
        for (const Share& share : shares) {
          if (share.colour == colour) return share.pixels;
        }
        return PixelSet{0};
      };
      const PixelSet middle_set = symbol_pixels[middle_mask >> 1];
      int best_error = std::popcount(middle_set & ~pixels_of(middle_foreground)) +
                       std::popcount(all_pixels & ~middle_set & ~pixels_of(middle_background));
      SymbolCell best{symbol_for(symbols, middle_mask), middle_foreground, middle_background};
      if (middle_mask == 0) best = {U' ', middle_background, middle_background};
      for (unsigned mask = 0; mask < masks; ++mask) {
        const PixelSet set = symbol_pixels[mask];
        const PixelSet clear = all_pixels & ~set;
        const Share* foreground = &shares.front();
        const Share* background = &shares.front();
        int foreground_kept = -1;
        int background_kept = -1;
        for (const Share& share : shares) {
          const int on_set = std::popcount(share.pixels & set);
          const int on_clear = std::popcount(share.pixels & clear);
          if (on_set > foreground_kept) {
            foreground_kept = on_set;
            foreground = &share;
          }
          if (on_clear > background_kept) {
            background_kept = on_clear;
            background = &share;
          }
        }
        const int error = width * height - foreground_kept - background_kept;
        if (error >= best_error) continue;
        best_error = error;
        if (mask == 0 || foreground->colour == background->colour) {
          best = {U' ', background->colour, background->colour};
        } else {
          best = {symbol_for(symbols, mask << 1), foreground->colour, background->colour};
        }
      }
      cells.push_back(best);
    }
  }
  return cells;
}

}  // namespace machines::real::terminal_picture
