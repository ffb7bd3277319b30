#include "machines/sim/program_file.h"

#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <fstream>
#include <string_view>

namespace machines::sim {

namespace {

// The system reads this much of a file to tell its format, and a "#!" line must fit in it.
constexpr std::size_t format_bytes = 256;
// An interpreter may be a script itself, this many deep, before the system gives up.
constexpr int deepest_interpreter = 4;

constexpr std::string_view elf_magic =
    "\x7f"
    "ELF";
constexpr std::string_view script_mark = "#!";

bool is_blank(char character) {
  return character == ' ' || character == '\t';
}

// The interpreter that a "#!" line names: its first word; empty when the line names none.
std::string interpreter_of(std::string_view head) {
  std::string_view line = head.substr(script_mark.size());
  line = line.substr(0, line.find('\n'));
  std::size_t start = 0;
  while (start < line.size() && is_blank(line[start])) ++start;
  std::size_t end = start;
  while (end < line.size() && !is_blank(line[end]) && line[end] != '\0') ++end;
  return std::string(line.substr(start, end - start));
}

bool startable(const std::string& path, int depth) {
  struct stat status {};
  if (::stat(path.c_str(), &status) != 0 || !S_ISREG(status.st_mode) ||
      ::access(path.c_str(), X_OK) != 0) {
    return false;
  }
  std::ifstream file(path, std::ios::binary);
  std::array<char, format_bytes> bytes{};
  file.read(bytes.data(), bytes.size());
  const std::string_view head(bytes.data(), static_cast<std::size_t>(file.gcount()));
  if (head.starts_with(elf_magic)) return true;
  // Anything else, a shell's script without its "#!" line included, is no format the system
  // runs: it answers that the file cannot be executed.
  if (!head.starts_with(script_mark) || depth >= deepest_interpreter) return false;
  const std::string interpreter = interpreter_of(head);
  return !interpreter.empty() && startable(interpreter, depth + 1);
}

}  // namespace

platform::ProgramStart program_start_answer(const std::string& path) {
  return startable(path, 0) ? platform::ProgramStart::started
                            : platform::ProgramStart::not_startable;
}

}  // namespace machines::sim
