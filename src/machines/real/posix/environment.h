// The process's environment as NAME=VALUE entries, and the lookup of one name in such a list.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace machines::real::posix {

// The process's environment, entries in order.
std::vector<std::string> process_environment();

// The value of the first entry named `name`, if there is one.
std::optional<std::string_view> environment_value(const std::vector<std::string>& environment,
                                                  std::string_view name);

}  // namespace machines::real::posix
