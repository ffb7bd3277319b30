// The host program's variables, as the notations' X command and "=" form name them. The greeting
// itself registers none; a caller that wants a notation to refer to a string or a number
// registers it here under a name.
//
// In a notation text a reference is the variable's name followed by ";": "XVERSE;" plays the
// string VERSE, "T=SPEED;" takes the tempo from the number SPEED. A name starts with a letter and
// goes on with letters, digits and "_", read in upper case, blanks and tabs skipped as everywhere
// in the notations. A reference without a name, without its ";", or to a name nobody registered
// is malformed.
#pragma once

#include <cstddef>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <variant>

namespace host {

using Variable = std::variant<std::string, double>;

class Variables {
 public:
  void set_string(std::string_view name, std::string value) {
    values_[upper(name)] = std::move(value);
  }
  void set_number(std::string_view name, double value) { values_[upper(name)] = value; }
  const Variable* find(std::string_view name) const {
    auto found = values_.find(upper(name));
    return found == values_.end() ? nullptr : &found->second;
  }

 private:
  static std::string upper(std::string_view name) {
    std::string result(name);
    for (char& c : result) {
      if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    }
    return result;
  }
  std::map<std::string, Variable, std::less<>> values_;
};

// Reads a reference from `text` at `position`: the name in upper case, with `position` moved
// past the ";". Gives nothing when the reference is malformed; `position` is then unspecified.
inline std::optional<std::string> read_reference(std::string_view text, std::size_t& position) {
  auto skip_blanks = [&] {
    while (position < text.size() && (text[position] == ' ' || text[position] == '\t')) ++position;
  };
  auto is_letter = [](char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); };
  auto is_digit = [](char c) { return c >= '0' && c <= '9'; };
  std::string name;
  skip_blanks();
  if (position >= text.size() || !is_letter(text[position])) return std::nullopt;
  while (position < text.size()) {
    char c = text[position];
    if (is_letter(c) || is_digit(c) || c == '_') {
      name += (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c;
      ++position;
      skip_blanks();
    } else {
      break;
    }
  }
  if (position >= text.size() || text[position] != ';') return std::nullopt;
  ++position;
  return name;
}

}  // namespace host
