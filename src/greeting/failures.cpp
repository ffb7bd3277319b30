/*
 * Turns the way a run ended into what the user sees. A failure or a break first writes its line
 * and passes it on for showing after the run; then all endings share one path that silences the
 * music, waits for a key unless the end was normal, and gives the screen back.
 */
#include "greeting/failures.h"

#include "music/music.h"
#include "screen/screen.h"

namespace greeting {

namespace {
// Written where the cursor stands when Ctrl+Break ends the run.
constexpr std::string_view break_mark = "*Break*";
}  // namespace

std::string Failures::report_line(const host::RunEnd& end) {
  std::string line(host::failure_message(end.number));
  line += " in ";
  line += "module ";
  line += host::module_name;
  line += " at address ";
  line += host::location_text(end.location);
  return line;
}

int Failures::finish(const host::RunEnd& end) {
  platform::KeyboardBuffer& keyboard = machine_.keyboard();
  switch (end.kind) {
    case host::RunEnd::Kind::failure: {
      const std::string line = report_line(end);
      screen_.line_end();
      write_characters(line);
      screen_.line_end();
      keep_on_console(line);
      break;
    }
    case host::RunEnd::Kind::break_key:
      // Keys typed before the break are dropped and the break itself is cleared, so neither
      // outlives the run.
      keyboard.flush();
      keyboard.clear_break();
      write_characters(break_mark);
      keep_on_console(break_mark);
      break;
    case host::RunEnd::Kind::normal:
      break;
  }
  music_.stop_tones();
  music_.release_queue_area();
  // The wait comes before finish_run, so the message stays readable until a key is pressed.
  if (end.kind != host::RunEnd::Kind::normal) key_wait();
  screen_.finish_run();
  machine_.present_pending();
  return 0;
}

void Failures::keep_on_console(std::string_view line) {
  // Redirected output holds the line already; the screen never showed it.
  if (machine_.stdout_is_console()) machine_.keep_after_run(line);
}

void Failures::write_characters(std::string_view text) {
  for (char character : text) screen_.print_text(std::string_view(&character, 1));
}

void Failures::key_wait() {
  // With input or output redirected there is no prompt and no wait, so an unattended run cannot
  // hang here.
  if (!machine_.stdin_is_console() || !machine_.stdout_is_console()) return;
  screen_.line_end();
  write_characters("Hit any key to return to system");
  // The keys typed before the prompt was shown do not count.
  platform::KeyboardBuffer& keyboard = machine_.keyboard();
  keyboard.flush();
  keyboard.clear_break();
  while (!keyboard.has_key() && !keyboard.break_pending()) machine_.wait(platform::no_deadline);
  // Takes the key that ended the wait out of the buffer, so it is not left over.
  keyboard.read_key();
  keyboard.clear_break();
  screen_.line_end();
}

}  // namespace greeting
