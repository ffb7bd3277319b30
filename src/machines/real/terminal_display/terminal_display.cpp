#include "machines/real/terminal_display/terminal_display.h"

#include <algorithm>

#include "devices/fonts/code_page_text.h"
#include "devices/raster/blink.h"
#include "machines/real/terminal/probe.h"
#include "machines/real/terminal/sequences.h"

namespace machines::real::terminal_display {
namespace {

// How often a terminal that has stopped taking bytes is looked at again: 20 ms.
constexpr platform::Cycles pending_output_look_cycles = platform::cycles_per_second / 50;

}  // namespace

namespace {

terminal::GlyphWriter glyph_writer_for(terminal::CharacterSet set) {
  switch (set) {
    case terminal::CharacterSet::utf8:
      return terminal::append_utf8_glyph;
    case terminal::CharacterSet::latin1:
      return terminal::append_latin1_glyph;
    case terminal::CharacterSet::ascii:
      return terminal::append_ascii_glyph;
  }
  return terminal::append_ascii_glyph;
}

}  // namespace

TerminalDisplay::TerminalDisplay(terminal::TerminalSession& session,
                                 const terminal::TerminalSettings& settings,
                                 const terminal::ProbeAnswer& answer, bool read_on_terminal)
    : session_(session),
      renderer_(terminal::RenderOptions{
          terminal::probed_colour_depth(settings, answer.colour_table), answer.synchronized_output,
          settings.erases_in_colour, glyph_writer_for(settings.character_set)}),
      picture_(terminal_picture::PictureOptions{
          session.pictures(), terminal::probed_colour_depth(settings, answer.colour_table),
          answer.synchronized_output, settings.erases_in_colour,
          glyph_writer_for(settings.character_set)}),
      size_(session.size()),
      linux_console_(settings.environment.linux_console),
      keyboard_enhancement_(answer.keyboard_enhancement),
      read_on_terminal_(read_on_terminal) {
  // The Linux console shows its sixteen colours as the PC's while the run lasts.
  if (linux_console_) console_palette_ = terminal::linux_console_palette();
  write(screen_settings());
}

std::string TerminalDisplay::screen_settings() const {
  std::string out = console_palette_;
  // Where the terminal offers it, every key is reported, Shift, Ctrl and Alt alone among them.
  if (keyboard_enhancement_) out += terminal::sequences::push_key_reports;
  return out;
}

void TerminalDisplay::write(const std::string& bytes) {
  if (session_.write_frame(bytes, leave_sequence())) return;
  // The terminal has not taken the frame before yet: this one is lost, and once the terminal
  // takes bytes again the picture is drawn afresh, the alternate screen entered if this was to.
  dropped_ = true;
  if (bytes.starts_with(terminal::sequences::enter_alternate_screen)) enter_pending_ = true;
  forget();
}

void TerminalDisplay::draw(platform::Cycles now) {
  if (!frame_) return;
  std::string bytes;
  if (enter_pending_) bytes = terminal::sequences::enter_alternate_screen + screen_settings();
  enter_pending_ = false;
  if (const platform::TextFrame* text = std::get_if<platform::TextFrame>(&*frame_)) {
    blink_visible_ = devices::raster::blink_visible_at(now);
    bytes += picture_.take_down();
    bytes += renderer_.render(*text, size_, blink_visible_);
  } else {
    // The text shadow no longer says what the terminal shows: the next text frame starts over.
    renderer_.forget();
    bytes += picture_.render(std::get<platform::GraphicsFrame>(*frame_), size_,
                             terminal::terminal_cell_pixels(session_.fd()));
  }
  write(bytes);
}

void TerminalDisplay::forget() {
  renderer_.forget();
  picture_.forget();
}

bool TerminalDisplay::take_events() {
  const posix::SignalEvents events = session_.signals().take_events();
  if (events.resized) size_ = session_.size();
  if (events.continued) {
    // The stop gave the user's screen back: the alternate screen is entered again, and drawn
    // afresh, since a terminal may clear it meanwhile.
    enter_pending_ = true;
    forget();
  }
  return events.resized || events.continued;
}

std::string TerminalDisplay::leave_sequence() const {
  std::string out = frame_ && std::holds_alternative<platform::GraphicsFrame>(*frame_)
                        ? picture_.leave_sequence()
                        : renderer_.leave_sequence();
  // The keys go back to the terminal's own ways on the screen they were changed on.
  if (keyboard_enhancement_) out += terminal::sequences::pop_key_reports;
  out += terminal::sequences::leave_alternate_screen;
  if (linux_console_) out += terminal::linux_console_palette_reset;
  return out;
}

void TerminalDisplay::show(const platform::Frame& frame, platform::Cycles now) {
  take_events();
  if (!frame_ && read_on_terminal_) {
    // A reader that clears or draws on the terminal as it starts has done so by then.
    for (const double seconds : {1.0, 0.25}) {
      repaints_.push_back(now +
                          static_cast<platform::Cycles>(seconds * platform::cycles_per_second));
    }
  }
  frame_ = frame;
  draw(now);
}

bool TerminalDisplay::repaint_due(platform::Cycles now) {
  bool due = false;
  while (!repaints_.empty() && repaints_.back() <= now) {
    repaints_.pop_back();
    due = true;
  }
  if (due) forget();
  return due;
}

void TerminalDisplay::update(platform::Cycles now) {
  // Both are taken, whatever the first says.
  const bool events = take_events();
  const bool repaint = repaint_due(now);
  bool redraw = events || repaint;
  if (session_.has_pending_output() && session_.flush() && dropped_) {
    dropped_ = false;
    redraw = true;
  }
  const bool blink_turned = renderer_.shows_blinking_cells() &&
                            devices::raster::blink_visible_at(now) != blink_visible_ && frame_ &&
                            std::holds_alternative<platform::TextFrame>(*frame_);
  if (redraw || blink_turned) draw(now);
}

platform::Cycles TerminalDisplay::next_update(platform::Cycles now) const {
  // A frame the terminal has not taken yet is sent on as it takes bytes again.
  if (session_.has_pending_output()) return now + pending_output_look_cycles;
  const platform::Cycles repaint = repaints_.empty() ? platform::no_deadline : repaints_.back();
  if (!renderer_.shows_blinking_cells() || !frame_ ||
      !std::holds_alternative<platform::TextFrame>(*frame_)) {
    return repaint;
  }
  return std::min(repaint, devices::raster::next_blink_change(now));
}

void TerminalDisplay::lend(int row, int column) {
  write(picture_.take_down() + renderer_.handover_sequence(row, column));
  forget();
}

void TerminalDisplay::take_back(platform::Cycles now) {
  // The child may have drawn anywhere and left any colours: everything is drawn afresh.
  forget();
  size_ = session_.size();
  draw(now);
}

void TerminalDisplay::keep_after_run(std::string_view line) {
  // On the user's screen in the terminal's own colours, each on a line of its own.
  if (parting_text_.empty()) parting_text_ = terminal::sequences::reset_colours;
  for (char character : line) {
    devices::fonts::append_code_page_character(parting_text_, static_cast<std::uint8_t>(character));
  }
  parting_text_ += "\r\n";
  session_.set_parting_text(parting_text_);
}

void TerminalDisplay::finish() {
  session_.write_frame({}, leave_sequence());
}

}  // namespace machines::real::terminal_display
