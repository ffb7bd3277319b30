#include "machines/web/page_keys.h"

#include <gtest/gtest.h>

#include <string>

namespace machines::web {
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

TEST(PageKeys, KeysMakeWhatThePcKeyboardMakes) {
  struct Case {
    PageKey key;
    platform::KeyPress wanted;
  };
  const Held ctrl{.ctrl = true};
  const Held alt{.alt = true};
  const Case cases[] = {
      {key_of("a", "KeyA"), platform::KeyPress::typing('a')},
      {key_of("A", "KeyA"), platform::KeyPress::typing('A')},
      {key_of("1", "Numpad1"), platform::KeyPress::typing('1')},
      {key_of(" ", "Space"), platform::KeyPress::typing(' ')},
      // Beyond ASCII, in code page 437; a character it lacks makes none.
      {key_of("\xC3\xA9", "KeyE"), platform::KeyPress::typing(0x82)},        // é
      {key_of("\xC2\xA3", "Digit3"), platform::KeyPress::typing(0x9C)},      // £
      {key_of("\xE2\x82\xAC", "KeyE"), platform::KeyPress::no_character()},  // €
      {key_of("\xF0\x9F\x8E\x84", ""), platform::KeyPress::no_character()},  // a Christmas tree
      {key_of("Enter", "Enter"), platform::KeyPress::typing(13)},
      {key_of("Enter", "NumpadEnter"), platform::KeyPress::typing(13)},
      {key_of("Backspace", "Backspace"), platform::KeyPress::typing(8)},
      {key_of("Escape", "Escape"), platform::KeyPress::typing(27)},
      {key_of("Tab", "Tab"), platform::KeyPress::typing(9)},
      {key_of("Enter", "Enter", alt), platform::KeyPress::extended()},
      // Ctrl with a letter makes its control character; Ctrl+C, Ctrl+Pause (which browsers name
      // Cancel) and Ctrl+Scroll Lock are Break.
      {key_of("a", "KeyA", ctrl), platform::KeyPress::typing(1)},
      {key_of("Z", "KeyZ", ctrl), platform::KeyPress::typing(26)},
      {key_of("c", "KeyC", ctrl), platform::KeyPress::break_key()},
      {key_of("C", "KeyC", ctrl), platform::KeyPress::break_key()},
      {key_of("Cancel", "Pause", ctrl), platform::KeyPress::break_key()},
      {key_of("ScrollLock", "ScrollLock", ctrl), platform::KeyPress::break_key()},
      {key_of("Pause", "Pause"), platform::KeyPress::no_character()},
      {key_of("1", "Digit1", ctrl), platform::KeyPress::no_character()},
      // Alt and the logo key with a key make an extended code; Alt Gr types a character,
      // reported alone or as Ctrl with Alt.
      {key_of("a", "KeyA", alt), platform::KeyPress::extended()},
      {key_of("a", "KeyA", {.meta = true}), platform::KeyPress::extended()},
      {key_of("@", "KeyQ", {.alt_graph = true}), platform::KeyPress::typing('@')},
      {key_of("@", "KeyQ", {.ctrl = true, .alt = true}), platform::KeyPress::typing('@')},
      {key_of("c", "KeyC", {.ctrl = true, .alt = true}), platform::KeyPress::typing('c')},
      // The arrows and the function keys, and the rest of the PC's keys without a character,
      // make an extended code.
      {key_of("ArrowUp", "ArrowUp"), platform::KeyPress::extended()},
      {key_of("F1", "F1"), platform::KeyPress::extended()},
      {key_of("PageDown", "PageDown"), platform::KeyPress::extended()},
      {key_of("Delete", "Delete"), platform::KeyPress::extended()},
      {key_of("Home", "Numpad7"), platform::KeyPress::extended()},
      // Keys that make nothing at all are presses all the same.
      {key_of("Shift", "ShiftLeft"), platform::KeyPress::no_character()},
      {key_of("Control", "ControlLeft", ctrl), platform::KeyPress::no_character()},
      {key_of("ContextMenu", "ContextMenu"), platform::KeyPress::no_character()},
      {key_of("Dead", "BracketLeft"), platform::KeyPress::no_character()},
      {key_of("Unidentified", ""), platform::KeyPress::no_character()},
      {key_of("", ""), platform::KeyPress::no_character()},
      {key_of("\xC3", "KeyE"), platform::KeyPress::no_character()},  // not whole UTF-8
  };
  for (const Case& test : cases) {
    EXPECT_EQ(key_press_of(test.key), test.wanted) << test.key.key << " " << test.key.code;
  }
}

}  // namespace
}  // namespace machines::web
