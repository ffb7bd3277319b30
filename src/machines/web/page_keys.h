// Keys typed into the page, as the PC's keyboard makes them, by the same rules as the window's:
// characters as typed, in code page 437 where it has them; Enter 13, Backspace 8, Escape 27,
// Tab 9; Ctrl with a letter its control character (Ctrl+A 1 ... Ctrl+Z 26); Ctrl+C, Ctrl+Pause
// and Ctrl+Scroll Lock as the Break key; an extended code for the arrows, Home, End, Page Up and
// Down, Insert, Delete, the function keys and Alt or the logo key with a key; Shift, Ctrl, Alt,
// the lock keys and every other key that makes nothing as presses all the same. Alt Gr types
// the further characters of a layout, whether the browser reports it by itself or as Ctrl and
// Alt.
#pragma once

#include "machines/web/page.h"
#include "platform/keyboard_buffer.h"

namespace machines::web {

platform::KeyPress key_press_of(const PageKey& key);

}  // namespace machines::web
