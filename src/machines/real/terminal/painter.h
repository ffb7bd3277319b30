// The bytes that change what a terminal shows into a grid of cells, as few as the terminal's
// sequences allow. A shadow of every cell the terminal shows lets each frame write only what
// changed; for each change the cheapest way is chosen: the screen erased in the colour most of it
// shows, a line's end erased at once, runs of blanks erased in place, unchanged cells written over
// where that is shorter than moving past them, and cursor moves chosen by their length. The pen
// (colours and attributes) changes only where it must, and a blank cell asks only for its
// background.
#pragma once

#include <cstdint>
#include <string>

#include "machines/real/terminal/cell_grid.h"
#include "machines/real/terminal/character_set.h"
#include "machines/real/terminal/colour.h"
#include "machines/real/terminal/layout.h"
#include "machines/real/terminal/sequences.h"

namespace machines::real::terminal {

struct PaintedCell {
  char32_t glyph = U' ';
  Pen pen;

  bool blank() const { return glyph == U' '; }
  // The colour a blank shows: its background, or its foreground in reverse.
  int shown_background() const { return pen.reverse ? pen.foreground : pen.background; }
  // Two cells look the same when their glyphs and pens are; two blanks when their backgrounds
  // are, since a blank shows no foreground.
  friend bool operator==(const PaintedCell& a, const PaintedCell& b) {
    if (a.blank() && b.blank()) return a.shown_background() == b.shown_background();
    return a.glyph == b.glyph && a.pen == b.pen;
  }
};

struct PainterOptions {
  PenColours colours = PenColours::table256;
  // The terminal erases in the current background colour (terminfo's bce); else it erases to
  // its own colours, and erasing helps only cells that show those.
  bool erases_in_colour = false;
};

// Writes a glyph in the terminal's character set.
using GlyphWriter = void (*)(std::string& out, char32_t glyph);

class CellPainter {
 public:
  CellPainter(PainterOptions options, GlyphWriter write_glyph)
      : options_(options), write_glyph_(write_glyph) {}

  // The terminal's contents, pen and cursor are no longer known: the next paint erases first.
  void forget();

  // Appends the bytes that make a terminal of `target`'s size show `target`.
  void paint(std::string& out, const CellGrid<PaintedCell>& target);

  // Appends the cheapest move of the cursor to (`row`, `column`).
  void move_cursor(std::string& out, int row, int column);
  // Appends what sets the pen to the terminal's own colours.
  void reset_pen(std::string& out);

  const sequences::TerminalCursor& cursor() const { return cursor_; }

  // What the terminal is known to show, when it is known (else nothing).
  const CellGrid<PaintedCell>* shown() const { return known_ ? &shown_ : nullptr; }
  // Whether the last paint erased the screen first.
  bool erased_last_paint() const { return erased_; }
  // Someone else has written to the terminal: where its cursor stands and its pen are not known.
  void lose_cursor_and_pen();
  // The cells of terminal row `row` are not known: the next paint writes them all.
  void forget_row(int row);

 private:
  void erase_all(std::string& out, const CellGrid<PaintedCell>& target);
  void paint_row(std::string& out, const CellGrid<PaintedCell>& target, int row);
  void set_pen(std::string& out, const Pen& pen);
  // Sets only what a blank shows: its background.
  void set_blank_pen(std::string& out, const PaintedCell& cell);
  bool erases(const PaintedCell& blank) const;
  void write_cell(std::string& out, int row, int column, const PaintedCell& cell);

  PainterOptions options_;
  GlyphWriter write_glyph_;
  TerminalSize size_{0, 0};
  bool known_ = false;
  bool erased_ = false;
  CellGrid<PaintedCell> shown_;
  bool pen_known_ = false;
  Pen pen_;
  sequences::TerminalCursor cursor_;
};

// The SGR sequence that changes the pen `from` (nothing when not known) into `to`, or nothing
// when they are the same.
void append_pen_change(std::string& out, PenColours colours, const Pen* from, const Pen& to);

}  // namespace machines::real::terminal
