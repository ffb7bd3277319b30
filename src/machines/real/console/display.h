// What shows the program's frames on the real machine: a terminal, a window, or nothing at all.
//
// The program's thread waits in its display: a window's events come only to the thread that
// opened it, so the display is where that thread sleeps, and the keyboard reader, the tick source
// and the signals end the sleep through wake_up(). A waiting program uses no processor time.
#pragma once

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <optional>
#include <string_view>

#include "platform/frames.h"
#include "platform/machine.h"

namespace machines::real::console {

// The monotonic clock's time points, at which a wait ends.
using SteadyTime = std::chrono::steady_clock::time_point;

class Display {
 public:
  virtual ~Display() = default;
  // Shows `frame` as it looks at cycle `now` (blinking cells take the phase of that moment).
  virtual void show(const platform::Frame& frame, platform::Cycles now) = 0;
  // Brings the picture up to date at `now`: a new size, a return from a stop, a blink phase.
  virtual void update(platform::Cycles now) = 0;
  // When update() has something to draw next, without any new frame: no_deadline if never.
  virtual platform::Cycles next_update(platform::Cycles now) const = 0;
  // Hands the screen to a child program with the cursor shown at the screen cell (row,
  // column), and takes it back, drawing the last frame afresh.
  virtual void lend(int row, int column) = 0;
  virtual void take_back(platform::Cycles now) = 0;
  // A line the user must still see after the run (see Machine::keep_after_run). A display that
  // leaves nothing behind when it finishes has nowhere to show it and lets it go.
  virtual void keep_after_run(std::string_view) {}
  // Gives the screen back to the shell, the cursor shown.
  virtual void finish() = 0;

  // Sleeps until wake_up() is called, the display has events of its own, or `until` has come
  // (without it, for as long as it takes), then handles the display's events. A wake_up() that
  // came since the last wait ends the next one at once, so none is lost.
  virtual void wait(std::optional<SteadyTime> until) = 0;
  // Ends the current or next wait(); callable from any thread.
  virtual void wake_up() = 0;
  // How often the display's own events must be looked at while the program's thread is busy
  // elsewhere (running a child program); nothing when the display has none to look at.
  virtual std::optional<std::chrono::milliseconds> event_period() const { return std::nullopt; }
  // Whether the user has closed the display: nothing is shown after that.
  virtual bool closed() const { return false; }
};

// The wait of a display without events of its own: a sleep that wake_up(), from any thread,
// ends, and that a wake-up before it keeps from starting.
class WakeSignal {
 public:
  void wait(std::optional<SteadyTime> until);
  void wake_up();

 private:
  std::mutex mutex_;
  std::condition_variable woken_;
  bool pending_ = false;
};

// The display when there is no terminal: frames are taken and nothing is shown.
class NoDisplay : public Display {
 public:
  void show(const platform::Frame&, platform::Cycles) override {}
  void update(platform::Cycles) override {}
  platform::Cycles next_update(platform::Cycles) const override { return platform::no_deadline; }
  void lend(int, int) override {}
  void take_back(platform::Cycles) override {}
  void finish() override {}
  void wait(std::optional<SteadyTime> until) override { wake_signal_.wait(until); }
  void wake_up() override { wake_signal_.wake_up(); }

 private:
  WakeSignal wake_signal_;
};

}  // namespace machines::real::console
