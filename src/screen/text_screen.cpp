/*
 * Keeps the grid as one vector, row after row, and prints through print_item and print_line_end,
 * which move cursor_ and call back into a PrintTarget, either this screen or another one.
 * Arguments that can be refused are checked before any member is assigned. Operations that alter
 * the picture set changed_; take_frame copies the state out and clears it. Each cell stores its
 * own attribute, so a new colour reaches only later writes, blanks and scrolls.
 */
#include "screen/text_screen.h"

#include <algorithm>

#include "host/run_end.h"

namespace screen {

namespace {

constexpr int highest_cursor_line = 31;
constexpr int highest_palette_attribute = 15;
constexpr int highest_palette_value = 63;

// The text screen is 80 or 40 columns wide; a narrower mode found at start counts as 40.
int text_width(int width_found) {
  // There is nothing between or beyond the two widths: a mode found with 132 columns counts as 80.
  return width_found <= 40 ? 40 : 80;
}

platform::TextCell blank_cell(TextAttribute attribute) {
  return {' ', attribute};
}

}  // namespace

// The size of cells_ and the cursor's limit are computed from width_, so width_ must stay declared
// before both. The column is clamped to width_ and not width_ + 1, so a run never starts on a full
// line.
TextScreen::TextScreen(const platform::TextModeFound& found)
    : width_(text_width(found.width)),
      colour_(found.colour),
      cells_(static_cast<std::size_t>(screen_rows * width_), blank_cell(default_text_attribute)),
      cursor_{std::clamp(found.cursor_row, 1, screen_rows),
              std::clamp(found.cursor_column, 1, width_)} {}

void TextScreen::complete_start() {
  if (cursor_.row == row_below_window) {
    // Uses the default attribute, not the one in colours_. The cursor keeps its column and arrives
    // on the row just blanked.
    scroll_rows(window_top_row, window_bottom_row, default_text_attribute);
    cursor_.row = window_bottom_row;
  }
  changed_ = true;
}

void TextScreen::set_color(std::optional<int> foreground, std::optional<int> background,
                           std::optional<int> border, std::optional<int> fourth) {
  colours_ = checked_text_colours(colours_, foreground, background, border, fourth);
  // The border shows the new colour at once; the cells keep theirs until written again.
  changed_ = true;
}

void TextScreen::clear(std::optional<int> area) {
  const int chosen = area.value_or(0);
  switch (chosen) {
    case 0:
      blank_rows(window_top_row, row_below_window, colours_.attribute);
      break;
    case 1:
      // Returns ahead of the cursor reset below, so area 1 leaves the cursor where it is.
      return;
    case 2:
      blank_rows(window_top_row, window_bottom_row, colours_.attribute);
      break;
    default:
      host::raise_failure(host::failure::illegal_function_call);
  }
  cursor_ = {window_top_row, 1};
  changed_ = true;
}

void TextScreen::locate(std::optional<int> row, std::optional<int> column,
                        std::optional<int> cursor_shown, std::optional<int> start_line,
                        std::optional<int> stop_line) {
  // Held back until the other arguments have passed, so that locate(5, 10, 2) is refused without
  // moving the cursor.
  const CursorPosition moved = checked_cursor_move(cursor_, width_, row, column);
  const bool bad_shown = cursor_shown && *cursor_shown != 0 && *cursor_shown != 1;
  // The two line numbers are checked against 0 to 31 and not stored.
  const auto bad_line = [](std::optional<int> line) {
    return line && (*line < 0 || *line > highest_cursor_line);
  };
  // A stop line needs a start line; a start line alone serves as both.
  if (bad_shown || bad_line(start_line) || bad_line(stop_line) || (stop_line && !start_line)) {
    host::raise_failure(host::failure::illegal_function_call);
  }
  cursor_ = moved;
  if (cursor_shown) cursor_visible_ = *cursor_shown == 1;
  changed_ = true;
}

void TextScreen::print(std::string_view item, PrintTarget& target) {
  // When the target is this screen, write_character sets changed_ itself; the comparison is for
  // other targets. An empty item moves nothing and leaves changed_ alone.
  const CursorPosition before = cursor_;
  print_item(cursor_, item, target);
  // Printed elsewhere, the text still moves the cursor that the frame shows.
  if (cursor_ != before) changed_ = true;
}

void TextScreen::line_end(PrintTarget& target) {
  print_line_end(cursor_, target);
  changed_ = true;
}

bool TextScreen::select_text_mode(bool colour) {
  if (colour == colour_) return false;
  // The width passes through text_width again, which maps 40 and 80 to themselves, so only the
  // colour setting differs.
  start_afresh({width_, colour});
  return true;
}

void TextScreen::start_afresh(TextDisplayMode mode) {
  // Must come before cells_ is assigned, as the new size is computed from it. cursor_visible_ is
  // not reset here and carries over.
  width_ = text_width(mode.width);
  colour_ = mode.colour;
  colours_ = TextColours{};
  palette_ = platform::standard_text_palette;
  cells_.assign(static_cast<std::size_t>(screen_rows * width_), blank_cell(default_text_attribute));
  cursor_ = {window_top_row, 1};
  changed_ = true;
}

void TextScreen::remap_palette(int attribute, std::int32_t value) {
  // Masking comes before the range check: 257 selects register 1, while -1 becomes 255 and is
  // refused.
  const int examined_attribute = attribute & 0xFF;
  if (examined_attribute > highest_palette_attribute || value < 0 ||
      value > highest_palette_value) {
    host::raise_failure(host::failure::illegal_function_call);
  }
  palette_[static_cast<std::size_t>(examined_attribute)] = static_cast<std::uint8_t>(value);
  changed_ = true;
}

// Stored as given, so the caller must keep the row within 1 to 25 and the column within 1 to width
// + 1, as TeletypeConsole does by clamping.
void TextScreen::set_cursor(CursorPosition cursor) {
  cursor_ = cursor;
  changed_ = true;
}

void TextScreen::set_cursor_visible(bool visible) {
  cursor_visible_ = visible;
  changed_ = true;
}

// The position must lie on the grid, because index turns it into an offset without checking it.
void TextScreen::set_cell(int row, int column, platform::TextCell cell) {
  cells_[index(row, column)] = cell;
  changed_ = true;
}

void TextScreen::scroll_whole_screen() {
  scroll_rows(1, screen_rows, colours_.attribute);
  changed_ = true;
}

void TextScreen::write_character(CursorPosition at, std::uint8_t character) {
  cells_[index(at.row, at.column)] = {character, colours_.attribute};
  changed_ = true;
}

void TextScreen::scroll_window() {
  scroll_rows(window_top_row, window_bottom_row, colours_.attribute);
  changed_ = true;
}

platform::TextFrame TextScreen::take_frame() {
  changed_ = false;
  platform::TextFrame frame;
  frame.width = width_;
  // The frame gets its own copy of the cells, so later printing does not alter it. Its cursor
  // column can be width + 1 when the line is full.
  frame.cells = cells_;
  frame.border = static_cast<std::uint8_t>(colours_.border);
  frame.palette = palette_;
  frame.colour = colour_;
  frame.cursor_row = cursor_.row;
  frame.cursor_column = cursor_.column;
  frame.cursor_visible = cursor_visible_;
  return frame;
}

void TextScreen::blank_rows(int first_row, int last_row, TextAttribute attribute) {
  // The end is one past the last cell of last_row, as std::fill expects. Rows 1 to 24 at 80
  // columns are offsets 0 to 1919.
  std::fill(cells_.begin() + static_cast<std::ptrdiff_t>(index(first_row, 1)),
            cells_.begin() + static_cast<std::ptrdiff_t>(index(last_row, width_) + 1),
            blank_cell(attribute));
}

void TextScreen::scroll_rows(int first_row, int last_row, TextAttribute attribute) {
  // Source and destination overlap, which std::copy allows because the destination starts before
  // the source. For rows 1 to 24 at 80 columns, offsets 80 to 1919 move to 0 to 1839.
  std::copy(cells_.begin() + static_cast<std::ptrdiff_t>(index(first_row + 1, 1)),
            cells_.begin() + static_cast<std::ptrdiff_t>(index(last_row, width_) + 1),
            cells_.begin() + static_cast<std::ptrdiff_t>(index(first_row, 1)));
  // Until this runs, last_row still holds the text that was also copied to the row above.
  blank_rows(last_row, last_row, attribute);
}

}  // namespace screen
