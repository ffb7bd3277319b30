// The graphics screen on a terminal: as a sixel or kitty picture where the terminal takes one
// and it fits, else as block art with the screen's characters as real text. Each frame writes
// only what changed: nothing for a picture that looks the same, the changed cells of block art,
// the changed pixels of a kitty picture, and a whole new sixel picture, which cannot be patched.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "machines/real/terminal/colour.h"
#include "machines/real/terminal/layout.h"
#include "machines/real/terminal/painter.h"
#include "machines/real/terminal/probe.h"
#include "machines/real/terminal_picture/geometry.h"
#include "machines/real/terminal_picture/glyph_recognition.h"
#include "machines/real/terminal_picture/kitty_picture.h"
#include "machines/real/terminal_picture/symbols.h"
#include "platform/frames.h"

namespace machines::real::terminal_picture {

struct PictureOptions {
  terminal::PictureSupport support;
  terminal::ColourDepth depth = terminal::ColourDepth::palette256;
  // Wrap each frame in the synchronized-output mode, so the terminal shows it whole.
  bool synchronized_output = false;
  // The terminal erases in the current background colour (terminfo's bce).
  bool erases_in_colour = false;
  // How the block art's glyphs and the screen's characters are written.
  terminal::GlyphWriter write_glyph = terminal::append_utf8_glyph;
};

// How a frame was drawn.
using terminal::PictureWay;

class TerminalPicture {
 public:
  explicit TerminalPicture(PictureOptions options);

  // The bytes that show `frame` on a terminal of `size` whose cells are `cell` pixels large
  // (when it says).
  std::string render(const platform::GraphicsFrame& frame, terminal::TerminalSize size,
                     std::optional<terminal::CellPixels> cell);

  // The terminal's contents are no longer known: the next frame is drawn afresh.
  void forget();

  // What takes the picture away before the text screen is drawn over it: a kitty picture
  // lies above the text and stays until deleted; a sixel picture and block art are cleared
  // with the text. The picture is forgotten.
  std::string take_down();

  // What leaves the terminal usable for the shell: colours reset, synchronized output ended,
  // the cursor shown at the start of the line below the picture.
  std::string leave_sequence() const;

  PictureWay last_way() const { return way_; }

 private:
  struct Choice {
    PictureWay way = PictureWay::symbols;
    SixelGeometry sixel;
    KittyGeometry kitty;
    friend bool operator==(const Choice&, const Choice&) = default;
  };
  Choice choose(terminal::TerminalSize size, std::optional<terminal::CellPixels> cell) const;
  // The bytes that paint the whole terminal in the frame's border colour.
  std::string surround(const platform::GraphicsFrame& frame, terminal::TerminalSize size) const;

  PictureOptions options_;
  GlyphRecogniser recogniser_;
  SymbolPicture symbols_;
  KittyPicture kitty_;
  std::optional<platform::GraphicsFrame> shown_frame_;
  PictureWay way_ = PictureWay::none;
  Choice choice_;
  terminal::TerminalSize size_{};
  bool erase_pending_ = true;
  std::optional<bool> cursor_shown_;
  int bottom_row_ = 0;  // the last terminal row the picture takes; 0 when none is drawn
};

}  // namespace machines::real::terminal_picture
