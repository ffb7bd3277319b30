// The constant data of the music notation: the pitches of the top octave, the semitones of the
// note letters with their accidentals, and the ranges of the numeric arguments.
#pragma once

#include <array>
#include <cstdint>
#include <optional>

namespace music {

inline constexpr int semitones_per_octave = 12;
inline constexpr int highest_octave = 6;

// The twelve pitches of octave 6 in hertz, C first; every lower octave is derived by halving.
inline constexpr std::array<std::uint16_t, semitones_per_octave> top_octave_hz = {
    4186, 4435, 4699, 4978, 5274, 5588, 5920, 6272, 6645, 7040, 7459, 7902,
};

// The semitone of one note letter, plain and with each accidental; an accidental that would
// leave the octave (B#, C-, E#, F-) has none.
struct LetterSemitones {
  int plain;
  std::optional<int> sharp;
  std::optional<int> flat;
};

// Indexed by letter - 'A'.
inline constexpr std::array<LetterSemitones, 7> letter_semitones = {{
    {9, 10, 8},              // A
    {11, std::nullopt, 10},  // B
    {0, 1, std::nullopt},    // C
    {2, 3, 1},               // D
    {4, std::nullopt, 3},    // E
    {5, 6, std::nullopt},    // F
    {7, 8, 6},               // G
}};

struct ValueRange {
  int lowest;
  int highest;
  constexpr bool holds(long long value) const { return value >= lowest && value <= highest; }
};

inline constexpr ValueRange note_number_range{0, 84};         // N; 0 is a rest
inline constexpr ValueRange octave_range{0, highest_octave};  // O
inline constexpr ValueRange length_range{1, 64};              // L
inline constexpr ValueRange tempo_range{32, 255};             // T
inline constexpr ValueRange rest_range{0, 64};                // P; 0 plays nothing
inline constexpr ValueRange note_length_range{0, 64};  // a note's own length; 0 is the default

// Duration units in a whole note at one quarter note a minute: a quarter at tempo 120 is 200.
inline constexpr long long units_per_whole_note_minute = 96000;

}  // namespace music
