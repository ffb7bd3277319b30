/*
 * Turns the text of one operation into one call on the greeting's system. A fixed table gives each
 * operation its name, how many words it takes and the function that runs it; the parser splits the
 * text, finds the entry and tests the words against it. The check and the run both go through that
 * parser, and the run functions read their required arguments without testing them, so a text must
 * pass the check before it is run. Parsed arguments are views into the operation's text, which has
 * to outlive them.
 */
#include "app/sim_ops.h"

#include <array>
#include <charconv>
#include <cmath>
#include <functional>
#include <limits>
#include <vector>

#include "greeting/canada_day.h"
#include "greeting/carols.h"
#include "greeting/clock_checks.h"
#include "greeting/main_sequence.h"
#include "host/random.h"
#include "host/rounding.h"
#include "host/strings.h"

namespace app {

namespace {

using Json = nlohmann::ordered_json;

// The words of an OP after its name; a text OP keeps everything after the first blank.
struct OpArguments {
  // Holds the text before it is split into words; for an operation that takes words it is filled
  // too, but the table's functions for those read only the words.
  std::string_view text;
  std::vector<std::string_view> words;

  // Gives nothing both for "-" and for an index past the last word, so the table's functions need
  // not know how many words came. With "set_color 7 - 1", numbers 1 and 3 are both left out.
  std::optional<double> number(std::size_t index) const {
    if (index >= words.size() || words[index] == "-") return std::nullopt;
    return parse(words[index]);
  }
  // The operations' integers are 16-bit: a number becomes one as every such conversion of the
  // program does, rounded, and "Overflow" beyond the range.
  std::optional<std::int16_t> integer(std::size_t index) const {
    // The range is tested here, while the operation runs, and not by check_op: "print_integer
    // 40000" passes the check and overflows only when run.
    std::optional<double> value = number(index);
    if (!value) return std::nullopt;
    return host::round_to_integer(*value);
  }
  // The same for the two arguments that are 32-bit: a pause's seconds and a palette colour.
  std::optional<std::int32_t> long_integer(std::size_t index) const {
    std::optional<double> value = number(index);
    if (!value) return std::nullopt;
    return host::round_to_long_integer(*value);
  }
  // A pixel coordinate as the screen takes it, in single precision; a number beyond the range
  // of single precision is an "Overflow" too.
  std::optional<float> coordinate(std::size_t index) const {
    std::optional<double> value = number(index);
    if (!value) return std::nullopt;
    // The test comes before the cast because converting a double outside float's range is
    // undefined in C++. 1e38 passes, 1e39 is an overflow.
    if (std::abs(*value) > std::numeric_limits<float>::max()) {
      host::raise_failure(host::failure::overflow);
    }
    return static_cast<float>(*value);
  }
  // A finite number written out in full; "nan" and "inf" are no numbers an operation takes.
  static std::optional<double> parse(std::string_view word) {
    // from_chars ignores the locale and takes no leading blank or plus sign. It stops at the first
    // character it cannot use, so the end is compared too: "12x" reads 12 but is refused. "1e999"
    // comes back as a range error.
    double value = 0;
    auto [end, error] = std::from_chars(word.data(), word.data() + word.size(), value);
    if (error != std::errc() || end != word.data() + word.size() || !std::isfinite(value)) {
      return std::nullopt;
    }
    return value;
  }
};

using OpFunction = std::function<Json(greeting::System&, const OpArguments&)>;

// One row of the table. The required words are the first ones, and they are exactly those the run
// function dereferences, so the count and the function have to change together. For an entry that
// takes text neither count is looked at.
struct OpEntry {
  std::string_view name;
  bool takes_text;  // the rest of the OP, verbatim, is its one argument
  int required;     // words that must be given
  int allowed;      // words that may be given
  OpFunction run;
};

// The result of an operation that has no value to give: a JSON null.
Json none() {
  return nullptr;
}

// Made on the first call and never changed afterwards, which keeps the entry pointers in ParsedOp
// valid.
const std::vector<OpEntry>& op_table() {
  static const std::vector<OpEntry> table = {
      {"set_color", false, 0, 4,
       [](greeting::System& s, const OpArguments& a) {
         s.screen.set_color(a.integer(0), a.integer(1), a.integer(2), a.integer(3));
         return none();
       }},
      {"clear", false, 0, 1,
       [](greeting::System& s, const OpArguments& a) {
         s.screen.clear(a.integer(0));
         return none();
       }},
      {"locate", false, 0, 5,
       [](greeting::System& s, const OpArguments& a) {
         s.screen.locate(a.integer(0), a.integer(1), a.integer(2), a.integer(3), a.integer(4));
         return none();
       }},
      {"print_text", true, 0, 0,
       [](greeting::System& s, const OpArguments& a) {
         s.screen.print_text(a.text);
         return none();
       }},
      {"line_end", false, 0, 0,
       [](greeting::System& s, const OpArguments&) {
         s.screen.line_end();
         return none();
       }},
      {"print_integer", false, 1, 1,
       [](greeting::System& s, const OpArguments& a) {
         // parse_op has refused a required word that is missing or "-", so the optional holds a
         // value here, as it does wherever an entry dereferences one.
         s.screen.print_integer(*a.integer(0));
         return none();
       }},
      {"cursor_column", false, 0, 0,
       [](greeting::System& s, const OpArguments&) { return Json(s.screen.cursor_column()); }},
      {"blank_string", false, 1, 1,
       [](greeting::System&, const OpArguments& a) {
         return Json(host::blank_string(*a.integer(0)));
       }},
      {"set_screen_mode", false, 0, 4,
       [](greeting::System& s, const OpArguments& a) {
         s.screen.set_screen_mode(a.integer(0), a.integer(1), a.integer(2), a.integer(3));
         return none();
       }},
      {"remap_palette", false, 2, 2,
       [](greeting::System& s, const OpArguments& a) {
         // The colour goes through the 32-bit conversion: 40000 is accepted here, where a 16-bit
         // argument would overflow.
         s.screen.remap_palette(*a.integer(0), *a.long_integer(1));
         return none();
       }},
      {"plot_point", false, 2, 3,
       [](greeting::System& s, const OpArguments& a) {
         s.screen.plot_point(*a.coordinate(0), *a.coordinate(1), a.integer(2));
         return none();
       }},
      {"fill_box", false, 4, 6,
       [](greeting::System& s, const OpArguments& a) {
         // The last two may be left out separately: "fill_box 0 0 10 10 - 1" gives the sixth
         // argument without the fifth.
         s.screen.fill_box(*a.coordinate(0), *a.coordinate(1), *a.coordinate(2), *a.coordinate(3),
                           a.integer(4), a.integer(5));
         return none();
       }},
      {"draw_line", false, 4, 4,
       [](greeting::System& s, const OpArguments& a) {
         // Unlike the points and boxes, a line takes its ends as rounded 16-bit integers.
         s.screen.draw_line(*a.integer(0), *a.integer(1), *a.integer(2), *a.integer(3));
         return none();
       }},
      {"draw_figure", true, 0, 0,
       [](greeting::System& s, const OpArguments& a) {
         s.screen.draw_figure(a.text);
         return none();
       }},
      {"paint_region", false, 2, 4,
       [](greeting::System& s, const OpArguments& a) {
         s.screen.paint_region(*a.coordinate(0), *a.coordinate(1), a.integer(2), a.integer(3));
         return none();
       }},
      {"play", true, 0, 0,
       [](greeting::System& s, const OpArguments& a) {
         s.music.play(a.text);
         return none();
       }},
      {"pause", false, 1, 1,
       [](greeting::System& s, const OpArguments& a) {
         s.clock.pause(*a.long_integer(0));
         return none();
       }},
      {"date_string", false, 0, 0,
       [](greeting::System& s, const OpArguments&) { return Json(s.clock.date_string()); }},
      {"time_string", false, 0, 0,
       [](greeting::System& s, const OpArguments&) { return Json(s.clock.time_string()); }},
      {"seconds_since_midnight", false, 0, 0,
       [](greeting::System& s, const OpArguments&) {
         return Json(static_cast<double>(s.clock.seconds_since_midnight()));
       }},
      {"reseed", false, 1, 1,
       [](greeting::System& s, const OpArguments& a) {
         // The seed is passed on as the double that was read, neither rounded nor narrowed here.
         s.random.reseed(*a.number(0));
         return none();
       }},
      {"next_random", false, 0, 0,
       [](greeting::System& s, const OpArguments&) {
         return Json(static_cast<double>(s.random.next_random()));
       }},
      {"run_command", true, 0, 0,
       [](greeting::System& s, const OpArguments& a) {
         s.shell.run_command(a.text);
         return none();
       }},
      {"play_carol", false, 1, 1,
       [](greeting::System& s, const OpArguments& a) {
         greeting::play_carol(s, *a.integer(0));
         return none();
       }},
      {"play_random_carol", false, 0, 0,
       [](greeting::System& s, const OpArguments&) {
         greeting::play_random_carol(s);
         return none();
       }},
      {"show_canada_day", false, 0, 0,
       [](greeting::System& s, const OpArguments&) {
         greeting::show_canada_day(s);
         return none();
       }},
      {"check_date", false, 0, 0,
       [](greeting::System& s, const OpArguments&) {
         greeting::check_date(s);
         return none();
       }},
      {"check_time", false, 0, 0,
       [](greeting::System& s, const OpArguments&) {
         greeting::check_time(s);
         return none();
       }},
      {"end_run", false, 0, 0,
       [](greeting::System&, const OpArguments&) -> Json { host::end_run(); }},
  };
  return table;
}

// The entry points into the static table and the arguments view the operation's text, so neither
// is owned.
struct ParsedOp {
  const OpEntry* entry = nullptr;
  OpArguments arguments;
};

// Finds the entry by its exact name, then splits and tests the words in turn; the first thing
// wrong ends it. The reason may be null when the caller does not want one.
std::optional<ParsedOp> parse_op(std::string_view op, std::string* reason) {
  std::size_t blank = op.find(' ');
  std::string_view name = op.substr(0, blank);
  // Without a blank the rest has to be set empty by hand: npos + 1 wraps round to 0, and "clear"
  // would get its own name as its argument.
  std::string_view rest =
      blank == std::string_view::npos ? std::string_view{} : op.substr(blank + 1);
  for (const OpEntry& entry : op_table()) {
    if (entry.name != name) continue;
    // The whole rest is stored before the loop below eats it up word by word.
    ParsedOp parsed{&entry, {rest, {}}};
    if (!entry.takes_text) {
      // Each single blank separates two words. Two in a row make an empty word, which the number
      // test refuses, while one blank at the end adds nothing: "7 " gives just "7".
      while (!rest.empty()) {
        std::size_t next = rest.find(' ');
        parsed.arguments.words.push_back(rest.substr(0, next));
        rest = next == std::string_view::npos ? std::string_view{} : rest.substr(next + 1);
      }
      const auto& words = parsed.arguments.words;
      // A "-" counts as a word, so "plot_point 3 -" gets past this test and is refused by the
      // next.
      if (static_cast<int>(words.size()) < entry.required ||
          static_cast<int>(words.size()) > entry.allowed) {
        if (reason) *reason = "wrong number of arguments for " + std::string(name);
        return std::nullopt;
      }
      for (std::size_t i = 0; i < words.size(); ++i) {
        bool left_out = words[i] == "-";
        // Only the words after the required ones may be "-": "paint_region 5 - 2" fails with
        // argument 2 named, counted from 1.
        if (left_out && static_cast<int>(i) < entry.required) {
          if (reason)
            *reason = "argument " + std::to_string(i + 1) + " of " + std::string(name) +
                      " may not be left out";
          return std::nullopt;
        }
        // This is the same parse that number() uses later. If a bad word got through, number()
        // would give nothing for it and it would pass for a left-out argument.
        if (!left_out && !OpArguments::parse(words[i])) {
          if (reason)
            *reason = std::string(name) + " wants a finite number: " + std::string(words[i]);
          return std::nullopt;
        }
      }
    }
    return parsed;
  }
  if (reason) *reason = "unknown operation: " + std::string(name);
  return std::nullopt;
}

}  // namespace

// Runs nothing and keeps nothing of the parse; only the reason goes back, and nothing at all when
// the operation can be run.
std::optional<std::string> check_op(std::string_view op) {
  std::string reason;
  if (!parse_op(op, &reason)) return reason;
  return std::nullopt;
}

nlohmann::ordered_json run_op(greeting::System& system, std::string_view op) {
  // Parsed a second time, with no reason asked for. The result is dereferenced untested, so the
  // caller must have had check_op accept this same text.
  std::optional<ParsedOp> parsed = parse_op(op, nullptr);
  return parsed->entry->run(system, parsed->arguments);
}

}  // namespace app
