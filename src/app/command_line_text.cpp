/*
 * Holds the decimal check for number options and the escaping of text quoted in messages.
 * printable_line walks the bytes once: plain ASCII is copied, a whole printable UTF-8 character is
 * copied in one step, and what remains is escaped byte by byte.
 */
#include "app/command_line_text.h"

#include <cstdint>
#include <cstdio>

namespace app {
namespace {

// The length of the UTF-8 character that begins at `at` and is printable (no C1 control), or 0.
std::size_t printable_character_at(std::string_view text, std::size_t at) {
  const auto byte = [&](std::size_t index) { return static_cast<std::uint8_t>(text[index]); };
  const std::uint8_t lead = byte(at);
  // 0xC0, 0xC1 and bytes above 0xF4 begin no valid character; they get 0, as continuation bytes
  // do.
  const std::size_t length = lead >= 0xC2 && lead <= 0xDF   ? 2
                             : lead >= 0xE0 && lead <= 0xEF ? 3
                             : lead >= 0xF0 && lead <= 0xF4 ? 4
                                                            : 0;
  if (length == 0 || at + length > text.size()) return 0;
  // The mask keeps the lead byte's payload: for length 3 it is 0x0F, so 0xE2 gives 2.
  char32_t code_point = lead & (0x7F >> length);
  for (std::size_t i = 1; i < length; ++i) {
    if ((byte(at + i) & 0xC0) != 0x80) return 0;
    code_point = (code_point << 6) | (byte(at + i) & 0x3F);
  }
  // Indexed by length, this refuses overlong forms: E0 80 80 decodes to 0, below 0x800.
  constexpr char32_t smallest[] = {0, 0, 0x80, 0x800, 0x10000};
  const bool valid = code_point >= smallest[length] && code_point <= 0x10FFFF &&
                     !(code_point >= 0xD800 && code_point <= 0xDFFF) && code_point >= 0xA0;
  return valid ? length : 0;
}

}  // namespace

CLI::Validator decimal_number() {
  return CLI::Validator(
      [](std::string& value) -> std::string {
        if (value.empty()) return "wants a decimal number";
        for (char digit : value) {
          if (digit < '0' || digit > '9') return "wants a decimal number: " + value;
        }
        // "010" becomes "10"; "000" has no other digit and becomes "0".
        const std::size_t first = value.find_first_not_of('0');
        value = first == std::string::npos ? "0" : value.substr(first);
        return {};
      },
      "", "decimal");
}

std::string printable_line(std::string_view text) {
  std::string line;
  for (std::size_t at = 0; at < text.size();) {
    const auto byte = static_cast<std::uint8_t>(text[at]);
    if (byte >= 0x20 && byte < 0x7F) {
      if (byte == '\\') line.push_back('\\');
      line.push_back(static_cast<char>(byte));
      ++at;
      continue;
    }
    if (const std::size_t length = printable_character_at(text, at)) {
      line.append(text.substr(at, length));
      at += length;
      continue;
    }
    char escaped[5];
    std::snprintf(escaped, sizeof escaped, "\\x%02X", byte);
    line += escaped;
    // Only one byte is passed, so C2 85, a C1 control, comes out as "\xC2\x85".
    ++at;
  }
  return line;
}

}  // namespace app
