// How a run ends: normally, after a failure, or after Ctrl+Break. Each way throws one RunEnd,
// which only the top of the run catches; it then performs the end steps. Nothing else catches it.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace platform {
class KeyboardBuffer;
}

namespace host {

// Failure numbers the services raise.
namespace failure {
inline constexpr std::uint16_t illegal_function_call = 5;
inline constexpr std::uint16_t overflow = 6;
inline constexpr std::uint16_t out_of_memory = 7;
inline constexpr std::uint16_t type_mismatch = 13;
inline constexpr std::uint16_t out_of_string_space = 14;
inline constexpr std::uint16_t string_formula_too_complex = 16;
// The command processor ran out of redirected input before it had its answer.
inline constexpr std::uint16_t input_past_end = 62;
}  // namespace failure

// Where in the program a failure was raised, as a segment and an offset.
struct CodeLocation {
  std::uint16_t segment = 0;
  std::uint16_t offset = 0;

  friend bool operator==(const CodeLocation&, const CodeLocation&) = default;
};

// The source file and line of a call, taken where the call is written: a default argument of
// SourcePlace::here() is evaluated at each call site. The two builtins behind it are the ones
// every compiler the program is built with has.
struct SourcePlace {
  const char* file_name = "";
  unsigned line = 0;

  static constexpr SourcePlace here(const char* file_name = __builtin_FILE(),
                                    unsigned line = __builtin_LINE()) {
    return {file_name, line};
  }
};

struct RunEnd {
  enum class Kind { normal, failure, break_key };
  Kind kind = Kind::normal;
  // The failure's number; none for "Out of stack space", which has no number of its own.
  std::optional<std::uint16_t> number;
  CodeLocation location;

  friend bool operator==(const RunEnd&, const RunEnd&) = default;
};

[[noreturn]] void end_run();
[[noreturn]] void raise_failure(std::uint16_t number, SourcePlace where = SourcePlace::here());
// Nesting of notation texts beyond the working memory.
[[noreturn]] void raise_stack_failure(SourcePlace where = SourcePlace::here());
// A check point: ends the run when Ctrl+Break has left its mark.
void check_break(platform::KeyboardBuffer& keyboard);

// The message of a failure: its number's text, "Out of stack space" without a number, and
// "Unprintable error" for a number that has no text.
std::string_view failure_message(std::optional<std::uint16_t> number);
// The 8-character name the program carries for its main routine.
inline constexpr std::string_view module_name = "GREETING";
// "0A3F:0127": two groups of four upper-case hexadecimal digits.
std::string location_text(CodeLocation location);

}  // namespace host
