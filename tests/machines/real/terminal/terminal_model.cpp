/*
 * Plays a stream of terminal output onto a grid of cells. feed cuts the bytes into characters,
 * line controls and escape sequences; put writes a character at the cursor, and control_sequence
 * picks the move, erase, mode or colour change for a sequence. They share the cursor, which counts
 * from 1, the current colours and attributes, and wrap_pending_, so the result depends on the
 * order of the bytes. An unfinished tail waits in pending_ for the next feed.
 */
#include "terminal_model.h"

#include <algorithm>
#include <sstream>

#include "devices/fonts/code_page_text.h"

namespace machines::real::testing {
namespace {

// CAN and SUB, which cancel a control sequence and do nothing else.
bool is_cancel(char byte) {
  return byte == '\x18' || byte == '\x1a';
}

// Splits at semicolons, an empty item counting as 0: "" gives {0} and ";5" gives {0, 5}. The
// result is never empty, so callers may read the first value unasked. std::stoi throws on an item
// that does not start with a number.
std::vector<int> numbers(std::string_view parameters) {
  std::vector<int> values;
  std::string text(parameters);
  std::stringstream stream(text);
  std::string item;
  while (std::getline(stream, item, ';')) values.push_back(item.empty() ? 0 : std::stoi(item));
  if (values.empty()) values.push_back(0);
  return values;
}

}  // namespace

// From 232 up the entries are greys, 8 for 232 to 238 for 255. From 16 to 231 they form a 6 by 6
// by 6 cube with red the slowest digit: 196 gives 180, so steps 5, 0, 0 and the colour 255, 0, 0.
platform::Rgb palette256_rgb(int index) {
  if (index >= 232) {
    const auto grey = static_cast<std::uint8_t>(8 + 10 * (index - 232));
    return {grey, grey, grey};
  }
  const int cube = index - 16;
  // The steps are uneven: 0, 95, 135, 175, 215, 255.
  auto level = [](int step) { return static_cast<std::uint8_t>(step == 0 ? 0 : 55 + 40 * step); };
  return {level(cube / 36), level(cube / 6 % 6), level(cube % 6)};
}

TerminalModel::TerminalModel(int rows, int columns)
    : rows_(rows), columns_(columns), cells_(static_cast<std::size_t>(rows) * columns) {}

// The position must lie on the grid, as the index is not checked.
const ModelCell& TerminalModel::cell(int row, int column) const {
  return cells_[static_cast<std::size_t>(row - 1) * columns_ + column - 1];
}

std::string TerminalModel::row_text(int row) const {
  std::string text;
  for (int column = 1; column <= columns_; ++column)
    devices::fonts::append_utf8(text, cell(row, column).glyph);
  return text;
}

void TerminalModel::put(char32_t glyph) {
  // The wrap is put off until another character comes. On 100 columns the 100th character leaves
  // the cursor in column 100, so a "\r\n" after a full row goes down one row, not two.
  if (wrap_pending_) {
    column_ = 1;
    if (row_ < rows_) ++row_;
    wrap_pending_ = false;
  }
  ModelCell& target = cells_[static_cast<std::size_t>(row_ - 1) * columns_ + column_ - 1];
  target.glyph = glyph;
  target.foreground = foreground_;
  target.background = background_;
  target.bold = bold_;
  target.reverse = reverse_;
  if (column_ == columns_) {
    wrap_pending_ = true;
  } else {
    ++column_;
  }
}

// Keeps the column; only "\r" returns it to 1.
void TerminalModel::line_feed() {
  wrap_pending_ = false;
  if (row_ < rows_) {
    ++row_;
    return;
  }
  // One row leaves at the top and one of the same length joins at the bottom, so the grid keeps
  // the size that the index arithmetic relies on.
  cells_.erase(cells_.begin(), cells_.begin() + columns_);
  cells_.insert(cells_.end(), static_cast<std::size_t>(columns_),
                ModelCell{U' ', ModelColour{}, background_});
}

void TerminalModel::switch_screen(bool alternate) {
  // Entering twice must not save again, or the alternate screen would replace the user's saved
  // one.
  if (alternate == alternate_screen_) return;
  alternate_screen_ = alternate;
  wrap_pending_ = false;
  if (alternate) {
    // The cursor and the colours are saved with the user's screen; the alternate one is blank.
    saved_cells_ = cells_;
    saved_row_ = row_;
    saved_column_ = column_;
    saved_foreground_ = foreground_;
    saved_background_ = background_;
    // Only the cells are reset; the cursor stays where it was.
    cells_.assign(cells_.size(), ModelCell{});
  } else {
    cells_ = saved_cells_;
    row_ = saved_row_;
    column_ = saved_column_;
    foreground_ = saved_foreground_;
    background_ = saved_background_;
  }
}

// A target off the grid is recorded and then clamped: with 30 rows, "31;1H" lands on row 30.
// `sequence` serves only that message.
void TerminalModel::move_to(int row, int column, const std::string& sequence) {
  wrap_pending_ = false;
  if (row < 1 || row > rows_ || column < 1 || column > columns_) {
    unexpected_.push_back("move outside: " + sequence);
  }
  row_ = std::clamp(row, 1, rows_);
  column_ = std::clamp(column, 1, columns_);
}

void TerminalModel::erase_in_row(int first, int last) {
  for (int column = first; column <= last; ++column) {
    cells_[static_cast<std::size_t>(row_ - 1) * columns_ + column - 1] =
        ModelCell{U' ', ModelColour{}, background_};
  }
}

void TerminalModel::control_sequence(std::string_view parameters, char final_byte) {
  const std::string text(parameters);
  const std::string sequence = text + final_byte;
  // The count of a relative move or erase: 0 and none both mean one. Private modes ("?25") have
  // none.
  const bool numeric = std::all_of(text.begin(), text.end(), [](char character) {
    return (character >= '0' && character <= '9') || character == ';';
  });
  // Without the digit check, "?25" would reach std::stoi, which throws on it.
  const int count = numeric ? std::max(1, numbers(parameters)[0]) : 1;
  if (final_byte == 'H') {
    std::vector<int> values = numbers(parameters);
    // A missing or zero coordinate means 1: "5H" goes to row 5, column 1.
    move_to(values[0] == 0 ? 1 : values[0], values.size() > 1 && values[1] != 0 ? values[1] : 1,
            sequence);
  } else if (final_byte == 'C') {
    move_to(row_, column_ + count, sequence);
  } else if (final_byte == 'D') {
    move_to(row_, column_ - count, sequence);
  } else if (final_byte == 'A') {
    move_to(row_ - count, column_, sequence);
  } else if (final_byte == 'B') {
    move_to(row_ + count, column_, sequence);
  } else if (final_byte == 'G') {
    // This column is absolute, as is the row for 'd', but `count` still fits: none or 0 means the
    // first.
    move_to(row_, count, sequence);
  } else if (final_byte == 'd') {
    move_to(count, column_, sequence);
  } else if (final_byte == 'X') {
    // Erases in place: the cursor stays, and a pending wrap with it.
    erase_in_row(column_, std::min(columns_, column_ + count - 1));
  } else if (final_byte == 'K' && (text.empty() || text == "0")) {
    erase_in_row(column_, columns_);
    // With the wrap dropped, the next character goes into the last column instead of the next row.
    wrap_pending_ = false;
  } else if (final_byte == 'J' && text == "2") {
    for (ModelCell& cell : cells_) cell = ModelCell{U' ', background_, background_};
    // Puts the foreground back to the default, so these cells equal the ones erase_in_row leaves.
    for (ModelCell& cell : cells_) cell.foreground = ModelColour{};
    // Counts only this erase; blanking by switch_screen is not included.
    ++erases_;
  } else if ((final_byte == 'h' || final_byte == 'l') && text == "?25") {
    cursor_visible_ = final_byte == 'h';
  } else if ((final_byte == 'h' || final_byte == 'l') && text == "?1049") {
    switch_screen(final_byte == 'h');
  } else if ((final_byte == 'h' || final_byte == 'l') && text == "?2026") {
    synchronized_ = final_byte == 'h';
  } else if (final_byte == 'm') {
    set_attributes(parameters);
  } else {
    unexpected_.push_back(std::string("sequence ") + text + final_byte);
  }
}

// Items apply from left to right, so later ones win. "1;33" sets bold and table colour 3; no items
// at all read as a single 0, the reset.
void TerminalModel::set_attributes(std::string_view parameters) {
  const std::string text(parameters);
  std::vector<int> values = numbers(parameters);
  for (std::size_t i = 0; i < values.size(); ++i) {
    auto table_colour = [](int index) {
      // rgb stays 0, 0, 0 here, so such colours compare by index.
      ModelColour colour;
      colour.is_default = false;
      colour.indexed = true;
      colour.index = index;
      return colour;
    };
    if (values[i] == 0) {
      foreground_ = background_ = ModelColour{};
      bold_ = reverse_ = false;
    } else if (values[i] == 1) {
      bold_ = true;
    } else if (values[i] == 7) {
      reverse_ = true;
    } else if (values[i] == 39) {
      foreground_ = ModelColour{};
    } else if (values[i] == 49) {
      background_ = ModelColour{};
    } else if (values[i] >= 30 && values[i] <= 37) {
      foreground_ = table_colour(values[i] - 30);
    } else if (values[i] >= 90 && values[i] <= 97) {
      foreground_ = table_colour(values[i] - 90 + 8);
    } else if (values[i] >= 40 && values[i] <= 47) {
      background_ = table_colour(values[i] - 40);
    } else if (values[i] >= 100 && values[i] <= 107) {
      background_ = table_colour(values[i] - 100 + 8);
    } else if ((values[i] == 38 || values[i] == 48) && i + 1 < values.size()) {
      ModelColour colour;
      colour.is_default = false;
      if (values[i + 1] == 2 && i + 4 < values.size()) {
        colour.rgb = {static_cast<std::uint8_t>(values[i + 2]),
                      static_cast<std::uint8_t>(values[i + 3]),
                      static_cast<std::uint8_t>(values[i + 4])};
        (values[i] == 38 ? foreground_ : background_) = colour;
        // Steps over the mode and the three components. Otherwise "38;2;1;7;40" would also set
        // bold, reverse and a background.
        i += 4;
      } else if (values[i + 1] == 5 && i + 2 < values.size()) {
        colour.indexed = true;
        colour.index = values[i + 2];
        colour.rgb = palette256_rgb(colour.index);
        // The colour is recorded as unexpected but still applied.
        if (colour.index < 16) unexpected_.push_back("themed colour index " + text);
        (values[i] == 38 ? foreground_ : background_) = colour;
        i += 2;
      } else {
        unexpected_.push_back("colour " + text);
      }
    } else {
      unexpected_.push_back("attribute " + text);
    }
  }
}

void TerminalModel::feed(std::string_view bytes) {
  // A chunk may end anywhere, so the tail kept last time goes in front and is parsed again from
  // its start.
  std::string data = pending_ + std::string(bytes);
  pending_.clear();
  std::size_t i = 0;
  while (i < data.size()) {
    const auto byte = static_cast<unsigned char>(data[i]);
    if (byte == 0x1B) {
      if (i + 1 >= data.size()) {
        pending_ = data.substr(i);
        return;
      }
      if (data[i + 1] != '[') {
        unexpected_.push_back("escape " + data.substr(i, 2));
        i += 2;
        continue;
      }
      // Looks for the final byte, 0x40 to 0x7E. In "\x1b[1;33m" it is 'm', and the parameters are
      // "1;33".
      std::size_t end = i + 2;
      while (end < data.size() && !is_cancel(data[end]) &&
             (static_cast<unsigned char>(data[end]) < 0x40 ||
              static_cast<unsigned char>(data[end]) > 0x7E)) {
        ++end;
      }
      if (end >= data.size()) {
        pending_ = data.substr(i);
        return;
      }
      // A cancel in the middle ends the sequence unfinished, as a terminal's parser does.
      if (!is_cancel(data[end])) {
        control_sequence(std::string_view(data).substr(i + 2, end - i - 2), data[end]);
      }
      i = end + 1;
    } else if (is_cancel(data[i])) {
      ++i;
    } else if (byte == '\r') {
      column_ = 1;
      wrap_pending_ = false;
      ++i;
    } else if (byte == '\n') {
      line_feed();
      ++i;
    } else if (byte < 0x20 || byte == 0x7F) {
      unexpected_.push_back("control byte " + std::to_string(byte));
      ++i;
    } else {
      // The lead byte gives the length, and the mask below keeps its payload bits. E2 96 88 has
      // length 3: 0x2, then 0x96, then U+2588.
      const int length = byte < 0x80 ? 1 : byte < 0xE0 ? 2 : byte < 0xF0 ? 3 : 4;
      if (i + length > data.size()) {
        pending_ = data.substr(i);
        return;
      }
      char32_t glyph = length == 1 ? byte : byte & (0x7F >> length);
      for (int k = 1; k < length; ++k) glyph = (glyph << 6) | (data[i + k] & 0x3F);
      put(glyph);
      i += length;
    }
  }
}

}  // namespace machines::real::testing
