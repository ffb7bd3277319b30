// The greeting's tune data: the carol table with its day table, and the anthem table. The layout
// of each table is checked against what the greeting relies on, every carol phrase against the
// small part of the music notation that carols are written in, and every tune is read by the
// notation interpreter itself.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "../support/run_end_support.h"
#include "greeting/anthem_table.h"
#include "greeting/carol_table.h"
#include "greeting/day_table.h"
#include "host/variables.h"
#include "music/cursor_stack.h"
#include "music/music_settings.h"
#include "music/notation.h"
#include "music/note_values.h"
#include "music/tone_consumer.h"

namespace greeting {
namespace {

// The part of the music notation that carol phrases are written in: notes A to G with one
// accidental, a length of 1, 2, 4, 8 or 16 and any dots; rests P4 and P8; octaves 2 to 4; the
// switches ML and MN; blanks between groups. Gives the position of the first character outside
// it, or nothing when the whole phrase keeps to it.
std::optional<std::size_t> first_fault(std::string_view phrase) {
  // Past the end of the phrase this gives a NUL character, which no branch accepts, so the checks
  // can look one character ahead without a bounds test of their own. Letters are folded to lower
  // case, so "O4MLC2" is judged as "o4mlc2". The cast keeps tolower within the values it is
  // defined for.
  auto at = [&](std::size_t i) {
    return i < phrase.size()
               ? static_cast<char>(std::tolower(static_cast<unsigned char>(phrase[i])))
               : '\0';
  };
  auto is_digit = [&](std::size_t i) { return at(i) >= '0' && at(i) <= '9'; };
  std::size_t i = 0;
  while (i < phrase.size()) {
    const std::size_t start = i;
    const char c = at(i);
    if (c == ' ') {
      ++i;
    } else if (c >= 'a' && c <= 'g') {
      ++i;
      if (at(i) == '#' || at(i) == '+' || at(i) == '-') ++i;
      // 16 has to be tried before the single digits; otherwise its 1 would be taken as a whole
      // length and the 6 reported as a fault. In "c#16." the note ends at position 2, the length
      // at 4 and the dot at 5.
      if (at(i) == '1' && at(i + 1) == '6') {
        i += 2;
      } else if (at(i) == '1' || at(i) == '2' || at(i) == '4' || at(i) == '8') {
        ++i;
      }
      // A digit left over here belongs to a length outside the list. "c32" takes no length at all
      // and is faulted at 1, while "c12" takes the 1 and is faulted at 2.
      if (is_digit(i)) return i;
      while (at(i) == '.') ++i;
    } else if (c == 'p') {
      // A wrong rest length is reported at the "p" itself, so "p2" and "p16" both give 0. What
      // follows a good length is reported where it stands, so "p4." gives 2.
      if (at(i + 1) != '4' && at(i + 1) != '8') return start;
      i += 2;
      if (is_digit(i) || at(i) == '.') return i;
    } else if (c == 'o') {
      // The NUL given past the end is below '2', so an "o" that closes the phrase is rejected here
      // too.
      if (at(i + 1) < '2' || at(i + 1) > '4') return start;
      i += 2;
      if (is_digit(i)) return i;
    } else if (c == 'm') {
      // No digit check is needed after a switch: a digit there starts no group, so the next turn
      // of the loop reports it.
      if (at(i + 1) != 'l' && at(i + 1) != 'n') return start;
      i += 2;
    } else {
      return start;
    }
  }
  // An empty phrase also ends here without a fault; the table test therefore sets a lower bound on
  // the length separately.
  return std::nullopt;
}

// The table test below is only as good as this checker: if it accepted too much, a bad phrase
// would pass unnoticed. The cases therefore fix the exact position of each fault, counted from 0,
// and not just that there is one.
TEST(CarolSubsetChecker, TellsPhrasesInsideTheSubsetFromThoseOutside) {
  struct Case {
    std::string_view phrase;
    std::optional<std::size_t> fault;
  };
  const Case cases[] = {
      {"o2c d e f g a b", std::nullopt},
      {"o3c#16. d-8.. e+2 f1 p8 p4", std::nullopt},
      {"O4MLC2MNC2", std::nullopt},
      {"o5c", 0},  // an octave out of the carols' range
      {"o1c", 0},
      {"o22c", 2},  // a two-digit octave
      {"c3", 1},    // a length the carols do not use
      {"c32", 1},
      {"c64", 1},
      {"p2", 0},  // only quarter and eighth rests
      {"p4.", 2},
      {"p16", 0},
      {"msc", 0},  // staccato is no carol switch
      {"l8c", 0},  // nor are the commands that headers use
      {"t120c", 0},
      {"c>d", 1},
      {"n40", 0},
      {"c,d", 1},
      {"c\td", 1},  // blanks only, no tabs
  };
  for (const Case& c : cases) {
    EXPECT_EQ(first_fault(c.phrase), c.fault) << c.phrase;
  }
}

// The melodies themselves are pinned by the carols' golden tone traces; the table is checked for
// the shape the greeting relies on.
TEST(CarolTable, EveryCarolHasATitleAndAHeaderOfArticulationTempoAndLength) {
  static_assert(carol_table.size() == 15);
  std::set<std::string_view> titles;
  for (int number = 1; number <= carol_count; ++number) {
    SCOPED_TRACE("carol " + std::to_string(number));
    const Tune& tune = carol(number);
    EXPECT_FALSE(tune.title.empty());
    titles.insert(tune.title);
    // "mn", "t" and a tempo the notation takes, then "l4": a header sets no octave and no note.
    const std::string_view header = tune.header;
    ASSERT_TRUE(header.starts_with("mnt") && header.ends_with("l4")) << header;
    const std::string_view tempo = header.substr(3, header.size() - 5);
    ASSERT_TRUE(!tempo.empty() && std::all_of(tempo.begin(), tempo.end(), [](char c) {
      return c >= '0' && c <= '9';
    })) << header;
    const int beats = std::stoi(std::string(tempo));
    EXPECT_TRUE(beats >= 32 && beats <= 255) << header;
    EXPECT_GE(tune.phrases.size(), 2u);
    EXPECT_GE(tune.order.size(), tune.phrases.size());
  }
  EXPECT_EQ(titles.size(), carol_table.size());
}

// Text 0 is the header and text n is the phrase that entry n - 1 of the order names, so the number
// of texts is one more than the length of the order. Carol 13 has 8 entries and 9 texts; its text
// 8 comes from the last entry, 3, which is phrases[2].
TEST(CarolTable, ListsTheHeaderAndThenThePhrasesInTheirOrder) {
  // Carol 13 returns to its first phrase twice; carol 14 to its second once.
  const Tune& jingle = carol(13);
  ASSERT_EQ(jingle.text_count(), 9u);
  EXPECT_EQ(jingle.text(0), jingle.header);
  EXPECT_EQ(jingle.text(1), jingle.phrases[0]);
  EXPECT_EQ(jingle.text(3), jingle.phrases[0]);
  EXPECT_EQ(jingle.text(7), jingle.phrases[0]);
  EXPECT_EQ(jingle.text(8), jingle.phrases[2]);
  const Tune& days = carol(14);
  ASSERT_EQ(days.text_count(), 13u);
  EXPECT_EQ(days.text(5), days.phrases[1]);
  EXPECT_EQ(days.text(12), days.phrases[10]);
}

TEST(CarolTable, EveryPhraseIsAShortLineInTheCarolSubset) {
  for (int number = 1; number <= carol_count; ++number) {
    const Tune& tune = carol(number);
    for (std::string_view phrase : tune.phrases) {
      SCOPED_TRACE("carol " + std::to_string(number) + ": " + std::string(phrase));
      EXPECT_GE(phrase.size(), 10u);
      EXPECT_LE(phrase.size(), 56u);
      EXPECT_EQ(first_fault(phrase), std::nullopt);
      // The checker takes a blank anywhere in a phrase, so blanks at either end have to be ruled
      // out here.
      EXPECT_NE(phrase.front(), ' ');
      EXPECT_NE(phrase.back(), ' ');
    }
  }
}

// The order is checked as a set. If it has as many different numbers as there are phrases, and
// they start at 1 and end at that count, they must be exactly 1 to the count: no phrase is left
// unplayed and no entry points outside the phrases.
TEST(CarolTable, PhrasesOfACarolAreDistinctAndAllPlayed) {
  for (int number = 1; number <= carol_count; ++number) {
    SCOPED_TRACE("carol " + std::to_string(number));
    const Tune& tune = carol(number);
    const std::set<std::string_view> distinct(tune.phrases.begin(), tune.phrases.end());
    EXPECT_EQ(distinct.size(), tune.phrases.size());
    const std::set<std::uint8_t> played(tune.order.begin(), tune.order.end());
    EXPECT_EQ(played.size(), tune.phrases.size());
    EXPECT_EQ(*played.begin(), 1);
    EXPECT_EQ(*played.rbegin(), tune.phrases.size());
  }
}

// The expected headers set articulation, tempo and length but no octave, so the octave must come
// from the first phrase, or the carol would start in whichever one the music before it used. Text
// 1 is looked at because it is the phrase played first, wherever it stands among the phrases.
TEST(CarolTable, TheFirstPhrasePlayedSetsTheOctave) {
  for (int number = 1; number <= carol_count; ++number) {
    SCOPED_TRACE("carol " + std::to_string(number));
    const std::string_view first = carol(number).text(1);
    ASSERT_GE(first.size(), 2u);
    EXPECT_EQ(std::tolower(static_cast<unsigned char>(first[0])), 'o');
  }
}

TEST(CarolTable, UpperCaseLettersAppearInExactlyOneCarolAndNoHeader) {
  auto has_upper = [](std::string_view text) {
    return std::any_of(text.begin(), text.end(),
                       [](char c) { return std::isupper(static_cast<unsigned char>(c)) != 0; });
  };
  int carols_with_upper = 0;
  for (int number = 1; number <= carol_count; ++number) {
    const Tune& tune = carol(number);
    EXPECT_FALSE(has_upper(tune.header)) << "carol " << number;
    // This counts carols and not phrases: a carol with several phrases in upper case still adds
    // one.
    if (std::any_of(tune.phrases.begin(), tune.phrases.end(), has_upper)) ++carols_with_upper;
  }
  EXPECT_EQ(carols_with_upper, 1);
}

// Sixteen days share fifteen carols: day 25 plays carol 7 again, as day 12 does.
TEST(DayTable, GivesTheFixedDaysTheirCarols) {
  const std::map<int, int> fixed = {{3, 1},   {4, 2},   {6, 3},   {7, 4},   {9, 5},   {10, 6},
                                    {12, 7},  {13, 8},  {15, 9},  {16, 10}, {18, 11}, {19, 12},
                                    {21, 13}, {22, 14}, {24, 15}, {25, 7}};
  static_assert(day_table.size() == 16);
  for (const auto& [day, number] : fixed) {
    EXPECT_EQ(carol_of_day(day), number) << "day " << day;
  }
}

// The first eight days are those from 5 to 26 that leave 2 when divided by 3, which are the gaps
// between the pairs of fixed days. The others lie outside the table, and 0 and -1 must likewise
// give no carol.
TEST(DayTable, LeavesEveryThirdDayAndTheDaysOutsideTheSeasonToChance) {
  for (int day : {5, 8, 11, 14, 17, 20, 23, 26, 1, 2, 27, 31, 0, -1}) {
    EXPECT_EQ(carol_of_day(day), std::nullopt) << "day " << day;
  }
}

TEST(AnthemTable, LinesAndPhrasesHaveTheLengthsTheScreenAndTuneAreLaidOutFor) {
  const std::size_t lyric_lengths[] = {34, 18, 25, 37, 31, 28, 27, 18, 18, 37, 37};
  // A length of 0 marks a row whose lyric has no melody of its own, here rows 2 and 11.
  const std::size_t melody_lengths[] = {36, 0, 21, 25, 28, 20, 35, 30, 17, 28, 0};
  static_assert(anthem_table.size() == 11);
  for (std::size_t row = 0; row < anthem_table.size(); ++row) {
    EXPECT_EQ(anthem_table[row].lyric.size(), lyric_lengths[row]) << "row " << row + 1;
    EXPECT_EQ(anthem_table[row].melody.size(), melody_lengths[row]) << "row " << row + 1;
  }
}

TEST(AnthemTable, OpensWithItsSettingsAndClosesOnTheSameLineTwice) {
  EXPECT_TRUE(anthem_table[0].melody.starts_with("o3mnt120l4"));
  const std::string_view first_close = anthem_table[9].lyric;
  const std::string_view last_close = anthem_table[10].lyric;
  EXPECT_EQ(first_close.back(), ',');
  EXPECT_EQ(last_close.back(), '!');
  // Without their last characters the two lines must be equal, so a change to the wording of one
  // has to be made in the other as well.
  EXPECT_EQ(first_close.substr(0, first_close.size() - 1),
            last_close.substr(0, last_close.size() - 1));
  for (const AnthemRow& row : anthem_table) {
    EXPECT_NE(row.lyric.front(), ' ');
  }
}

// What the interpreter asked for, request by request.
struct ToneRequest {
  platform::ToneKind kind;
  std::uint16_t frequency;
  std::uint16_t units;
  // Equality over all three fields is what lets whole readings be compared, as the tests of
  // leftover settings and returning phrases do.
  friend bool operator==(const ToneRequest&, const ToneRequest&) = default;
};

class RecordingConsumer : public music::ToneConsumer {
 public:
  music::EnqueueAnswer enqueue_tone(platform::ToneKind kind, std::uint16_t frequency,
                                    std::uint16_t units) override {
    requests.push_back({kind, frequency, units});
    return music::EnqueueAnswer::accepted;
  }
  std::vector<ToneRequest> requests;
};

// Reads one text the way play does, from the settings the texts before it left.
std::vector<ToneRequest> read_text(music::MusicSettings& settings, std::string_view text) {
  // The cursor stack, the consumer and the empty set of variables are new for each text. Only the
  // settings, taken by reference, pass from one text to the next.
  const host::Variables variables;
  music::CursorStack cursors;
  cursors.push(text);
  RecordingConsumer consumer;
  EXPECT_EQ(music::read_music(settings, cursors, consumer, variables), music::ReadEnd::text_done);
  return consumer.requests;
}

// Every text of a carol in turn, each text's requests apart.
std::vector<std::vector<ToneRequest>> read_carol(const Tune& tune, music::MusicSettings settings) {
  // The settings are a copy belonging to this reading: the texts of the carol share it, but the
  // caller's settings stay as they were. Index 0 of the result holds the header's requests, so
  // phrase indexes start at 1.
  std::vector<std::vector<ToneRequest>> texts;
  for (std::size_t index = 0; index < tune.text_count(); ++index) {
    texts.push_back(read_text(settings, tune.text(index)));
  }
  return texts;
}

using support::failure_of;

TEST(CarolTunes, EveryCarolReadsWithoutFailureAndKeepsToOctavesTwoToFour) {
  const std::uint16_t lowest = music::note_frequency(2, 0);
  const std::uint16_t highest = music::note_frequency(4, 11);
  for (int number = 1; number <= carol_count; ++number) {
    SCOPED_TRACE("carol " + std::to_string(number));
    std::vector<std::vector<ToneRequest>> texts;
    EXPECT_EQ(failure_of([&] { texts = read_carol(carol(number), music::MusicSettings{}); }),
              std::nullopt);
    ASSERT_EQ(texts.size(), carol(number).text_count());
    EXPECT_TRUE(texts[0].empty()) << "a header plays nothing";
    std::size_t notes = 0;
    for (std::size_t index = 1; index < texts.size(); ++index) {
      EXPECT_FALSE(texts[index].empty()) << "text " << index;
      for (const ToneRequest& request : texts[index]) {
        if (request.kind != platform::ToneKind::sounding || request.frequency == 0) continue;
        ++notes;
        EXPECT_GE(request.frequency, lowest) << "text " << index;
        EXPECT_LE(request.frequency, highest) << "text " << index;
      }
    }
    EXPECT_GT(notes, 20u);
  }
}

// Music left behind by whatever played before: a far octave, another length, legato.
music::MusicSettings settings_left_behind() {
  music::MusicSettings settings;
  settings.octave = 6;
  settings.default_length = 16;
  // The expected headers use tempos from 120 to 255, so 40 is sure to differ, and a header that
  // did not set its own tempo would give other lengths.
  settings.tempo = 40;
  settings.articulation = music::Articulation::legato;
  return settings;
}

TEST(CarolTunes, EveryCarolSoundsTheSameWhateverPlayedBeforeIt) {
  for (int number = 1; number <= carol_count; ++number) {
    SCOPED_TRACE("carol " + std::to_string(number));
    EXPECT_EQ(read_carol(carol(number), music::MusicSettings{}),
              read_carol(carol(number), settings_left_behind()));
  }
}

TEST(CarolTunes, APhraseThatReturnsSoundsAsItDidTheFirstTime) {
  for (int number = 1; number <= carol_count; ++number) {
    SCOPED_TRACE("carol " + std::to_string(number));
    const Tune& tune = carol(number);
    const auto texts = read_carol(tune, music::MusicSettings{});
    std::map<std::uint8_t, std::size_t> first_time;
    for (std::size_t step = 0; step < tune.order.size(); ++step) {
      // try_emplace stores a phrase number only the first time, so later returns are all held
      // against the first playing. In carol 13 phrase 1 is stored with text 1, and texts 3 and 7
      // are compared with it. The step is raised by one because text 0 is the header. Settings
      // carry over between texts, so a phrase that relied on the octave left by its neighbour
      // could sound different on its return.
      const auto [earlier, is_new] = first_time.try_emplace(tune.order[step], step + 1);
      if (!is_new) {
        EXPECT_EQ(texts[step + 1], texts[earlier->second]) << "step " << step + 1;
      }
    }
  }
}

TEST(AnthemTune, ReadsWithoutFailureInItsOwnSettingsAndRange) {
  const std::uint16_t lowest = music::note_frequency(2, 0);
  const std::uint16_t highest = music::note_frequency(4, 11);
  auto read_anthem = [](music::MusicSettings settings) {
    std::vector<std::vector<ToneRequest>> phrases;
    for (const AnthemRow& row : anthem_table) phrases.push_back(read_text(settings, row.melody));
    return phrases;
  };
  std::vector<std::vector<ToneRequest>> phrases;
  EXPECT_EQ(failure_of([&] { phrases = read_anthem(music::MusicSettings{}); }), std::nullopt);
  ASSERT_EQ(phrases.size(), anthem_table.size());
  EXPECT_EQ(phrases, read_anthem(settings_left_behind()));
  for (std::size_t row = 0; row < phrases.size(); ++row) {
    EXPECT_EQ(phrases[row].empty(), anthem_table[row].melody.empty()) << "row " << row + 1;
    for (const ToneRequest& request : phrases[row]) {
      if (request.kind != platform::ToneKind::sounding || request.frequency == 0) continue;
      EXPECT_GE(request.frequency, lowest) << "row " << row + 1;
      EXPECT_LE(request.frequency, highest) << "row " << row + 1;
    }
  }
  // The first phrase's settings: a quarter note at tempo 120 is 200 units, sounded for 175 of
  // them in normal articulation.
  const auto quarter = std::find_if(phrases[0].begin(), phrases[0].end(), [](const ToneRequest& r) {
    return r.kind == platform::ToneKind::sounding && r.units == 175;
  });
  EXPECT_NE(quarter, phrases[0].end());
}

}  // namespace
}  // namespace greeting
