// Reading the music notation from one text: blanks and tabs skipped wherever they stand, letters
// folded to upper case, and the numeric arguments with their signs, "=" references and digits.
// Every reading error ends the run through raise_failure.
#pragma once

#include <optional>
#include <string_view>

#include "host/variables.h"
#include "music/cursor_stack.h"
#include "music/notation_tables.h"

namespace music {

class NotationReader {
 public:
  NotationReader(MusicCursor& cursor, const host::Variables& variables)
      : cursor_(cursor), variables_(variables) {}

  // The next character that is not a blank or a tab, in upper case; nothing at the end of the
  // text. The blanks before it are passed for good.
  std::optional<char> peek();
  void advance() { ++cursor_.position; }

  // The argument of N, O, L, T or P, which must lie in `range`.
  int read_argument(ValueRange range);
  // A note's own length: nothing when it has none or gives 0, which both mean the default.
  std::optional<int> read_note_length();
  // The dots after a length, as many as there are.
  int read_dots();
  // The text of the string variable that the reference at the cursor names.
  std::string_view read_string_reference();

 private:
  // A run of digits, 0 when there are none; a ";" right after the digits is consumed.
  long long read_digits();
  // The value of the numeric variable that the reference at the cursor names, made an integer.
  long long read_number_reference();
  const host::Variable& read_reference();

  MusicCursor& cursor_;
  const host::Variables& variables_;
};

}  // namespace music
