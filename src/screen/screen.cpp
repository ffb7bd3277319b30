#include "screen/screen.h"

#include "host/run_end.h"
#include "screen/stdout_print_target.h"

namespace screen {

namespace {

constexpr int largest_argument = 255;
constexpr int text_mode_number = 0;
constexpr int highest_mode_number = 2;

TextDisplayMode found_mode(const platform::TextModeFound& found) {
  return {found.width <= 40 ? 40 : 80, found.colour};
}

[[noreturn]] void illegal_function_call() {
  host::raise_failure(host::failure::illegal_function_call);
}

}  // namespace

Screen::Screen(platform::Machine& machine)
    : machine_(machine),
      start_mode_(found_mode(machine.text_mode_found())),
      text_(machine.text_mode_found()),
      console_(text_) {
  machine_.attach_frame_source(this);
}

Screen::~Screen() { machine_.attach_frame_source(nullptr); }

void Screen::set_color(std::optional<int> first, std::optional<int> second,
                       std::optional<int> third, std::optional<int> fourth) {
  begin_operation();
  check_byte_arguments({first, second, third, fourth});
  switch (mode_) {
    case ScreenMode::text: text_.set_color(first, second, third, fourth); break;
  }
}

void Screen::clear(std::optional<int> area) {
  begin_operation();
  switch (mode_) {
    case ScreenMode::text: text_.clear(area); break;
  }
}

void Screen::locate(std::optional<int> row, std::optional<int> column,
                    std::optional<int> cursor_shown, std::optional<int> start_line,
                    std::optional<int> stop_line) {
  begin_operation();
  check_byte_arguments({row, column, cursor_shown, start_line, stop_line});
  switch (mode_) {
    case ScreenMode::text: text_.locate(row, column, cursor_shown, start_line, stop_line); break;
  }
}

void Screen::print_text(std::string_view text, bool line_end) {
  begin_operation();
  print_with_target(text, line_end);
}

void Screen::print_integer(std::int16_t value, bool line_end) {
  begin_operation();
  print_with_target(integer_print_text(value), line_end);
}

void Screen::line_end() {
  begin_operation();
  print_with_target({}, true);
}

std::int16_t Screen::cursor_column() {
  begin_operation();
  int column = 1;
  switch (mode_) {
    case ScreenMode::text: column = text_.cursor_column(); break;
  }
  return static_cast<std::int16_t>(column);
}

void Screen::set_screen_mode(std::optional<int> mode, std::optional<int> colour_switch,
                             std::optional<int> active_page, std::optional<int> visual_page) {
  begin_operation();
  if (!mode && !colour_switch && !active_page && !visual_page) illegal_function_call();
  check_byte_arguments({mode, colour_switch, active_page, visual_page});
  const int chosen = mode.value_or(static_cast<int>(mode_));
  if (chosen > highest_mode_number) illegal_function_call();
  // Neither graphics mode is offered: the picture of mode 1 and the 640 by 200 screen of mode 2
  // are refused as a display without colour graphics refuses them, and nothing changes.
  if (chosen != text_mode_number) illegal_function_call();
  // Text mode writes and shows page 0 only; a page refused leaves the mode as it was.
  if (active_page.value_or(0) != 0 || visual_page.value_or(0) != 0) illegal_function_call();
  const bool colour = colour_switch.value_or(1) != 0;
  switch (mode_) {
    case ScreenMode::text:
      if (text_.select_text_mode(colour)) present_now();
      break;
  }
}

void Screen::show_cursor(bool shown) {
  begin_operation();
  switch (mode_) {
    case ScreenMode::text: text_.set_cursor_visible(shown); break;
  }
}

platform::ProgramConsole& Screen::program_console() {
  begin_operation();
  return console_;
}

void Screen::program_ended() {
  begin_operation();
  switch (mode_) {
    case ScreenMode::text:
      text_.set_cursor_visible(false);
      if (text_.cursor().row == row_below_window) text_.line_end(text_);
      break;
  }
}

void Screen::finish_run() {
  if (!operation_ran_) return;
  switch (mode_) {
    case ScreenMode::text:
      if (text_.display_mode() != start_mode_) text_.start_afresh(start_mode_);
      break;
  }
  // The cursor mark comes back in the shape it had at start, which the run never changed.
  text_.set_cursor_visible(true);
  machine_.present_pending();
}

// A mode value outside the enumeration cannot arise; the text screen answers for it all the same.
bool Screen::frame_changed() const {
  switch (mode_) {
    case ScreenMode::text: return text_.changed();
  }
  return text_.changed();
}

platform::Frame Screen::take_frame() {
  switch (mode_) {
    case ScreenMode::text: return text_.take_frame();
  }
  return text_.take_frame();
}

void Screen::begin_operation() {
  if (operation_ran_) return;
  operation_ran_ = true;
  text_.complete_start();
}

void Screen::check_byte_arguments(std::initializer_list<std::optional<int>> arguments) {
  for (const std::optional<int>& argument : arguments) {
    if (argument && (*argument < 0 || *argument > largest_argument)) illegal_function_call();
  }
}

void Screen::print_with_target(std::string_view item, bool line_end) {
  switch (mode_) {
    case ScreenMode::text:
      if (machine_.stdout_is_console()) {
        text_.print(item, text_);
        if (line_end) text_.line_end(text_);
      } else {
        StdoutPrintTarget output(machine_, text_.width());
        text_.print(item, output);
        if (line_end) text_.line_end(output);
      }
      break;
  }
}

void Screen::present_now() { machine_.present(take_frame()); }

}  // namespace screen
