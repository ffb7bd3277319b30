#include "machines/real/window/keys.h"

#include <algorithm>
#include <chrono>
#include <optional>

#include "machines/real/window/key_tables.h"

namespace machines::real::window {
namespace {

template <typename Table, typename Value>
bool listed(const Table& table, Value value) {
  return std::find(table.begin(), table.end(), value) != table.end();
}

bool is_break_key(const SDL_Keysym& key) {
  return listed(break_scancodes, key.scancode) || listed(break_keys, key.sym);
}

// The control character a key makes whatever the modifiers, if it makes one.
std::optional<std::uint8_t> control_key_character(SDL_Keycode sym) {
  for (const ControlKey& control : control_keys) {
    if (control.key == sym) return control.character;
  }
  return std::nullopt;
}

// Whether the key types text when no Ctrl or Alt is held: keycodes below the scancode mask are
// the character the layout puts on the key. A key whose text does not come after all is counted
// as a press without a character.
bool types_text(SDL_Keycode sym) {
  if ((sym & SDLK_SCANCODE_MASK) == 0) return sym >= SDLK_SPACE && sym != SDLK_DELETE;
  return listed(keypad_text_keys, sym);
}

}  // namespace

bool toggles_full_screen(const SDL_Keysym& key) {
  if (key.sym == SDLK_F11) return true;
  const bool enter = key.sym == SDLK_RETURN || key.sym == SDLK_KP_ENTER;
  // Either Alt key: Alt Gr with Enter types nothing either.
  return enter && (key.mod & KMOD_ALT) != 0 && (key.mod & KMOD_CTRL) == 0;
}

std::vector<console::KeyEvent> WindowKeyReader::key_down(const SDL_Keysym& key) {
  std::vector<console::KeyEvent> events = events_taken();
  const bool ctrl = (key.mod & KMOD_CTRL) != 0;
  // The right Alt key is Alt Gr on most layouts, a shift for more characters, so only the left
  // one is Alt; the logo keys make no character either.
  const bool alt = (key.mod & (KMOD_LALT | KMOD_GUI)) != 0;

  if (ctrl && !alt && is_break_key(key)) {
    events.push_back(console::KeyEvent::break_key());
    awaiting_ = Awaiting::no_text;
  } else if (std::optional<std::uint8_t> code = control_key_character(key.sym)) {
    events.push_back(alt ? console::KeyEvent::extended() : console::KeyEvent::typing(*code));
    awaiting_ = Awaiting::no_text;
  } else if (ctrl && !alt && key.sym >= SDLK_a && key.sym <= SDLK_z) {
    events.push_back(console::KeyEvent::typing(static_cast<std::uint8_t>(key.sym - SDLK_a + 1)));
    awaiting_ = Awaiting::no_text;
  } else if (types_text(key.sym)) {
    if (alt) {
      // Alt with a key makes an extended code on the PC.
      events.push_back(console::KeyEvent::extended());
      awaiting_ = Awaiting::no_text;
    } else if (ctrl) {
      events.push_back(console::KeyEvent::no_character());
      awaiting_ = Awaiting::no_text;
    } else {
      awaiting_ = listed(keypad_text_keys, key.sym) ? Awaiting::keypad_text : Awaiting::text;
    }
  } else if (listed(extended_keys, key.sym)) {
    events.push_back(console::KeyEvent::extended());
    awaiting_ = Awaiting::nothing;
  } else {
    // Modifiers, locks and the keys the PC has no code for.
    events.push_back(console::KeyEvent::no_character());
    awaiting_ = Awaiting::nothing;
  }
  return events;
}

std::vector<console::KeyEvent> WindowKeyReader::text_input(std::string_view text) {
  const Awaiting awaited = awaiting_;
  awaiting_ = Awaiting::nothing;
  if (awaited == Awaiting::no_text) return {};
  // The window passes no control characters in its text, so the terminal's decoder reads it as
  // typed characters only: one press for each, in the code page or without a character.
  std::vector<console::KeyEvent> events = text_decoder_.feed(text, std::chrono::milliseconds(0));
  std::vector<console::KeyEvent> cut_short =
      text_decoder_.expire(console::KeyDecoder::longest_time_out);
  events.insert(events.end(), cut_short.begin(), cut_short.end());
  return events;
}

std::vector<console::KeyEvent> WindowKeyReader::events_taken() {
  const Awaiting awaited = awaiting_;
  awaiting_ = Awaiting::nothing;
  if (awaited == Awaiting::text) return {console::KeyEvent::no_character()};
  // A keypad key that typed nothing (Num Lock off) is the arrow or the like it stands for.
  if (awaited == Awaiting::keypad_text) return {console::KeyEvent::extended()};
  return {};
}

}  // namespace machines::real::window
