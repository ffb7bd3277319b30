// Keys typed into the window, as the PC's keyboard makes them: characters as typed, in code page
// 437 where it has them; Enter 13, Backspace 8, Escape 27, Tab 9; Ctrl with a letter its control
// character (Ctrl+A 1 ... Ctrl+Z 26); an extended code for the arrows, Home, End, Page Up and
// Down, Insert, Delete, the function keys and Alt with a key, as on the PC; Shift, Ctrl, Alt, the
// lock keys and every other key that makes nothing as presses all the same; Ctrl+Break
// (Ctrl+Pause, or Ctrl+Scroll Lock) and Ctrl+C as the Break key.
//
// The window reports a key going down and, separately, the text it typed (which also comes from
// input methods, with no key of its own). A key that types text is counted when its text comes;
// one whose text never comes (a dead key, a character the code page lacks) is still a press.
#pragma once

#include <SDL_keyboard.h>

#include <string_view>
#include <vector>

#include "machines/real/console/key_decoder.h"

namespace machines::real::window {

// Whether a key going down is the window's own rather than the program's: F11, or Alt with
// Enter, which switch the window between full screen and its own size and are no key press.
bool toggles_full_screen(const SDL_Keysym& key);

class WindowKeyReader {
 public:
  // A key went down, or repeats while held.
  std::vector<console::KeyEvent> key_down(const SDL_Keysym& key);
  // Text typed, in UTF-8.
  std::vector<console::KeyEvent> text_input(std::string_view text);
  // Every event waiting has been taken: a key still waiting for its text made none.
  std::vector<console::KeyEvent> events_taken();

 private:
  // What the text that may follow the last key down belongs to.
  enum class Awaiting {
    nothing,
    text,         // the key's own character
    keypad_text,  // the keypad's digit or sign, when Num Lock is on
    no_text,  // a key already counted, whose text (an Alt or Ctrl combination) makes no character
  };

  Awaiting awaiting_ = Awaiting::nothing;
  console::KeyDecoder text_decoder_;
};

}  // namespace machines::real::window
