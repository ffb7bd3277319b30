// Reading the figure notation: blanks and tabs skipped wherever they stand, letters folded to
// upper case, the texts that X opens read where they are named, and the numbers with their
// signs, "=" references and digits. Every reading error ends the run.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>

#include "host/variables.h"
#include "screen/figure_tables.h"

namespace screen {

class FigureReader {
 public:
  FigureReader(std::string_view text, const host::Variables& variables);

  // The character that selects the next command, consumed; nothing once every text is used up.
  // A text that is used up gives way to the one that opened it.
  std::optional<char> next_command();

  // The next character of the current text that is not a blank or a tab, in upper case; nothing
  // at the end of the text. A command and its arguments always come from one text.
  std::optional<char> peek();
  void advance() { ++top().position; }

  // The count after U, D, L, R, E, F, G, H, A, C and S: nothing when the text ends right after
  // the letter or a letter follows.
  std::optional<std::int16_t> read_count();
  // A number of M, TA or P: the text must not end here; a letter gives 0 and stays.
  std::int16_t read_argument();
  // The comma between the two numbers of M and P.
  void read_comma();
  // X: the string variable that the reference names is read from here on; "Out of stack space"
  // when too many texts are open already.
  void open_reference();

 private:
  struct Cursor {
    std::string_view text;
    std::size_t position = 0;
    bool used_up() const { return position >= text.size(); }
  };

  Cursor& top() { return cursors_[open_texts_ - 1]; }
  // Signs, then "=" and a reference or up to five digits; the value wraps to 16 bits.
  std::int16_t read_value(bool end_is_error);
  long long read_digits();
  long long read_number_reference();
  const host::Variable& read_reference();

  const host::Variables& variables_;
  std::array<Cursor, most_open_figure_texts> cursors_{};
  std::size_t open_texts_ = 0;
};

}  // namespace screen
