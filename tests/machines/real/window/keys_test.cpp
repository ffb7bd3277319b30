/*
 * Feeds made-up SDL key presses and typed text to the window's key reader and compares the console
 * key events that come out. A table of short scripts covers plain keys, modifiers, Break, extended
 * codes and text that arrives late, alone or not at all. A second table checks which key
 * combinations the window keeps for switching full screen.
 */
#include "machines/real/window/keys.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace machines::real::window {
namespace {

// One thing the window reports: a key going down, typed text, or the end of the events waiting.
struct Step {
  // Says which of the other members counts: `key` for down, `text` for text, and neither for
  // taken.
  enum class Kind { down, text, taken } kind;
  SDL_Keysym key{};
  std::string text;
};

// The scancode matters only where a case names one, as for Ctrl+Break, whose key code can be
// unknown while the scancode still says Pause.
Step down(SDL_Keycode sym, Uint16 mod = KMOD_NONE, SDL_Scancode scancode = SDL_SCANCODE_UNKNOWN) {
  return {Step::Kind::down, SDL_Keysym{scancode, sym, mod, 0}, {}};
}
Step text(std::string typed) {
  return {Step::Kind::text, {}, std::move(typed)};
}
// Marks the point where no more text can be expected for a key already down. Scripts without it
// expect their events from the key or text step itself.
const Step taken{Step::Kind::taken, {}, {}};

// Starts a new reader for each script, so a key still waiting for its text cannot leak into the
// next case. The events of all steps are joined in order, so a case checks their order and number
// but not which step gave them.
std::vector<console::KeyEvent> read(const std::vector<Step>& steps) {
  WindowKeyReader reader;
  std::vector<console::KeyEvent> events;
  for (const Step& step : steps) {
    std::vector<console::KeyEvent> more = step.kind == Step::Kind::down ? reader.key_down(step.key)
                                          : step.kind == Step::Kind::text
                                              ? reader.text_input(step.text)
                                              : reader.events_taken();
    events.insert(events.end(), more.begin(), more.end());
  }
  return events;
}

// A key that types is one press, though SDL reports it twice, as a key and as text: 'a' down and
// then "a" must give a single event. If the text is missing when the events are taken, or another
// key comes first, the press still counts, but without a character. Ctrl with a letter gives its
// place in the alphabet, 1 for a and 26 for z, except that Ctrl+C is Break. Text comes as UTF-8
// and leaves as one code page byte: C3 A9 becomes 0x82.
TEST(WindowKeys, KeysBecomeThePressesOfThePcKeyboard) {
  struct Case {
    const char* name;
    std::vector<Step> steps;
    std::vector<console::KeyEvent> wanted;
  };
  const Case cases[] = {
      {"a letter", {down(SDLK_a), text("a"), taken}, {console::KeyEvent::typing('a')}},
      {"Shift, then a capital",
       {down(SDLK_LSHIFT), taken, down(SDLK_a, KMOD_LSHIFT), text("A"), taken},
       {console::KeyEvent::no_character(), console::KeyEvent::typing('A')}},
      {"Enter", {down(SDLK_RETURN), taken}, {console::KeyEvent::typing(13)}},
      {"keypad Enter", {down(SDLK_KP_ENTER), taken}, {console::KeyEvent::typing(13)}},
      {"Backspace", {down(SDLK_BACKSPACE), taken}, {console::KeyEvent::typing(8)}},
      {"Escape", {down(SDLK_ESCAPE), taken}, {console::KeyEvent::typing(27)}},
      {"Tab", {down(SDLK_TAB), taken}, {console::KeyEvent::typing(9)}},
      {"Ctrl with letters",
       {down(SDLK_a, KMOD_LCTRL), down(SDLK_z, KMOD_RCTRL), taken},
       {console::KeyEvent::typing(1), console::KeyEvent::typing(26)}},
      {"Ctrl+C", {down(SDLK_c, KMOD_LCTRL), taken}, {console::KeyEvent::break_key()}},
      {"Ctrl+Pause",
       {down(SDLK_PAUSE, KMOD_RCTRL, SDL_SCANCODE_PAUSE), taken},
       {console::KeyEvent::break_key()}},
      {"Ctrl+Scroll Lock",
       {down(SDLK_SCROLLLOCK, KMOD_LCTRL, SDL_SCANCODE_SCROLLLOCK), taken},
       {console::KeyEvent::break_key()}},
      {"Ctrl+Break as the key's own scancode",
       {down(SDLK_UNKNOWN, KMOD_LCTRL, SDL_SCANCODE_PAUSE)},
       {console::KeyEvent::break_key()}},
      {"Pause alone is a press",
       {down(SDLK_PAUSE, KMOD_NONE, SDL_SCANCODE_PAUSE)},
       {console::KeyEvent::no_character()}},
      {"Ctrl+Alt+Pause is no Break",
       {down(SDLK_PAUSE, KMOD_LCTRL | KMOD_LALT)},
       {console::KeyEvent::no_character()}},
      {"Ctrl+Alt+C is no Break but an Alt combination",
       {down(SDLK_c, KMOD_LCTRL | KMOD_LALT), text("c")},
       {console::KeyEvent::extended()}},
      {"modifiers and locks",
       {down(SDLK_LCTRL), down(SDLK_LALT), down(SDLK_RSHIFT), down(SDLK_CAPSLOCK),
        down(SDLK_NUMLOCKCLEAR), down(SDLK_SCROLLLOCK)},
       std::vector<console::KeyEvent>(6, console::KeyEvent::no_character())},
      {"keys that make an extended code",
       {down(SDLK_F1), down(SDLK_LEFT), down(SDLK_DELETE), down(SDLK_INSERT), down(SDLK_HOME),
        down(SDLK_END), down(SDLK_PAGEUP), down(SDLK_PAGEDOWN), down(SDLK_F12)},
       std::vector<console::KeyEvent>(9, console::KeyEvent::extended())},
      {"a key the PC does not have", {down(SDLK_MENU)}, {console::KeyEvent::no_character()}},
      {"Alt with a letter makes an extended code",
       {down(SDLK_x, KMOD_LALT), text("x"), taken},
       {console::KeyEvent::extended()}},
      {"Ctrl with a digit types nothing",
       {down(SDLK_1, KMOD_LCTRL), text("1"), taken},
       {console::KeyEvent::no_character()}},
      {"Alt Gr is a shift",
       {down(SDLK_q, KMOD_RALT), text("@"), taken},
       {console::KeyEvent::typing('@')}},
      {"Alt with Enter", {down(SDLK_RETURN, KMOD_LALT), taken}, {console::KeyEvent::extended()}},
      {"a letter of the code page",
       {down(0xE9), text("\xC3\xA9"), taken},
       {console::KeyEvent::typing(0x82)}},
      {"a character the code page lacks",
       {down(0x20AC), text("\xE2\x82\xAC"), taken},
       {console::KeyEvent::no_character()}},
      {"a key whose text never comes", {down(SDLK_a), taken}, {console::KeyEvent::no_character()}},
      {"the next key comes before the text of the first",
       {down(SDLK_a), down(SDLK_b), text("b"), taken},
       {console::KeyEvent::no_character(), console::KeyEvent::typing('b')}},
      {"text of an input method, with no key",
       {text("ab"), taken},
       {console::KeyEvent::typing('a'), console::KeyEvent::typing('b')}},
      {"keypad digit with Num Lock",
       {down(SDLK_KP_5, KMOD_NUM), text("5"), taken},
       {console::KeyEvent::typing('5')}},
      {"keypad digit without Num Lock", {down(SDLK_KP_5), taken}, {console::KeyEvent::extended()}},
  };
  for (const Case& test : cases) {
    EXPECT_EQ(read(test.steps), test.wanted) << test.name;
  }
}

// Either Alt with either Enter counts, and Shift does not spoil F11, but Ctrl held along with Alt
// does spoil Enter. This is a separate question from the reader's: given Alt with Enter, the
// reader still answers with an extended code, as the table above expects.
TEST(WindowKeys, F11AndAltWithEnterAreTheWindowsOwn) {
  // Only the key part of each step is used here; `down` just saves spelling out the SDL structure.
  const std::pair<SDL_Keysym, bool> keys[] = {
      {down(SDLK_F11).key, true},
      {down(SDLK_F11, KMOD_LSHIFT).key, true},
      {down(SDLK_RETURN, KMOD_LALT).key, true},
      {down(SDLK_RETURN, KMOD_RALT).key, true},
      {down(SDLK_KP_ENTER, KMOD_LALT).key, true},
      // Enter alone is the program's key, and so is every other function key.
      {down(SDLK_RETURN).key, false},
      {down(SDLK_RETURN, KMOD_LCTRL | KMOD_LALT).key, false},
      {down(SDLK_F10).key, false},
      {down(SDLK_a, KMOD_LALT).key, false},
  };
  for (const auto& [key, own] : keys) {
    EXPECT_EQ(toggles_full_screen(key), own) << SDL_GetKeyName(key.sym) << " " << key.mod;
  }
}

}  // namespace
}  // namespace machines::real::window
