/*
 * Runs a child's output through a libvterm emulator and copies the differences into the program
 * console. The constructor paints the console into the emulator and records the resulting cells
 * and cursor as a baseline. From then on write feeds filtered output in, and copy_back compares
 * the emulator with the baseline, passes on what differs and moves the baseline along.
 */
#include "machines/real/child/vterm_console.h"

#include "machines/real/child/vterm_palette.h"

namespace machines::real::child {

namespace {

VTermColor rgb_colour(std::uint8_t colour_number) {
  VTermColor colour;
  const platform::Rgb rgb = platform::colour_rgb[colour_number];
  vterm_color_rgb(&colour, rgb.red, rgb.green, rgb.blue);
  return colour;
}

}  // namespace

// Members are initialised in declaration order: screen_ and state_ come from terminal_, and
// filter_ takes width_, so those two must stay declared ahead of their users.
VtermConsole::VtermConsole(platform::ProgramConsole& console, CursorCell cursor,
                           std::function<std::uint8_t()> default_attribute,
                           std::function<void(std::string_view)> reply)
    : console_(console),
      default_attribute_source_(std::move(default_attribute)),
      reply_(std::move(reply)),
      terminal_(vterm_new(platform::TextFrame::rows, console.width())),
      screen_(vterm_obtain_screen(terminal_.get())),
      state_(vterm_obtain_state(terminal_.get())),
      width_(console.width()),
      filter_(width_) {
  // The painting below contains UTF-8, so this has to be set before any input is written.
  vterm_set_utf8(terminal_.get(), 1);
  vterm_output_set_callback(terminal_.get(), &VtermConsole::on_reply, this);
  vterm_screen_reset(screen_, 1);
  for (std::uint8_t entry = 0; entry < colour_number_of_palette_entry.size(); ++entry) {
    const VTermColor colour = rgb_colour(colour_number_of_palette_entry[entry]);
    vterm_state_set_palette_color(state_, entry, &colour);
  }
  // Bold is the bright form of the eight plain colours, as on the PC's console.
  vterm_state_set_bold_highbright(state_, 1);

  const std::string painting = painting_of(console, cursor);
  vterm_input_write(terminal_.get(), painting.data(), painting.size());
  // Every painted cell names its colours, so none of them reads the default attribute.
  copied_.reserve(static_cast<std::size_t>(platform::TextFrame::rows * width_));
  // The baseline is read back from the emulator, not from the console, so a character the emulator
  // shows differently does not count as a change made by the child.
  for (int row = 1; row <= platform::TextFrame::rows; ++row) {
    for (int column = 1; column <= width_; ++column) {
      copied_.push_back(emulator_cell(row, column, 0));
    }
  }
  vterm_state_get_cursorpos(state_, &cursor_copied_);
}

void VtermConsole::on_reply(const char* bytes, std::size_t length, void* user) {
  // This is the address registered in the constructor, so the object has to stay where it was
  // built.
  const auto* self = static_cast<VtermConsole*>(user);
  if (self->reply_) self->reply_(std::string_view(bytes, length));
}

void VtermConsole::write(std::string_view output) {
  if (output.empty()) return;
  // Set even when the filter returns nothing for this output.
  written_ = true;
  const std::string safe = filter_.filter(output);
  if (!safe.empty()) vterm_input_write(terminal_.get(), safe.data(), safe.size());
}

platform::TextCell VtermConsole::emulator_cell(int row, int column,
                                               std::uint8_t default_attribute) const {
  VTermScreenCell cell{};
  // libvterm counts rows and columns from 0, the console from 1.
  vterm_screen_get_cell(screen_, VTermPos{row - 1, column - 1}, &cell);
  return text_cell_of(cell, default_attribute, *screen_);
}

bool VtermConsole::copy_back() {
  if (!written_) return false;
  // Kept after the first copy: another value later would make untouched cells in default colours
  // look changed.
  if (!default_attribute_) {
    default_attribute_ = default_attribute_source_ ? default_attribute_source_() : 0x07;
  }
  bool changed = false;
  std::size_t index = 0;
  for (int row = 1; row <= platform::TextFrame::rows; ++row) {
    // The index advances row by row, the order in which the constructor filled copied_.
    for (int column = 1; column <= width_; ++column, ++index) {
      const platform::TextCell cell = emulator_cell(row, column, *default_attribute_);
      if (cell == copied_[index]) continue;
      console_.set_cell(row, column, cell);
      copied_[index] = cell;
      changed = true;
    }
  }
  VTermPos cursor{};
  vterm_state_get_cursorpos(state_, &cursor);
  if (cursor.row != cursor_copied_.row || cursor.col != cursor_copied_.col) {
    console_.set_cursor(cursor.row + 1, cursor.col + 1);
    cursor_copied_ = cursor;
    changed = true;
  }
  return changed;
}

}  // namespace machines::real::child
