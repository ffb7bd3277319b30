// The screen service, one per run: every screen operation of the program comes through here. It
// completes the start of the run on the first operation, checks the arguments that every mode
// shares, sends each operation to the side of the screen in force, sends printed text to a
// redirected standard output instead of the cells, and shows the picture through the machine.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <optional>
#include <string_view>

#include "platform/frames.h"
#include "platform/machine.h"
#include "screen/strings.h"
#include "screen/teletype_console.h"
#include "screen/text_screen.h"

namespace screen {

// The screen modes the service offers. Every operation that differs between modes switches on
// it, so a mode added here shows each place that has to learn it.
enum class ScreenMode { text = 0 };

class Screen : public platform::FrameSource {
 public:
  explicit Screen(platform::Machine& machine);
  ~Screen() override;
  Screen(const Screen&) = delete;
  Screen& operator=(const Screen&) = delete;

  // Every value left out keeps its setting; a value given must lie in 0 to 255 before the
  // operation looks at its own ranges, else "Illegal function call".
  void set_color(std::optional<int> first = std::nullopt, std::optional<int> second = std::nullopt,
                 std::optional<int> third = std::nullopt, std::optional<int> fourth = std::nullopt);
  void clear(std::optional<int> area = std::nullopt);
  void locate(std::optional<int> row = std::nullopt, std::optional<int> column = std::nullopt,
              std::optional<int> cursor_shown = std::nullopt,
              std::optional<int> start_line = std::nullopt,
              std::optional<int> stop_line = std::nullopt);
  void print_text(std::string_view text, bool line_end = false);
  void print_integer(std::int16_t value, bool line_end = false);
  void line_end();
  // The cursor's column, 1 when the line is full.
  std::int16_t cursor_column();
  // Mode 0 is the text screen. A mode above 2 is refused, and so are the graphics modes, which
  // this screen does not offer.
  void set_screen_mode(std::optional<int> mode = std::nullopt,
                       std::optional<int> colour_switch = std::nullopt,
                       std::optional<int> active_page = std::nullopt,
                       std::optional<int> visual_page = std::nullopt);

  // While a command of the command processor runs its output begins at the cursor, which is
  // shown meanwhile; the program writes through program_console().
  void show_cursor(bool shown);
  platform::ProgramConsole& program_console();
  // The command has ended: the cursor mark is hidden again, and a cursor left below the window
  // brings the window up one line so that the cursor stands on row 24.
  void program_ended();

  // The end of the run: when the run used the screen, the display mode found at start is put
  // back (a different one starts the display afresh) and the cursor mark is shown.
  void finish_run();

  ScreenMode mode() const { return mode_; }
  const TextScreen& text() const { return text_; }

  bool frame_changed() const override;
  platform::Frame take_frame() override;

 private:
  void begin_operation();
  static void check_byte_arguments(std::initializer_list<std::optional<int>> arguments);
  void print_with_target(std::string_view item, bool line_end);
  // Shows the picture at once: a change of display mode is seen without waiting for a wait.
  void present_now();

  platform::Machine& machine_;
  const TextDisplayMode start_mode_;
  TextScreen text_;
  TeletypeConsole console_;
  ScreenMode mode_ = ScreenMode::text;
  bool operation_ran_ = false;
};

}  // namespace screen
