// The window's keys that are looked up rather than typed: those that make a control character
// whatever the modifiers, those that make an extended code, the keypad's keys that type text,
// and the keys that with Ctrl are the Break key.
#pragma once

#include <SDL_keyboard.h>

#include <array>
#include <cstdint>

#include "platform/keyboard_buffer.h"

namespace machines::real::window {

struct ControlKey {
  SDL_Keycode key;
  std::uint8_t character;
};

inline constexpr std::array<ControlKey, 5> control_keys = {{
    {SDLK_RETURN, platform::key_enter},
    {SDLK_KP_ENTER, platform::key_enter},
    {SDLK_BACKSPACE, platform::key_backspace},
    {SDLK_ESCAPE, platform::key_escape},
    {SDLK_TAB, 9},
}};

// The keys that put an extended code in the PC's buffer: the arrows, Home, End, Page Up and Page
// Down, Insert and Delete, and the function keys.
inline constexpr std::array<SDL_Keycode, 22> extended_keys = {
    SDLK_UP,     SDLK_DOWN,     SDLK_LEFT,   SDLK_RIGHT,  SDLK_HOME, SDLK_END,
    SDLK_PAGEUP, SDLK_PAGEDOWN, SDLK_INSERT, SDLK_DELETE, SDLK_F1,   SDLK_F2,
    SDLK_F3,     SDLK_F4,       SDLK_F5,     SDLK_F6,     SDLK_F7,   SDLK_F8,
    SDLK_F9,     SDLK_F10,      SDLK_F11,    SDLK_F12,
};

// With Num Lock off they move the cursor instead and type nothing: then they make an extended
// code, as the arrows and the like they stand for do.
inline constexpr std::array<SDL_Keycode, 17> keypad_text_keys = {
    SDLK_KP_0,      SDLK_KP_1,        SDLK_KP_2,     SDLK_KP_3,    SDLK_KP_4,      SDLK_KP_5,
    SDLK_KP_6,      SDLK_KP_7,        SDLK_KP_8,     SDLK_KP_9,    SDLK_KP_PERIOD, SDLK_KP_COMMA,
    SDLK_KP_DIVIDE, SDLK_KP_MULTIPLY, SDLK_KP_MINUS, SDLK_KP_PLUS, SDLK_KP_EQUALS,
};

// Pause is Break with Ctrl held; Scroll Lock is the PC's other Break key; Ctrl+C stands for
// Ctrl+Break on keyboards without either.
inline constexpr std::array<SDL_Keycode, 3> break_keys = {SDLK_PAUSE, SDLK_SCROLLLOCK, SDLK_c};
inline constexpr std::array<SDL_Scancode, 2> break_scancodes = {SDL_SCANCODE_PAUSE,
                                                                SDL_SCANCODE_SCROLLLOCK};

}  // namespace machines::real::window
