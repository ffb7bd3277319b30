#include "machines/real/terminal/renderer.h"

#include <algorithm>

#include "machines/real/console/code_page_text.h"
#include "machines/real/terminal/double_width_glyphs.h"
#include "machines/real/terminal/sequences.h"

namespace machines::real::terminal {
namespace {

using namespace sequences;

constexpr std::uint8_t blink_bit = 0x80;

platform::Rgb colour_of(const platform::TextFrame& frame, int colour_number) {
  return platform::palette_value_rgb(frame.palette[colour_number & 0x0F]);
}

}  // namespace

void TerminalRenderer::forget() {
  erase_pending_ = true;
  colour_state_ = ColourState::unknown;
  cursor_.row = 0;
  cursor_.column = 0;
  cursor_shown_.reset();
}

void TerminalRenderer::compose(const platform::TextFrame& frame, bool blink_visible,
                               CellGrid<ShownCell>& target) {
  blinking_shown_ = false;
  // Every cell of the terminal around the screen shows the border colour.
  ShownCell border_cell;
  border_cell.kind = ShownCell::Kind::coloured;
  border_cell.foreground = border_cell.background = colour_of(frame, frame.border);

  for_each_terminal_cell(layout_, size_, [&](const TerminalCell& area) {
    ShownCell& shown = target.at(area.terminal_row, area.terminal_column);
    if (!area.shows) {
      shown = border_cell;
      return;
    }
    const platform::TextCell& cell = frame.cell(area.row, area.column);
    const bool hidden_by_blink = (cell.attribute & blink_bit) != 0 && !blink_visible;
    blinking_shown_ = blinking_shown_ || (cell.attribute & blink_bit) != 0;
    std::uint8_t code = hidden_by_blink ? ' ' : cell.character;
    if (area.offset % layout_.cell_columns != 0) code = double_width_right_half[code];
    shown.kind = ShownCell::Kind::coloured;
    shown.code = code;
    shown.foreground = colour_of(frame, cell.attribute & 0x0F);
    shown.background = colour_of(frame, (cell.attribute >> 4) & 0x07);
  });
}

void TerminalRenderer::write_cell(std::string& out, int row, int column, const ShownCell& cell) {
  cursor_.move_to(out, row, column);
  if (cell.kind == ShownCell::Kind::plain_blank) {
    if (colour_state_ != ColourState::plain) out += reset_colours;
    colour_state_ = ColourState::plain;
    out.push_back(' ');
  } else {
    const bool known = colour_state_ == ColourState::coloured;
    std::optional<platform::Rgb> foreground;
    std::optional<platform::Rgb> background;
    if (!known || !(foreground_ == cell.foreground)) foreground = cell.foreground;
    if (!known || !(background_ == cell.background)) background = cell.background;
    append_colours(out, options_.depth, foreground, background);
    colour_state_ = ColourState::coloured;
    foreground_ = cell.foreground;
    background_ = cell.background;
    console::append_code_page_character(out, cell.code);
  }
  cursor_.character_written(column, size_.columns);
}

std::optional<std::pair<int, int>> TerminalRenderer::terminal_position(int row, int column) const {
  if (!drawn_) return std::nullopt;
  const int width = std::max(layout_.shown_cells, 1);
  // A full line keeps the cursor one past the last column; it is shown on the last one.
  const int cell = std::clamp(column, 1, width);
  if (row < layout_.first_row || row >= layout_.first_row + layout_.shown_rows) return std::nullopt;
  const int terminal_row = layout_.top + row - layout_.first_row;
  const int terminal_column = layout_.left + (cell - 1) * layout_.cell_columns;
  if (terminal_row > size_.rows || terminal_column > size_.columns) return std::nullopt;
  return std::pair{terminal_row, terminal_column};
}

std::string TerminalRenderer::render(const platform::TextFrame& frame, TerminalSize size,
                                     bool blink_visible) {
  std::string out;
  if (size.rows < 1 || size.columns < 1) return out;
  if (!(size == size_)) erase_pending_ = true;
  size_ = size;
  layout_ = layout_for(size, frame.width, frame.cursor_row);
  drawn_ = true;

  const ShownCell plain_blank{ShownCell::Kind::plain_blank, ' ', {0, 0, 0}, {0, 0, 0}};
  std::string prefix;
  if (erase_pending_) {
    // The terminal is cleared to its own colours; from then on every cell of it is known.
    prefix += erase_all;
    shown_.reset(size, plain_blank);
    colour_state_ = ColourState::plain;
    cursor_.row = 1;
    cursor_.column = 1;
    erase_pending_ = false;
  }

  CellGrid<ShownCell> target;
  target.reset(size, plain_blank);
  compose(frame, blink_visible, target);

  std::string cells;
  shown_.take_changes(target, [&](int row, int column, const ShownCell& cell) {
    write_cell(cells, row, column, cell);
  });

  std::string cursor;
  visible_cursor_.reset();
  if (frame.cursor_visible)
    visible_cursor_ = terminal_position(frame.cursor_row, frame.cursor_column);
  if (!cells.empty() && cursor_shown_ != false) {
    // The cursor is hidden while cells are drawn, so it does not run across the screen.
    prefix += hide_cursor;
    cursor_shown_ = false;
  }
  if (visible_cursor_) {
    cursor_.move_to(cursor, visible_cursor_->first, visible_cursor_->second);
    if (cursor_shown_ != true) cursor += show_cursor;
    cursor_shown_ = true;
  } else if (cursor_shown_ != false) {
    cursor += hide_cursor;
    cursor_shown_ = false;
  }

  out = prefix + cells + cursor;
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
    out += placement_below_picture();
  }
  out += show_cursor;
  return out;
}

}  // namespace machines::real::terminal
