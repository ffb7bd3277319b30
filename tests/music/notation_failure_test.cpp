#include <gtest/gtest.h>

#include <string>

#include "music/notation.h"
#include "music_test_support.h"

namespace music {
namespace {

using testing::failure_of;
using testing::interpret;

constexpr std::uint16_t illegal_function_call = 5;
constexpr std::uint16_t out_of_memory = 7;
constexpr std::uint16_t type_mismatch = 13;

struct FailureCase {
  std::string text;
  std::uint16_t number;
};

host::Variables sample_variables() {
  host::Variables variables;
  variables.set_number("OCT", 2);
  variables.set_number("BIG", 1e12);
  variables.set_string("NAME", "C");
  variables.set_string("ENDS_ON_NOTE", "C");
  variables.set_string("ENDS_ON_T", "T");
  variables.set_string("ENDS_ON_M", "M");
  variables.set_string("LOOP", "XLOOP;");
  variables.set_string("LEVEL1", "XLEVEL2;");
  variables.set_string("LEVEL2", "XLEVEL3;");
  variables.set_string("LEVEL3", "XLEVEL4;");
  variables.set_string("LEVEL4", "XLEVEL5;");
  variables.set_string("LEVEL5", "XLEVEL6;");  // an X inside the sixth open text
  variables.set_string("LEVEL6", "C");
  return variables;
}

TEST(MusicNotationFailures, EachFaultRaisesItsNumber) {
  const FailureCase cases[] = {
      // Characters that are no command here.
      {"H", illegal_function_call}, {"Z", illegal_function_call},
      {"1", illegal_function_call}, {"#", illegal_function_call},
      {"+", illegal_function_call}, {"-", illegal_function_call},
      {".", illegal_function_call}, {",", illegal_function_call},
      {";", illegal_function_call}, {"C\r", illegal_function_call},
      {"C\n", illegal_function_call}, {"\x80", illegal_function_call},
      {"\xff", illegal_function_call}, {"C=1", illegal_function_call},
      // Missing numbers: at the end of the text, before a letter.
      {"T", illegal_function_call}, {"T  ", illegal_function_call},
      {"TC", illegal_function_call}, {"O", illegal_function_call},
      {"L", illegal_function_call}, {"N", illegal_function_call},
      {"P", illegal_function_call}, {"P C", illegal_function_call},
      // Too many digits.
      {"T123456", illegal_function_call}, {"T000120", illegal_function_call},
      {"C000004", illegal_function_call},
      // Values outside the ranges.
      {"T31", illegal_function_call}, {"T256", illegal_function_call},
      {"O7", illegal_function_call}, {"L0", illegal_function_call},
      {"L65", illegal_function_call}, {"N85", illegal_function_call},
      {"P65", illegal_function_call}, {"C65", illegal_function_call},
      {"O-1", illegal_function_call}, {"T-120", illegal_function_call},
      {"N-1", illegal_function_call}, {"P-4", illegal_function_call},
      {"T;", illegal_function_call},  // no digits make 0
      {"T=BIG;", illegal_function_call},
      // Accidentals that leave the octave, and a second one.
      {"B#", illegal_function_call}, {"B+", illegal_function_call},
      {"C-", illegal_function_call}, {"E#", illegal_function_call},
      {"E+", illegal_function_call}, {"F-", illegal_function_call},
      {"C#-", illegal_function_call}, {"C##", illegal_function_call},
      // M without one of its letters.
      {"MX", illegal_function_call}, {"M", illegal_function_call},
      {"M ", illegal_function_call}, {"M1", illegal_function_call},
      // A second number where none belongs, and leftovers after a number.
      {"C9;9", illegal_function_call}, {"C;8", illegal_function_call},
      {"T120,", illegal_function_call}, {"C8,", illegal_function_call},
      {"P;", illegal_function_call},  // no digits, so the ";" is left over
      {"C.;", illegal_function_call},
      // Malformed references.
      {"X", illegal_function_call}, {"X;", illegal_function_call},
      {"XNAME", illegal_function_call}, {"XNOBODY;", illegal_function_call},
      {"O=", illegal_function_call}, {"O=;", illegal_function_call},
      {"O=OCT", illegal_function_call}, {"O=NOBODY;", illegal_function_call},
      // A command ends where its text ends, even inside a string.
      {"XENDS_ON_NOTE;8", illegal_function_call}, {"XENDS_ON_T;120", illegal_function_call},
      {"XENDS_ON_M;N", illegal_function_call},
      // References of the wrong kind.
      {"XOCT;", type_mismatch}, {"O=NAME;", type_mismatch}, {"N=NAME;", type_mismatch},
      // Texts nested too deep.
      {"XLOOP;", out_of_memory}, {"XLEVEL1;", out_of_memory},
  };
  const host::Variables variables = sample_variables();
  for (const FailureCase& c : cases) {
    MusicSettings settings;
    EXPECT_EQ(failure_of([&] { interpret(settings, c.text, variables); }),
              std::optional<std::uint16_t>(c.number))
        << '"' << c.text << '"';
  }
}

TEST(MusicNotationFailures, LimitsThemselvesAreAccepted) {
  const std::string texts[] = {"T32", "T255", "O0", "O6", "L1", "L64", "N0", "N84",
                               "P0", "P64", "C64", "T00255", "O0<", "O6>"};
  for (const std::string& text : texts) {
    MusicSettings settings;
    EXPECT_EQ(failure_of([&] { interpret(settings, text); }), std::nullopt) << text;
  }
}

TEST(MusicNotationFailures, WhatCameBeforeTheFaultStays) {
  MusicSettings settings;
  CursorStack cursors;
  cursors.push("O2 C D T31 E");
  testing::RecordingConsumer consumer;
  const host::Variables variables;
  EXPECT_EQ(failure_of([&] { read_music(settings, cursors, consumer, variables); }),
            std::optional<std::uint16_t>(illegal_function_call));
  EXPECT_EQ(settings.octave, 2);
  EXPECT_EQ(settings.tempo, 120);
  EXPECT_EQ(consumer.requests,
            (testing::Requests{{1, 262, 175}, {0, 0, 25}, {1, 294, 175}, {0, 0, 25}}));
}

}  // namespace
}  // namespace music
