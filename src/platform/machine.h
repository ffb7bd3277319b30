// The seam between the program and the computer it runs on. The services reach the clock, the
// timer tick, the speaker, the keyboard, the display, the console and child programs only through
// this class; a simulated and a real backend implement it, and the services never ask which.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <limits>
#include <string>
#include <string_view>
#include <vector>

#include "platform/frames.h"
#include "platform/keyboard_buffer.h"

namespace platform {

// Time is counted in cycles of the timer's 1,193,180 Hz input clock.
using Cycles = std::int64_t;
inline constexpr Cycles cycles_per_second = 1'193'180;
inline constexpr Cycles fast_tick_cycles = 2048;    // the tone player's tick
inline constexpr Cycles clock_tick_cycles = 65536;  // the time-of-day clock's tick
inline constexpr Cycles no_deadline = std::numeric_limits<Cycles>::max();

// A clock reading: local date and time of day with hundredths.
struct LocalTime {
  int year = 1980;
  int month = 1;  // 1-12
  int day = 1;    // 1-31
  int hour = 0;
  int minute = 0;
  int second = 0;
  int hundredths = 0;

  friend bool operator==(const LocalTime&, const LocalTime&) = default;
};

enum class DisplayClass { vga, ega, mcga, cga, mono };

// The text mode the display was in when the program started.
struct TextModeFound {
  int width = 80;  // 80 or 40
  int cursor_row = 1;
  int cursor_column = 1;
  bool colour = true;
};

enum class WaitEnd {
  key_press,  // a key was pressed (Ctrl+Break included)
  tick,       // the tick handler asked for the waiter to look again
  deadline,
};

// What a tone is: a note's sounding part or a rest, which counts as a note, or a note's silent
// remainder. The numbers are those the tone trace records.
enum class ToneKind : std::uint8_t { silent_remainder = 0, sounding = 1 };

// What the speaker is told besides the tones themselves.
enum class SpeakerEvent {
  start,  // the player starts: the speaker switches on
  end,    // the player stopped itself: the queue ran dry
  cut,    // the player was stopped with sound still queued or sounding
};

enum class ProgramStart { started, not_enough_memory, not_startable };

// The console as a child program sees it while it runs: the text screen's cells written the way
// a teletype writes them, the cursor, and the keyboard of the machine. The screen service
// implements it for the duration of a command.
class ProgramConsole {
 public:
  virtual ~ProgramConsole() = default;
  virtual int width() const = 0;  // columns; there are always 25 rows
  virtual int cursor_row() const = 0;
  // Width + 1 when the line is full: the next character goes to the next line first.
  virtual int cursor_column() const = 0;
  // Takes the column width + 1 too, giving the cursor back as a full line.
  virtual void set_cursor(int row, int column) = 0;
  // The attribute the program's text is written in: the one the screen would print in now.
  virtual std::uint8_t attribute() const = 0;
  virtual TextCell cell(int row, int column) const = 0;
  virtual void set_cell(int row, int column, TextCell cell) = 0;
  // Writes one byte at the cursor as a teletype does: printable characters in the attribute of
  // the cell they replace, carriage return, line feed (scrolling the whole screen at the
  // bottom), backspace and bell.
  virtual void teletype(std::uint8_t byte) = 0;
};

// Supplies the picture to show; the machine asks for it before every wait.
class FrameSource {
 public:
  virtual ~FrameSource() = default;
  virtual bool frame_changed() const = 0;
  virtual Frame take_frame() = 0;  // the picture now; frame_changed() is false after it
};

// What one run of the fast tick's handler answers. A handler with nothing to say of the ticks
// to come answers with a bool alone.
struct TickAnswer {
  TickAnswer(bool wake_waiter = false, std::uint16_t quiet = 0)  // a bool converts on purpose
      : wake(wake_waiter), quiet_ticks(quiet) {}
  explicit operator bool() const { return wake; }

  // The program's waiting thread should look at the player's state again.
  bool wake = false;
  // How many of the ticks right after this one will do nothing but count down, changing nothing
  // that the program looks at: a machine may run them late, one after another, just before the
  // tick that follows them, instead of waking for each.
  std::uint16_t quiet_ticks = 0;
};

// The handler of the fast tick.
using TickHandler = std::function<TickAnswer()>;

class Machine {
 public:
  virtual ~Machine() = default;

  // Time.
  virtual Cycles cycles() const = 0;  // since the machine started, never going back
  virtual LocalTime local_now() const = 0;
  // Makes the clock read `now` from this moment on, as the DATE and TIME commands do.
  virtual void set_local_time(const LocalTime& now) = 0;
  // The first time-of-day clock tick after `after`; further ticks follow every 65,536 cycles.
  virtual Cycles next_clock_tick(Cycles after) const = 0;

  // Blocks until a key press, a tick that asks for it, or the deadline, whichever comes first.
  // The pending picture is shown first, so the user sees what the program shows while it waits.
  WaitEnd wait(Cycles deadline);

  // The fast tick, every 2048 cycles while started.
  virtual void start_ticks(TickHandler handler) = 0;
  virtual void stop_ticks() = 0;
  // Holding the tick off: the tick handler never runs between hold and release.
  virtual void hold_ticks() = 0;
  virtual void release_ticks() = 0;

  // The speaker, called only from the tick handler or with the tick held off.
  virtual void sound(ToneKind kind, std::uint16_t ticks, std::uint16_t divisor) = 0;
  virtual void speaker(SpeakerEvent event) = 0;

  // Keyboard.
  virtual KeyboardBuffer& keyboard() = 0;

  // Display.
  virtual DisplayClass display_class() const = 0;
  virtual TextModeFound text_mode_found() const = 0;
  virtual void present(const Frame& frame) = 0;
  void attach_frame_source(FrameSource* source) { frame_source_ = source; }
  void present_pending();
  // A line the screen showed that the user must still see once the run is over (a failure's
  // report, "*Break*"). A display that gives the user's own screen back when the run ends
  // prints these lines there, once, in plain text and in the order they came.
  virtual void keep_after_run(std::string_view line) = 0;

  // Console.
  virtual bool stdin_is_console() const = 0;
  virtual bool stdout_is_console() const = 0;
  virtual void write_stdout(std::string_view bytes) = 0;
  // One line of standard input without its line end, when standard input is not the console;
  // false at its end.
  [[nodiscard]] virtual bool read_stdin_line(std::string& line) = 0;
  // Whether standard input, not being the console, has met its end: a read of it found nothing
  // more, or a child program was started on it with nothing left to read.
  virtual bool stdin_ended() const = 0;

  // The environment, entries in order, each NAME=VALUE.
  virtual std::vector<std::string> environment() const = 0;

  // Runs a program with a command tail and waits for it to end. The console belongs to it
  // meanwhile.
  virtual ProgramStart run_program(const std::string& path, const std::string& tail,
                                   ProgramConsole& console) = 0;

  // Working memory the program takes from the system: the tone queue area and the fill queue.
  [[nodiscard]] bool acquire_memory(std::size_t bytes);
  void release_memory(std::size_t bytes);
  std::size_t free_memory() const { return memory_limit_ - memory_in_use_; }

 protected:
  virtual WaitEnd wait_for_event(Cycles deadline) = 0;
  void set_memory_limit(std::size_t bytes) { memory_limit_ = bytes; }

 private:
  FrameSource* frame_source_ = nullptr;
  std::size_t memory_limit_ = 60 * 1024;
  std::size_t memory_in_use_ = 0;
};

// Holds the tick off for as long as it lives.
class TickGuard {
 public:
  explicit TickGuard(Machine& machine) : machine_(machine) { machine_.hold_ticks(); }
  ~TickGuard() { machine_.release_ticks(); }
  TickGuard(const TickGuard&) = delete;
  TickGuard& operator=(const TickGuard&) = delete;

 private:
  Machine& machine_;
};

}  // namespace platform
