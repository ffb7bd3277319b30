// Reading the music notation from one text: the numeric arguments of N, O, L, T and P, a note's
// own length and its dots, and the string that X names. A command ends with the text it stands
// in. Every reading error ends the run through raise_failure.
#pragma once

#include <optional>
#include <string_view>

#include "host/notation_text.h"
#include "host/variables.h"
#include "music/cursor_stack.h"
#include "music/notation_tables.h"

namespace music {

class NotationReader {
 public:
  NotationReader(MusicCursor& cursor, const host::Variables& variables)
      : text_(cursor, variables) {}

  // The next character that is not a blank or a tab, in upper case; nothing at the end of the
  // text. The blanks before it are passed for good.
  std::optional<char> peek() { return text_.peek(); }
  void advance() { text_.advance(); }

  // The argument of N, O, L, T or P, which must lie in `range`.
  int read_argument(ValueRange range);
  // A note's own length: nothing when it has none or gives 0, which both mean the default.
  std::optional<int> read_note_length();
  // The dots after a length, as many as there are.
  int read_dots();
  // The text of the string variable that the reference at the cursor names.
  std::string_view read_string_reference() { return text_.read_string_reference(); }

 private:
  host::NotationText text_;
};

}  // namespace music
