/*
 * Makes the RunEnd that each way of stopping throws, and turns its number and location into text
 * for a report. A normal end and a break carry neither number nor location; a failure carries a
 * location, and a number unless the stack ran out.
 */
#include "host/run_end.h"

#include <array>
#include <cstdio>

#include "platform/keyboard_buffer.h"

namespace host {

namespace {

struct MessageEntry {
  std::uint16_t number;
  std::string_view text;
};

// The array size is written out: an entry added without raising it does not compile, and a larger
// size would leave entries with number 0 and empty text.
constexpr std::array<MessageEntry, 7> message_table = {{
    {failure::illegal_function_call, "Illegal function call"},
    {failure::overflow, "Overflow"},
    {failure::out_of_memory, "Out of memory"},
    {failure::type_mismatch, "Type mismatch"},
    {failure::out_of_string_space, "Out of string space"},
    {failure::string_formula_too_complex, "String formula too complex"},
    {failure::input_past_end, "Input past end"},
}};

// The segment names the source file and the offset its line, so that a report points at the
// place that raised it and stays the same from run to run.
CodeLocation locate(SourcePlace where) {
  std::string_view file = where.file_name;
  // Directories are dropped so that the hash does not depend on where the source tree lies.
  std::size_t slash = file.rfind('/');
  if (slash != std::string_view::npos) file.remove_prefix(slash + 1);
  std::uint16_t hash = 0x1D3B;
  // Both casts matter: the outer one keeps the hash to 16 bits, the inner one makes it independent
  // of whether char is signed.
  for (char c : file) hash = static_cast<std::uint16_t>(hash * 31 + static_cast<unsigned char>(c));
  return {hash, static_cast<std::uint16_t>(where.line)};
}

}  // namespace

void end_run() {
  throw RunEnd{RunEnd::Kind::normal, std::nullopt, {}};
}

void raise_failure(std::uint16_t number, SourcePlace where) {
  throw RunEnd{RunEnd::Kind::failure, number, locate(where)};
}

void raise_stack_failure(SourcePlace where) {
  throw RunEnd{RunEnd::Kind::failure, std::nullopt, locate(where)};
}

void check_break(platform::KeyboardBuffer& keyboard) {
  if (keyboard.break_pending()) throw RunEnd{RunEnd::Kind::break_key, std::nullopt, {}};
}

std::string_view failure_message(std::optional<std::uint16_t> number) {
  if (!number) return "Out of stack space";
  for (const MessageEntry& entry : message_table) {
    if (entry.number == *number) return entry.text;
  }
  return "Unprintable error";
}

std::string location_text(CodeLocation location) {
  // Nine characters and the terminating zero fill this exactly.
  char text[10];
  std::snprintf(text, sizeof text, "%04X:%04X", location.segment, location.offset);
  return text;
}

}  // namespace host
