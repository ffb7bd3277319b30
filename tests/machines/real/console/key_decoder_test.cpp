/*
 * Feeds terminal input to a KeyDecoder and compares the key events that come out. Time is passed
 * in as a number, so no test has to wait: feed() gets the bytes with their time of arrival,
 * deadline() tells how long unfinished input may stay pending, and expire() settles it once that
 * time is reached. The table tests go through decode(), which feeds a whole input at once and then
 * lets the time run out. The tests about pauses drive a decoder by hand with rising times, because
 * there the same bytes mean different things depending on the gaps between them.
 */
#include "machines/real/console/key_decoder.h"

#include <gtest/gtest.h>

namespace machines::real::console {
namespace {

using Milliseconds = KeyDecoder::Milliseconds;

// The events of `bytes` arriving at once, and of the time-out after them.
std::vector<KeyEvent> decode(std::string_view bytes) {
  KeyDecoder decoder;
  std::vector<KeyEvent> events = decoder.feed(bytes, Milliseconds{1000});
  // Going on by the longest time-out ends whichever wait is pending. For a lone escape feed()
  // returns nothing, and its key comes from this call.
  for (KeyEvent& event : decoder.expire(Milliseconds{1000} + KeyDecoder::longest_time_out)) {
    events.push_back(std::move(event));
  }
  EXPECT_FALSE(decoder.deadline().has_value()) << "left waiting after the time-out";
  return events;
}

TEST(KeyDecoder, BytesBecomeThePcsKeys) {
  struct Case {
    const char* name;
    std::string bytes;
    // KeyEvent::extended() takes no argument, so these cases check that a key is an extended one
    // but not which: arrow up and F5 expect the same event.
    std::vector<KeyEvent> wanted;
  };
  // Malformed UTF-8 gives one event for each rejected piece: the overlong slash counts twice, the
  // surrogate once, and a cut-off character does not take the letter after it along. Pending input
  // is settled by how far it got: a bare escape and bracket become Alt+[, but with "12" behind
  // them they are clearly a sequence and are dropped without a key.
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
      {"Ctrl+Space", std::string(1, '\0'), {KeyEvent::extended()}},
      {"Escape alone", "\x1b", {KeyEvent::typing(27)}},
      {"Escape twice", "\x1b\x1b", {KeyEvent::typing(27), KeyEvent::typing(27)}},
      {"Escape then Enter", "\x1b\r", {KeyEvent::typing(27), KeyEvent::typing(13)}},
      {"arrow up", "\x1b[A", {KeyEvent::extended()}},
      {"F5 with a number", "\x1b[15~", {KeyEvent::extended()}},
      {"Ctrl+arrow with modifiers", "\x1b[1;5C", {KeyEvent::extended()}},
      {"F1 in keypad form", "\x1bOP", {KeyEvent::extended()}},
      {"F1 in the 8-bit keypad form", "\x8fP", {KeyEvent::extended()}},
      {"F1 of the Linux console", "\x1b[[A", {KeyEvent::extended()}},
      {"Shift+Tab", "\x1b[Z", {KeyEvent::extended()}},
      {"Alt+x", "\x1bx", {KeyEvent::extended()}},
      {"Alt+e acute", "\x1b\xc3\xa9", {KeyEvent::extended()}},
      {"Alt+[ alone", "\x1b[", {KeyEvent::extended()}},
      {"Alt+O alone", "\x1bO", {KeyEvent::extended()}},
      {"Alt+P alone", "\x1bP", {KeyEvent::extended()}},
      {"e acute", "\xc3\xa9", {KeyEvent::typing(0x82)}},
      {"full block", "\xe2\x96\x88", {KeyEvent::typing(0xDB)}},
      {"no-break space", "\xc2\xa0", {KeyEvent::typing(0xFF)}},
      {"euro sign has no code", "\xe2\x82\xac", {KeyEvent::no_character()}},
      {"emoji has no code", "\xf0\x9f\x8e\x84", {KeyEvent::no_character()}},
      {"stray continuation byte", "\xa0", {KeyEvent::no_character()}},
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
      {"a key typed in the middle of a sequence",
       "\x1b[?1\r;2c",
       {KeyEvent::typing(13), KeyEvent::reporting("?1;2c")}},
      {"unfinished sequence", "\x1b[12", {}},
      {"a long key sequence", "\x1b[" + std::string(40, '1') + "~", {KeyEvent::extended()}},
      {"a C1 control", "\x85", {}},
  };
  for (const Case& test : cases) {
    EXPECT_EQ(decode(test.bytes), test.wanted) << test.name;
  }
}

TEST(KeyDecoder, EscapeWaitsForTheTimeOut) {
  KeyDecoder decoder;
  EXPECT_TRUE(decoder.feed("\x1b", Milliseconds{100}).empty());
  ASSERT_TRUE(decoder.deadline().has_value());
  EXPECT_EQ(*decoder.deadline(), Milliseconds{100} + KeyDecoder::escape_time_out);
  // One millisecond before the deadline the escape is still held, since a sequence could follow;
  // at the deadline itself it becomes a key. A caller that sleeps until deadline() and then calls
  // expire() therefore gets the key at once.
  EXPECT_TRUE(
      decoder.expire(Milliseconds{100} + KeyDecoder::escape_time_out - Milliseconds{1}).empty());
  EXPECT_EQ(decoder.expire(Milliseconds{100} + KeyDecoder::escape_time_out),
            std::vector<KeyEvent>{KeyEvent::typing(27)});
  EXPECT_FALSE(decoder.deadline().has_value());
}

TEST(KeyDecoder, SequenceSplitAcrossReadsWithinTheTimeOut) {
  KeyDecoder decoder;
  EXPECT_TRUE(decoder.feed("\x1b", Milliseconds{0}).empty());
  EXPECT_TRUE(decoder.feed("[", Milliseconds{20}).empty());
  // The time-out runs from the latest byte; right after the bracket it may still be Alt+[.
  EXPECT_EQ(*decoder.deadline(), Milliseconds{20} + KeyDecoder::escape_time_out);
  EXPECT_TRUE(decoder.feed("1", Milliseconds{60}).empty());
  // Begun for sure, the sequence may pause longer.
  EXPECT_EQ(*decoder.deadline(), Milliseconds{60} + KeyDecoder::sequence_time_out);
  // This comes 440 ms after the byte before it, which must still be within sequence_time_out for
  // the tilde to complete the sequence.
  EXPECT_EQ(decoder.feed("~", Milliseconds{500}), std::vector<KeyEvent>{KeyEvent::extended()});
  // A character split between two reads is held in the same way: E2 waits, and with 96 91 it
  // becomes the light shade, 0xB0 in the code page.
  EXPECT_TRUE(decoder.feed("\xe2", Milliseconds{510}).empty());
  EXPECT_EQ(decoder.feed("\x96\x91", Milliseconds{515}),
            std::vector<KeyEvent>{KeyEvent::typing(0xB0)});
}

TEST(KeyDecoder, AnswersOfAnyFormOrLengthAreNeverKeys) {
  struct Case {
    const char* name;
    std::string answer;
    // Empty where the answer is to be dropped whole: strings, answers too long to keep, and those
    // cancelled or malformed.
    std::vector<KeyEvent> reported;
  };
  const std::string long_attributes = "?65;1;2;3;4;6;7;8;9;15;18;21;22;28;29c";
  // The 8-bit string is written as two literals because a hex escape takes in every hex digit that
  // follows it: "\x9d11" would be read as one escape, not as a byte and the digits 11.
  const Case cases[] = {
      {"device attributes of 38 bytes",
       "\x1b[" + long_attributes,
       {KeyEvent::reporting(long_attributes)}},
      {"device attributes of 64 KB, too long to keep",
       "\x1b[?" + std::string(65536, '1') + "c",
       {}},
      {"a kitty answer of 80 bytes", "\x1b_Gi=1;" + std::string(74, 'E') + "\x1b\\", {}},
      {"an operating system command ended by ST", "\x1b]11;rgb:0000/0000/0000\x1b\\", {}},
      {"an operating system command ended by BEL", "\x1b]11;rgb:0000/0000/0000\x07", {}},
      {"a device control string", "\x1bP1$r0m\x1b\\", {}},
      {"a privacy message", "\x1b^secret\x1b\\", {}},
      {"a start of string", "\x1bXstring\x1b\\", {}},
      {"a string of 64 KB", "\x1b]" + std::string(65536, 'z') + "\x07", {}},
      {"the 8-bit control sequence",
       "\x9b"
       "?62;22c",
       {KeyEvent::reporting("?62;22c")}},
      {"the 8-bit string",
       "\x9d"
       "11;rgb:0/0/0\x9c",
       {}},
      {"the control sequence as a UTF-8 character",
       "\xc2\x9b"
       "?62;22c",
       {KeyEvent::reporting("?62;22c")}},
      {"a cursor position report", "\x1b[12;40R", {KeyEvent::reporting("12;40R")}},
      {"a second device attributes answer", "\x1b[>1;10;0c", {KeyEvent::reporting(">1;10;0c")}},
      {"an answer cancelled in the middle", "\x1b[?62;\x18", {}},
      {"a string cancelled in the middle", "\x1bPabc\x18", {}},
      {"a sequence with a broken form", "\x1b[1$2c", {}},
  };
  for (const Case& test : cases) {
    // The letters around the answer show where the decoder thinks it ends. If it stopped too
    // early, the rest of the answer would turn up as typed keys; if too late, the "b" would be
    // swallowed.
    std::vector<KeyEvent> wanted{KeyEvent::typing('a')};
    wanted.insert(wanted.end(), test.reported.begin(), test.reported.end());
    wanted.push_back(KeyEvent::typing('b'));
    EXPECT_EQ(decode("a" + test.answer + "b"), wanted) << test.name;
  }
}

TEST(KeyDecoder, AnAnswerThatComesSlowlyIsStillAnAnswer) {
  // Each byte 60 ms after the one before, as from a terminal far away.
  KeyDecoder decoder;
  std::vector<KeyEvent> events;
  Milliseconds now{1000};
  for (char byte : std::string("\x1b[?65;1;2;3;4;6;7;8;9;15;18;21;22;28;29c")) {
    // Time-outs are looked at before each byte, as a reader that wakes up on time would do. The 40
    // bytes are spread over 2340 ms, so the wait has to start afresh with each byte. The gap after
    // the escape must also be shorter than escape_time_out, or the escape would become a key.
    for (KeyEvent& event : decoder.expire(now)) events.push_back(event);
    for (KeyEvent& event : decoder.feed(std::string(1, byte), now)) events.push_back(event);
    now += Milliseconds{60};
  }
  EXPECT_EQ(events,
            std::vector<KeyEvent>{KeyEvent::reporting("?65;1;2;3;4;6;7;8;9;15;18;21;22;28;29c")});
}

TEST(KeyDecoder, AnAltCombinationIsKnownByThePauseAfterIt) {
  // Alt+P, then a key a moment later: not the start of a string that swallows the typing.
  KeyDecoder decoder;
  EXPECT_TRUE(decoder.feed("\x1bP", Milliseconds{0}).empty());
  // expire() is not called in between, so feed() has to notice by itself that the pause is over.
  // It settles the held bytes as Alt+P first and only then takes the "x", which fixes the order of
  // the two events.
  EXPECT_EQ(decoder.feed("x", KeyDecoder::escape_time_out + Milliseconds{50}),
            (std::vector<KeyEvent>{KeyEvent::extended(), KeyEvent::typing('x')}));
}

TEST(KeyDecoder, TheKittyKeyboardProtocolsKeysAreThePcsKeys) {
  struct Case {
    const char* name;
    std::string bytes;
    std::vector<KeyEvent> wanted;
  };
  // The fields are the key's code, then its modifiers and the kind of event, then its text. The
  // modifier number is one more than the sum of its bits, with Shift 1, Alt 2 and Ctrl 4, so 5
  // means Ctrl and turns 97 into code 1. Kind 3 in "1:3" is a release and gives no event. Without
  // a text field Shift still has to make "A" from 97. "1;2R" is Shift with F3 here, while "12;40R"
  // among the answers above is a cursor position report.
  const Case cases[] = {
      {"a letter with its text", "\x1b[97;;97u", {KeyEvent::typing('a')}},
      {"Shift with a letter", "\x1b[97;2;65u", {KeyEvent::typing('A')}},
      {"Shift with a letter, no text said", "\x1b[97;2u", {KeyEvent::typing('A')}},
      {"a letter of the code page", "\x1b[233;;233u", {KeyEvent::typing(0x82)}},
      {"Shift alone", "\x1b[57441;2u", {KeyEvent::no_character()}},
      {"Ctrl alone", "\x1b[57442;5u", {KeyEvent::no_character()}},
      {"Alt alone", "\x1b[57443;3u", {KeyEvent::no_character()}},
      {"Caps Lock", "\x1b[57358u", {KeyEvent::no_character()}},
      {"Ctrl+C is Break", "\x1b[99;5u", {KeyEvent::break_key()}},
      {"Ctrl+Z suspends", "\x1b[122;5u", {KeyEvent::suspend()}},
      {"Ctrl+A", "\x1b[97;5u", {KeyEvent::typing(1)}},
      {"Alt+a", "\x1b[97;3u", {KeyEvent::extended()}},
      {"Enter", "\x1b[13u", {KeyEvent::typing(13)}},
      {"the keypad's Enter", "\x1b[57414u", {KeyEvent::typing(13)}},
      {"Backspace", "\x1b[127u", {KeyEvent::typing(8)}},
      {"Escape", "\x1b[27u", {KeyEvent::typing(27)}},
      {"Tab", "\x1b[9u", {KeyEvent::typing(9)}},
      {"a key going up", "\x1b[97;1:3u", {}},
      {"the keypad's 0 with its text", "\x1b[57399;;48u", {KeyEvent::typing('0')}},
      {"the keypad's Home, without text", "\x1b[57423u", {KeyEvent::extended()}},
      {"Shift with an arrow", "\x1b[1;2A", {KeyEvent::extended()}},
      {"Shift with F3", "\x1b[1;2R", {KeyEvent::extended()}},
      {"the flags it answers with", "\x1b[?25u", {KeyEvent::reporting("?25u")}},
  };
  for (const Case& test : cases) EXPECT_EQ(decode(test.bytes), test.wanted) << test.name;
}

TEST(KeyDecoder, ByteAfterTheTimeOutIsAKeyOfItsOwn) {
  KeyDecoder decoder;
  EXPECT_TRUE(decoder.feed("\x1b", Milliseconds{0}).empty());
  // The reader was late to call expire(): feeding notices the time-out first, so the bracket
  // is a key of its own and not the start of a sequence.
  EXPECT_EQ(decoder.feed("[", Milliseconds{500}),
            (std::vector<KeyEvent>{KeyEvent::typing(27), KeyEvent::typing('[')}));
  // With no escape before it the bracket is complete at once, so nothing is left to wait for.
  EXPECT_FALSE(decoder.deadline().has_value());
}

TEST(KeyDecoder, ResetDropsHalfASequence) {
  KeyDecoder decoder;
  EXPECT_TRUE(decoder.feed("\x1b[1;", Milliseconds{0}).empty());
  // Without the reset the "5" would arrive in time to be the next parameter of the begun sequence,
  // and no key would come out. Afterwards there is no deadline and the same byte is an ordinary
  // key.
  decoder.reset();
  EXPECT_FALSE(decoder.deadline().has_value());
  EXPECT_EQ(decoder.feed("5", Milliseconds{1}), std::vector<KeyEvent>{KeyEvent::typing('5')});
}

}  // namespace
}  // namespace machines::real::console
