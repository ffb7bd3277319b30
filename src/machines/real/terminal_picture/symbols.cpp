#include "machines/real/terminal_picture/symbols.h"

#include <algorithm>

#include "machines/real/console/code_page_text.h"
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
                             const GlyphRecogniser& recogniser)
    : symbols_(symbols), recogniser_(recogniser), depth_(depth) {}

int SymbolPicture::bottom_row() const {
  if (!drawn_) return 0;
  return std::min(layout_.bottom(), size_.rows);
}

void SymbolPicture::compose(const platform::GraphicsFrame& frame,
                            const devices::raster::Image& rasterized,
                            terminal::CellGrid<ShownCell>& target) {
  const terminal::TerminalLayout& layout = layout_;
  if (layout.shown_rows == 0 || layout.shown_cells == 0) return;
  const int picture_columns = layout.shown_cells * layout.cell_columns;
  const std::vector<SymbolCell> symbols =
      symbol_cells(symbol_image(rasterized, layout), picture_columns, layout.shown_rows, symbols_);
  const std::vector<std::uint8_t> characters = recogniser_.characters(frame);
  const platform::Rgb ink =
      terminal::shown_colour(attribute_colour(frame, text_ink_attribute), depth_);
  const platform::Rgb paper =
      terminal::shown_colour(attribute_colour(frame, text_paper_attribute), depth_);
  const platform::Rgb border =
      terminal::shown_colour(platform::colour_rgb[frame.border & 0x0F], depth_);

  // Every cell of the terminal around the screen shows the border colour.
  const ShownCell border_cell{true, U' ', border, border};
  terminal::for_each_terminal_cell(layout, size_, [&](const terminal::TerminalCell& area) {
    ShownCell& shown = target.at(area.terminal_row, area.terminal_column);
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
      shown = ShownCell{true, letter_column ? static_cast<char32_t>(character) : U' ',
                        letter_column ? ink : paper, paper};
      return;
    }
    const std::size_t symbol =
        static_cast<std::size_t>(area.terminal_row - layout.top) * picture_columns + area.offset;
    if (symbol < symbols.size()) {
      shown = ShownCell{true, symbols[symbol].glyph,
                        terminal::shown_colour(symbols[symbol].foreground, depth_),
                        terminal::shown_colour(symbols[symbol].background, depth_)};
    } else {
      shown = ShownCell{true, U' ', paper, paper};
    }
  });
}

void SymbolPicture::write_cell(std::string& out, int row, int column, const ShownCell& cell) {
  cursor_.move_to(out, row, column);
  if (!cell.coloured) {
    if (!plain_colours_) out += reset_colours;
    plain_colours_ = true;
    colours_known_ = false;
    out.push_back(' ');
  } else {
    std::optional<platform::Rgb> foreground;
    std::optional<platform::Rgb> background;
    // A blank shows no foreground: whatever the terminal has will do.
    const bool blank = cell.glyph == U' ';
    if (!colours_known_ || (!blank && !(foreground_ == cell.foreground))) {
      foreground = cell.foreground;
    }
    if (!colours_known_ || !(background_ == cell.background)) background = cell.background;
    terminal::append_colours(out, depth_, foreground, background);
    if (foreground) foreground_ = *foreground;
    if (background) background_ = *background;
    colours_known_ = true;
    plain_colours_ = false;
    console::append_utf8(out, cell.glyph);
  }
  cursor_.character_written(column, size_.columns);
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

  const ShownCell plain_blank{};
  if (erase) {
    // The terminal is cleared to its own colours; from then on every cell of it is known.
    out += erase_all;
    shown_.reset(size, plain_blank);
    plain_colours_ = true;
    colours_known_ = false;
    cursor_.row = 1;
    cursor_.column = 1;
  }

  terminal::CellGrid<ShownCell> target;
  target.reset(size, plain_blank);
  compose(frame, rasterized, target);
  shown_.take_changes(target, [&](int row, int column, const ShownCell& cell) {
    write_cell(out, row, column, cell);
  });
  return out;
}

}  // namespace machines::real::terminal_picture
