#include "devices/video/ffmpeg_functions.h"

#include <dlfcn.h>

namespace devices::video {
namespace {

#define GREETING_STRING(text) #text
#define GREETING_SONAME(library, major) "lib" #library ".so." GREETING_STRING(major)

// The libraries by the names the dynamic loader knows them, of the version the program was built
// against.
constexpr const char* format_library = GREETING_SONAME(avformat, LIBAVFORMAT_VERSION_MAJOR);
constexpr const char* codec_library = GREETING_SONAME(avcodec, LIBAVCODEC_VERSION_MAJOR);
constexpr const char* util_library = GREETING_SONAME(avutil, LIBAVUTIL_VERSION_MAJOR);
constexpr const char* scale_library = GREETING_SONAME(swscale, LIBSWSCALE_VERSION_MAJOR);

#undef GREETING_SONAME
#undef GREETING_STRING

bool open_library(const char* name, void*& handle, std::string& error) {
  handle = dlopen(name, RTLD_NOW | RTLD_LOCAL);
  if (handle != nullptr) return true;
  const char* reason = dlerror();
  error = std::string("FFmpeg's libraries are not installed: ") + (reason ? reason : name);
  return false;
}

}  // namespace

std::unique_ptr<FfmpegFunctions> FfmpegFunctions::load(std::string& error) {
  std::unique_ptr<FfmpegFunctions> functions(new FfmpegFunctions());
  if (!open_library(util_library, functions->util_, error) ||
      !open_library(codec_library, functions->codec_, error) ||
      !open_library(format_library, functions->format_, error) ||
      !open_library(scale_library, functions->scale_, error)) {
    return nullptr;
  }
#define GREETING_FFMPEG_FIND(library, name)                                                   \
  functions->name = reinterpret_cast<decltype(&::name)>(dlsym(functions->library##_, #name)); \
  if (functions->name == nullptr) {                                                           \
    error = "FFmpeg's libraries have no " #name;                                              \
    return nullptr;                                                                           \
  }
  GREETING_FFMPEG_FUNCTIONS(GREETING_FFMPEG_FIND)
#undef GREETING_FFMPEG_FIND
  // The reasons of failures are the file's own, said once; the libraries' own lines, and their
  // reports of how the encoding went, would only repeat them or say what nobody asked.
  functions->av_log_set_level(AV_LOG_QUIET);
  return functions;
}

std::string FfmpegFunctions::reason(int code) const {
  char text[AV_ERROR_MAX_STRING_SIZE] = {};
  av_strerror(code, text, sizeof text);
  return text;
}

}  // namespace devices::video
