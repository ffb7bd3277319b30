#include "machines/real/sdl/on_demand_library.h"

#include <dlfcn.h>

namespace machines::real::sdl {

void* OnDemandLibrary::function(const char* name) {
  // Functions are bound when first called, as for a linked library, so loading costs no more
  // than it must.
  std::call_once(loaded_, [this] { handle_ = ::dlopen(file_name_, RTLD_LAZY | RTLD_LOCAL); });
  if (handle_ == nullptr) return nullptr;
  return ::dlsym(handle_, name);
}

}  // namespace machines::real::sdl
