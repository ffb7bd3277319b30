// The graphics screen through libchafa: pixels into block symbols with their two colours, and
// into the sixel and kitty picture protocols. Chafa's objects stay inside; callers see plain
// cells and bytes.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/frames.h"
#include "platform/raster/image.h"
#include "platform/real/terminal/colour.h"
#include "platform/real/terminal/picture/geometry.h"
#include "platform/real/terminal/probe.h"

struct ChafaCanvas;
struct ChafaTermInfo;

namespace platform::real {

// One terminal cell as block art: a symbol, the colour of its set part and of the rest.
struct SymbolCell {
  char32_t glyph = U' ';
  Rgb foreground{0, 0, 0};
  Rgb background{0, 0, 0};
  friend bool operator==(const SymbolCell&, const SymbolCell&) = default;
};

struct ChafaRelease {
  void operator()(ChafaCanvas* canvas) const;
  void operator()(ChafaTermInfo* info) const;
};

class SymbolConverter {
 public:
  SymbolConverter(BlockSymbols symbols, ColourDepth depth);

  // The `columns` x `rows` cells, row after row, that show `image`, which must be exactly
  // 8x8 pixels a cell. Colours are the image's own (24-bit) or entries of the 240 colours
  // above the themed sixteen of the 256-colour table, as the depth says; no dithering, so
  // a cell of one colour is one colour.
  std::vector<SymbolCell> convert(const raster::Image& image, int columns, int rows);

 private:
  BlockSymbols symbols_;
  ColourDepth depth_;
  std::unique_ptr<ChafaCanvas, ChafaRelease> canvas_;
  int columns_ = 0;
  int rows_ = 0;
};

class PixelEncoder {
 public:
  PixelEncoder();

  // A sixel picture of `image` at its own size; the height must be a multiple of six, so
  // nothing is cut off or scaled.
  std::string sixel(const raster::Image& image);
  // A kitty graphics picture of `image` as it stands, which the terminal scales into
  // `columns` x `rows` cells; the image's sides must be whole multiples of them.
  std::string kitty(const raster::Image& image, int columns, int rows);

 private:
  std::string encode(const raster::Image& image, bool sixels, int columns, int rows);

  std::unique_ptr<ChafaTermInfo, ChafaRelease> term_info_;
};

}  // namespace platform::real
