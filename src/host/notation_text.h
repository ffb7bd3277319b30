// Reading one text of a notation, the way the music and the figure notations both read: blanks
// and tabs passed over wherever they stand, letters folded to upper case, and the pieces a number
// is made of (its signs, a run of digits, or "=" and a variable reference). What each notation
// makes of those pieces, and what it does at the end of a text, is its own reader's business.
// Every reading error ends the run through raise_failure.
#pragma once

#include <cstddef>
#include <optional>
#include <string_view>

#include "host/variables.h"

namespace host {

// One open text and how far reading has come in it.
struct TextCursor {
  std::string_view text;
  std::size_t position = 0;

  bool used_up() const { return position >= text.size(); }
};

// A number has at most this many digits; one more is an error.
inline constexpr int most_number_digits = 5;

// The digits of a number: their value and how many there were.
struct DigitRun {
  long long value = 0;
  int digit_count = 0;
};

class NotationText {
 public:
  NotationText(TextCursor& cursor, const Variables& variables)
      : cursor_(cursor), variables_(variables) {}

  // The next character that is not a blank or a tab, in upper case; nothing at the end of the
  // text. The blanks before it are passed for good.
  std::optional<char> peek();
  void advance() { ++cursor_.position; }

  // Whether a number stands next: the text goes on, and not with a letter, which would be the
  // next command. Anything else counts as a number, even when it holds no digits.
  bool number_follows();
  bool digit_follows();

  // "+" signs are passed over and each "-" negates what follows: whether the value is negated.
  bool read_signs();
  // A run of digits, none at all included; a digit beyond the fifth is an error. A ";" right
  // after the digits is consumed, a "," is left.
  DigitRun read_digits();
  // The "=" form: when "=" stands next, the value of the numeric variable that the reference
  // after it names, not yet made an integer; nothing, and nothing read, when another character
  // stands there.
  std::optional<double> read_number_reference();
  // X: the text of the string variable that the reference at the cursor names.
  std::string_view read_string_reference();

 private:
  const Variable& read_reference();

  TextCursor& cursor_;
  const Variables& variables_;
};

}  // namespace host
