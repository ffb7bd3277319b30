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
#include "machines/real/terminal/probe.h"
#include "machines/real/terminal_picture/glyph_recognition.h"
#include "platform/frames.h"

namespace machines::real::terminal_picture {

class SymbolPicture {
 public:
  SymbolPicture(terminal::BlockSymbols symbols, terminal::ColourDepth depth,
                const GlyphRecogniser& recogniser);

  // The bytes that change the terminal into `frame` (`rasterized` is its rasterized picture).
  // With `erase`, or at a new size, the terminal is cleared first and every cell drawn.
  std::string render(const platform::GraphicsFrame& frame, const devices::raster::Image& rasterized,
                     terminal::TerminalSize size, bool erase);

  // The last terminal row the picture takes, its border included; 0 before the first frame.
  int bottom_row() const;

 private:
  struct ShownCell {
    bool coloured = false;  // false: a blank in the terminal's own colours
    char32_t glyph = U' ';
    platform::Rgb foreground{0, 0, 0};
    platform::Rgb background{0, 0, 0};
    friend bool operator==(const ShownCell&, const ShownCell&) = default;
  };

  void compose(const platform::GraphicsFrame& frame, const devices::raster::Image& rasterized,
               terminal::CellGrid<ShownCell>& target);
  void write_cell(std::string& out, int row, int column, const ShownCell& cell);

  terminal::BlockSymbols symbols_;
  const GlyphRecogniser& recogniser_;
  terminal::ColourDepth depth_;
  terminal::TerminalSize size_{};
  terminal::TerminalLayout layout_{};
  bool drawn_ = false;
  terminal::CellGrid<ShownCell> shown_;  // what the terminal shows, size_.rows x size_.columns
  bool colours_known_ = false;  // the terminal's current colours are foreground_, background_
  bool plain_colours_ = false;  // the terminal's current colours are its own
  platform::Rgb foreground_{0, 0, 0};
  platform::Rgb background_{0, 0, 0};
  terminal::sequences::TerminalCursor
      cursor_;  // where the terminal's cursor stands; 0 when not known
};

}  // namespace machines::real::terminal_picture
