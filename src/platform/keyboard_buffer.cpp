/*
 * Passes key presses from the thread that receives them to the thread that reads them. Each press
 * updates the count, and the characters or the break mark, under one lock, and calls the notifier
 * only after that lock is released. Reading, flushing and clearing the mark leave the count alone,
 * so a waiter can compare two counts to notice a press.
 */
#include "platform/keyboard_buffer.h"

namespace platform {

void KeyboardBuffer::press(std::optional<std::uint8_t> character) {
  {
    std::lock_guard lock(mutex_);
    ++presses_;
    // With 15 characters waiting, a sixteenth is dropped and the older ones stay. An extended code
    // is a 0 that takes a place; nullopt takes none.
    if (character && characters_.size() < capacity) characters_.push_back(*character);
  }
  notify_press();
}

void KeyboardBuffer::press_break() {
  {
    std::lock_guard lock(mutex_);
    ++presses_;
    break_pending_ = true;
  }
  notify_press();
}

void KeyboardBuffer::press(const KeyPress& key) {
  switch (key.kind) {
    case KeyPress::Kind::character:
    case KeyPress::Kind::extended:
      press(key.character);
      break;
    case KeyPress::Kind::no_character:
      press(std::nullopt);
      break;
    case KeyPress::Kind::break_key:
      press_break();
      break;
  }
}

std::uint64_t KeyboardBuffer::press_count() const {
  std::lock_guard lock(mutex_);
  return presses_;
}

bool KeyboardBuffer::has_key() const {
  std::lock_guard lock(mutex_);
  return !characters_.empty();
}

std::optional<std::uint8_t> KeyboardBuffer::read_key() {
  std::lock_guard lock(mutex_);
  if (characters_.empty()) return std::nullopt;
  std::uint8_t character = characters_.front();
  characters_.pop_front();
  return character;
}

void KeyboardBuffer::flush() {
  std::lock_guard lock(mutex_);
  characters_.clear();
}

bool KeyboardBuffer::break_pending() const {
  std::lock_guard lock(mutex_);
  return break_pending_;
}

void KeyboardBuffer::clear_break() {
  std::lock_guard lock(mutex_);
  break_pending_ = false;
}

void KeyboardBuffer::mark_break() {
  std::lock_guard lock(mutex_);
  break_pending_ = true;
}

void KeyboardBuffer::on_press(std::function<void()> notify) {
  std::lock_guard lock(mutex_);
  notify_ = std::move(notify);
}

void KeyboardBuffer::set_line_wanted(bool wanted) {
  std::lock_guard lock(mutex_);
  line_wanted_ = wanted;
}

bool KeyboardBuffer::line_wanted() const {
  std::lock_guard lock(mutex_);
  return line_wanted_;
}

void KeyboardBuffer::notify_press() {
  std::function<void()> notify;
  {
    std::lock_guard lock(mutex_);
    // The copy lets the callback run unlocked: it may call back into this buffer, whose mutex is
    // not recursive, while on_press may replace notify_.
    notify = notify_;
  }
  if (notify) notify();
}

}  // namespace platform
