// The single operations greeting-sim can run: "NAME ARG ARG", "-" for a left-out argument.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

#include "greeting/system.h"

namespace app {

// Splits and checks an OP before anything runs; gives the reason when it cannot be run.
std::optional<std::string> check_op(std::string_view op);

// Runs one OP on the system and gives its result (a number, a string or null).
nlohmann::ordered_json run_op(greeting::System& system, std::string_view op);

}  // namespace app
