// A shared library of the system, loaded the first time one of its functions is asked for, so
// that a run which needs none of it does not pay for loading it, and everything it loads in turn.
#pragma once

#include <mutex>

namespace machines::real::sdl {

class OnDemandLibrary {
 public:
  // `file_name` is the library's name as the dynamic loader finds it (its soname).
  explicit OnDemandLibrary(const char* file_name) : file_name_(file_name) {}
  OnDemandLibrary(const OnDemandLibrary&) = delete;
  OnDemandLibrary& operator=(const OnDemandLibrary&) = delete;

  // The address of the function `name`, the library loaded the first time; nothing when the
  // library is not installed or has no such function. Callable from any thread.
  void* function(const char* name);

 private:
  const char* file_name_;
  std::once_flag loaded_;
  void* handle_ = nullptr;  // kept for the rest of the process, as a linked library is
};

}  // namespace machines::real::sdl
