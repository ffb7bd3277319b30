#include "machines/real/terminal_picture/symbols.h"

#include <algorithm>

#include "devices/fonts/code_page_text.h"
#include "machines/real/terminal/sequences.h"
#include "machines/real/terminal_picture/geometry.h"
#include "machines/real/terminal_picture/symbol_cells.h"

namespace machines::real::terminal_picture {
namespace {

using namespace terminal::sequences;

platform::Rgb attribute_colour(const platform::GraphicsFrame& frame, int attribute) {
  return platform::colour_rgb[frame.palette[attribute & 0x03] & 0x0F];
}

}  // namespace

SymbolPicture::SymbolPicture(terminal::BlockSymbols symbols, terminal::ColourDepth depth,
                             const GlyphRecogniser& recogniser, terminal::PainterOptions painter,
                             terminal::GlyphWriter write_glyph)
    : symbols_(symbols), recogniser_(recogniser), depth_(depth), painter_(painter, write_glyph) {}

int SymbolPicture::bottom_row() const {
  if (!drawn_) return 0;
  return std::min(layout_.bottom(), size_.rows);
}

void SymbolPicture::compose(const platform::GraphicsFrame& frame,
                            const devices::raster::Image& rasterized,
                            terminal::CellGrid<terminal::PaintedCell>& target) {
  const terminal::TerminalLayout& layout = layout_;
  if (layout.shown_rows == 0 || layout.shown_cells == 0) return;
  const int picture_columns = layout.shown_cells * layout.cell_columns;
  const std::vector<SymbolCell> symbols =
      symbol_cells(symbol_image(rasterized, layout), picture_columns, layout.shown_rows, symbols_);
  const std::vector<std::uint8_t> characters = recogniser_.characters(frame);
  const platform::Rgb ink = attribute_colour(frame, text_ink_attribute);
  const platform::Rgb paper = attribute_colour(frame, text_paper_attribute);
  const platform::Rgb border = platform::colour_rgb[frame.border & 0x0F];

  // Every cell of the terminal around the screen shows the border colour.
  const terminal::PaintedCell border_cell{U' ', terminal::pen_for(border, border, depth_)};
  terminal::for_each_terminal_cell(layout, size_, [&](const terminal::TerminalCell& area) {
    terminal::PaintedCell& shown = target.at(area.terminal_row, area.terminal_column);
    if (!area.shows) {
      shown = border_cell;
      return;
    }
    const std::uint8_t character =
        characters[static_cast<std::size_t>(area.row - 1) * text_grid_columns + area.column - 1];
    if (character != 0) {
      // A doubled cell keeps the letter in its left column and paper beside it, as the
      // 40-column text screen does.
      const bool letter_column = area.offset % layout.cell_columns == 0;
      shown =
          terminal::PaintedCell{letter_column ? devices::fonts::code_page_glyph(character) : U' ',
                                terminal::pen_for(letter_column ? ink : paper, paper, depth_)};
      return;
    }
    const std::size_t symbol =
        static_cast<std::size_t>(area.terminal_row - layout.top) * picture_columns + area.offset;
    if (symbol < symbols.size()) {
      shown = terminal::PaintedCell{
          symbols[symbol].glyph,
          terminal::pen_for(symbols[symbol].foreground, symbols[symbol].background, depth_)};
    } else {
      shown = terminal::PaintedCell{U' ', terminal::pen_for(paper, paper, depth_)};
    }
  });
}

std::string SymbolPicture::render(const platform::GraphicsFrame& frame,
                                  const devices::raster::Image& rasterized,
                                  terminal::TerminalSize size, bool erase) {
  std::string out;
  if (size.rows < 1 || size.columns < 1) return out;
  if (!(size == size_) || !drawn_) erase = true;
  size_ = size;
  layout_ = terminal::layout_for(size, text_grid_columns, 1);
  drawn_ = true;

  if (erase) painter_.forget();
  terminal::CellGrid<terminal::PaintedCell> target;
  target.reset(size, terminal::PaintedCell{});
  compose(frame, rasterized, target);
  painter_.paint(out, target);
  return out;
}

}  // namespace machines::real::terminal_picture
