/*
 * Sends one press of each kind through a keyboard buffer and checks that the press is counted and
 * its listener called once, whether or not it leaves a character to read or a pending break.
 */
#include "platform/keyboard_buffer.h"

#include <gtest/gtest.h>

namespace platform {
namespace {

TEST(KeyboardBuffer, EachKindOfPressCountsAndLeavesWhatItMakes) {
  struct Case {
    const char* name;
    KeyPress press;
    std::optional<std::uint8_t> character;
    bool break_pending;
  };
  const Case cases[] = {
      {"a character", KeyPress::typing('a'), 'a', false},
      {"Enter", KeyPress::typing(key_enter), key_enter, false},
      {"a press without a character", KeyPress::no_character(), std::nullopt, false},
      {"Ctrl+Break", KeyPress::break_key(), std::nullopt, true},
  };
  for (const Case& test : cases) {
    // A fresh buffer for each case keeps counts, unread characters and a pending break from
    // carrying over.
    KeyboardBuffer keyboard;
    int notified = 0;
    keyboard.on_press([&] { ++notified; });
    keyboard.press(test.press);
    EXPECT_EQ(keyboard.press_count(), 1u) << test.name;
    EXPECT_EQ(notified, 1) << test.name;
    EXPECT_EQ(keyboard.read_key(), test.character) << test.name;
    EXPECT_EQ(keyboard.break_pending(), test.break_pending) << test.name;
  }
}

}  // namespace
}  // namespace platform
