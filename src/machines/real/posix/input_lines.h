// Standard input read a line at a time, as the command processor reads it when standard input
// is not the console, and whether it has met its end.
#pragma once

#include <cstddef>
#include <string>

namespace machines::real::posix {

class InputLines {
 public:
  // No line the program takes is longer than this: a longer one is handed out in pieces of this
  // length, so that input without line ends (/dev/zero) neither fills memory nor holds the
  // program in one read for ever.
  static constexpr std::size_t longest_line = 4096;

  explicit InputLines(int fd) : fd_(fd) {}

  // The next line without its line end (a carriage return before the line feed dropped too);
  // false at the end of the input.
  [[nodiscard]] bool read_line(std::string& line);
  // Whether a read met the end of the input, with every line before it handed out.
  bool ended() const { return end_read_ && buffer_.empty(); }

  // Before a child program is started on the same input: when nothing is left of it, found
  // without reading, the child's first read meets the end, and the input counts as ended.
  void child_starts();

 private:
  bool nothing_left() const;
  bool fill();

  int fd_;
  std::string buffer_;  // read from the input, not yet handed out as lines
  bool end_read_ = false;
};

}  // namespace machines::real::posix
