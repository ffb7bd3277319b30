/*
 * Carries out a figure text one command at a time. The reader supplies the letters and their
 * numbers; relative moves are scaled and rotated in relative_move() and end in finish_move(), the
 * one place that draws a move's line and moves the pen, while absolute moves go there directly.
 * Scale, angle and a pending B or N are kept in the screen's figure state, so scale and angle
 * carry over to the next figure.
 */
#include "screen/figure.h"

#include <optional>

#include "host/run_end.h"
#include "screen/figure_moves.h"
#include "screen/figure_reader.h"
#include "screen/figure_tables.h"
#include "screen/graphics_coordinates.h"
#include "screen/region_fill.h"

namespace screen {

namespace {

[[noreturn]] void illegal_function_call() {
  host::raise_failure(host::failure::illegal_function_call);
}

constexpr double pixel_aspect =
    static_cast<double>(pixel_aspect_numerator) / pixel_aspect_denominator;

// Serves one figure text. state_ refers into the screen, so what is changed there outlasts this
// object.
class FigurePen {
 public:
  FigurePen(GraphicsScreen& screen, platform::Machine& machine, const host::Variables& variables,
            std::string_view text)
      : screen_(screen), machine_(machine), state_(screen.figure()), reader_(text, variables) {}

  void run() {
    // A B or N left at the end of an earlier figure does not reach into this one.
    state_.blank_pending = false;
    state_.keep_pending = false;
    while (const std::optional<char> command = reader_.next_command()) perform(*command);
  }

 private:
  void perform(char command) {
    if (const std::optional<DirectionStep> step = direction_step(command)) {
      // A letter without a number moves once. A count of 0 still goes through finish_move() and so
      // uses up a pending B or N.
      const std::int16_t count = reader_.read_count().value_or(1);
      relative_move(FigureOffset{wrap_to_16_bits(static_cast<long long>(step->dx) * count),
                                 wrap_to_16_bits(static_cast<long long>(step->dy) * count)});
      return;
    }
    switch (command) {
      case 'M':
        move_command();
        return;
      case 'B':
        state_.blank_pending = true;
        return;
      case 'N':
        state_.keep_pending = true;
        return;
      case 'A': {
        // Only the low eight bits of the number are looked at.
        const int quarter_turns = required_count() & 0xFF;
        // The number arrives here masked: 257 is checked as 1, and -1 as 255.
        if (!quarter_turn_range.holds(quarter_turns)) illegal_function_call();
        state_.set_angle(quarter_turns * degrees_per_quarter_turn, pixel_aspect);
        return;
      }
      case 'T':
        turn_command();
        return;
      case 'C':
        screen_.set_drawing_attribute(required_count());
        return;
      case 'S': {
        const int scale = required_count();
        // The check has to come before the narrowing below, which would turn 260 into 4.
        if (!scale_range.holds(scale)) illegal_function_call();
        state_.scale = static_cast<std::uint8_t>(scale);
        return;
      }
      case 'P':
        paint_command();
        return;
      case 'X':
        // The referenced text is stacked on the reader, so run() takes its next commands from
        // there.
        reader_.open_reference();
        return;
      default:
        illegal_function_call();
    }
  }

  // For commands whose number may not be left out, unlike the direction letters, which then take
  // 1.
  int required_count() {
    const std::optional<std::int16_t> count = reader_.read_count();
    if (!count) illegal_function_call();
    return *count;
  }

  void move_command() {
    // A sign before the first number makes the move relative to the pen.
    const std::optional<char> first = reader_.peek();
    // Looked at before read_argument() uses the sign up. Only the first number decides: M+10,5
    // moves by (10, 5), while M10,-5 goes to the point (10, -5).
    const bool relative = first == '+' || first == '-';
    const std::int16_t x = reader_.read_argument();
    reader_.read_comma();
    const std::int16_t y = reader_.read_argument();
    if (relative) {
      relative_move(FigureOffset{x, y});
    } else {
      // An absolute move ignores scale and angle and starts again from a whole pixel.
      finish_move(PixelPoint{x, y}, PenFraction{});
    }
  }

  void turn_command() {
    if (reader_.peek() != 'A') illegal_function_call();
    reader_.advance();
    const int degrees = reader_.read_argument();
    if (!degree_range.holds(degrees)) illegal_function_call();
    // Negative angles are brought into the positive turn: -90 is set as 270.
    state_.set_angle(degrees < 0 ? degrees + degrees_per_turn : degrees, pixel_aspect);
  }

  void paint_command() {
    const std::int16_t paint = reader_.read_argument();
    reader_.read_comma();
    const std::int16_t border = reader_.read_argument();
    // Here -1 has no meaning of its own: like 4 to 255 it stands for attribute 3.
    screen_.set_drawing_attribute(paint);
    const PixelPoint pen = screen_.pen();
    // With the pen outside the viewport nothing is filled, but the attribute set above stays for
    // the lines that follow.
    if (!screen_.viewport().contains(pen.x, pen.y)) return;
    fill_region(screen_, machine_, pen, screen_.drawing_attribute(), drawing_attribute_for(border));
  }

  void relative_move(FigureOffset offset) {
    const FigureOffset scaled = scaled_offset(offset, state_.scale);
    const PixelPoint pen = screen_.pen();
    PenFraction fraction = screen_.pen_fraction();
    int step_x = scaled.dx;
    int step_y = scaled.dy;
    // Until an angle is set, the scaled offset is already in whole pixels and the pen's fraction
    // passes through unchanged.
    if (state_.angle_set) {
      const AxisStep along_x = axis_step(rotated_x(state_, scaled), fraction.x);
      const AxisStep along_y = axis_step(rotated_y(state_, scaled), fraction.y);
      step_x = along_x.step;
      step_y = along_y.step;
      fraction = PenFraction{along_x.fraction, along_y.fraction};
    }
    finish_move(PixelPoint{wrap_to_16_bits(pen.x + step_x), wrap_to_16_bits(pen.y + step_y)},
                fraction);
  }

  // B and N each serve one move, absolute or relative, and are cleared here. With both pending,
  // the move neither draws nor shifts the pen.
  void finish_move(PixelPoint target, PenFraction fraction) {
    const PixelPoint pen = screen_.pen();
    if (!state_.blank_pending) screen_.draw_line(pen.x, pen.y, target.x, target.y);
    if (!state_.keep_pending) screen_.move_pen(target, fraction);
    state_.blank_pending = false;
    state_.keep_pending = false;
  }

  GraphicsScreen& screen_;
  platform::Machine& machine_;
  FigureState& state_;
  FigureReader reader_;
};

}  // namespace

void draw_figure(GraphicsScreen& screen, platform::Machine& machine,
                 const host::Variables& variables, std::string_view text) {
  // Comes first, so the check is made for an empty text too.
  screen.require_active();
  FigurePen(screen, machine, variables, text).run();
}

}  // namespace screen
