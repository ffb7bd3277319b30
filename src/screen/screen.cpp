/*
 * Runs the program's screen operations against one of two sides, the text screen or the graphics
 * screen, chosen by mode_. An operation first passes through begin_operation, which completes the
 * start of the run once and records that the screen was used; finish_run relies on that record to
 * decide whether anything has to be put back. Printing takes a second choice, between the cells of
 * the side in force and the standard output, while the same cursor rules apply to both. A mode
 * change updates mode_ before it presents, because frames are taken from whichever side mode_
 * names.
 */
#include "screen/screen.h"

#include "devices/fonts/fonts.h"
#include "host/run_end.h"
#include "screen/figure.h"
#include "screen/region_fill.h"
#include "screen/stdout_print_target.h"

namespace screen {

namespace {

constexpr int largest_argument = 255;
// Mode 2 counts as a known number but has no ScreenMode value, so set_screen_mode refuses it in
// its switch, not by this limit.
constexpr int highest_mode_number = 2;
constexpr int highest_cursor_line = 31;

// Brings the width found to one of the two text widths, so that start_mode_ can be compared with
// the text screen's display mode: 40 or less gives 40, anything wider gives 80.
TextDisplayMode found_mode(const platform::TextModeFound& found) {
  return {found.width <= 40 ? 40 : 80, found.colour};
}

[[noreturn]] void illegal_function_call() {
  host::raise_failure(host::failure::illegal_function_call);
}

// The cursor shape arguments of locate: whether the mark shows, and its start and stop lines, a
// stop line needing a start line. Mode 1 shows no cursor, but takes the same values.
void check_cursor_shape(std::optional<int> cursor_shown, std::optional<int> start_line,
                        std::optional<int> stop_line) {
  // A line left out is not bad; only a given value outside 0 to 31 is.
  const auto bad_line = [](std::optional<int> line) {
    return line && (*line < 0 || *line > highest_cursor_line);
  };
  if ((cursor_shown && *cursor_shown != 0 && *cursor_shown != 1) || bad_line(start_line) ||
      bad_line(stop_line) || (stop_line && !start_line)) {
    illegal_function_call();
  }
}

// The graphics screen's character grid as a print target: each character rewrites its whole
// 8 by 8 cell with its glyph, and the window rows 1 to 24 scroll a cell row at a time.
class GlyphPrintTarget : public PrintTarget {
 public:
  explicit GlyphPrintTarget(GraphicsScreen& screen) : screen_(screen) {}

  int width() const override { return graphics_text_columns; }
  void write_character(CursorPosition at, std::uint8_t character) override {
    screen_.draw_glyph(at.row, at.column, devices::fonts::glyph_8x8(character));
  }
  // Nothing to do here: print_line_end moves the cursor itself and calls scroll_window when the
  // window has to move.
  void begin_line_end() override {}
  void scroll_window() override { screen_.scroll_cell_rows(window_top_row, window_bottom_row); }

 private:
  GraphicsScreen& screen_;
};

}  // namespace

// console_ keeps a reference to text_, so text_ must stay declared before it in the class; members
// are built in declaration order, whatever this list says.
Screen::Screen(platform::Machine& machine, const host::Variables& variables)
    : machine_(machine),
      variables_(variables),
      start_mode_(found_mode(machine.text_mode_found())),
      text_(machine.text_mode_found()),
      console_(text_),
      graphics_(machine.display_class()) {
  // Attached last, when both sides exist and a frame can be taken. The machine is given a plain
  // pointer, so it must outlive this object, and the destructor withdraws the pointer.
  machine_.attach_frame_source(this);
}

Screen::~Screen() {
  machine_.attach_frame_source(nullptr);
}

void Screen::set_color(std::optional<int> first, std::optional<int> second,
                       std::optional<int> third, std::optional<int> fourth) {
  begin_operation();
  check_byte_arguments({first, second, third, fourth});
  switch (mode_) {
    case ScreenMode::text:
      text_.set_color(first, second, third, fourth);
      break;
    case ScreenMode::graphics:
      graphics_.set_color(first, second, third, fourth);
      break;
  }
}

void Screen::clear(std::optional<int> area) {
  begin_operation();
  switch (mode_) {
    case ScreenMode::text:
      text_.clear(area);
      break;
    case ScreenMode::graphics:
      // An area left out counts as 0. Area 0 blanks rows 1 to 25, area 2 rows 1 to 24, so text on
      // row 25 survives area 2.
      switch (area.value_or(0)) {
        case 0:
          graphics_.clear_cell_rows(window_top_row, row_below_window);
          break;
        case 1:
          // The picture inside the viewport only; the text cursor stays where it is.
          graphics_.clear_viewport();
          return;
        case 2:
          graphics_.clear_cell_rows(window_top_row, window_bottom_row);
          break;
        default:
          illegal_function_call();
      }
      // Reached for areas 0 and 2 only: area 1 has returned and any other value has failed.
      graphics_cursor_ = {window_top_row, 1};
      break;
  }
}

void Screen::locate(std::optional<int> row, std::optional<int> column,
                    std::optional<int> cursor_shown, std::optional<int> start_line,
                    std::optional<int> stop_line) {
  begin_operation();
  check_byte_arguments({row, column, cursor_shown, start_line, stop_line});
  switch (mode_) {
    case ScreenMode::text:
      text_.locate(row, column, cursor_shown, start_line, stop_line);
      break;
    case ScreenMode::graphics: {
      // The move is worked out on a copy and stored only after the cursor shape has passed. With
      // row 5, column 10 and a cursor_shown of 2, the position is valid but the shape check fails,
      // and graphics_cursor_ stays where it was.
      const CursorPosition moved =
          checked_cursor_move(graphics_cursor_, graphics_text_columns, row, column);
      check_cursor_shape(cursor_shown, start_line, stop_line);
      graphics_cursor_ = moved;
      break;
    }
  }
}

void Screen::print_text(std::string_view text, bool line_end) {
  begin_operation();
  print_with_target(text, line_end);
}

void Screen::print_integer(std::int16_t value, bool line_end) {
  begin_operation();
  // The text is a temporary string that lives until the call returns, long enough for the view
  // passed on. The value 5 becomes a blank, the digit and a blank, three characters that are
  // fitted to the line as one item.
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
    case ScreenMode::text:
      column = text_.cursor_column();
      break;
    case ScreenMode::graphics:
      // After a character in column 40 the stored column is 41, which is reported as 1; the cursor
      // itself keeps 41, so the next character still wraps.
      column = reported_column(graphics_cursor_, graphics_text_columns);
      break;
  }
  return static_cast<std::int16_t>(column);
}

void Screen::set_screen_mode(std::optional<int> mode, std::optional<int> colour_switch,
                             std::optional<int> active_page, std::optional<int> visual_page) {
  begin_operation();
  if (!mode && !colour_switch && !active_page && !visual_page) illegal_function_call();
  check_byte_arguments({mode, colour_switch, active_page, visual_page});
  // A mode left out means the one in force, so a call that gives only a colour switch or a page
  // still goes through that mode's selection. The cast works because the ScreenMode values equal
  // the mode numbers.
  const int chosen = mode.value_or(static_cast<int>(mode_));
  if (chosen > highest_mode_number) illegal_function_call();
  switch (chosen) {
    case text_mode:
      select_text(colour_switch, active_page, visual_page);
      break;
    case graphics_mode:
      select_graphics(colour_switch, active_page, visual_page);
      break;
    // The 640 by 200 screen of mode 2 is not offered; it is refused and nothing changes.
    default:
      illegal_function_call();
  }
}

void Screen::select_text(std::optional<int> colour_switch, std::optional<int> active_page,
                         std::optional<int> visual_page) {
  // Text mode writes and shows page 0 only; a page refused leaves the mode as it was.
  if (active_page.value_or(0) != 0 || visual_page.value_or(0) != 0) illegal_function_call();
  // In text mode any switch but 0 means colour, the reverse of the graphics screen's colour_on,
  // which is 0. A switch left out also asks for colour; it does not keep a colourless setting.
  const bool colour = colour_switch.value_or(1) != 0;
  switch (mode_) {
    case ScreenMode::text:
      if (text_.select_text_mode(colour)) present_now();
      break;
    case ScreenMode::graphics:
      // The text screen keeps the graphics screen's 40 columns, whatever width it had before.
      graphics_.leave_mode();
      // Must come before present_now, which takes its frame from the side mode_ names.
      mode_ = ScreenMode::text;
      text_.start_afresh({graphics_text_columns, colour});
      present_now();
      break;
  }
}

void Screen::select_graphics(std::optional<int> colour_switch, std::optional<int> active_page,
                             std::optional<int> visual_page) {
  // A false result means the display is already as asked: the cursor stays put and nothing is
  // presented. Only a real change homes the cursor and shows the new picture.
  if (!graphics_.enter_mode(colour_switch, active_page, visual_page)) return;
  mode_ = ScreenMode::graphics;
  graphics_cursor_ = {window_top_row, 1};
  present_now();
}

void Screen::remap_palette(int attribute, std::int32_t colour) {
  begin_operation();
  // Tested before the mode and the display are looked at, so that -1 also passes on a display
  // without a programmable palette.
  if (colour == colour_unchanged) return;
  switch (mode_) {
    case ScreenMode::text:
      remap_text_palette(attribute, colour);
      break;
    case ScreenMode::graphics:
      graphics_.remap_palette(attribute, colour);
      break;
  }
}

void Screen::remap_text_palette(int attribute, std::int32_t colour) {
  // The display's palette registers are the ones the graphics screen would program.
  if (!graphics_.has_programmable_palette()) illegal_function_call();
  text_.remap_palette(attribute, colour);
}

int Screen::attribute_or_current(std::optional<int> attribute) const {
  return attribute.value_or(graphics_.drawing_attribute());
}

void Screen::plot_point(float x, float y, std::optional<int> attribute) {
  begin_operation();
  graphics_.plot_point(x, y, attribute_or_current(attribute));
}

void Screen::fill_box(float x1, float y1, float x2, float y2, std::optional<int> attribute,
                      std::optional<int> style) {
  begin_operation();
  graphics_.fill_box(x1, y1, x2, y2, attribute_or_current(attribute), style.value_or(solid_style));
}

void Screen::draw_line(std::int16_t x1, std::int16_t y1, std::int16_t x2, std::int16_t y2) {
  begin_operation();
  graphics_.draw_line(x1, y1, x2, y2);
}

void Screen::draw_figure(std::string_view text) {
  begin_operation();
  // The qualified name is needed: a plain draw_figure would find this member function and not the
  // free one. The same holds for paint_region below.
  screen::draw_figure(graphics_, machine_, variables_, text);
}

void Screen::paint_region(float x, float y, std::optional<int> paint, std::optional<int> border) {
  begin_operation();
  // The paint is resolved to a number here, but a missing border goes on as -1, to be read as the
  // paint.
  screen::paint_region(graphics_, machine_, x, y, attribute_or_current(paint),
                       border.value_or(border_same_as_paint));
}

void Screen::show_cursor(bool shown) {
  begin_operation();
  switch (mode_) {
    case ScreenMode::text:
      text_.set_cursor_visible(shown);
      break;
    // The graphics screen shows no cursor.
    case ScreenMode::graphics:
      break;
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
      // The text cells are the target whatever the standard output is, so bringing the window up
      // writes no line end to a redirected output.
      if (text_.cursor().row == row_below_window) text_.line_end(text_);
      break;
    case ScreenMode::graphics:
      break;
  }
}

void Screen::finish_run() {
  // A run that never used the screen leaves the display and its cursor untouched.
  if (!operation_ran_) return;
  switch (mode_) {
    case ScreenMode::text:
      // start_afresh blanks every cell, so it is skipped when the mode already matches, and the
      // program's last text stays readable. Coming from graphics there is no such text to keep,
      // and the restart is unconditional.
      if (text_.display_mode() != start_mode_) text_.start_afresh(start_mode_);
      break;
    case ScreenMode::graphics:
      graphics_.leave_mode();
      mode_ = ScreenMode::text;
      text_.start_afresh(start_mode_);
      break;
  }
  // The cursor mark comes back in the shape it had at start, which the run never changed.
  text_.set_cursor_visible(true);
  machine_.present_pending();
}

// Each side keeps its own changes; the picture shown is the side in force. A mode value outside
// the enumeration cannot arise; the text screen answers for it all the same.
bool Screen::frame_changed() const {
  switch (mode_) {
    case ScreenMode::text:
      break;
    case ScreenMode::graphics:
      return graphics_.changed();
  }
  return text_.changed();
}

platform::Frame Screen::take_frame() {
  switch (mode_) {
    case ScreenMode::text:
      break;
    case ScreenMode::graphics:
      return graphics_.take_frame();
  }
  return text_.take_frame();
}

// Must take effect once only. complete_start brings a cursor on row 25 up to row 24, and a later
// locate may rightly put it on row 25, where a second run would scroll the window.
void Screen::begin_operation() {
  if (operation_ran_) return;
  operation_ran_ = true;
  text_.complete_start();
}

void Screen::check_byte_arguments(std::initializer_list<std::optional<int>> arguments) {
  for (const std::optional<int>& argument : arguments) {
    // Values left out pass; -1 and 256 fail, 0 and 255 do not.
    if (argument && (*argument < 0 || *argument > largest_argument)) illegal_function_call();
  }
}

void Screen::print_with_target(std::string_view item, bool line_end) {
  const bool to_console = machine_.stdout_is_console();
  switch (mode_) {
    case ScreenMode::text:
      if (to_console) {
        text_.print(item, text_);
        if (line_end) text_.line_end(text_);
      } else {
        // The output is given the screen's width, so lines break where they would on the screen.
        StdoutPrintTarget output(machine_, text_.width());
        text_.print(item, output);
        if (line_end) text_.line_end(output);
      }
      break;
    case ScreenMode::graphics: {
      GlyphPrintTarget glyphs(graphics_);
      StdoutPrintTarget output(machine_, graphics_text_columns);
      // Both targets are built but only one is used. The cast gives the two branches the common
      // type PrintTarget.
      PrintTarget& target = to_console ? static_cast<PrintTarget&>(glyphs) : output;
      // With the cursor in column 38 the room is 40 - 38 + 1 = 3, so a five-character item first
      // ends the line and then fills columns 1 to 5.
      print_item(graphics_cursor_, item, target);
      // An item that fills the line leaves the column at 41 without moving down, so this line end
      // moves one row, not two.
      if (line_end) print_line_end(graphics_cursor_, target);
      break;
    }
  }
}

void Screen::present_now() {
  machine_.present(take_frame());
}

}  // namespace screen
