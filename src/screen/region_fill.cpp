#include "screen/region_fill.h"

#include <algorithm>

#include "screen/region_fill_queue.h"

namespace screen {

namespace {

// A run found by scanning right: where it starts, how long it is, how much of the scan's budget
// was left at its start, and whether any of its pixels had another attribute than the paint.
struct RightRun {
  bool found = false;
  int start = 0;
  int length = 0;
  int budget_left = 0;
  bool changed = false;
};

struct LeftRun {
  int length = 0;
  bool changed = false;
};

class SpanFill {
 public:
  SpanFill(GraphicsScreen& screen, SpanQueue& queue, int paint, int border,
           FillStatistics& statistics)
      : screen_(screen),
        viewport_(screen.viewport()),
        queue_(queue),
        paint_(paint),
        border_(border),
        statistics_(statistics) {}

  void run(int x, int y) {
    const RightRun right = scan_right(x, y, 1);
    if (!right.found) return;
    const LeftRun left = scan_left(right.start, y);
    // The run through the start point is followed both ways whatever its flags.
    const int run_left = right.start - left.length;
    const int run_length = left.length + right.length;
    queue(run_left, y, run_length, FillDirection::down);
    examine(span_of(run_left, y, run_length, FillDirection::up));
    while (!queue_.empty()) examine(queue_.pop());
  }

 private:
  bool is_border(int x, int y) const { return screen_.pixel(x, y) == border_; }

  // Looks from s for the first pixel that is no border pixel, within `budget` pixels and the
  // viewport; from there paints the run of pixels up to the next border pixel or the edge.
  RightRun scan_right(int s, int y, int budget) {
    RightRun run;
    int x = s;
    while (x - s < budget && x <= viewport_.right && is_border(x, y)) ++x;
    if (x - s >= budget || x > viewport_.right) return run;
    run.found = true;
    run.start = x;
    run.budget_left = budget - (x - s);
    while (x <= viewport_.right && !is_border(x, y)) {
      run.changed = run.changed || screen_.pixel(x, y) != paint_;
      ++x;
    }
    run.length = x - run.start;
    screen_.paint_run(y, run.start, x - 1, paint_);
    return run;
  }

  // Paints the run that goes left from the pixel before `start` up to a border pixel or the edge.
  LeftRun scan_left(int start, int y) {
    LeftRun run;
    int x = start - 1;
    while (x >= viewport_.left && !is_border(x, y)) {
      run.changed = run.changed || screen_.pixel(x, y) != paint_;
      --x;
    }
    run.length = start - 1 - x;
    if (run.length > 0) screen_.paint_run(y, x + 1, start - 1, paint_);
    return run;
  }

  static FillSpan span_of(int left_x, int y, int length, FillDirection direction) {
    return FillSpan{static_cast<std::int16_t>(left_x), static_cast<std::int16_t>(y),
                    static_cast<std::uint16_t>(length), direction};
  }

  void queue(int left_x, int y, int length, FillDirection direction) {
    queue_.push(span_of(left_x, y, length, direction));
    ++statistics_.spans_queued;
    statistics_.most_waiting = std::max(statistics_.most_waiting, queue_.size());
  }

  void examine(const FillSpan& span) {
    ++statistics_.spans_examined;
    const int y = span.y + (span.direction == FillDirection::up ? -1 : 1);
    if (y < viewport_.top || y > viewport_.bottom) return;
    RightRun right = scan_right(span.left_x, y, span.length);
    if (!right.found) return;
    const LeftRun left = scan_left(right.start, y);
    const int run_left = right.start - left.length;
    // The part of the new run that reaches left past the span looks back the other way.
    if (left.changed && left.length >= 2) {
      queue(run_left, y, left.length, opposite(span.direction));
    }
    if (left.changed || right.changed) {
      queue(run_left, y, left.length + right.length, span.direction);
    }
    // The later runs under the span are not scanned to the left: the pixel left of each is the
    // border pixel that ended the run before it.
    while (true) {
      const int rest = right.budget_left - right.length;
      if (rest == 0) return;
      if (rest < 0) {
        // The part past the span's right end, less its first pixel, which lies next to the
        // pixel that ended the span, looks back the other way whatever the flags.
        const int overhang = -rest;
        if (overhang >= 2) {
          queue(right.start + right.length - overhang + 1, y, overhang - 1,
                opposite(span.direction));
        }
        return;
      }
      right = scan_right(right.start + right.length, y, rest);
      if (!right.found) return;
      if (right.changed) queue(right.start, y, right.length, span.direction);
    }
  }

  GraphicsScreen& screen_;
  const Viewport& viewport_;
  SpanQueue& queue_;
  int paint_;
  int border_;
  FillStatistics& statistics_;
};

}  // namespace

FillStatistics paint_region(GraphicsScreen& screen, platform::Machine& machine, float x, float y,
                            int paint, int border) {
  screen.require_active();
  const PixelPoint start = to_pixel(x, y);
  const int paint_attribute = drawing_attribute_for(paint);
  const int border_attribute = border == -1 ? paint_attribute : drawing_attribute_for(border);
  return fill_region(screen, machine, start, paint_attribute, border_attribute);
}

FillStatistics fill_region(GraphicsScreen& screen, platform::Machine& machine, PixelPoint start,
                           int paint_attribute, int border_attribute) {
  screen.require_active();
  screen.move_pen(start);
  SpanQueue queue(machine);
  FillStatistics statistics;
  if (!screen.viewport().contains(start.x, start.y)) return statistics;
  screen.set_drawing_attribute(paint_attribute);
  SpanFill fill(screen, queue, paint_attribute, border_attribute, statistics);
  fill.run(start.x, start.y);
  return statistics;
}

}  // namespace screen
