#include "dos_shell/line_editor.h"

#include <algorithm>
#include <optional>

#include "dos_shell/console_text.h"
#include "dos_shell/shell_texts.h"

namespace dos_shell {

namespace {

// Ctrl+C arrives as a character on keyboards that pass it through; it interrupts like Ctrl+Break.
constexpr std::uint8_t control_c = 3;
constexpr std::uint8_t bell = 7;
// Terminals send Delete for their Backspace key; a backend that passes it through still edits.
constexpr std::uint8_t delete_key = 127;

// Code page 437 shows a glyph for every code from the blank up, but 255 is a second, invisible
// blank.
bool is_printable(std::uint8_t key) {
  return key >= 32 && key != delete_key && key != 255;
}

// Marks the keyboard as read for a line for as long as it lives, however the reading ends.
class LineWanted {
 public:
  explicit LineWanted(platform::KeyboardBuffer& keyboard) : keyboard_(keyboard) {
    keyboard_.set_line_wanted(true);
  }
  ~LineWanted() { keyboard_.set_line_wanted(false); }
  LineWanted(const LineWanted&) = delete;
  LineWanted& operator=(const LineWanted&) = delete;

 private:
  platform::KeyboardBuffer& keyboard_;
};

}  // namespace

LineEditor::LineEditor(platform::Machine& machine, platform::ProgramConsole& console)
    : machine_(machine), console_(console) {}

EnteredLine LineEditor::read_line(std::size_t max_characters) {
  max_characters_ = max_characters;
  start_line();
  return machine_.stdin_is_console() ? read_from_keyboard() : read_from_standard_input();
}

void LineEditor::start_line() {
  text_.clear();
  // The cursor stops at the last column at most: past it the teletype would wrap, and Backspace
  // cannot climb back to the row above.
  int columns_left = console_.width() - console_.cursor_column();
  room_ = std::min(max_characters_, static_cast<std::size_t>(std::max(columns_left, 0)));
}

EnteredLine LineEditor::read_from_keyboard() {
  platform::KeyboardBuffer& keyboard = machine_.keyboard();
  const LineWanted wanted(keyboard);
  for (;;) {
    if (take_break()) return {std::move(text_), LineEnding::interrupted};
    std::optional<std::uint8_t> key = keyboard.read_key();
    if (!key) {
      machine_.wait(platform::no_deadline);
      continue;
    }
    switch (apply_key(*key)) {
      case KeyOutcome::editing:
        break;
      case KeyOutcome::entered:
        return {std::move(text_), LineEnding::enter};
      case KeyOutcome::interrupted:
        return {std::move(text_), LineEnding::interrupted};
    }
  }
}

EnteredLine LineEditor::read_from_standard_input() {
  // A break marked before the line is read ends the command even though no key is awaited; the
  // line stays unread.
  if (take_break()) return {"", LineEnding::interrupted};
  std::string line;
  if (!machine_.read_stdin_line(line)) {
    // The end of the input answers nothing; the line on screen is closed all the same.
    write_text(console_, line_end);
    return {"", LineEnding::end_of_input};
  }
  for (char byte : line) {
    if (apply_key(static_cast<std::uint8_t>(byte)) == KeyOutcome::interrupted) {
      return {std::move(text_), LineEnding::interrupted};
    }
  }
  apply_key(platform::key_enter);
  return {std::move(text_), LineEnding::enter};
}

LineEditor::KeyOutcome LineEditor::apply_key(std::uint8_t key) {
  if (key == platform::key_enter) {
    write_text(console_, line_end);
    return KeyOutcome::entered;
  }
  if (key == control_c) {
    machine_.keyboard().clear_break();
    interrupt();
    return KeyOutcome::interrupted;
  }
  if (key == platform::key_backspace || key == delete_key) {
    if (!text_.empty()) {
      text_.pop_back();
      write_text(console_, "\b \b");
    }
    return KeyOutcome::editing;
  }
  if (key == platform::key_escape) {
    write_text(console_, cancelled_line_mark);
    write_text(console_, line_end);
    start_line();
    return KeyOutcome::editing;
  }
  if (!is_printable(key)) return KeyOutcome::editing;
  if (text_.size() >= room_) {
    console_.teletype(bell);
    return KeyOutcome::editing;
  }
  text_.push_back(static_cast<char>(key));
  console_.teletype(key);
  return KeyOutcome::editing;
}

bool LineEditor::take_break() {
  // A break that arrived while waiting, or before the line began, belongs to the command now:
  // it ends the command here instead of reaching the program that started it.
  platform::KeyboardBuffer& keyboard = machine_.keyboard();
  if (!keyboard.break_pending()) return false;
  keyboard.clear_break();
  interrupt();
  return true;
}

void LineEditor::interrupt() {
  // What was typed ahead was meant for the command that is ending.
  machine_.keyboard().flush();
  write_line(console_, interrupted_text);
}

}  // namespace dos_shell
