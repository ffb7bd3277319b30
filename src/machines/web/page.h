// What the web page does for the machine that runs in it: its clock, its sleep between events,
// its canvas, its sound and the keys typed into it. The page's script implements it in the
// browser; tests implement it with a clock of their own.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "devices/raster/image.h"
#include "machines/web/speaker_change.h"
#include "platform/frames.h"
#include "platform/machine.h"

namespace machines::web {

// A key going down in the page, as the browser describes it.
struct PageKey {
  std::string key;   // what the key types ("a", "A", "é") or its name ("Enter", "Shift", "Dead")
  std::string code;  // the key's place on the keyboard ("KeyC", "Pause", "ScrollLock")
  bool ctrl = false;
  bool alt = false;
  bool meta = false;       // the logo key
  bool alt_graph = false;  // the key that types a layout's further characters

  friend bool operator==(const PageKey&, const PageKey&) = default;
};

// A rectangle of an image, in its pixels.
struct ImageArea {
  int x = 0;
  int y = 0;
  int width = 0;
  int height = 0;

  friend bool operator==(const ImageArea&, const ImageArea&) = default;
};

// The screen's text as the page shows it to those who do not see the picture.
struct ScreenText {
  std::vector<std::string> rows;      // the 25 rows, UTF-8, without trailing blanks
  std::vector<std::string> new_rows;  // the rows to announce, each once
  std::string description;            // what the picture shows, when it is a picture
};

class Page {
 public:
  virtual ~Page() = default;

  // How long the machine has run, in cycles, by the page's clock: the sound's clock while the
  // sound runs, so the program keeps step with what is heard. Never goes back.
  virtual platform::Cycles elapsed() = 0;

  // Gives the browser its turn until the page's clock reaches `until` (no_deadline: for as long
  // as it takes), or until a key or another event of the page arrives, whichever is first.
  virtual void sleep_until(platform::Cycles until) = 0;

  // The next key typed into the page that the machine has not taken yet.
  virtual std::optional<PageKey> take_key() = 0;

  // Shows an image of the rasterizer on the canvas, with the page around it in `border`. Only
  // `changed` differs from the image shown before (the whole image the first time, or when its
  // size changes), and only that needs drawing anew.
  virtual void show_image(const devices::raster::Image& image, platform::Rgb border,
                          const ImageArea& changed) = 0;

  // The text of the image shown last, as it changes (never for a blink alone).
  virtual void show_text(const ScreenText& text) = 0;

  // The program waits for a typed line after `prompt` (the text before the cursor), or, with
  // nullopt, no longer: a page on a device without a keyboard brings one up meanwhile.
  virtual void want_line(const std::optional<std::string>& prompt) = 0;

  // The speaker's changes since the last call, in cycle order, for the page's sound to make
  // from them: the page plays what the machine's own synthesiser makes of them, so it sounds
  // sample for sample what the simulator records. Every change before `known_until` has been
  // given, so the sound up to there may be made; with `then_unchanged` none follows until a later
  // call, and the sound may be played on as it is (a tone held, or its dying away). `page_now` is
  // the page's time when the changes were made, which the first change after a silence is heard
  // that much after.
  virtual void speak(std::span<const SpeakerChange> changes, platform::Cycles known_until,
                     bool then_unchanged, platform::Cycles page_now) = 0;
};

}  // namespace machines::web
