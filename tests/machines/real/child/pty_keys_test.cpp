/*
 * Checks that child_input_of_key() turns a code page character into its UTF-8 bytes, and that key
 * code 8 sends whatever erase character it is given, while a key of 127 stays 127 even when the
 * erase character is 8.
 */
#include "machines/real/child/pty_keys.h"

#include <gtest/gtest.h>

namespace machines::real::child {
namespace {

TEST(PtyKeys, KeysBecomeTheBytesATerminalSends) {
  struct Case {
    std::uint8_t character;
    std::uint8_t erase;
    const char* wanted;
  };
  const Case cases[] = {
      {13, 127, "\r"},
      {8, 127, "\x7f"},
      {8, 8, "\b"},
      {8, 23, "\x17"},
      {'a', 127, "a"},
      {27, 127, "\x1b"},
      {127, 8, "\x7f"},
      {0x82, 127, "\xc3\xa9"},      // e acute
      {0xDB, 127, "\xe2\x96\x88"},  // full block
  };
  for (const Case& test : cases) {
    EXPECT_EQ(child_input_of_key(test.character, test.erase), test.wanted)
        << int(test.character) << " erase " << int(test.erase);
  }
}

}  // namespace
}  // namespace machines::real::child
