// Reading the figure notation: the commands one after the other through the texts that X opens,
// and the numbers of the commands with the figure notation's own rules for a missing number.
// A command and its arguments always come from one text. Every reading error ends the run.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

#include "host/notation_text.h"
#include "host/open_texts.h"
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
  // at the end of the text.
  std::optional<char> peek() { return current().peek(); }
  void advance() { current().advance(); }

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
  host::NotationText current() { return host::NotationText(texts_.top(), variables_); }
  // Signs, then "=" and a reference or up to five digits; the value wraps to 16 bits.
  std::int16_t read_value(bool end_is_error);

  const host::Variables& variables_;
  host::OpenTexts<most_open_figure_texts> texts_;
};

}  // namespace screen
