// The texts one call of a notation is reading: the text it was given at the bottom, and above it
// the strings that X commands opened. Reading always happens in the top text; when that one is
// used up, reading goes on in the text below, after the reference that opened it.
#pragma once

#include <array>
#include <cstddef>
#include <string_view>

#include "host/notation_text.h"
#include "platform/assertion.h"

namespace host {

template <std::size_t most_open>
class OpenTexts {
 public:
  // Counting the text given to the notation, this many texts may be open at once.
  static constexpr std::size_t most_open_texts = most_open;

  void clear() { size_ = 0; }
  bool empty() const { return size_ == 0; }
  bool full() const { return size_ == most_open_texts; }
  std::size_t size() const { return size_; }

  // Each notation fails in its own way on a full stack, so it asks full() first; a push with no
  // room left fails an assertion. The cursors stay in place, so a reference to one stays valid
  // while more are pushed.
  void push(std::string_view text) {
    GREETING_ASSERT(!full(), "a text is opened only while there is room for it");
    cursors_[size_++] = TextCursor{text, 0};
  }
  // The text being read; there is one until the last text is dropped.
  TextCursor& top() {
    GREETING_ASSERT(!empty(), "the top text is asked for only while a text is open");
    return cursors_[size_ - 1];
  }
  const TextCursor& top() const {
    GREETING_ASSERT(!empty(), "the top text is asked for only while a text is open");
    return cursors_[size_ - 1];
  }

  // A text that X opened at the very end of another leaves that one used up below it, so every
  // used-up text on top goes at once.
  void drop_used_up() {
    while (size_ > 0 && cursors_[size_ - 1].used_up()) --size_;
  }

 private:
  std::array<TextCursor, most_open_texts> cursors_{};
  std::size_t size_ = 0;
};

}  // namespace host
