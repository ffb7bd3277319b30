// The texts a `play` call is reading: the text it was given at the bottom, and above it the
// strings that X commands opened. Reading always happens in the top text.
#pragma once

#include <array>
#include <cstddef>
#include <string_view>

namespace music {

struct MusicCursor {
  std::string_view text;
  std::size_t position = 0;

  bool used_up() const { return position >= text.size(); }
};

class CursorStack {
 public:
  // Counting the text given to play, this many texts may be open at once.
  static constexpr std::size_t most_open_texts = 6;

  void clear() { size_ = 0; }
  bool empty() const { return size_ == 0; }
  bool full() const { return size_ == most_open_texts; }
  std::size_t size() const { return size_; }

  // The caller makes sure there is room: a full stack is a failure of the notation.
  void push(std::string_view text) { cursors_[size_++] = MusicCursor{text, 0}; }
  MusicCursor& top() { return cursors_[size_ - 1]; }
  const MusicCursor& top() const { return cursors_[size_ - 1]; }

  // A text that X opened at the very end of another leaves that one used up below it, so every
  // used-up text on top goes at once.
  void drop_used_up() {
    while (size_ > 0 && cursors_[size_ - 1].used_up()) --size_;
  }

 private:
  std::array<MusicCursor, most_open_texts> cursors_{};
  std::size_t size_ = 0;
};

}  // namespace music
