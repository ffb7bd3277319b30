#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "music/notation.h"
#include "music_test_support.h"

namespace music {
namespace {

using testing::failure_of;
using testing::interpret;

constexpr std::uint16_t illegal_function_call = 5;
constexpr std::uint16_t out_of_memory = 7;
constexpr std::uint16_t type_mismatch = 13;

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
  struct FailureCase {
    std::vector<std::string> texts;
    std::uint16_t number;
  };
  const FailureCase cases[] = {
      // Characters that are no command here.
      {{"H", "Z", "1", "#", "+", "-", ".", ",", ";", "C\r", "C\n", "\x80", "\xff", "C=1"},
       illegal_function_call},
      // Missing numbers: at the end of the text, before a letter.
      {{"T", "T  ", "TC", "O", "L", "N", "P", "P C"}, illegal_function_call},
      // Too many digits.
      {{"T123456", "T000120", "C000004"}, illegal_function_call},
      // Values outside the ranges; no digits at all make 0, as in "T;".
      {{"T31", "T256", "O7", "L0", "L65", "N85", "P65", "C65", "O-1", "T-120", "N-1", "P-4", "T;",
        "T=BIG;"},
       illegal_function_call},
      // Accidentals that leave the octave, and a second one.
      {{"B#", "B+", "C-", "E#", "E+", "F-", "C#-", "C##"}, illegal_function_call},
      // M without one of its letters.
      {{"MX", "M", "M ", "M1"}, illegal_function_call},
      // A second number where none belongs, and leftovers: "P;" has no digits, so its ";"
      // is left for a command of its own.
      {{"C9;9", "C;8", "T120,", "C8,", "P;", "C.;"}, illegal_function_call},
      // Malformed references.
      {{"X", "X;", "XNAME", "XNOBODY;", "O=", "O=;", "O=OCT", "O=NOBODY;"}, illegal_function_call},
      // A command ends where its text ends, even inside a string.
      {{"XENDS_ON_NOTE;8", "XENDS_ON_T;120", "XENDS_ON_M;N"}, illegal_function_call},
      // References of the wrong kind.
      {{"XOCT;", "O=NAME;", "N=NAME;"}, type_mismatch},
      // Texts nested too deep.
      {{"XLOOP;", "XLEVEL1;"}, out_of_memory},
  };
  const host::Variables variables = sample_variables();
  for (const FailureCase& c : cases) {
    for (const std::string& text : c.texts) {
      MusicSettings settings;
      EXPECT_EQ(failure_of([&] { interpret(settings, text, variables); }),
                std::optional<std::uint16_t>(c.number))
          << '"' << text << '"';
    }
  }
}

TEST(MusicNotationFailures, LimitsThemselvesAreAccepted) {
  const std::string texts[] = {"T32", "T255", "O0",  "O6",  "L1",     "L64", "N0",
                               "N84", "P0",   "P64", "C64", "T00255", "O0<", "O6>"};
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
            (testing::Requests{
                {sounds, 262, 175}, {silent, 0, 25}, {sounds, 294, 175}, {silent, 0, 25}}));
}

}  // namespace
}  // namespace music
