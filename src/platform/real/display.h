// What shows the program's frames on the real machine: a terminal, a window, or nothing at all.
#pragma once

#include <string_view>

#include "platform/frames.h"
#include "platform/machine.h"

namespace platform::real {

class Display {
 public:
  virtual ~Display() = default;
  // Shows `frame` as it looks at cycle `now` (blinking cells take the phase of that moment).
  virtual void show(const Frame& frame, Cycles now) = 0;
  // Brings the picture up to date at `now`: a new size, a return from a stop, a blink phase.
  virtual void update(Cycles now) = 0;
  // When update() has something to draw next, without any new frame: no_deadline if never.
  virtual Cycles next_update(Cycles now) const = 0;
  // Hands the screen to a child program with the cursor shown at the screen cell (row,
  // column), and takes it back, drawing the last frame afresh.
  virtual void lend(int row, int column) = 0;
  virtual void take_back(Cycles now) = 0;
  // A line the user must still see after the run (see Machine::keep_after_run). A display that
  // leaves nothing behind when it finishes has nowhere to show it and lets it go.
  virtual void keep_after_run(std::string_view) {}
  // Gives the screen back to the shell, the cursor shown.
  virtual void finish() = 0;
};

// The display when there is no terminal: frames are taken and nothing is shown.
class NoDisplay : public Display {
 public:
  void show(const Frame&, Cycles) override {}
  void update(Cycles) override {}
  Cycles next_update(Cycles) const override { return no_deadline; }
  void lend(int, int) override {}
  void take_back(Cycles) override {}
  void finish() override {}
};

}  // namespace platform::real
