/*
 * Each render works out the layout for the given size, composes a full grid of wanted cells and
 * lets the painter turn it into bytes, then joins the cursor's bytes around them: hide, cells,
 * move, show. The size, layout and visible cursor it stores are what the leave and handover
 * sequences read later, so those describe the last frame rendered. Before a first frame they give
 * no cursor position.
 */
#include "machines/real/terminal/renderer.h"

#include <algorithm>

#include "devices/fonts/code_page_text.h"
#include "machines/real/terminal/double_width_glyphs.h"
#include "machines/real/terminal/sequences.h"

namespace machines::real::terminal {
namespace {

using namespace sequences;

constexpr std::uint8_t blink_bit = 0x80;

// The mask keeps the index within sixteen palette entries: 0x12 picks entry 2.
platform::Rgb colour_of(const platform::TextFrame& frame, int colour_number) {
  return platform::palette_value_rgb(frame.palette[colour_number & 0x0F]);
}

}  // namespace

TerminalRenderer::TerminalRenderer(RenderOptions options)
    : options_(options),
      painter_(PainterOptions{pen_colours_for(options.depth), options.erases_in_colour},
               options.write_glyph) {}

// An empty `cursor_shown_` differs from both true and false, so the next render writes the hide or
// show sequence whatever was sent before. The layout and visible cursor stay, so a leave sequence
// can still be made.
void TerminalRenderer::forget() {
  painter_.forget();
  cursor_shown_.reset();
}

void TerminalRenderer::compose(const platform::TextFrame& frame, bool blink_visible,
                               CellGrid<PaintedCell>& target) {
  blinking_shown_ = false;
  // Every cell of the terminal around the screen shows the border colour.
  const platform::Rgb border = colour_of(frame, frame.border);
  const PaintedCell border_cell{U' ', pen_for(border, border, options_.depth)};

  for_each_terminal_cell(layout_, size_, [&](const TerminalCell& area) {
    PaintedCell& shown = target.at(area.terminal_row, area.terminal_column);
    if (!area.shows) {
      shown = border_cell;
      return;
    }
    const platform::TextCell& cell = frame.cell(area.row, area.column);
    const bool hidden_by_blink = (cell.attribute & blink_bit) != 0 && !blink_visible;
    // Noted in the hidden phase too; otherwise a frame drawn with its blinking cells hidden would
    // report none, and nothing would call for showing them again.
    blinking_shown_ = blinking_shown_ || (cell.attribute & blink_bit) != 0;
    std::uint8_t code = hidden_by_blink ? ' ' : cell.character;
    // With two terminal columns to a cell, odd offsets take the glyph's right half; with one
    // column the remainder is always 0.
    if (area.offset % layout_.cell_columns != 0) code = double_width_right_half[code];
    shown.glyph = devices::fonts::code_page_glyph(code);
    // Attribute 0x9E gives foreground 14 and background 1: its top bit means blinking, so it is
    // masked out of the background.
    shown.pen = pen_for(colour_of(frame, cell.attribute & 0x0F),
                        colour_of(frame, (cell.attribute >> 4) & 0x07), options_.depth);
  });
}

std::optional<std::pair<int, int>> TerminalRenderer::terminal_position(int row, int column) const {
  if (!drawn_) return std::nullopt;
  // At least 1, since std::clamp needs its upper bound no lower than its lower one.
  const int width = std::max(layout_.shown_cells, 1);
  // A full line keeps the cursor one past the last column; it is shown on the last one.
  const int cell = std::clamp(column, 1, width);
  if (row < layout_.first_row || row >= layout_.first_row + layout_.shown_rows) return std::nullopt;
  const int terminal_row = layout_.top + row - layout_.first_row;
  // With 40 cells of two columns and `left` 1, column 41 is clamped to 40 and lands on terminal
  // column 79.
  const int terminal_column = layout_.left + (cell - 1) * layout_.cell_columns;
  if (terminal_row > size_.rows || terminal_column > size_.columns) return std::nullopt;
  return std::pair{terminal_row, terminal_column};
}

std::string TerminalRenderer::render(const platform::TextFrame& frame, TerminalSize size,
                                     bool blink_visible) {
  std::string out;
  // Returns before any state changes, so the stored layout still matches the last frame drawn.
  if (size.rows < 1 || size.columns < 1) return out;
  size_ = size;
  layout_ = layout_for(size, frame.width, frame.cursor_row);
  drawn_ = true;

  CellGrid<PaintedCell> target;
  target.reset(size, PaintedCell{});
  compose(frame, blink_visible, target);
  std::string cells;
  painter_.paint(cells, target);

  std::string cursor;
  visible_cursor_.reset();
  if (frame.cursor_visible)
    visible_cursor_ = terminal_position(frame.cursor_row, frame.cursor_column);
  std::string prefix;
  if (!cells.empty() && cursor_shown_ != false) {
    // The cursor is hidden while cells are drawn, so it does not run across the screen.
    prefix += hide_cursor;
    cursor_shown_ = false;
  }
  if (visible_cursor_) {
    painter_.move_cursor(cursor, visible_cursor_->first, visible_cursor_->second);
    if (cursor_shown_ != true) cursor += show_cursor;
    cursor_shown_ = true;
  } else if (cursor_shown_ != false) {
    cursor += hide_cursor;
    cursor_shown_ = false;
  }

  out = prefix + cells + cursor;
  // An unchanged frame stays empty rather than becoming a bare begin and end pair.
  if (options_.synchronized_output && !out.empty()) {
    out = begin_synchronized + out + end_synchronized;
  }
  return out;
}

std::string TerminalRenderer::placement_below_picture() const {
  std::string out;
  if (!drawn_) return out;
  append_line_below(out, layout_.bottom(), size_.rows);
  return out;
}

std::string TerminalRenderer::leave_sequence() const {
  std::string out = reset_colours;
  // A frame cut off partway may have begun synchronized output without ending it.
  if (options_.synchronized_output) out += end_synchronized;
  if (visible_cursor_) {
    append_position(out, visible_cursor_->first, visible_cursor_->second);
  } else {
    out += placement_below_picture();
  }
  out += show_cursor;
  return out;
}

std::string TerminalRenderer::handover_sequence(int row, int column) const {
  std::string out = reset_colours;
  if (options_.synchronized_output) out += end_synchronized;
  if (std::optional<std::pair<int, int>> position = terminal_position(row, column)) {
    append_position(out, position->first, position->second);
  } else {
    // Reached when the row is outside the view or the position falls beyond the terminal's edge.
    out += placement_below_picture();
  }
  out += show_cursor;
  return out;
}

}  // namespace machines::real::terminal
