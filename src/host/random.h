// The random source: a 24-bit linear congruential generator, reseeded from the bit pattern of a
// double; and the conversions that make a number whole: the floor that turns its numbers into
// counts, and the rounding to a 16-bit or a 32-bit integer that every conversion of the program
// goes through.
#pragma once

#include <cstdint>

namespace host {

class RandomSource {
 public:
  static constexpr std::uint32_t starting_state = 0x050000;
  static constexpr std::uint32_t multiplier = 0xFD43FD;
  static constexpr std::uint32_t increment = 0xC39EC3;

  // Advances the state once and returns it as a fraction of 2 to the 24th.
  float next_random();
  // Sets bits 8 to 23 of the state from the seed's pattern; the low byte stays.
  void reseed(double seed);
  // The draw with an argument: positive is next_random(), 0 repeats the last number, and a
  // negative value seeds the state from its own bytes and then advances.
  float draw(float argument);

  std::uint32_t state() const { return state_; }

 private:
  float number() const { return static_cast<float>(state_) / 16'777'216.0f; }

  std::uint32_t state_ = starting_state;
};

}  // namespace host
