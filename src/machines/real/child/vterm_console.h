// A child program's terminal, emulated on the text screen: the child's output goes through the
// emulator, and the cells and the cursor it changes are copied into the program console. The
// emulator starts with the console's cells and cursor, so the child writes on from our cursor
// and scrolls our lines as a teletype would; its palette is the PC's sixteen colours, so each
// colour the child names comes back as the colour number it stands for.
#pragma once

#include <vterm.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string_view>
#include <vector>

#include "machines/real/child/child_output_filter.h"
#include "machines/real/child/vterm_cells.h"
#include "platform/machine.h"

namespace machines::real::child {

class VtermConsole {
 public:
  // The emulator starts with the console's cells and the cursor at `cursor`. Replies it gives to
  // the child's queries (the cursor position, the terminal's kind) go to `reply`. The default
  // colours are those of the attribute that `default_attribute` gives, asked for once, when the
  // child's first output is copied: a child that writes nothing leaves the console untouched.
  VtermConsole(platform::ProgramConsole& console, CursorCell cursor,
               std::function<std::uint8_t()> default_attribute,
               std::function<void(std::string_view)> reply);

  // The child's output, through the filter that keeps the emulator safe.
  void write(std::string_view output);

  // Copies the cells whose picture changed since the last copy, and the cursor when it moved,
  // into the console. True when anything was copied.
  bool copy_back();

 private:
  struct TerminalFree {
    void operator()(VTerm* terminal) const { vterm_free(terminal); }
  };
  static void on_reply(const char* bytes, std::size_t length, void* user);
  platform::TextCell emulator_cell(int row, int column, std::uint8_t default_attribute) const;

  platform::ProgramConsole& console_;
  std::function<std::uint8_t()> default_attribute_source_;
  std::optional<std::uint8_t> default_attribute_;
  std::function<void(std::string_view)> reply_;
  std::unique_ptr<VTerm, TerminalFree> terminal_;
  VTermScreen* screen_;
  VTermState* state_;
  int width_;
  ChildOutputFilter filter_;
  // The console's cells as the emulator last showed them: a cell is copied when the emulator's
  // picture of it differs, so cells the child never reached keep what the console holds.
  std::vector<platform::TextCell> copied_;
  VTermPos cursor_copied_{};
  bool written_ = false;
};

}  // namespace machines::real::child
