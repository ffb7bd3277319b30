// A file greeting-sim writes, written whole or not at all. A regular file, or a name not yet
// taken, is written under a temporary name in its own folder and renamed over the target only once
// every byte is written and the file closed, so a failure leaves the old file, or none, and never
// a cut one. Anything else (a device, a fifo, a link to one) cannot be replaced by a rename: it is
// written in place, and its errors are reported all the same. Nothing the user had is removed.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace app {

class OutputFile {
 public:
  // Opens `path` for writing; a failure to open shows in failed() and in finish()'s answer.
  explicit OutputFile(std::string path);
  // A file never finished is closed, and a temporary one removed.
  ~OutputFile();
  OutputFile(const OutputFile&) = delete;
  OutputFile& operator=(const OutputFile&) = delete;

  // Writes all of `bytes`; false once anything has failed.
  bool write(std::span<const std::uint8_t> bytes);
  bool write(std::string_view bytes);

  // Where the bytes go, for a writer that opens the file by its name itself: the temporary name,
  // or the target when it is written in place. That writer has closed it again by finish().
  const std::string& writing_path() const { return writing_path_; }
  const std::string& target() const { return target_; }

  // Closes the file and puts it in place. Nothing on success, else "cannot write PATH: REASON".
  std::optional<std::string> finish();
  // Takes a failure met by a writer that opened the file by its name: finish() reports it.
  void fail_with(std::string_view reason);
  bool failed() const { return !error_.empty(); }

 private:
  void open_in_place();
  // A replaced file's permissions are kept; a new file gets the usual ones.
  void open_temporary(const std::string& real_path, std::optional<unsigned> kept_mode);
  void fail(int error_number);
  void discard();

  std::string target_;
  std::string writing_path_;
  std::string replaced_path_;  // what the temporary is renamed to: the target, its link followed
  std::string error_;
  int descriptor_ = -1;
  bool in_place_ = false;
  bool finished_ = false;
};

// The whole of `bytes` as the file at `path`, through an OutputFile.
std::optional<std::string> write_whole_file(const std::string& path, std::string_view bytes);
std::optional<std::string> write_whole_file(const std::string& path,
                                            std::span<const std::uint8_t> bytes);

}  // namespace app
