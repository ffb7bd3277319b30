// Turns text frames into the bytes that make a terminal show them: the frame is laid out on the
// terminal's cells and the painter writes what changed, nothing at all for a frame that looks the
// same. Blinking is drawn here, by the phase the caller gives, since terminals show SGR blink in
// too many different ways.
#pragma once

#include "machines/real/terminal/sequences.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "machines/real/terminal/cell_grid.h"
#include "machines/real/terminal/colour.h"
#include "machines/real/terminal/layout.h"
#include "machines/real/terminal/painter.h"
#include "platform/frames.h"

namespace machines::real::terminal {

struct RenderOptions {
  ColourDepth depth = ColourDepth::palette256;
  // Wrap each frame in the synchronized-output mode, so the terminal shows it whole.
  bool synchronized_output = false;
  // The terminal erases in the current background colour (terminfo's bce).
  bool erases_in_colour = false;
  // How glyphs are written: UTF-8, or the locale's narrower character set.
  GlyphWriter write_glyph = append_utf8_glyph;
};

class TerminalRenderer {
 public:
  explicit TerminalRenderer(RenderOptions options);

  // The bytes that change what the terminal shows into `frame`, blinking cells shown or hidden
  // as `blink_visible` says. The first frame, and the first after forget() or a change of
  // size, erases the terminal and draws every cell.
  std::string render(const platform::TextFrame& frame, TerminalSize size, bool blink_visible);

  // The terminal's contents, colours and cursor are no longer known (another program used it,
  // or it was suspended): the next frame draws everything afresh.
  void forget();

  // Whether the last frame shows a blinking cell, so that its phase changes must be drawn.
  bool shows_blinking_cells() const { return blinking_shown_; }

  // What leaves the terminal usable for the shell: colours reset, synchronized output ended,
  // the cursor shown where the last frame's cursor stands or, if it was hidden, at the start of
  // the line below the picture, where the shell goes on on a terminal without an alternate
  // screen.
  std::string leave_sequence() const;

  // What hands the terminal to a child program: colours reset and the cursor shown at the
  // screen cell (row, column).
  std::string handover_sequence(int row, int column) const;

  const TerminalLayout& layout() const { return layout_; }

 private:
  void compose(const platform::TextFrame& frame, bool blink_visible, CellGrid<PaintedCell>& target);
  std::optional<std::pair<int, int>> terminal_position(int row, int column) const;
  std::string placement_below_picture() const;

  RenderOptions options_;
  CellPainter painter_;
  TerminalSize size_{};
  TerminalLayout layout_{};
  bool drawn_ = false;  // a frame has been laid out at least once
  std::optional<bool> cursor_shown_;
  bool blinking_shown_ = false;
  // The last frame's cursor, when it was visible and inside the view.
  std::optional<std::pair<int, int>> visible_cursor_;
};

}  // namespace machines::real::terminal
