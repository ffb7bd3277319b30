// The tunes as a listener hears them: what greeting-sim's --notes writes for each carol and the
// anthem, compared with the scores, and every carol's tone trace held against a recorded one.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include <unistd.h>

#include "app/sim_options.h"
#include "run_helpers.h"

namespace e2e {
namespace {

const std::filesystem::path test_data = GREETING_TEST_DATA;

std::string read_file(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream bytes;
  bytes << in.rdbuf();
  return bytes.str();
}

// One note as --notes and the scores write it: a key number (C4 is 60) or none for a rest, and
// a length in quarter notes.
struct WrittenNote {
  std::optional<int> key;
  double quarters = 0;
  std::string text;
};

std::optional<WrittenNote> parse_note(const std::string& token) {
  const std::size_t slash = token.find('/');
  if (slash == std::string::npos || slash == 0) return std::nullopt;
  WrittenNote note{std::nullopt, std::atof(token.c_str() + slash + 1), token};
  const std::string name = token.substr(0, slash);
  if (name == "r") return note;
  static const std::map<char, int> semitones = {{'C', 0}, {'D', 2}, {'E', 4}, {'F', 5},
                                                {'G', 7}, {'A', 9}, {'B', 11}};
  const auto letter = semitones.find(name[0]);
  if (letter == semitones.end()) return std::nullopt;
  int key = letter->second;
  std::size_t at = 1;
  if (at < name.size() && name[at] == '#') key += 1, ++at;
  if (at < name.size() && name[at] == 'b') key -= 1, ++at;
  if (at >= name.size()) return std::nullopt;
  note.key = key + 12 * (std::atoi(name.c_str() + at) + 1);
  return note;
}

// Every note of a text, its lines read one after another; blank lines and lines starting with
// "#" hold none.
std::vector<WrittenNote> parse_notes(const std::string& text) {
  std::vector<WrittenNote> notes;
  std::istringstream lines(text);
  std::string line;
  while (std::getline(lines, line)) {
    if (line.starts_with('#')) continue;
    std::istringstream tokens(line);
    std::string token;
    while (tokens >> token) {
      std::optional<WrittenNote> note = parse_note(token);
      EXPECT_TRUE(note.has_value()) << "not a note: " << token;
      if (note) notes.push_back(*note);
    }
  }
  return notes;
}

// The tunes of the fixture by their names, "carol 4" ... "anthem".
std::map<std::string, std::vector<WrittenNote>> reference_tunes() {
  std::map<std::string, std::vector<WrittenNote>> tunes;
  std::istringstream lines(read_file(test_data / "reference_tunes.txt"));
  std::string line, name, body;
  auto keep = [&] {
    if (!name.empty()) tunes[name] = parse_notes(body);
  };
  while (std::getline(lines, line)) {
    if (line.starts_with('[')) {
      keep();
      name = line.substr(1, line.find(']') - 1);
      body.clear();
    } else if (!name.empty()) {
      body += line + '\n';
    }
  }
  keep();
  return tunes;
}

std::string played_notes(const std::string& tune) {
  if (tune == "anthem") return run_on("07-01-2026").notes.text();
  return carol_alone(std::stoi(tune.substr(tune.find(' ') + 1)), 9).notes.text();
}

// Where the program's notes part from the score's, or nothing when they agree. The score is
// moved by the one interval and stretched by the one factor that the first notes give; then
// every rest must stand where the score has one, and every pitch and every length be the
// score's. --notes writes a length as the notation would write it, so only its four decimals
// are allowed for.
std::optional<std::string> first_difference(const std::vector<WrittenNote>& played,
                                            const std::vector<WrittenNote>& score) {
  if (played.empty() || score.empty()) return "no notes to compare";
  std::optional<int> interval;
  const double stretch = played[0].quarters / score[0].quarters;
  for (std::size_t i = 0; i < std::min(played.size(), score.size()); ++i) {
    const std::string where = "note " + std::to_string(i + 1) + ": played " + played[i].text +
                              " where the score has " + score[i].text;
    if (played[i].key.has_value() != score[i].key.has_value()) return where;
    if (score[i].key) {
      const int moved = *played[i].key - *score[i].key;
      if (!interval) interval = moved;
      if (moved != *interval) return where + ", another interval";
    }
    if (std::fabs(played[i].quarters - score[i].quarters * stretch) > 0.001) {
      return where + ", another length";
    }
  }
  if (played.size() != score.size()) {
    return std::to_string(played.size()) + " notes played, " + std::to_string(score.size()) +
           " in the score";
  }
  return std::nullopt;
}

TEST(Tunes, EveryTuneOnceWrongNowPlaysItsScore) {
  const auto tunes = reference_tunes();
  const std::string expected[] = {"anthem",  "carol 14", "carol 4", "carol 5",
                                  "carol 6", "carol 7",  "carol 9"};
  ASSERT_EQ(tunes.size(), std::size(expected));
  for (const std::string& name : expected) {
    ASSERT_EQ(tunes.count(name), 1u) << name;
    EXPECT_EQ(first_difference(parse_notes(played_notes(name)), tunes.at(name)), std::nullopt)
        << name;
  }
}

TEST(Tunes, TheComparisonFindsAWrongNoteARestOutOfPlaceAndAWrongLength) {
  const std::vector<WrittenNote> score = parse_notes("A4/1 B4/.5 r/.5 C#5/2");
  // A fourth up at twice the length is the same tune.
  EXPECT_EQ(first_difference(parse_notes("D5/2 E5/1 r/1 F#5/4"), score), std::nullopt);
  const std::string wrong[] = {
      "D5/2 E5/1 r/1 F5/4",      // a semitone off
      "D5/2 r/1 E5/1 F#5/4",     // the rest a note early
      "D5/2 E5/1.5 r/.5 F#5/4",  // a dotted note for a plain one
      "D5/2 E5/1 r/1",           // the last note lost
  };
  for (const std::string& played : wrong) {
    EXPECT_NE(first_difference(parse_notes(played), score), std::nullopt) << played;
  }
}

TEST(Tunes, GreetingSimWritesTheNotesOfEveryCallOfPlay) {
  const std::filesystem::path file =
      std::filesystem::temp_directory_path() / ("greeting-notes-" + std::to_string(::getpid()));
  std::string error;
  const std::optional<app::SimOptions> options =
      parse_arguments({"ops", "play_carol 7", "pause 9", "--notes", file.string()}, error);
  ASSERT_TRUE(options.has_value()) << error;
  const app::Simulation simulation = app::simulate(*options);
  EXPECT_EQ(app::write_outputs(*options, simulation), std::nullopt);
  const std::string written = read_file(file);
  std::filesystem::remove(file);
  // The header's empty line, then one line for each of the six phrases.
  EXPECT_EQ(written, simulation.notes.text());
  EXPECT_EQ(std::count(written.begin(), written.end(), '\n'), 7);
  EXPECT_TRUE(written.starts_with("\nD5/1 C#5/.75 B4/.25 A4/1.5 G4/.5 F#4/1 E4/1 D4/1.5\n"));
}

// Every carol's tone trace, played alone with a pause to let its last note out, is kept in
// carol_traces/ and must come out the same. When a tune is changed on purpose, rewrite them with
//   GREETING_REWRITE_GOLDEN=1 build/tests/e2e/e2e_test --gtest_filter='Tunes.EveryCarol*'
TEST(Tunes, EveryCarolPlaysItsRecordedToneTrace) {
  const bool rewrite = std::getenv("GREETING_REWRITE_GOLDEN") != nullptr;
  for (int number = 1; number <= 15; ++number) {
    SCOPED_TRACE("carol " + std::to_string(number));
    const app::Simulation simulation = carol_alone(number, 9);
    const std::string trace = machines::sim::tone_trace_csv(simulation.machine->tones());
    char name[32];
    std::snprintf(name, sizeof name, "carol_%02d.csv", number);
    const std::filesystem::path golden = test_data / "carol_traces" / name;
    if (rewrite) {
      std::ofstream(golden, std::ios::binary) << trace;
      continue;
    }
    ASSERT_TRUE(std::filesystem::exists(golden)) << golden;
    EXPECT_TRUE(read_file(golden) == trace) << "the trace differs from " << golden;
  }
}

}  // namespace
}  // namespace e2e
