/*
 * Copies the process's environment into strings, and finds a name's value by scanning such a list;
 * the view returned points into the list, which must outlive it.
 */
#include "machines/real/posix/environment.h"

extern char** environ;

namespace machines::real::posix {

std::vector<std::string> process_environment() {
  std::vector<std::string> entries;
  for (char** entry = environ; entry != nullptr && *entry != nullptr; ++entry) {
    entries.emplace_back(*entry);
  }
  return entries;
}

std::optional<std::string_view> environment_value(const std::vector<std::string>& environment,
                                                  std::string_view name) {
  for (const std::string& entry : environment) {
    std::string_view text = entry;
    // The size test keeps the index in range, and the '=' keeps TERM from matching "TERMINFO=x".
    if (text.size() > name.size() && text.substr(0, name.size()) == name &&
        text[name.size()] == '=') {
      return text.substr(name.size() + 1);
    }
  }
  return std::nullopt;
}

}  // namespace machines::real::posix
