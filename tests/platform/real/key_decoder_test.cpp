/*
 * Feeds terminal bytes to the decoder and compares the key events that come out. Most cases go
 * through decode(), which hands over all the bytes at once and then lets the time-out pass, so
 * that unfinished sequences end too. The remaining tests call feed(), expire(), deadline() and
 * reset() themselves to pin down when bytes are held back. Times are passed in as arguments, so no
 * test has to sleep.
 */
#include "platform/real/key_decoder.h"

#include <gtest/gtest.h>

namespace platform::real {
namespace {

using Milliseconds = KeyDecoder::Milliseconds;
using Kind = KeyEvent::Kind;

// These builders spell out the wanted events: a kind without a character carries code 0, and only
// a report carries text.
KeyEvent character(std::uint8_t code) {
  return {Kind::character, code, {}};
}
KeyEvent no_character() {
  return {Kind::no_character, 0, {}};
}
KeyEvent break_key() {
  return {Kind::break_key, 0, {}};
}
KeyEvent suspend() {
  return {Kind::suspend, 0, {}};
}
// The text is the sequence without its leading escape and bracket: "\x1b[?62;22c" gives "?62;22c".
KeyEvent report(std::string text) {
  return {Kind::report, 0, std::move(text)};
}

// The events of `bytes` arriving at once, and of the time-out after them.
std::vector<KeyEvent> decode(std::string_view bytes) {
  KeyDecoder decoder;
  std::vector<KeyEvent> events = decoder.feed(bytes, Milliseconds{1000});
  // Bytes that may begin a longer sequence, such as a lone escape, are still held after feed();
  // expiring at the full time-out releases them, and appending keeps them behind the earlier
  // events.
  for (KeyEvent& event : decoder.expire(Milliseconds{1000} + KeyDecoder::sequence_time_out)) {
    events.push_back(std::move(event));
  }
  // An ASSERT macro would not compile here, since it returns without a value.
  EXPECT_FALSE(decoder.deadline().has_value()) << "left waiting after the time-out";
  return events;
}

TEST(KeyDecoder, BytesBecomeThePcsKeys) {
  struct Case {
    const char* name;
    std::string bytes;
    std::vector<KeyEvent> wanted;
  };
  // Ctrl+Space needs the counted string constructor, as a literal would end at its zero byte. In
  // the overlong sequence, the escape, the bracket and 32 of the 40 ones become a single
  // no_character event; the eight ones left and the tilde then count as typed keys. A byte that
  // breaks off a sequence or character is not lost: the q and the Enter still arrive after the
  // no_character event.
  const Case cases[] = {
      {"letters and digits", "a1Z", {character('a'), character('1'), character('Z')}},
      {"Enter", "\r", {character(13)}},
      {"Ctrl+J stays a line feed", "\n", {character(10)}},
      {"Backspace as DEL", "\x7f", {character(8)}},
      {"Backspace as BS", "\x08", {character(8)}},
      {"Tab", "\t", {character(9)}},
      {"Ctrl+C is Break", "\x03", {break_key()}},
      {"Ctrl+Z suspends", "\x1a", {suspend()}},
      {"Ctrl+Space", std::string(1, '\0'), {no_character()}},
      {"Escape alone", "\x1b", {character(27)}},
      {"Escape twice", "\x1b\x1b", {character(27), character(27)}},
      {"Escape then Enter", "\x1b\r", {character(27), character(13)}},
      {"arrow up", "\x1b[A", {no_character()}},
      {"F5 with a number", "\x1b[15~", {no_character()}},
      {"Ctrl+arrow with modifiers", "\x1b[1;5C", {no_character()}},
      {"F1 in keypad form", "\x1bOP", {no_character()}},
      {"F1 of the Linux console", "\x1b[[A", {no_character()}},
      {"Shift+Tab", "\x1b[Z", {no_character()}},
      {"Alt+x", "\x1bx", {no_character()}},
      {"Alt+e acute", "\x1b\xc3\xa9", {no_character()}},
      {"e acute", "\xc3\xa9", {character(0x82)}},
      {"full block", "\xe2\x96\x88", {character(0xDB)}},
      {"no-break space", "\xc2\xa0", {character(0xFF)}},
      {"euro sign has no code", "\xe2\x82\xac", {no_character()}},
      {"emoji has no code", "\xf0\x9f\x8e\x84", {no_character()}},
      {"stray continuation byte", "\x80", {no_character()}},
      {"overlong slash", "\xc0\xaf", {no_character(), no_character()}},
      {"surrogate", "\xed\xa0\x80", {no_character()}},
      {"cut-off character then a letter", "\xe2\x96q", {no_character(), character('q')}},
      {"device attributes", "\x1b[?62;22c", {report("?62;22c")}},
      {"mode report", "\x1b[?2026;2$y", {report("?2026;2$y")}},
      {"keys around a report", "a\x1b[?1;2cb", {character('a'), report("?1;2c"), character('b')}},
      {"sequence cut by a control byte", "\x1b[1\r", {no_character(), character(13)}},
      {"unfinished sequence", "\x1b[12", {no_character()}},
      {"unfinished keypad key", "\x1bO", {no_character()}},
      {"overlong sequence",
       "\x1b[" + std::string(40, '1') + "~",
       {no_character(), character('1'), character('1'), character('1'), character('1'),
        character('1'), character('1'), character('1'), character('1'), character('~')}},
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
  // The deadline itself already counts as expired: one millisecond earlier nothing comes out, at
  // the exact time the escape does.
  EXPECT_EQ(decoder.expire(Milliseconds{100} + KeyDecoder::sequence_time_out),
            std::vector<KeyEvent>{character(27)});
  EXPECT_FALSE(decoder.deadline().has_value());
}

TEST(KeyDecoder, SequenceSplitAcrossReadsWithinTheTimeOut) {
  KeyDecoder decoder;
  EXPECT_TRUE(decoder.feed("\x1b", Milliseconds{0}).empty());
  EXPECT_TRUE(decoder.feed("[", Milliseconds{20}).empty());
  // The time-out runs from the latest byte.
  EXPECT_EQ(*decoder.deadline(), Milliseconds{20} + KeyDecoder::sequence_time_out);
  EXPECT_EQ(decoder.feed("B", Milliseconds{60}), std::vector<KeyEvent>{no_character()});
  // A character's UTF-8 bytes may be split across reads as well: the first is held, and the two
  // after it complete U+2591, code 0xB0.
  EXPECT_TRUE(decoder.feed("\xe2", Milliseconds{70}).empty());
  EXPECT_EQ(decoder.feed("\x96\x91", Milliseconds{75}), std::vector<KeyEvent>{character(0xB0)});
}

TEST(KeyDecoder, ByteAfterTheTimeOutIsAKeyOfItsOwn) {
  KeyDecoder decoder;
  EXPECT_TRUE(decoder.feed("\x1b", Milliseconds{0}).empty());
  // The reader was late to call expire(): feeding notices the time-out first, so the bracket
  // is a key of its own and not the start of a sequence.
  EXPECT_EQ(decoder.feed("[", Milliseconds{500}),
            (std::vector<KeyEvent>{character(27), character('[')}));
  // With the escape already given out, the bracket is an ordinary character and leaves nothing to
  // wait for.
  EXPECT_FALSE(decoder.deadline().has_value());
}

TEST(KeyDecoder, ResetDropsHalfASequence) {
  KeyDecoder decoder;
  EXPECT_TRUE(decoder.feed("\x1b[1;", Milliseconds{0}).empty());
  decoder.reset();
  EXPECT_FALSE(decoder.deadline().has_value());
  // Had the held bytes survived the reset, the 5 would have continued their sequence instead of
  // coming out as a character.
  EXPECT_EQ(decoder.feed("5", Milliseconds{1}), std::vector<KeyEvent>{character('5')});
}

}  // namespace
}  // namespace platform::real
