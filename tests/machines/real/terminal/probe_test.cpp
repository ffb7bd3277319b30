// The start-up questions about pictures: the answers picked out of the terminal's bytes, the
// keys typed meanwhile kept in order, and what the answers and the environment allow.
#include <gtest/gtest.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <string>

#include "machines/real/terminal/probe.h"

namespace machines::real::terminal {
namespace {

using namespace std::chrono_literals;

// A device attributes answer, ESC [ ? to c. The 4 among its parameters stands for sixel graphics.
const std::string attributes_with_sixel = "\x1b[?62;4;22c";
const std::string attributes_without_sixel = "\x1b[?62;22c";
// A graphics answer runs from ESC _ G to ESC \, with the image number before the semicolon and the
// outcome after it.
const std::string kitty_ok = "\x1b_Gi=1;OK\x1b\\";
const std::string kitty_refusal = "\x1b_Gi=1;ENOTSUPPORTED:no such format\x1b\\";
// The 2 says that the terminal knows mode 2026 and has it switched off at present, which is enough
// to count as support.
const std::string synchronized_report = "\x1b[?2026;2$y";

// Everything a probe reads from `chunks`, one after the other, and the keys that came of it,
// the ones still waiting in the decoder included.
struct Heard {
  ProbeListener listener;
  std::vector<console::KeyEvent> keys;
};
// Stands in for the reading loop: each chunk is one read, and time is a number that moves 1 ms a
// chunk, so no test waits.
Heard hear(const std::vector<std::string>& chunks) {
  Heard heard;
  console::KeyDecoder decoder;
  auto now = 1000ms;
  for (const std::string& chunk : chunks) {
    for (console::KeyEvent& key : heard.listener.take(chunk, decoder, now))
      heard.keys.push_back(key);
    now += 1ms;
  }
  // The order matters for the keys: first what the listener held back as a possible answer, then
  // what the decoder still holds. A lone Escape comes out only in the second step, when a second
  // has passed and nothing can follow it.
  for (console::KeyEvent& key : heard.listener.finish(decoder, now)) heard.keys.push_back(key);
  for (console::KeyEvent& key : decoder.expire(now + 1s)) heard.keys.push_back(key);
  return heard;
}

TEST(PictureProbe, DeviceAttributesListSixelsOnlyAsTheParameterFour) {
  struct Case {
    std::string_view report;
    bool sixel;
  };
  // The reports are given without their leading ESC [. The question mark, the final c and a whole
  // parameter equal to 4 are all needed.
  const Case cases[] = {
      {"?62;4;22c", true},  {"?4c", true},    {"?63;1;2;4;6;9;15;22c", true},
      {"?62;22c", false},   {"?1;2c", false}, {"?62;14;44c", false},  // 14 and 44 are not 4
      {"?c", false},        {"62;4c", false},  // not an answer to the primary query
      {"?62;4;22y", false},
  };
  for (const Case& test : cases) {
    EXPECT_EQ(attributes_list_sixel(test.report), test.sixel) << test.report;
  }
}

TEST(PictureProbe, KittyAnswersCountOnlyWhenTheySayOK) {
  struct Case {
    std::string_view body;
    bool ok;
  };
  // The bodies are given without ESC _ and the terminator. The text after the semicolon must be
  // exactly OK, so OKAY fails, while further keys before it, as in i=31,I=2, do no harm.
  const Case cases[] = {
      {"Gi=1;OK", true},    {"Gi=31,I=2;OK", true}, {"Gi=1;ENOTSUPPORTED:bad", false},
      {"Gi=1;OKAY", false}, {"Gi=1", false},        {"Xi=1;OK", false},
      {"", false},
  };
  for (const Case& test : cases) EXPECT_EQ(is_kitty_ok(test.body), test.ok) << test.body;
}

TEST(PictureProbe, AnswersAreReadAndNeverBecomeKeys) {
  struct Case {
    const char* name;
    std::vector<std::string> chunks;
    bool sixel, kitty, synchronized;
    // How many device attributes answers must have been counted; each one ends a round of
    // questions.
    int rounds;
  };
  const Case cases[] = {
      {"sixels listed", {synchronized_report + attributes_with_sixel}, true, false, true, 1},
      {"no sixels", {attributes_without_sixel}, false, false, false, 1},
      {"kitty says OK",
       {attributes_without_sixel, kitty_ok + attributes_without_sixel},
       false,
       true,
       false,
       2},
      {"kitty refuses",
       {attributes_without_sixel, kitty_refusal + attributes_without_sixel},
       false,
       false,
       false,
       2},
      {"the second round never answered", {attributes_without_sixel}, false, false, false, 1},
      {"nothing answered at all", {}, false, false, false, 0},
      {"answers cut into single bytes", {}, false, true, true, 2},
  };
  for (const Case& test : cases) {
    std::vector<std::string> chunks = test.chunks;
    // Of the two cases without chunks, the one that expects two rounds gets its bytes here; the
    // other stays empty to stand for a silent terminal.
    if (chunks.empty() && test.rounds == 2) {
      for (char byte :
           synchronized_report + attributes_without_sixel + kitty_ok + attributes_without_sixel) {
        // A string of one byte. Each ESC then arrives alone, and the listener must wait for the
        // next byte instead of passing it on as the Escape key.
        chunks.emplace_back(1, byte);
      }
    }
    const Heard heard = hear(chunks);
    EXPECT_EQ(heard.listener.sixel(), test.sixel) << test.name;
    EXPECT_EQ(heard.listener.kitty(), test.kitty) << test.name;
    EXPECT_EQ(heard.listener.synchronized_output(), test.synchronized) << test.name;
    EXPECT_EQ(heard.listener.attributes_answers(), test.rounds) << test.name;
    // A stray key here would reach the program as if the user had typed part of an answer.
    EXPECT_TRUE(heard.keys.empty()) << test.name << ": " << heard.keys.size() << " keys";
  }
}

TEST(PictureProbe, KeysTypedAmongTheAnswersComeThroughInOrder) {
  struct Case {
    const char* name;
    std::vector<std::string> chunks;
    std::vector<console::KeyEvent> keys;
  };
  // The hard cases turn on ESC, which starts answers, arrow keys and the terminator alike. An ESC
  // followed by another ESC is a key press, and the second one opens the answer. In the last case
  // the unfinished string is dropped, but the ESC that might have begun its terminator is given
  // back as the Escape key.
  const Case cases[] = {
      {"letters around the answers",
       {"a", attributes_without_sixel + "b", kitty_ok + "c" + attributes_without_sixel},
       {console::KeyEvent::typing('a'), console::KeyEvent::typing('b'),
        console::KeyEvent::typing('c')}},
      {"Escape pressed last", {attributes_without_sixel + "\x1b"}, {console::KeyEvent::typing(27)}},
      {"Escape pressed before an answer", {"\x1b", kitty_ok}, {console::KeyEvent::typing(27)}},
      {"an arrow key inside the first round",
       {"\x1b[A" + attributes_with_sixel},
       {console::KeyEvent::extended()}},
      // A string that is no answer the probe knows is an answer all the same, never keys: the
      // bytes of an Alt combination come one keystroke apart, not in one go.
      {"a string that is no graphics answer", {"\x1b_hi"}, {}},
      {"a graphics string cut off as the probe ends", {"\x1b_G"}, {}},
      {"a graphics string then Escape as the probe ends",
       {"\x1b_Gx\x1b"},
       {console::KeyEvent::typing(27)}},
  };
  for (const Case& test : cases) {
    EXPECT_EQ(hear(test.chunks).keys, test.keys) << test.name;
  }
}

TEST(PictureProbe, AGraphicsStringTooLongForAnAnswerIsNoKeysEither) {
  // Past the length of any answer, the string must still be swallowed up to its terminator:
  // otherwise the x's would come out as keys, or the k after it would be lost.
  const Heard heard = hear({"\x1b_Gi=1;" + std::string(80, 'x') + "\x1b\\" + "k"});
  EXPECT_EQ(heard.keys, std::vector<console::KeyEvent>{console::KeyEvent::typing('k')});
  EXPECT_FALSE(heard.listener.kitty());
}

// The bytes of a terminal, on the far end of a socket pair.
class ProbeRound : public ::testing::Test {
 protected:
  // When this fails, the test body is not run, but TearDown still is; the -1 in both ends then
  // makes its close calls fail without touching another descriptor.
  void SetUp() override { ASSERT_EQ(socketpair(AF_UNIX, SOCK_STREAM, 0, ends), 0); }
  void TearDown() override {
    close(ends[0]);
    close(ends[1]);
  }
  // The socket holds the bytes until they are read, so a test can speak first and probe
  // afterwards, without a second thread. A failed assertion here leaves only this function, not
  // the test that called it.
  void terminal_says(std::string_view bytes) {
    ASSERT_EQ(write(ends[1], bytes.data(), bytes.size()), static_cast<ssize_t>(bytes.size()));
  }
  // The probe reads from the first end; the second plays the terminal.
  int ends[2] = {-1, -1};
  // The listener, decoder and keys are kept across rounds, as a second round goes on from the
  // state the first one left.
  ProbeListener listener;
  console::KeyDecoder decoder;
  std::vector<console::KeyEvent> keys;
};

TEST_F(ProbeRound, EndsWithTheDeviceAttributesAndKeepsTheKeys) {
  terminal_says("x" + synchronized_report + attributes_with_sixel + "y");
  // The attributes answer is already waiting, so the two seconds are a limit that is not used up.
  EXPECT_TRUE(read_probe_round(ends[0], listener, decoder, keys, 2s));
  EXPECT_TRUE(listener.sixel());
  EXPECT_TRUE(listener.synchronized_output());
  // The key typed after the answer may come in the same read; it is kept either way.
  ASSERT_FALSE(keys.empty());
  EXPECT_EQ(keys.front(), console::KeyEvent::typing('x'));
}

TEST_F(ProbeRound, GivesUpWhenNoAnswerComes) {
  terminal_says("k");
  // Giving up must not cost the user anything: the round reports failure, yet the key typed
  // meanwhile is handed over.
  EXPECT_FALSE(read_probe_round(ends[0], listener, decoder, keys, 20ms));
  EXPECT_EQ(listener.attributes_answers(), 0);
  EXPECT_EQ(keys, std::vector<console::KeyEvent>{console::KeyEvent::typing('k')});
}

TEST_F(ProbeRound, ASecondRoundWaitsForItsOwnAnswer) {
  terminal_says(attributes_without_sixel);
  ASSERT_TRUE(read_probe_round(ends[0], listener, decoder, keys, 2s));
  // The kitty answer came but not the attributes after it: the round is not complete.
  terminal_says(kitty_ok);
  // The listener still counts the first round's attributes answer. Only a further one may complete
  // this round, or it would end before its own answers were in.
  EXPECT_FALSE(read_probe_round(ends[0], listener, decoder, keys, 20ms));
  EXPECT_TRUE(listener.kitty());
  EXPECT_TRUE(keys.empty());
}

TEST_F(ProbeRound, GivesUpWhenTheTerminalCloses) {
  close(ends[1]);
  // Keeps TearDown from closing the same number twice, when it might by then belong to another
  // file.
  ends[1] = -1;
  // A closed far end reads as the end of the input, and the round fails just as it does when time
  // runs out.
  EXPECT_FALSE(read_probe_round(ends[0], listener, decoder, keys, 2s));
}

// Environments with one trait each, the rest as an ordinary terminal has them.
TerminalEnvironment linux_console() {
  TerminalEnvironment environment;
  environment.linux_console = true;
  // Its fonts have no block symbols.
  environment.block_symbols = false;
  return environment;
}
TerminalEnvironment drawn(PictureWay way) {
  TerminalEnvironment environment;
  environment.picture_asked = way;
  return environment;
}
TerminalEnvironment multiplexer() {
  TerminalEnvironment environment;
  environment.multiplexer = true;
  return environment;
}
TerminalEnvironment asking(BlockSymbols symbols) {
  TerminalEnvironment environment;
  environment.symbols_asked = symbols;
  return environment;
}

TEST(PictureEnvironment, NamesAreReadFromTheEnvironment) {
  struct Case {
    std::vector<std::string> entries;
    TerminalEnvironment expected;
  };
  // An empty expectation means an environment left at its defaults. An empty TMUX counts as unset,
  // names must match whole, so TERMINAL and XTMUX mean nothing, and a word that is not known, such
  // as braille, is passed over. The word half asks for quadrants.
  const Case cases[] = {
      {{"TERM=xterm-256color", "HOME=/root"}, {}},
      {{"TERM=linux"}, linux_console()},
      {{"TMUX=/tmp/tmux-0/default,1,0"}, multiplexer()},
      {{"TMUX="}, {}},
      {{"STY=1234.pts-0.host"}, multiplexer()},
      {{"XTERM_VERSION=XTerm(379)"}, {}},
      {{"GREETING_SYMBOLS=half"}, asking(BlockSymbols::quadrants)},
      {{"GREETING_SYMBOLS=sextant"}, asking(BlockSymbols::sextants)},
      {{"GREETING_SYMBOLS=braille"}, {}},
      {{"GREETING_PICTURE=sixel"}, drawn(PictureWay::sixel)},
      {{"GREETING_PICTURE=kitty"}, drawn(PictureWay::kitty)},
      {{"GREETING_PICTURE=blocks"}, drawn(PictureWay::symbols)},
      {{"GREETING_PICTURE=ascii"}, {}},
      {{"TERMINAL=linux", "XTMUX=1"}, {}},
      // A name given twice counts once, as its first entry says, as for every other setting.
      {{"TERM=xterm", "TERM=linux", "GREETING_SYMBOLS=half", "GREETING_SYMBOLS=sextant"},
       asking(BlockSymbols::quadrants)},
  };
  for (const Case& test : cases) {
    EXPECT_EQ(terminal_environment_from(test.entries), test.expected) << test.entries.front();
  }
}

TEST(PictureEnvironment, PicturesNeedTheAnswerAndNoMultiplexer) {
  // Two rounds, as in a real probe: the kitty answer comes in the second, before the attributes
  // that end it.
  const ProbeListener both =
      hear({attributes_with_sixel, kitty_ok + attributes_with_sixel}).listener;
  const ProbeListener neither = hear({attributes_without_sixel}).listener;
  struct Case {
    const char* name;
    TerminalEnvironment environment;
    // Refers to one of the two listeners above, which therefore have to outlive the table.
    const ProbeListener& answers;
    PictureSupport expected;
  };
  // The expected values are sixel, kitty and the block symbols. A way asked for by name overrules
  // the answers: sixel is granted though the terminal never listed it, and asking for one way
  // turns the other off. Asking for symbols changes only the third value.
  const Case cases[] = {
      {"answered", {}, both, {true, true, BlockSymbols::quadrants}},
      {"not answered", {}, neither, {false, false, BlockSymbols::quadrants}},
      {"inside tmux", multiplexer(), both, {false, false, BlockSymbols::quadrants}},
      // Its fonts have no half blocks: one colour a cell.
      {"the Linux console", linux_console(), neither, {false, false, BlockSymbols::cells}},
      {"sixels asked for",
       drawn(PictureWay::sixel),
       neither,
       {true, false, BlockSymbols::quadrants}},
      {"kitty asked for", drawn(PictureWay::kitty), both, {false, true, BlockSymbols::quadrants}},
      {"block art asked for",
       drawn(PictureWay::symbols),
       both,
       {false, false, BlockSymbols::quadrants}},
      {"the user's word for sextants",
       asking(BlockSymbols::sextants),
       both,
       {true, true, BlockSymbols::sextants}},
      {"the user's word for half blocks",
       asking(BlockSymbols::quadrants),
       neither,
       {false, false, BlockSymbols::quadrants}},
  };
  for (const Case& test : cases) {
    EXPECT_EQ(picture_support_for(test.environment, test.answers), test.expected) << test.name;
  }
}

TEST(PictureEnvironment, KittyIsAskedOnlyOfATerminalNamedForItAfterATimelyAnswerWithoutSixels) {
  // The terminal's answer to the question for its name and version: the text between ESC P >| and
  // ESC \.
  const std::string kitty_version = "\x1bP>|kitty(0.26.5)\x1b\\";
  const ProbeListener sixel = hear({kitty_version + attributes_with_sixel}).listener;
  const ProbeListener named = hear({kitty_version + attributes_without_sixel}).listener;
  const ProbeListener other = hear({"\x1bP>|XTerm(379)\x1b\\" + attributes_without_sixel}).listener;
  const ProbeListener nameless = hear({attributes_without_sixel}).listener;
  // No attributes answer at all, so nothing shows that the terminal replies in time.
  const ProbeListener silent = hear({}).listener;
  TerminalEnvironment kitty_by_name;
  kitty_by_name.kitty_named = true;
  // Either source of the name will do, the terminal's own answer or the environment. Each refusal
  // below then breaks one condition: the name, the lack of sixels, the timely answer, or a
  // terminal that is neither inside a multiplexer nor the Linux console.
  EXPECT_TRUE(asks_kitty({}, named));
  EXPECT_TRUE(asks_kitty(kitty_by_name, nameless));
  // A terminal that parses no such string would print the question.
  EXPECT_FALSE(asks_kitty({}, other));
  EXPECT_FALSE(asks_kitty({}, nameless));
  EXPECT_FALSE(asks_kitty({}, sixel));
  EXPECT_FALSE(asks_kitty(kitty_by_name, silent));
  EXPECT_FALSE(asks_kitty(multiplexer(), named));
  EXPECT_FALSE(asks_kitty(linux_console(), named));
}

TEST(PictureEnvironment, TheKittyNamesComeFromTheTerminalsTypeOrProgram) {
  struct Case {
    std::vector<std::string> entries;
    bool named;
  };
  // The window number counts only when it is not empty, and a terminal program of another name can
  // be on the list too. One that is not listed leaves the flag off.
  const Case cases[] = {
      {{"TERM=xterm-kitty"}, true},
      {{"TERM=xterm-256color", "KITTY_WINDOW_ID=3"}, true},
      {{"TERM=xterm-256color", "TERM_PROGRAM=WezTerm"}, true},
      {{"TERM=xterm-256color", "KITTY_WINDOW_ID="}, false},
      {{"TERM=rxvt-unicode-256color"}, false},
      {{"TERM_PROGRAM=vscode"}, false},
  };
  for (const Case& test : cases) {
    EXPECT_EQ(terminal_environment_from(test.entries).kitty_named, test.named) << test.entries[0];
  }
}

TEST(PictureProbe, TheTerminalsNameAndItsColourTableAreAnswersNotKeys) {
  struct Case {
    const char* name;
    std::string bytes;
    std::optional<std::string> version;
    // Only whether the colour answer came is checked, not the colour it holds.
    bool colour_table;
  };
  const Case cases[] = {
      {"version", "\x1bP>|XTerm(379)\x1b\\", "XTerm(379)", false},
      {"colour table ended by ST", "\x1b]4;255;rgb:eeee/eeee/eeee\x1b\\", std::nullopt, true},
      {"colour table ended by BEL", "\x1b]4;255;rgb:eeee/eeee/eeee\x07", std::nullopt, true},
      {"both, split", "\x1bP>|foot(1.13.1)\x1b\\\x1b]4;255;rgb:ee/ee/ee\x07", "foot(1.13.1)", true},
  };
  for (const Case& test : cases) {
    // Split in two anywhere, the answers still come whole.
    for (std::size_t split = 0; split <= test.bytes.size(); ++split) {
      // The version answer has 16 bytes, so it is tried with 17 splits, the two with an empty half
      // included. The worst one falls inside the terminator, between ESC and the backslash. The
      // attributes at the end close the round as in a real probe.
      const Heard heard =
          hear({test.bytes.substr(0, split), test.bytes.substr(split) + attributes_without_sixel});
      EXPECT_EQ(heard.listener.version(), test.version) << test.name << " at " << split;
      EXPECT_EQ(heard.listener.colour_table(), test.colour_table) << test.name << " at " << split;
      EXPECT_TRUE(heard.keys.empty()) << test.name << " at " << split;
    }
  }
}

TEST(PictureProbe, TheColourQuestionGoesBeforeTheDeviceAttributesWhereAsked) {
  TerminalEnvironment few_colours;
  few_colours.asks_colour_table = true;
  // By default the colour question is left out, and the query is the constant one.
  EXPECT_EQ(first_probe_questions({}), first_probe_query);
  // The attributes question, ESC [ c, has to stay last: its answer ends the round, so answers to
  // anything asked after it could arrive when nobody listens for them. A new question therefore
  // goes in before it, as the one for colour 255 does.
  EXPECT_EQ(first_probe_questions(few_colours),
            "\x1b[?2026$p\x1b[>q\x1b[?u\x1b]4;255;?\x1b\\\x1b[c");
}

}  // namespace
}  // namespace machines::real::terminal
