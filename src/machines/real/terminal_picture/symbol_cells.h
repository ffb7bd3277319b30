// Pixels into block art: each terminal cell becomes one block symbol and its two colours.
//
// A cell is divided into the parts its symbols can colour one by one: 2x2 for the quadrants
// (with the half blocks among them), 2x3 for the sextants. Each part takes the colour of the pixel
// at its middle, and where the middle falls between two pixels, of the one nearer the cell's
// middle. That looks only at where a part lies, never at the colours, and along each side on its
// own, so every edge of the picture moves to the nearest part line, the same one for every
// colour and all along the edge: the bands of a flag and its white field start on the same row,
// and a corner stays square. An edge lying halfway between two part lines moves out to the
// cell's edge, where no third colour can meet it inside the cell. A cell whose parts still have
// more than two colours keeps the two of the most parts and shows each other part in the nearer
// of them.
#pragma once

#include <vector>

#include "devices/raster/image.h"
#include "machines/real/terminal/probe.h"
#include "platform/frames.h"

namespace machines::real::terminal_picture {

// One terminal cell as block art: a symbol, the colour of its set part and of the rest. A blank
// has its foreground the same as its background.
struct SymbolCell {
  char32_t glyph = U' ';
  platform::Rgb foreground{0, 0, 0};
  platform::Rgb background{0, 0, 0};
  friend bool operator==(const SymbolCell&, const SymbolCell&) = default;
};

// The columns and rows of parts that a cell of `symbols` is divided into.
struct CellParts {
  int columns = 2;
  int rows = 2;
};
CellParts cell_parts(terminal::BlockSymbols symbols);

// The symbol that sets the parts of `mask` (bit 0 the top left part, then row by row) and leaves
// the others to the background. The top left part is never set: a caller swaps the colours.
char32_t symbol_for(terminal::BlockSymbols symbols, unsigned mask);

// The `columns` x `rows` cells, row after row, that show `image`, whose sides must be whole
// multiples of them; empty when they are not.
std::vector<SymbolCell> symbol_cells(const devices::raster::Image& image, int columns, int rows,
                                     terminal::BlockSymbols symbols);

}  // namespace machines::real::terminal_picture
