// The graphics screen as block art on any terminal, laid out as the 40-column text screen is
// (each screen cell two terminal columns wide where the terminal has 80, a border in the border
// colour where there is room). The characters the screen drew are shown as real text in the
// colours of attributes 3 and 0; every other cell is a block symbol of its pixels. A shadow of
// what the terminal shows keeps each frame down to the cells that changed.
#pragma once

#include "machines/real/terminal/sequences.h"

#include <cstdint>
#include <string>
#include <vector>

#include "devices/raster/image.h"
#include "machines/real/terminal/cell_grid.h"
#include "machines/real/terminal/colour.h"
#include "machines/real/terminal/layout.h"
#include "machines/real/terminal/painter.h"
#include "machines/real/terminal/probe.h"
#include "machines/real/terminal_picture/glyph_recognition.h"
#include "platform/frames.h"

namespace machines::real::terminal_picture {

class SymbolPicture {
 public:
  // With `double_width_lines`, a row of the 40-column screen that holds only words is drawn as a
  // line of double-width characters (ESC # 6), so the words are not spaced out.
  SymbolPicture(terminal::BlockSymbols symbols, terminal::ColourDepth depth,
                const GlyphRecogniser& recogniser, terminal::PainterOptions painter,
                terminal::GlyphWriter write_glyph, bool double_width_lines = false);

  // The bytes that change the terminal into `frame` (`rasterized` is its rasterized picture).
  // With `erase`, or at a new size, the terminal is cleared first and every cell drawn.
  std::string render(const platform::GraphicsFrame& frame, const devices::raster::Image& rasterized,
                     terminal::TerminalSize size, bool erase);

  // The last terminal row the picture takes, its border included; 0 before the first frame.
  int bottom_row() const;

 private:
  void compose(const platform::GraphicsFrame& frame, const devices::raster::Image& rasterized,
               terminal::CellGrid<terminal::PaintedCell>& target);
  // The double-width cells of each terminal row that holds only words; an empty row for the
  // others, and for every row where such lines cannot be drawn.
  std::vector<std::vector<terminal::PaintedCell>> double_width_rows(
      const platform::GraphicsFrame& frame,
      const terminal::CellGrid<terminal::PaintedCell>& target) const;
  // Appends the bytes of a double-width line at terminal row `row`.
  void append_double_width_row(std::string& out, int row,
                               const std::vector<terminal::PaintedCell>& cells) const;

  terminal::BlockSymbols symbols_;
  const GlyphRecogniser& recogniser_;
  terminal::ColourDepth depth_;
  terminal::CellPainter painter_;
  terminal::GlyphWriter write_glyph_;
  bool double_width_lines_;
  // The cells each terminal row shows as a double-width line; empty for a row of single width.
  std::vector<std::vector<terminal::PaintedCell>> double_width_shown_;
  terminal::TerminalSize size_{};
  terminal::TerminalLayout layout_{};
  bool drawn_ = false;
};

}  // namespace machines::real::terminal_picture
