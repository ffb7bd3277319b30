// The key codes of the kitty keyboard protocol that the PC's keys are made of, by the protocol's
// own numbers.
#pragma once

namespace machines::real::console::kitty {

inline constexpr int enter = 13;
inline constexpr int tab = 9;
inline constexpr int backspace = 127;
inline constexpr int escape = 27;
inline constexpr int keypad_enter = 57414;
// The keys that only change others: the lock keys, then Shift, Ctrl, Alt, Super, Hyper and Meta
// on either side, and the two level shifts.
inline constexpr int first_lock = 57358;  // Caps Lock, Scroll Lock, Num Lock
inline constexpr int last_lock = 57360;
inline constexpr int first_modifier = 57441;
inline constexpr int last_modifier = 57454;
// Where the protocol's own codes for keys without a character begin.
inline constexpr int first_functional = 57344;
// The modifiers' bits, in the parameter less one.
inline constexpr int shift_bit = 1;
inline constexpr int alt_bit = 2;
inline constexpr int ctrl_bit = 4;
// The event type of a key going up, reported only when asked for.
inline constexpr int release_event = 3;

}  // namespace machines::real::console::kitty
