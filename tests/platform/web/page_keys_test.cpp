#include "platform/web/page_keys.h"

#include <gtest/gtest.h>

#include <string>

namespace platform::web {
namespace {

struct Held {
  bool ctrl = false;
  bool alt = false;
  bool meta = false;
  bool alt_graph = false;
};

PageKey key_of(std::string key, std::string code, Held held = {}) {
  return {std::move(key), std::move(code), held.ctrl, held.alt, held.meta, held.alt_graph};
}

constexpr KeyPress character(std::uint8_t code) {
  return {KeyPress::Kind::character, code};
}
constexpr KeyPress none{KeyPress::Kind::no_character, 0};
constexpr KeyPress break_key{KeyPress::Kind::break_key, 0};

TEST(PageKeys, KeysMakeWhatThePcKeyboardMakes) {
  struct Case {
    PageKey key;
    KeyPress wanted;
  };
  const Held ctrl{.ctrl = true};
  const Held alt{.alt = true};
  const Case cases[] = {
      {key_of("a", "KeyA"), character('a')},
      {key_of("A", "KeyA"), character('A')},
      {key_of("1", "Numpad1"), character('1')},
      {key_of(" ", "Space"), character(' ')},
      // Beyond ASCII, in code page 437; a character it lacks makes none.
      {key_of("\xC3\xA9", "KeyE"), character(0x82)},    // é
      {key_of("\xC2\xA3", "Digit3"), character(0x9C)},  // £
      {key_of("\xE2\x82\xAC", "KeyE"), none},           // €
      {key_of("\xF0\x9F\x8E\x84", ""), none},           // a Christmas tree
      {key_of("Enter", "Enter"), character(13)},
      {key_of("Enter", "NumpadEnter"), character(13)},
      {key_of("Backspace", "Backspace"), character(8)},
      {key_of("Escape", "Escape"), character(27)},
      {key_of("Tab", "Tab"), character(9)},
      {key_of("Enter", "Enter", alt), none},
      // Ctrl with a letter makes its control character; Ctrl+C, Ctrl+Pause (which browsers name
      // Cancel) and Ctrl+Scroll Lock are Break.
      {key_of("a", "KeyA", ctrl), character(1)},
      {key_of("Z", "KeyZ", ctrl), character(26)},
      {key_of("c", "KeyC", ctrl), break_key},
      {key_of("C", "KeyC", ctrl), break_key},
      {key_of("Cancel", "Pause", ctrl), break_key},
      {key_of("ScrollLock", "ScrollLock", ctrl), break_key},
      {key_of("Pause", "Pause"), none},
      {key_of("1", "Digit1", ctrl), none},
      // Alt and the logo key with a key make no character; Alt Gr types one, reported alone or
      // as Ctrl with Alt.
      {key_of("a", "KeyA", alt), none},
      {key_of("a", "KeyA", {.meta = true}), none},
      {key_of("@", "KeyQ", {.alt_graph = true}), character('@')},
      {key_of("@", "KeyQ", {.ctrl = true, .alt = true}), character('@')},
      {key_of("c", "KeyC", {.ctrl = true, .alt = true}), character('c')},
      // Keys that make no character are presses all the same.
      {key_of("Shift", "ShiftLeft"), none},
      {key_of("Control", "ControlLeft", ctrl), none},
      {key_of("ArrowUp", "ArrowUp"), none},
      {key_of("F1", "F1"), none},
      {key_of("Dead", "BracketLeft"), none},
      {key_of("Unidentified", ""), none},
      {key_of("", ""), none},
      {key_of("\xC3", "KeyE"), none},  // not whole UTF-8
  };
  for (const Case& test : cases) {
    EXPECT_EQ(key_press_of(test.key), test.wanted) << test.key.key << " " << test.key.code;
  }
}

}  // namespace
}  // namespace platform::web
