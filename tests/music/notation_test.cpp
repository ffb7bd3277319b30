/*
 * Checks how music text is turned into tone requests and how commands change the settings. Table
 * tests feed a whole text through interpret, whose consumer never fills, and compare the recorded
 * requests with hand-worked pitches and units. The RunMusicCommand fixture instead steps through a
 * text one command at a time with a consumer that refuses requests past a limit, so that the
 * cursor and the settings can be examined between a refusal and the retry. In both styles the
 * settings object carries state from one command to the next, so a test starts from fresh settings
 * wherever its cases must be independent.
 */
#include "music/notation.h"

#include <gtest/gtest.h>

#include <string>

#include "music_test_support.h"

namespace music {
namespace {

using testing::interpret;
using testing::RecordingConsumer;
using testing::Request;
using testing::Requests;

// Pitches of octave 4, where the starting settings play.
constexpr std::uint16_t c4 = 1047;
constexpr std::uint16_t c_sharp4 = 1109;
constexpr std::uint16_t d4 = 1175;
constexpr std::uint16_t g_sharp4 = 1661;

// The two parts need not add up to the full length, because each is rounded down on its own: a
// twelfth at tempo 120 has 66 units and splits into 57 and 8.
Requests normal_note(std::uint16_t hz, std::uint16_t sounding, std::uint16_t remainder) {
  return {{sounds, hz, sounding}, {silent, 0, remainder}};
}

// Takes its first operand by value and appends to that copy, so a named sequence such as jingle_g
// can be used several times in one expression.
Requests operator+(Requests first, const Requests& second) {
  first.insert(first.end(), second.begin(), second.end());
  return first;
}

// An empty request list means that the text is accepted but queues nothing, as with "P0" or a text
// of settings only.
struct RequestCase {
  std::string text;
  Requests requests;
};

TEST(MusicNotation, RequestsFromTheStartingSettings) {
  // At tempo 120 a quarter has 200 units; normal articulation sounds seven eighths of it, 175, and
  // leaves 25 silent.
  const Requests quarter_c = normal_note(c4, 175, 25);
  const Requests jingle_g = normal_note(392, 57, 8);
  const RequestCase cases[] = {
      {"", {}},
      {" \t  ", {}},
      {"mnt130l4", {}},
      {"MNL12O2GGEAL6GE", jingle_g + jingle_g + normal_note(330, 57, 8) + normal_note(440, 57, 8) +
                              normal_note(392, 116, 16) + normal_note(330, 116, 16)},
      {"C", quarter_c},
      {"C   ", quarter_c},
      {"C0", quarter_c},  // 0 is the default length
      {"L8C0", normal_note(c4, 87, 12)},
      {"C8.", normal_note(c4, 131, 18)},
      {"C#8.", normal_note(c_sharp4, 131, 18)},
      {"C # 8 .", normal_note(c_sharp4, 131, 18)},
      {"C\t+\t8\t.", normal_note(c_sharp4, 131, 18)},
      {"C8;", normal_note(c4, 87, 12)},
      {"C;D", quarter_c + normal_note(d4, 175, 25)},
      {"C00004", quarter_c},  // five digits are allowed
      {"P4", {{sounds, 0, 200}}},
      {"MSP4", {{sounds, 0, 200}}},
      {"MLP4", {{sounds, 0, 200}}},
      {"P4.", {{sounds, 0, 300}}},
      {"P0", {}},
      {"P0..", {}},
      {"N0", {{sounds, 0, 200}}},
      {"MSN0;8", {{sounds, 0, 100}}},
      {"MSC", {{sounds, c4, 150}, {silent, 0, 50}}},
      {"MLC", {{sounds, c4, 200}}},
      {"MLC.", {{sounds, c4, 300}}},
      // The shortest remainders, of one unit, are queued too.
      {"T100L64C", normal_note(c4, 13, 1)},
      {"MST255L16C", {{sounds, c4, 17}, {silent, 0, 5}}},
      {"MST240L64C", {{sounds, c4, 4}, {silent, 0, 1}}},
      {"MLC..", {{sounds, c4, 350}}},
      {"MLC...", {{sounds, c4, 375}}},
      {"T240L3MLC.", {{sounds, c4, 199}}},
      {"O6>C", normal_note(4186, 175, 25)},
      {"O0<C", normal_note(65, 175, 25)},
      {"A-", normal_note(g_sharp4, 175, 25)},
      {"G#", normal_note(g_sharp4, 175, 25)},
      {"G+", normal_note(g_sharp4, 175, 25)},
      {"N57", normal_note(g_sharp4, 175, 25)},
      {"O1N57", normal_note(g_sharp4, 175, 25)},
      {"N57;8", normal_note(g_sharp4, 87, 12)},  // a length after N n only after a ";"
      {"N57;8.", normal_note(g_sharp4, 131, 18)},
      {"N1", normal_note(65, 175, 25)},
      {"N84", normal_note(7902, 175, 25)},
      {"T32C", normal_note(c4, 656, 93)},
      {"T255C", normal_note(c4, 82, 11)},
      {"T255L64C", {{sounds, c4, 4}}},  // the remainder of 0 units is left out
      {"T32L1MLC", {{sounds, c4, 3000}}},
      {"T1 50C", normal_note(c4, 140, 20)},  // the blank inside the number is skipped
      {"T+150C", normal_note(c4, 140, 20)},
      {"T-+-150C", normal_note(c4, 140, 20)},  // two minus signs cancel
      {"O>G", normal_note(196, 175, 25)},      // O without digits is O0, and ">" follows
      {"O-C", normal_note(65, 175, 25)},       // minus nothing is 0
  };
  for (const RequestCase& c : cases) {
    // Each row needs its own settings, or a T, L, O or M in one text would change the expected
    // values of the rows after it.
    MusicSettings settings;
    EXPECT_EQ(interpret(settings, c.text), c.requests) << '"' << c.text << '"';
  }
}

TEST(MusicNotation, LowerAndUpperCaseReadAlike) {
  const std::string texts[] = {"mnt120l4cdefgab", "msl8o2c#d-e.f+", "mbn20;4p8.", "ml>a<b"};
  for (const std::string& text : texts) {
    std::string upper = text;
    // The cast to unsigned char is needed because toupper is undefined for negative values other
    // than EOF, and char may be signed.
    for (char& c : upper) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    MusicSettings lower_settings;
    MusicSettings upper_settings;
    const Requests lower_requests = interpret(lower_settings, text);
    // Without this, two readings that both queued nothing would compare equal and prove nothing
    // about the notes.
    EXPECT_FALSE(lower_requests.empty()) << text;
    EXPECT_EQ(lower_requests, interpret(upper_settings, upper)) << text;
    // Catches differences the requests cannot show, such as the background flag set by "mb".
    EXPECT_EQ(lower_settings, upper_settings) << text;
  }
}

TEST(MusicNotation, SettingsCarryOverFromOneTextToTheNext) {
  MusicSettings settings;
  EXPECT_TRUE(interpret(settings, "mnt130l4").empty());
  // The tempo and length come from the text before: a quarter at tempo 130 has 184 units, split
  // into 161 and 23.
  EXPECT_EQ(interpret(settings, "c"), normal_note(c4, 161, 23));

  MusicSettings after_length;
  interpret(after_length, "L8");
  EXPECT_EQ(interpret(after_length, "C"), normal_note(c4, 87, 12));

  MusicSettings after_jingle;
  interpret(after_jingle, "MNL12O2GGEAL6GE");
  // Only two fields differ from fresh settings: L6 replaced the earlier L12, O2 set the octave,
  // and MN restated the normal articulation.
  MusicSettings expected;
  expected.default_length = 6;
  expected.octave = 2;
  EXPECT_EQ(after_jingle, expected);
}

TEST(MusicNotation, CommandsSetTheirSettings) {
  MusicSettings settings;
  interpret(settings, "T200 L16 O1 MS MB");
  EXPECT_EQ(settings.tempo, 200);
  EXPECT_EQ(settings.default_length, 16);
  EXPECT_EQ(settings.octave, 1);
  EXPECT_EQ(settings.articulation, Articulation::staccato);
  EXPECT_TRUE(settings.background);
  // Continues from the O1 of the first text, so three steps up give octave 4.
  interpret(settings, "ML MF >>> N12");
  EXPECT_EQ(settings.articulation, Articulation::legato);
  EXPECT_FALSE(settings.background);
  EXPECT_EQ(settings.octave, 4);  // N plays in its own octave and leaves the setting alone
  interpret(settings, ">>>>>> T32 L64");
  EXPECT_EQ(settings.octave, 6);  // ">" stops at the top octave
  EXPECT_EQ(settings.tempo, 32);
  EXPECT_EQ(settings.default_length, 64);
}

TEST(MusicNotation, NumbersByReference) {
  host::Variables variables;
  variables.set_number("OCT", 2);
  // Stored in lower case but referenced as NEG, so the lookup must ignore case. The minus sign in
  // "O-=NEG;" negates the value, turning -2 into octave 2.
  variables.set_number("neg", -2);
  variables.set_number("SPEED", 149.5);
  variables.set_number("SLOWER", 150.4);
  struct Case {
    std::string text;
    Requests requests;
  };
  const Case cases[] = {
      {"O=OCT;C", normal_note(262, 175, 25)},
      {"O = oct ; C", normal_note(262, 175, 25)},
      {"O-=NEG;C", normal_note(262, 175, 25)},
      {"T=SPEED;C", normal_note(c4, 140, 20)},  // halves go to even: 150
      {"T=SLOWER;C", normal_note(c4, 140, 20)},
  };
  for (const Case& c : cases) {
    MusicSettings settings;
    EXPECT_EQ(interpret(settings, c.text, variables), c.requests) << c.text;
  }
}

// A string played by X shares the settings of the text that names it: the O3 inside TUNE still
// holds for the D that follows, which sounds at 587 Hz instead of 1175.
TEST(MusicNotation, XPlaysAStringAndGoesOnAfterTheReference) {
  host::Variables variables;
  variables.set_string("TUNE", "O3C");
  variables.set_string("EMPTY", "");
  // The D waits until every deeper text has ended, so the E of LEVEL5 is expected before it.
  variables.set_string("LEVEL1", "XLEVEL2;D");
  variables.set_string("LEVEL2", "XLEVEL3;");
  variables.set_string("LEVEL3", "XLEVEL4;");
  variables.set_string("LEVEL4", "XLEVEL5;");
  // The text given to interpret counts as the first open text, which makes this string the sixth.
  variables.set_string("LEVEL5", "E");  // the sixth open text
  const Requests c3 = normal_note(523, 175, 25);
  struct Case {
    std::string text;
    Requests requests;
    int octave_after;
  };
  const Case cases[] = {
      {"XTUNE;D", c3 + normal_note(587, 175, 25), 3},
      {"X tune ;", c3, 3},
      {"XEMPTY;C", normal_note(c4, 175, 25), 4},
      {"XLEVEL1;", normal_note(1319, 175, 25) + normal_note(d4, 175, 25), 4},
  };
  for (const Case& c : cases) {
    MusicSettings settings;
    EXPECT_EQ(interpret(settings, c.text, variables), c.requests) << c.text;
    EXPECT_EQ(settings.octave, c.octave_after) << c.text;
  }
}

// The interpreter's answers, one command at a time.
class RunMusicCommand : public ::testing::Test {
 protected:
  // Runs a single command, so a test can change the consumer's limit between calls and thereby
  // imitate a queue that gains room.
  CommandResult run() { return run_music_command(settings, cursors, consumer, variables); }

  MusicSettings settings;
  CursorStack cursors;
  // Its limit applies to all requests recorded so far, not to one call: raising it from 1 to 2
  // lets in just one more.
  RecordingConsumer consumer;
  host::Variables variables;
};

TEST_F(RunMusicCommand, BlanksOnlyAreTheEndOfTheText) {
  cursors.push("  \t ");
  EXPECT_EQ(run(), CommandResult::end_of_text);
  EXPECT_TRUE(cursors.top().used_up());
  EXPECT_TRUE(consumer.requests.empty());
}

TEST_F(RunMusicCommand, RefusedCommandIsReadAgainFromItsFirstCharacter) {
  cursors.push("O3 C8 D");
  // O3 still succeeds because it queues nothing; C8 is the first command to be refused.
  consumer.accept_limit = 0;
  EXPECT_EQ(run(), CommandResult::done);
  EXPECT_EQ(run(), CommandResult::queue_full);
  EXPECT_EQ(cursors.top().position, 3u);  // at the "C"
  EXPECT_EQ(settings.octave, 3);          // the command before it keeps its effect
  EXPECT_TRUE(consumer.requests.empty());
  consumer.accept_limit = 2;
  EXPECT_EQ(run(), CommandResult::done);
  // The retry plays C in octave 3 as an eighth, 100 units split into 87 and 12. The D is still
  // unread, since one run handles one command.
  EXPECT_EQ(consumer.requests, normal_note(523, 87, 12));
}

// The cursor goes back to the note although its sounding part is already queued. The pending flag
// tells the second reading to skip that part; without it the note would sound twice and its
// remainder would find no room.
TEST_F(RunMusicCommand, RefusedRemainderIsTheOnlyPartAskedForAgain) {
  cursors.push("C");
  consumer.accept_limit = 1;
  EXPECT_EQ(run(), CommandResult::queue_full);
  EXPECT_TRUE(settings.pending_remainder);
  EXPECT_EQ(cursors.top().position, 0u);
  consumer.accept_limit = 2;
  EXPECT_EQ(run(), CommandResult::done);
  EXPECT_FALSE(settings.pending_remainder);
  EXPECT_EQ(consumer.requests, normal_note(c4, 175, 25));
  EXPECT_EQ(run(), CommandResult::end_of_text);
}

// The flag has to outlive repeated refusals, since clearing it early would make a later reading
// queue the sounding part again.
TEST_F(RunMusicCommand, RefusedRemainderRefusedAgainStaysPending) {
  cursors.push("C");
  consumer.accept_limit = 1;
  EXPECT_EQ(run(), CommandResult::queue_full);
  EXPECT_EQ(run(), CommandResult::queue_full);
  EXPECT_TRUE(settings.pending_remainder);
  EXPECT_EQ(consumer.requests.size(), 1u);
}

// These commands queue one request with no silent remainder, so a refusal leaves nothing half done
// and the whole command is simply read again.
TEST_F(RunMusicCommand, RefusedRestOrLegatoNoteLeavesNothingPending) {
  for (const char* text : {"P4", "MLC", "N0"}) {
    // The refused text of the previous round is still open on the stack and has to go before the
    // next one is pushed.
    cursors.clear();
    cursors.push(text);
    // Drops the legato articulation that "MLC" set, so that "N0" starts from the defaults.
    settings = {};
    consumer.requests.clear();
    consumer.accept_limit = 0;
    CommandResult result = run();
    while (result == CommandResult::done) result = run();  // the M command before the note
    EXPECT_EQ(result, CommandResult::queue_full) << text;
    EXPECT_FALSE(settings.pending_remainder) << text;
  }
}

}  // namespace
}  // namespace music
