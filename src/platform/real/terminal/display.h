// Frames on a terminal: the renderer's bytes written in one go, blinking cells redrawn as the
// phase turns, and a fresh picture after a resize or a stop.
#pragma once

#include <optional>

#include "platform/real/display.h"
#include "platform/real/terminal/picture/picture.h"
#include "platform/real/terminal/renderer.h"
#include "platform/real/terminal/session.h"

namespace platform::real {

class TerminalDisplay : public Display {
 public:
  TerminalDisplay(TerminalSession& session, RenderOptions options);

  void show(const Frame& frame, Cycles now) override;
  void update(Cycles now) override;
  Cycles next_update(Cycles now) const override;
  void lend(int row, int column) override;
  void take_back(Cycles now) override;
  void finish() override;

 private:
  void draw(Cycles now);
  void forget();
  std::string leave_sequence() const;

  TerminalSession& session_;
  TerminalRenderer renderer_;
  TerminalPicture picture_;
  TerminalSize size_;
  std::optional<Frame> frame_;
  bool blink_visible_ = true;  // the phase the last drawing used
};

}  // namespace platform::real
