#include "app/sim_output_file.h"

#include <fcntl.h>
#include <sys/random.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <memory>

namespace app {
namespace {

// Files are made readable and writable for everyone, less what the user's umask takes away.
constexpr unsigned new_file_mode = 0666;

// A temporary name is tried afresh this many times when another file holds it already.
constexpr int temporary_name_tries = 100;

std::string folder_of(const std::string& path) {
  const std::size_t slash = path.rfind('/');
  return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

std::string name_of(const std::string& path) {
  const std::size_t slash = path.rfind('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

// Six letters or digits, different on every call.
std::string random_suffix() {
  static constexpr char letters[] =
      "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
  std::array<unsigned char, 6> random{};
  if (getrandom(random.data(), random.size(), 0) != static_cast<ssize_t>(random.size())) {
    // Without the kernel's randomness the clock's nanoseconds still differ from try to try.
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    for (unsigned char& byte : random) {
      byte = static_cast<unsigned char>(now.tv_nsec);
      now.tv_nsec /= 7;
    }
  }
  std::string suffix;
  for (unsigned char byte : random) suffix += letters[byte % (sizeof letters - 1)];
  return suffix;
}

// The path with its links followed, or the path itself when that cannot be done.
std::string resolved(const std::string& path) {
  std::unique_ptr<char, decltype(&std::free)> real(realpath(path.c_str(), nullptr), &std::free);
  return real ? std::string(real.get()) : path;
}

}  // namespace

OutputFile::OutputFile(std::string path) : target_(std::move(path)) {
  struct stat status {};
  if (stat(target_.c_str(), &status) == 0) {
    if (S_ISREG(status.st_mode)) {
      // A link to a regular file is followed, so the file it names is replaced and the link
      // stays; the new file keeps the old one's permissions.
      open_temporary(resolved(target_), status.st_mode & 07777);
    } else {
      open_in_place();
    }
  } else if (errno != ENOENT) {
    fail(errno);
  } else if (lstat(target_.c_str(), &status) == 0) {
    // A link to nothing yet: what it names is made through it.
    open_in_place();
  } else {
    open_temporary(target_, std::nullopt);
  }
}

OutputFile::~OutputFile() {
  if (!finished_) discard();
}

void OutputFile::open_in_place() {
  in_place_ = true;
  writing_path_ = target_;
  descriptor_ =
      open(target_.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC | O_NOCTTY, new_file_mode);
  if (descriptor_ < 0) fail(errno);
}

void OutputFile::open_temporary(const std::string& real_path, std::optional<unsigned> kept_mode) {
  replaced_path_ = real_path;
  const std::string stem = folder_of(real_path) + "." + name_of(real_path) + ".";
  for (int attempt = 0; attempt < temporary_name_tries; ++attempt) {
    writing_path_ = stem + random_suffix();
    descriptor_ = open(writing_path_.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC,
                       kept_mode.value_or(new_file_mode));
    if (descriptor_ >= 0 || errno != EEXIST) break;
  }
  if (descriptor_ < 0) {
    writing_path_.clear();
    fail(errno);
    return;
  }
  // A file made anew has the umask applied by open(); one that replaces another takes its
  // permissions exactly.
  if (kept_mode && fchmod(descriptor_, *kept_mode) != 0) fail(errno);
}

bool OutputFile::write(std::span<const std::uint8_t> bytes) {
  if (failed()) return false;
  while (!bytes.empty()) {
    const ssize_t written = ::write(descriptor_, bytes.data(), bytes.size());
    if (written < 0) {
      if (errno == EINTR) continue;
      fail(errno);
      return false;
    }
    bytes = bytes.subspan(static_cast<std::size_t>(written));
  }
  return true;
}

bool OutputFile::write(std::string_view bytes) {
  return write(std::span(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()));
}

void OutputFile::fail(int error_number) {
  if (error_.empty()) error_ = "cannot write " + target_ + ": " + std::strerror(error_number);
}

void OutputFile::fail_with(std::string_view reason) {
  if (error_.empty()) error_ = "cannot write " + target_ + ": " + std::string(reason);
}

std::optional<std::string> OutputFile::finish() {
  finished_ = true;
  if (descriptor_ >= 0) {
    // The close is the last word on a file system that writes late: its failure is a failure.
    if (close(descriptor_) != 0) fail(errno);
    descriptor_ = -1;
  }
  if (!failed() && !in_place_ && rename(writing_path_.c_str(), replaced_path_.c_str()) != 0) {
    fail(errno);
  }
  if (failed()) {
    discard();
    return error_;
  }
  return std::nullopt;
}

void OutputFile::discard() {
  if (descriptor_ >= 0) close(descriptor_);
  descriptor_ = -1;
  // Only the temporary is ever removed: a target written in place is the user's own.
  if (!in_place_ && !writing_path_.empty()) unlink(writing_path_.c_str());
}

std::optional<std::string> write_whole_file(const std::string& path, std::string_view bytes) {
  return write_whole_file(
      path, std::span(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()));
}

std::optional<std::string> write_whole_file(const std::string& path,
                                            std::span<const std::uint8_t> bytes) {
  OutputFile file(path);
  file.write(bytes);
  return file.finish();
}

}  // namespace app
