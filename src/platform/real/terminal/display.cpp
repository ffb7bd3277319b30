/*
 * Draws the last frame on a terminal session, through the renderer for text and the picture for
 * graphics. Showing, updating and taking back all end in draw(), which works from the stored
 * frame, size and blink phase. Whatever may have disturbed the screen calls forget() first, so
 * that neither drawer relies on what it drew before.
 */
#include "platform/real/terminal/display.h"

#include "platform/raster/blink.h"
#include "platform/real/terminal/probe.h"

namespace platform::real {

TerminalDisplay::TerminalDisplay(TerminalSession& session, RenderOptions options)
    : session_(session),
      renderer_(options),
      picture_(PictureOptions{session.pictures(), options.depth, options.synchronized_output}),
      size_(session.size()) {}

void TerminalDisplay::draw(Cycles now) {
  if (!frame_) return;
  if (const TextFrame* text = std::get_if<TextFrame>(&*frame_)) {
    blink_visible_ = raster::blink_visible_at(now);
    // The picture's removal goes ahead of the text in the same write, so the new cells are not
    // drawn under it.
    std::string bytes = picture_.take_down();
    bytes += renderer_.render(*text, size_, blink_visible_);
    session_.write_frame(bytes, renderer_.leave_sequence());
  } else {
    // The text shadow no longer says what the terminal shows: the next text frame starts over.
    renderer_.forget();
    session_.write_frame(picture_.render(std::get<GraphicsFrame>(*frame_), size_,
                                         terminal_cell_pixels(session_.fd())),
                         picture_.leave_sequence());
  }
}

void TerminalDisplay::forget() {
  renderer_.forget();
  picture_.forget();
}

// Follows the kind of frame stored; before the first frame the renderer's sequence is used.
std::string TerminalDisplay::leave_sequence() const {
  if (frame_ && std::holds_alternative<GraphicsFrame>(*frame_)) return picture_.leave_sequence();
  return renderer_.leave_sequence();
}

void TerminalDisplay::show(const Frame& frame, Cycles now) {
  // Signals are handled before drawing, so the new frame already has the new size and a full
  // redraw after a stop.
  const SignalEvents events = session_.signals().take_events();
  if (events.resized) size_ = session_.size();
  if (events.continued) forget();
  frame_ = frame;
  draw(now);
}

void TerminalDisplay::update(Cycles now) {
  const SignalEvents events = session_.signals().take_events();
  if (events.resized) size_ = session_.size();
  if (events.continued) forget();
  // The frame kind is checked too, so a phase change never redraws a graphics frame.
  const bool blink_turned = renderer_.shows_blinking_cells() &&
                            raster::blink_visible_at(now) != blink_visible_ && frame_ &&
                            std::holds_alternative<TextFrame>(*frame_);
  if (events.resized || events.continued || blink_turned) draw(now);
}

Cycles TerminalDisplay::next_update(Cycles now) const {
  if (!renderer_.shows_blinking_cells() || !frame_ || !std::holds_alternative<TextFrame>(*frame_)) {
    return no_deadline;
  }
  // Gives the wait loop a time to wake, when update() finds the phase turned and redraws.
  return raster::next_blink_change(now);
}

void TerminalDisplay::lend(int row, int column) {
  session_.write_frame(picture_.take_down() + renderer_.handover_sequence(row, column),
                       renderer_.leave_sequence());
  // Comes after the write, because the sequences above are built from the state this clears.
  forget();
}

void TerminalDisplay::take_back(Cycles now) {
  // The child may have drawn anywhere and left any colours: everything is drawn afresh.
  forget();
  // Read directly, since the size may have changed while the child had the screen.
  size_ = session_.size();
  draw(now);
}

void TerminalDisplay::finish() {
  session_.write_frame({}, leave_sequence());
}

}  // namespace platform::real
