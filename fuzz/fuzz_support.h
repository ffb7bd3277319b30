// What the fuzz targets share: a check that stops the run with a message when a property fails,
// the pieces an input is cut into, and a small generator that turns an input's bytes into the
// choices a target makes (where to cut, where to insert blanks).
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "host/run_end.h"

// The targets' own models are not what is fuzzed: left out of the sanitizers' checks, they cost
// the fuzzer little of its time.
#define FUZZ_MODEL __attribute__((no_sanitize("address", "undefined")))

namespace fuzz {

// A property that does not hold is a finding: the message says which, and abort() makes both
// libFuzzer and the seed replay report the input.
inline void check(bool holds, const char* property) {
  if (holds) return;
  std::fprintf(stderr, "fuzz check failed: %s\n", property);
  std::abort();
}

// The input as text pieces cut at every byte 0x01, which the notations never use themselves.
inline std::vector<std::string> pieces_of(const std::uint8_t* data, std::size_t size) {
  std::vector<std::string> pieces(1);
  for (std::size_t index = 0; index < size; ++index) {
    if (data[index] == 0x01) {
      pieces.emplace_back();
    } else {
      pieces.back().push_back(static_cast<char>(data[index]));
    }
  }
  return pieces;
}

// A command line from the input: the program's name, then the input's words, cut at its zero
// bytes as argv is, `most` of them at the most.
inline std::vector<std::string> command_line_of(const std::uint8_t* data, std::size_t size,
                                                const char* program, std::size_t most) {
  std::vector<std::string> words{program};
  std::string word;
  for (std::size_t index = 0; index <= size; ++index) {
    if (index == size || data[index] == 0) {
      if (words.size() <= most) words.push_back(word);
      word.clear();
    } else {
      word.push_back(static_cast<char>(data[index]));
    }
  }
  return words;
}

// The first eight bytes of a piece, zero-padded, as a double: every value a variable could hold,
// not-a-number and the infinities among them.
inline double raw_double(std::string_view piece) {
  unsigned char bytes[sizeof(double)] = {};
  std::memcpy(bytes, piece.data(), piece.size() < sizeof bytes ? piece.size() : sizeof bytes);
  double value = 0;
  std::memcpy(&value, bytes, sizeof value);
  return value;
}

// A repeatable stream of choices from a seed the input supplies.
class Choices {
 public:
  explicit Choices(std::uint32_t seed) : state_(seed * 2654435761u + 0x9E3779B9u) {}
  std::uint32_t next() {
    state_ ^= state_ << 13;
    state_ ^= state_ >> 17;
    state_ ^= state_ << 5;
    return state_;
  }
  // True about once in `one_in` calls.
  bool chance(std::uint32_t one_in) { return next() % one_in == 0; }

 private:
  std::uint32_t state_;
};

// The bytes in pieces, cut before a byte about once in `one_in` bytes, where the choices say.
inline std::vector<std::string_view> cut(std::string_view bytes, Choices& choices,
                                         std::uint32_t one_in) {
  std::vector<std::string_view> pieces;
  std::size_t start = 0;
  for (std::size_t index = 1; index < bytes.size(); ++index) {
    if (choices.chance(one_in)) {
      pieces.push_back(bytes.substr(start, index - start));
      start = index;
    }
  }
  pieces.push_back(bytes.substr(start));
  return pieces;
}

// The text with blanks and tabs put in between its characters and the case of its letters
// changed, both where the choices say: the notations read all such texts alike.
inline std::string with_blanks_and_case(std::string_view text, Choices& choices) {
  std::string changed;
  for (char character : text) {
    while (choices.chance(4)) changed.push_back(choices.chance(2) ? ' ' : '\t');
    if (choices.chance(2)) {
      if (character >= 'a' && character <= 'z')
        character = static_cast<char>(character - 32);
      else if (character >= 'A' && character <= 'Z')
        character = static_cast<char>(character + 32);
    }
    changed.push_back(character);
  }
  while (choices.chance(4)) changed.push_back(' ');
  return changed;
}

// The first `count` texts, each changed so.
inline std::vector<std::string> with_blanks_and_case(const std::vector<std::string>& texts,
                                                     std::size_t count, Choices& choices) {
  std::vector<std::string> changed;
  for (std::size_t index = 0; index < count && index < texts.size(); ++index) {
    changed.push_back(with_blanks_and_case(texts[index], choices));
  }
  return changed;
}

}  // namespace fuzz
