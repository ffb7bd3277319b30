// The screen service, one per run: every screen operation of the program comes through here. It
// completes the start of the run on the first operation, checks the arguments that every mode
// shares, sends each operation to the side of the screen in force (the text screen, or the
// graphics screen with its 40 by 25 grid of glyph cells), sends printed text to a redirected
// standard output instead of the screen, and shows the picture through the machine.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <optional>
#include <string_view>

#include "host/variables.h"
#include "platform/frames.h"
#include "platform/machine.h"
#include "screen/graphics_screen.h"
#include "screen/teletype_console.h"
#include "screen/text_screen.h"

namespace screen {

// The screen modes the service offers. Every operation that differs between modes switches on
// it, so a mode added here shows each place that has to learn it.
enum class ScreenMode { text = 0, graphics = 1 };

// The mode numbers set_screen_mode takes: the text screen and the graphics screen.
inline constexpr int text_mode = static_cast<int>(ScreenMode::text);
inline constexpr int graphics_mode = static_cast<int>(ScreenMode::graphics);

// The sixteen colour numbers, the same in text and in graphics mode.
namespace colour {
inline constexpr int black = 0;
inline constexpr int blue = 1;
inline constexpr int green = 2;
inline constexpr int cyan = 3;
inline constexpr int red = 4;
inline constexpr int magenta = 5;
inline constexpr int brown = 6;
inline constexpr int light_grey = 7;
inline constexpr int dark_grey = 8;
inline constexpr int light_blue = 9;
inline constexpr int light_green = 10;
inline constexpr int light_cyan = 11;
inline constexpr int light_red = 12;
inline constexpr int light_magenta = 13;
inline constexpr int yellow = 14;
inline constexpr int bright_white = 15;

// In text mode a foreground of 16 to 31 is the blinking form of colour 0 to 15.
constexpr int blinking(int colour_number) {
  return colour_number + 16;
}
}  // namespace colour

// The graphics screen's two fixed palettes, as set_color's second value in graphics mode names
// them: attributes 1 to 3 green, red and brown, or cyan, magenta and white.
inline constexpr int palette_green_red_brown = 0;
inline constexpr int palette_cyan_magenta_white = 1;

// The colour switch of set_screen_mode that keeps the graphics screen in colour.
inline constexpr int colour_on = 0;

// The values that stand for "the usual one" where an argument is a number: the line style of a
// solid box, a fill's border that is its paint, and a remapping that changes nothing.
inline constexpr int solid_style = -1;
inline constexpr int border_same_as_paint = -1;
inline constexpr std::int32_t colour_unchanged = -1;

class Screen : public platform::FrameSource {
 public:
  // The variables are what the figure notation's X command and "=" numbers refer to.
  Screen(platform::Machine& machine, const host::Variables& variables);
  ~Screen() override;
  Screen(const Screen&) = delete;
  Screen& operator=(const Screen&) = delete;

  // Every value left out keeps its setting; a value given must lie in 0 to 255 before the
  // operation looks at its own ranges, else "Illegal function call". In text mode the values are
  // foreground, background and border; in graphics mode background and palette.
  void set_color(std::optional<int> first = std::nullopt, std::optional<int> second = std::nullopt,
                 std::optional<int> third = std::nullopt, std::optional<int> fourth = std::nullopt);
  // No area or area 0 clears the whole screen, area 2 the text window; area 1 clears the
  // graphics screen's viewport and does nothing in text mode.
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
  // Mode 0 is the text screen, mode 1 the graphics screen; mode 2 is refused, as is anything
  // above it. A switch to the mode and settings already in force does nothing at all.
  void set_screen_mode(std::optional<int> mode = std::nullopt,
                       std::optional<int> colour_switch = std::nullopt,
                       std::optional<int> active_page = std::nullopt,
                       std::optional<int> visual_page = std::nullopt);

  // Shows an attribute in another colour from now on; colour -1 does nothing on any display.
  // In graphics mode attributes 0 to 3 take colour numbers 0 to 15; in text mode attributes 0
  // to 15 take palette values 0 to 63.
  void remap_palette(int attribute, std::int32_t colour);

  // The drawing operations of the graphics screen; each fails with "Illegal function call" in
  // text mode. An attribute left out keeps the drawing attribute in force.
  void plot_point(float x, float y, std::optional<int> attribute = std::nullopt);
  // The filled box; a style left out is solid, and a filled box is solid whatever the style.
  void fill_box(float x1, float y1, float x2, float y2, std::optional<int> attribute = std::nullopt,
                std::optional<int> style = std::nullopt);
  void draw_line(std::int16_t x1, std::int16_t y1, std::int16_t x2, std::int16_t y2);
  void draw_figure(std::string_view text);
  // A paint left out is the drawing attribute in force; a border left out is the paint.
  void paint_region(float x, float y, std::optional<int> paint = std::nullopt,
                    std::optional<int> border = std::nullopt);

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
  const GraphicsScreen& graphics() const { return graphics_; }
  // The text cursor of the graphics screen's character grid.
  CursorPosition graphics_cursor() const { return graphics_cursor_; }

  bool frame_changed() const override;
  platform::Frame take_frame() override;

 private:
  void begin_operation();
  static void check_byte_arguments(std::initializer_list<std::optional<int>> arguments);
  void print_with_target(std::string_view item, bool line_end);
  void select_text(std::optional<int> colour_switch, std::optional<int> active_page,
                   std::optional<int> visual_page);
  void select_graphics(std::optional<int> colour_switch, std::optional<int> active_page,
                       std::optional<int> visual_page);
  void remap_text_palette(int attribute, std::int32_t colour);
  // The drawing attribute an operation keeps when its attribute is left out.
  int attribute_or_current(std::optional<int> attribute) const;
  // Shows the picture at once: a change of display mode is seen without waiting for a wait.
  void present_now();

  platform::Machine& machine_;
  const host::Variables& variables_;
  const TextDisplayMode start_mode_;
  TextScreen text_;
  TeletypeConsole console_;
  GraphicsScreen graphics_;
  CursorPosition graphics_cursor_;
  ScreenMode mode_ = ScreenMode::text;
  bool operation_ran_ = false;
};

}  // namespace screen
