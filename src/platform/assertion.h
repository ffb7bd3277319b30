// The program's one check of what must hold between its parts: GREETING_ASSERT(condition, "what
// must hold"). It is compiled into every build, whatever NDEBUG says, because a broken rule in a
// release is the case that matters most. A failed check is a failure of the lowest layer: it
// throws AssertionFailure, which no part of the program catches (the run's end catches only
// RunEnd), so the machine is put back as the stack unwinds and the program's main prints the
// short text and ends with exit code 255. A test sees the same exception.
#pragma once

#include <stdexcept>
#include <string>
#include <string_view>

namespace platform {

class AssertionFailure : public std::logic_error {
 public:
  using std::logic_error::logic_error;
};

// "assertion failed: what must hold (src/music/tone_queue.cpp:9)": the rule in words and where it
// is checked. The build names every file from the source tree's top, so the text reads the same
// wherever the tree was built.
inline std::string assertion_text(std::string_view what_must_hold, std::string_view file,
                                  unsigned line) {
  return "assertion failed: " + std::string(what_must_hold) + " (" + std::string(file) + ":" +
         std::to_string(line) + ")";
}

[[noreturn]] inline void assertion_failed(std::string_view what_must_hold, const char* file,
                                          unsigned line) {
  throw AssertionFailure(assertion_text(what_must_hold, file, line));
}

}  // namespace platform

// The condition is evaluated once; the text is only looked at when the check fails. The file and
// line expand where the macro is written, so they name the place of the check.
#define GREETING_ASSERT(condition, what_must_hold) \
  ((condition) ? static_cast<void>(0)              \
               : ::platform::assertion_failed((what_must_hold), __FILE__, __LINE__))
