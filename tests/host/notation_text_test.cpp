/*
 * Checks the reader that takes a notation text apart and the stack that holds the texts being
 * read. The reader moves a cursor that lives outside it, so each test starts one on a text, calls
 * a reading method and then looks at both the result and what the cursor has left. Errors in the
 * notation are compared by their failure number, while misuse of the stack must throw an assertion
 * failure.
 */
#include "host/notation_text.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include "../support/run_end_support.h"
#include "host/open_texts.h"
#include "platform/assertion.h"

namespace host {
namespace {

using support::failure_of;

// Held as optionals so that they compare directly with what failure_of gives, where no value means
// no failure.
constexpr std::optional<std::uint16_t> illegal_function_call = failure::illegal_function_call;
constexpr std::optional<std::uint16_t> type_mismatch = failure::type_mismatch;

// One text with the variables a reference may name, read from its first character.
class Reading : public ::testing::Test {
 protected:
  Reading() {
    variables.set_number("COUNT", 12.5);
    variables.set_number("MINUS", -3);
    variables.set_string("TUNE", "cde");
  }
  NotationText start(std::string_view text) {
    // Every call rewinds the one cursor of the fixture, so only the reader started last should be
    // used.
    cursor = TextCursor{text, 0};
    return NotationText(cursor, variables);
  }
  // What is left of the text once the blanks before it are passed.
  std::string_view rest() {
    // Peeking moves the shared cursor past the blanks, which is why the expected remainders are
    // written without leading ones.
    NotationText(cursor, variables).peek();
    return cursor.text.substr(cursor.position);
  }

  Variables variables;
  TextCursor cursor;
};

// Peeking moves the cursor over blanks but not over the character it shows. Only the space and the
// tab count as blanks: a carriage return or a line feed is shown like any other character.
TEST_F(Reading, PeekPassesBlanksAndTabsAndFoldsLetters) {
  struct Case {
    std::string_view text;
    std::optional<char> next;
    std::size_t position;
  };
  const Case cases[] = {
      {"", std::nullopt, 0}, {" \t ", std::nullopt, 3},
      {"c", 'C', 0},         {"  z", 'Z', 2},
      {"\tX", 'X', 1},       {"#", '#', 0},
      {"\r", '\r', 0},       {"\n ", '\n', 0},
      {"\x80", '\x80', 0},   {"{", '{', 0},
      {" 7", '7', 1},
  };
  for (const Case& c : cases) {
    NotationText text = start(c.text);
    EXPECT_EQ(text.peek(), c.next) << c.text;
    EXPECT_EQ(cursor.position, c.position) << c.text;
    // Looking again reads the same character from the same place.
    EXPECT_EQ(text.peek(), c.next) << c.text;
    EXPECT_EQ(cursor.position, c.position) << c.text;
  }
}

TEST_F(Reading, AdvancePassesTheCharacterThatPeekShowed) {
  NotationText text = start(" a\tb");
  ASSERT_EQ(text.peek(), 'A');
  text.advance();
  EXPECT_EQ(text.peek(), 'B');
  text.advance();
  EXPECT_EQ(text.peek(), std::nullopt);
  EXPECT_TRUE(cursor.used_up());
}

// Apart from the end of the text, only a letter says that no number follows. Signs, "=" and even
// characters that can start no number, such as "#", answer yes, so a yes does not mean that
// reading one will succeed.
TEST_F(Reading, WhatCountsAsANumberFollowing) {
  struct Case {
    std::string_view text;
    bool number;
    bool digit;
  };
  const Case cases[] = {
      {"", false, false}, {"   ", false, false}, {"A", false, false}, {"z", false, false},
      {" 5", true, true}, {"-1", true, false},   {"+", true, false},  {";", true, false},
      {",", true, false}, {"=N;", true, false},  {"#", true, false},  {"\x80", true, false},
  };
  for (const Case& c : cases) {
    // Each question gets a fresh start, so neither depends on where the other left the cursor.
    EXPECT_EQ(start(c.text).number_follows(), c.number) << c.text;
    EXPECT_EQ(start(c.text).digit_follows(), c.digit) << c.text;
  }
}

// The result depends on whether the number of minus signs is odd: "--5" is positive and " - - -7"
// negative. The signs are consumed even when no number comes after them.
TEST_F(Reading, SignsSkipPlusAndNegateForEachMinus) {
  struct Case {
    std::string_view text;
    bool negative;
    std::string_view rest;
  };
  const Case cases[] = {
      {"5", false, "5"},   {"+5", false, "5"},     {"-5", true, "5"}, {"--5", false, "5"},
      {"+-+5", true, "5"}, {" - - -7", true, "7"}, {"-", true, ""},   {"-=N;", true, "=N;"},
      {"-;", true, ";"},   {"", false, ""},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(start(c.text).read_signs(), c.negative) << c.text;
    EXPECT_EQ(rest(), c.rest) << c.text;
  }
}

// Blanks between digits do not end a run, so "1 2" and a tabbed 3 make 123. The digit count tells
// a missing number from a zero: "X9" gives value 0 with 0 digits, while "00005" gives 5 with 5
// digits.
TEST_F(Reading, DigitRuns) {
  struct Case {
    std::string_view text;
    long long value;
    int digit_count;
    std::string_view rest;
  };
  const Case cases[] = {
      {"123", 123, 3, ""},
      {"1 2\t3X", 123, 3, "X"},
      {"00005", 5, 5, ""},
      {"99999", 99999, 5, ""},
      // A ";" right after the digits ends the number; only one is taken.
      {"12;X", 12, 2, "X"},
      {"12 ;", 12, 2, ""},
      {"7;;", 7, 1, ";"},
      // A "," is left for the caller, and so is anything after an empty run, ";" included.
      {"12,3", 12, 2, ",3"},
      {";", 0, 0, ";"},
      {"", 0, 0, ""},
      {"X9", 0, 0, "X9"},
      {"-5", 0, 0, "-5"},
  };
  for (const Case& c : cases) {
    const DigitRun run = start(c.text).read_digits();
    EXPECT_EQ(run.value, c.value) << c.text;
    EXPECT_EQ(run.digit_count, c.digit_count) << c.text;
    EXPECT_EQ(rest(), c.rest) << c.text;
  }
}

// The limit is on digits and not on the value, so six zeros fail as well.
TEST_F(Reading, ASixthDigitIsAnError) {
  for (std::string_view text : {"123456", "000000", "1 2 3 4 5 6", "999999;"}) {
    EXPECT_EQ(failure_of([&] { start(text).read_digits(); }), illegal_function_call) << text;
  }
  // The five digits before it were read.
  EXPECT_EQ(cursor.position, 5u);
}

// The "=" opens a reference and the ";" closes it, and both are consumed. Blanks around the name
// and its letter case do not matter.
TEST_F(Reading, NumberReferences) {
  struct Case {
    std::string_view text;
    std::optional<double> value;
    std::string_view rest;
  };
  const Case cases[] = {
      {"=COUNT;", 12.5, ""},
      {"= count ;R", 12.5, "R"},
      {"=MINUS;5", -3.0, "5"},
      // Without "=" nothing is read.
      {"COUNT;", std::nullopt, "COUNT;"},
      {"5", std::nullopt, "5"},
      {"", std::nullopt, ""},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(start(c.text).read_number_reference(), c.value) << c.text;
    EXPECT_EQ(rest(), c.rest) << c.text;
  }
}

// A string reference starts straight at the name, without "=". An unknown name, a missing name or
// a missing ";" is an illegal function call; a known variable of the other kind is a type
// mismatch.
TEST_F(Reading, MalformedOrMistypedReferences) {
  struct Case {
    std::string_view text;
    bool string_wanted;
    std::optional<std::uint16_t> failure;
  };
  const Case cases[] = {
      {"=", false, illegal_function_call},      {"=;", false, illegal_function_call},
      {"=COUNT", false, illegal_function_call}, {"=NOBODY;", false, illegal_function_call},
      {"=5;", false, illegal_function_call},    {"=TUNE;", false, type_mismatch},
      {"", true, illegal_function_call},        {";", true, illegal_function_call},
      {"TUNE", true, illegal_function_call},    {"NOBODY;", true, illegal_function_call},
      {"COUNT;", true, type_mismatch},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(failure_of([&] {
                NotationText text = start(c.text);
                if (c.string_wanted) {
                  text.read_string_reference();
                } else {
                  text.read_number_reference();
                }
              }),
              c.failure)
        << c.text;
  }
}

TEST_F(Reading, StringReferenceGivesTheVariablesText) {
  NotationText text = start(" tune ; D");
  const std::string_view tune = text.read_string_reference();
  EXPECT_EQ(tune, "cde");
  EXPECT_EQ(text.peek(), 'D');
}

TEST(OpenTexts, PushedTextsAreReadFromTheTop) {
  OpenTexts<3> texts;
  EXPECT_TRUE(texts.empty());
  texts.push("bottom");
  // The reference is kept across two pushes on purpose: a push must not move the entries below it.
  TextCursor& bottom = texts.top();
  bottom.position = 2;
  texts.push("middle");
  texts.push("top");
  EXPECT_TRUE(texts.full());
  EXPECT_EQ(texts.size(), 3u);
  EXPECT_EQ(texts.top().text, "top");
  EXPECT_EQ(texts.top().position, 0u);
  // A cursor taken before the pushes is still the bottom text's.
  EXPECT_EQ(bottom.text, "bottom");
  EXPECT_EQ(bottom.position, 2u);
  texts.clear();
  EXPECT_TRUE(texts.empty());
}

TEST(OpenTexts, UsedUpTextsOnTopGoTogether) {
  OpenTexts<4> texts;
  texts.push("abc");
  texts.push("de");
  texts.top().position = 2;  // used up
  texts.push("f");
  texts.top().position = 1;  // used up
  // Dropping goes on from the top until it meets a text with something left: "f" and then "de" go
  // in one call, and "abc" stays at position 0.
  texts.drop_used_up();
  ASSERT_EQ(texts.size(), 1u);
  EXPECT_EQ(texts.top().text, "abc");
  // A text that is not used up stays, whatever lies below it.
  texts.drop_used_up();
  EXPECT_EQ(texts.size(), 1u);
  texts.top().position = 3;
  texts.drop_used_up();
  EXPECT_TRUE(texts.empty());
  // Dropping from an empty stack is allowed and does nothing, unlike asking it for its top.
  texts.drop_used_up();
  EXPECT_TRUE(texts.empty());
}

// Each notation asks full() before an X and stops reading once the stack is empty; a push past
// the top or a read from an empty stack is a broken rule, not a notation error.
TEST(OpenTexts, APushWithoutRoomOrATopOfNoTextFailsAnAssertion) {
  OpenTexts<2> texts;
  EXPECT_THROW(texts.top(), platform::AssertionFailure);
  // The const view selects the other overload of top(), which has to make the same check.
  EXPECT_THROW(std::as_const(texts).top(), platform::AssertionFailure);
  texts.push("bottom");
  texts.push("top");
  EXPECT_THROW(texts.push("one too many"), platform::AssertionFailure);
  // A refused push must leave the stack as it was.
  EXPECT_EQ(texts.size(), 2u);
  EXPECT_EQ(texts.top().text, "top");
}

// Its position 0 already equals its length, so it is dropped without a character being read.
TEST(OpenTexts, AnEmptyTextIsUsedUpAtOnce) {
  OpenTexts<2> texts;
  texts.push("x");
  texts.push("");
  EXPECT_TRUE(texts.top().used_up());
  texts.drop_used_up();
  EXPECT_EQ(texts.top().text, "x");
}

}  // namespace
}  // namespace host
