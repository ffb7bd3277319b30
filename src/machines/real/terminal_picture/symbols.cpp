/*
 * Turns a graphics frame into the bytes that bring the terminal up to it. render fixes size and
 * layout first, because compose and double_width_rows read both from the object. compose then
 * fills a grid with border, letters and block symbols, and double_width_rows picks the rows to
 * draw as wide lines. The painter sends the other changes, and the wide lines follow it. What the
 * terminal shows is remembered in two places, the painter's shadow and double_width_shown_, which
 * have to be kept in step.
 */
#include "machines/real/terminal_picture/symbols.h"

#include <algorithm>
#include <optional>

#include "devices/fonts/code_page_text.h"
#include "machines/real/terminal/sequences.h"
#include "machines/real/terminal_picture/geometry.h"
#include "machines/real/terminal_picture/symbol_cells.h"

namespace machines::real::terminal_picture {
namespace {

using namespace terminal::sequences;

// The masks keep both lookups within 4 palette entries and 16 colours, whatever the frame holds:
// attribute 5 reads entry 1, and an entry of 0x1F gives colour 15.
platform::Rgb attribute_colour(const platform::GraphicsFrame& frame, int attribute) {
  return platform::colour_rgb[frame.palette[attribute & 0x03] & 0x0F];
}

}  // namespace

// The recogniser is held by reference and must outlive this object. write_glyph goes to the
// painter and is kept here too, since wide lines are written without the painter.
SymbolPicture::SymbolPicture(terminal::BlockSymbols symbols, terminal::ColourDepth depth,
                             const GlyphRecogniser& recogniser, terminal::PainterOptions painter,
                             terminal::GlyphWriter write_glyph, bool double_width_lines)
    : symbols_(symbols),
      recogniser_(recogniser),
      depth_(depth),
      painter_(painter, write_glyph),
      write_glyph_(write_glyph),
      double_width_lines_(double_width_lines) {}

std::vector<std::vector<terminal::PaintedCell>> SymbolPicture::double_width_rows(
    const platform::GraphicsFrame& frame,
    const terminal::CellGrid<terminal::PaintedCell>& target) const {
  // Terminal rows count from 1, so entry 0 stays empty and a row number indexes directly.
  std::vector<std::vector<terminal::PaintedCell>> rows(static_cast<std::size_t>(size_.rows) + 1);
  // Each screen cell is two terminal columns, from an odd one: a double-width character each.
  if (!double_width_lines_ || layout_.cell_columns != 2 || (layout_.left - 1) % 2 != 0) {
    return rows;
  }
  const std::vector<std::uint8_t> characters = recogniser_.characters(frame);
  const terminal::PaintedCell paper{
      U' ', terminal::pen_for(attribute_colour(frame, text_paper_attribute),
                              attribute_colour(frame, text_paper_attribute), depth_)};
  for (int row = layout_.top; row <= layout_.bottom() && row <= size_.rows; ++row) {
    const int screen_row = layout_.first_row + row - layout_.top;
    // At least one letter is needed: a row of nothing but paper stays single width.
    bool words = false;
    bool only_words = true;
    for (int column = 1; column <= layout_.shown_cells && only_words; ++column) {
      const int left = layout_.left + 2 * (column - 1);
      const bool letter =
          characters[static_cast<std::size_t>(screen_row - 1) * text_grid_columns + column - 1] !=
          0;
      words = words || letter;
      // A cell that is no letter must be paper all over, in both its terminal columns.
      only_words = letter || (target.at(row, left) == paper && target.at(row, left + 1) == paper);
    }
    if (!words || !only_words) continue;
    // Each double-width character takes the left one of its two terminal columns.
    std::vector<terminal::PaintedCell>& cells = rows[static_cast<std::size_t>(row)];
    // The walk takes in the whole terminal row, border included, because double width applies to a
    // full line: 80 columns give 40 cells, from columns 1, 3 and so on to 79.
    for (int column = 1; column + 1 <= size_.columns; column += 2)
      cells.push_back(target.at(row, column));
  }
  return rows;
}

void SymbolPicture::append_double_width_row(std::string& out, int row,
                                            const std::vector<terminal::PaintedCell>& cells) const {
  append_position(out, row, 1);
  out += "\x1b#6";
  std::optional<terminal::Pen> pen;
  for (const terminal::PaintedCell& cell : cells) {
    terminal::Pen wanted = cell.pen;
    // A blank shows no foreground: the one the pen has will do.
    if (cell.blank() && pen && !pen->reverse && !wanted.reverse) {
      // Reversed pens are left out, as there the foreground is the colour that fills the cell.
      wanted.foreground = pen->foreground;
      wanted.bold = pen->bold;
    }
    terminal::append_pen_change(out, terminal::pen_colours_for(depth_), pen ? &*pen : nullptr,
                                wanted);
    pen = wanted;
    write_glyph_(out, cell.glyph);
  }
}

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
    // 0 stands for a cell without a recognised character, which goes on to its block symbol.
    if (character != 0) {
      // A doubled cell keeps the letter in its left column and paper beside it, as the
      // 40-column text screen does.
      const bool letter_column = area.offset % layout.cell_columns == 0;
      shown =
          terminal::PaintedCell{letter_column ? devices::fonts::code_page_glyph(character) : U' ',
                                terminal::pen_for(letter_column ? ink : paper, paper, depth_)};
      return;
    }
    // The offset counts terminal columns within the picture: two rows below the top, at offset 5
    // with 80 columns, is symbol 165. The bounds check matters because symbol_cells returns
    // nothing when the image's sides do not divide evenly; the cell is then plain paper.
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
  // This has to compare with the previous size before size_ is overwritten.
  if (!(size == size_) || !drawn_) erase = true;
  size_ = size;
  layout_ = terminal::layout_for(size, text_grid_columns, 1);
  // Double-width characters stand on odd columns only: the picture moves one column left to
  // start on one.
  if (double_width_lines_ && layout_.cell_columns == 2 && (layout_.left - 1) % 2 != 0) {
    --layout_.left;
  }
  drawn_ = true;

  if (erase) painter_.forget();
  terminal::CellGrid<terminal::PaintedCell> target;
  target.reset(size, terminal::PaintedCell{});
  compose(frame, rasterized, target);

  // Built from target before the loop below overwrites its wide rows with the painter's shadow.
  const std::vector<std::vector<terminal::PaintedCell>> wide = double_width_rows(frame, target);
  const terminal::CellGrid<terminal::PaintedCell>* shown = painter_.shown();
  // Without a shadow of this size the remembered wide rows no longer describe the terminal, so
  // they are dropped; otherwise the resize leaves them as they are.
  if (shown == nullptr || !(shown->size() == size)) double_width_shown_.clear();
  double_width_shown_.resize(static_cast<std::size_t>(size.rows) + 1);
  for (int row = 1; row <= size.rows; ++row) {
    const auto index = static_cast<std::size_t>(row);
    if (!wide[index].empty() && shown != nullptr && shown->size() == size) {
      // The painter leaves a double-width line alone: to it the row stays as it is.
      for (int column = 1; column <= size.columns; ++column) {
        target.at(row, column) = shown->at(row, column);
      }
    } else if (wide[index].empty() && !double_width_shown_[index].empty()) {
      // Single width again, and drawn afresh.
      append_position(out, row, 1);
      out += "\x1b#5";
      double_width_shown_[index].clear();
      // The bytes above moved the cursor without the painter knowing. Its shadow of the row still
      // holds cells from single width, not the wide line on the terminal, so the row must be drawn
      // in full.
      painter_.lose_cursor_and_pen();
      painter_.forget_row(row);
    }
  }
  painter_.paint(out, target);
  // Erasing the screen makes every line single width again.
  if (painter_.erased_last_paint()) {
    // Entries are emptied, not removed, so the row indexes below stay valid and each wide row
    // compares as changed and is sent again.
    for (auto& cells : double_width_shown_) cells.clear();
  }
  // Wide lines come after the painter, whose erasing would wipe them. A line equal to the one its
  // row already shows sends nothing.
  bool wrote_wide = false;
  for (int row = 1; row <= size.rows; ++row) {
    const auto index = static_cast<std::size_t>(row);
    if (wide[index].empty() || wide[index] == double_width_shown_[index]) continue;
    append_double_width_row(out, row, wide[index]);
    double_width_shown_[index] = wide[index];
    wrote_wide = true;
  }
  if (wrote_wide) painter_.lose_cursor_and_pen();
  return out;
}

}  // namespace machines::real::terminal_picture
