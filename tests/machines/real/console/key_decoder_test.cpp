#include "machines/real/console/key_decoder.h"

#include <gtest/gtest.h>

namespace machines::real::console {
namespace {

using Milliseconds = KeyDecoder::Milliseconds;

// The events of `bytes` arriving at once, and of the time-out after them.
std::vector<KeyEvent> decode(std::string_view bytes) {
  KeyDecoder decoder;
  std::vector<KeyEvent> events = decoder.feed(bytes, Milliseconds{1000});
  for (KeyEvent& event : decoder.expire(Milliseconds{1000} + KeyDecoder::sequence_time_out)) {
    events.push_back(std::move(event));
  }
  EXPECT_FALSE(decoder.deadline().has_value()) << "left waiting after the time-out";
  return events;
}

TEST(KeyDecoder, BytesBecomeThePcsKeys) {
  struct Case {
    const char* name;
    std::string bytes;
    std::vector<KeyEvent> wanted;
  };
  const Case cases[] = {
      {"letters and digits",
       "a1Z",
       {KeyEvent::typing('a'), KeyEvent::typing('1'), KeyEvent::typing('Z')}},
      {"Enter", "\r", {KeyEvent::typing(13)}},
      {"Ctrl+J stays a line feed", "\n", {KeyEvent::typing(10)}},
      {"Backspace as DEL", "\x7f", {KeyEvent::typing(8)}},
      {"Backspace as BS", "\x08", {KeyEvent::typing(8)}},
      {"Tab", "\t", {KeyEvent::typing(9)}},
      {"Ctrl+C is Break", "\x03", {KeyEvent::break_key()}},
      {"Ctrl+Z suspends", "\x1a", {KeyEvent::suspend()}},
      {"Ctrl+Space", std::string(1, '\0'), {KeyEvent::no_character()}},
      {"Escape alone", "\x1b", {KeyEvent::typing(27)}},
      {"Escape twice", "\x1b\x1b", {KeyEvent::typing(27), KeyEvent::typing(27)}},
      {"Escape then Enter", "\x1b\r", {KeyEvent::typing(27), KeyEvent::typing(13)}},
      {"arrow up", "\x1b[A", {KeyEvent::no_character()}},
      {"F5 with a number", "\x1b[15~", {KeyEvent::no_character()}},
      {"Ctrl+arrow with modifiers", "\x1b[1;5C", {KeyEvent::no_character()}},
      {"F1 in keypad form", "\x1bOP", {KeyEvent::no_character()}},
      {"F1 of the Linux console", "\x1b[[A", {KeyEvent::no_character()}},
      {"Shift+Tab", "\x1b[Z", {KeyEvent::no_character()}},
      {"Alt+x", "\x1bx", {KeyEvent::no_character()}},
      {"Alt+e acute", "\x1b\xc3\xa9", {KeyEvent::no_character()}},
      {"e acute", "\xc3\xa9", {KeyEvent::typing(0x82)}},
      {"full block", "\xe2\x96\x88", {KeyEvent::typing(0xDB)}},
      {"no-break space", "\xc2\xa0", {KeyEvent::typing(0xFF)}},
      {"euro sign has no code", "\xe2\x82\xac", {KeyEvent::no_character()}},
      {"emoji has no code", "\xf0\x9f\x8e\x84", {KeyEvent::no_character()}},
      {"stray continuation byte", "\x80", {KeyEvent::no_character()}},
      {"overlong slash", "\xc0\xaf", {KeyEvent::no_character(), KeyEvent::no_character()}},
      {"surrogate", "\xed\xa0\x80", {KeyEvent::no_character()}},
      {"cut-off character then a letter",
       "\xe2\x96q",
       {KeyEvent::no_character(), KeyEvent::typing('q')}},
      {"device attributes", "\x1b[?62;22c", {KeyEvent::reporting("?62;22c")}},
      {"mode report", "\x1b[?2026;2$y", {KeyEvent::reporting("?2026;2$y")}},
      {"keys around a report",
       "a\x1b[?1;2cb",
       {KeyEvent::typing('a'), KeyEvent::reporting("?1;2c"), KeyEvent::typing('b')}},
      {"sequence cut by a control byte",
       "\x1b[1\r",
       {KeyEvent::no_character(), KeyEvent::typing(13)}},
      {"unfinished sequence", "\x1b[12", {KeyEvent::no_character()}},
      {"unfinished keypad key", "\x1bO", {KeyEvent::no_character()}},
      {"overlong sequence",
       "\x1b[" + std::string(40, '1') + "~",
       {KeyEvent::no_character(), KeyEvent::typing('1'), KeyEvent::typing('1'),
        KeyEvent::typing('1'), KeyEvent::typing('1'), KeyEvent::typing('1'), KeyEvent::typing('1'),
        KeyEvent::typing('1'), KeyEvent::typing('1'), KeyEvent::typing('~')}},
  };
  for (const Case& test : cases) {
    EXPECT_EQ(decode(test.bytes), test.wanted) << test.name;
  }
}

TEST(KeyDecoder, EscapeWaitsForTheTimeOut) {
  KeyDecoder decoder;
  EXPECT_TRUE(decoder.feed("\x1b", Milliseconds{100}).empty());
  ASSERT_TRUE(decoder.deadline().has_value());
  EXPECT_EQ(*decoder.deadline(), Milliseconds{100} + KeyDecoder::sequence_time_out);
  EXPECT_TRUE(
      decoder.expire(Milliseconds{100} + KeyDecoder::sequence_time_out - Milliseconds{1}).empty());
  EXPECT_EQ(decoder.expire(Milliseconds{100} + KeyDecoder::sequence_time_out),
            std::vector<KeyEvent>{KeyEvent::typing(27)});
  EXPECT_FALSE(decoder.deadline().has_value());
}

TEST(KeyDecoder, SequenceSplitAcrossReadsWithinTheTimeOut) {
  KeyDecoder decoder;
  EXPECT_TRUE(decoder.feed("\x1b", Milliseconds{0}).empty());
  EXPECT_TRUE(decoder.feed("[", Milliseconds{20}).empty());
  // The time-out runs from the latest byte.
  EXPECT_EQ(*decoder.deadline(), Milliseconds{20} + KeyDecoder::sequence_time_out);
  EXPECT_EQ(decoder.feed("B", Milliseconds{60}), std::vector<KeyEvent>{KeyEvent::no_character()});
  EXPECT_TRUE(decoder.feed("\xe2", Milliseconds{70}).empty());
  EXPECT_EQ(decoder.feed("\x96\x91", Milliseconds{75}),
            std::vector<KeyEvent>{KeyEvent::typing(0xB0)});
}

TEST(KeyDecoder, ByteAfterTheTimeOutIsAKeyOfItsOwn) {
  KeyDecoder decoder;
  EXPECT_TRUE(decoder.feed("\x1b", Milliseconds{0}).empty());
  // The reader was late to call expire(): feeding notices the time-out first, so the bracket
  // is a key of its own and not the start of a sequence.
  EXPECT_EQ(decoder.feed("[", Milliseconds{500}),
            (std::vector<KeyEvent>{KeyEvent::typing(27), KeyEvent::typing('[')}));
  EXPECT_FALSE(decoder.deadline().has_value());
}

TEST(KeyDecoder, ResetDropsHalfASequence) {
  KeyDecoder decoder;
  EXPECT_TRUE(decoder.feed("\x1b[1;", Milliseconds{0}).empty());
  decoder.reset();
  EXPECT_FALSE(decoder.deadline().has_value());
  EXPECT_EQ(decoder.feed("5", Milliseconds{1}), std::vector<KeyEvent>{KeyEvent::typing('5')});
}

}  // namespace
}  // namespace machines::real::console
