// The Canada Day anthem: the eleven lines of the English words as the screen shows them, each
// with the melody phrase played for it. The melody is in C major and starts from octave 3 at
// tempo 120; every phrase goes on from the octave the phrase before it left. Two lines have no
// phrase of their own: the one before each carries its music.
#pragma once

#include <array>
#include <string_view>

namespace greeting {

struct AnthemRow {
  std::string_view lyric;
  std::string_view melody;
};

// The words are the English version adopted in 1980. The screen's layout fixes each line's
// length: the first line goes without its closing "!", and the second, third and eighth lines
// carry one blank at their end.
inline constexpr std::array<AnthemRow, 11> anthem_table = {{
    {"O Canada! Our home and native land", "o3mnt120l4 e2 g.g8 c2. d efga d2. p4"},
    {"True patriot love ", ""},
    {"in all thy sons command. ", "e2f#.f#8g2.ab>cde<a2."},
    {"With glowing hearts we see thee rise,", "p4 g2 a.g8 o4c2. o3b agf2"},
    {"The True North strong and free!", "e2 f4. e8 a2. g4 f4 e4 d2 p4"},
    {"From far and wide, O Canada,", "g2 g#.a8 b2. p4 o4c2"},
    {"We stand on guard for thee.", "o3a4.b8 o4c2. d4 e4d4c4 o3b4 a2. p4"},
    {"God keep our land ", "g2 o4e2 d2. c o3bag#a b2.p4 g2"},
    {"glorious and free!", "o4c.c8 c2. o3agfe"},
    {"O Canada, we stand on guard for thee,", "d c1 g2 >c.c8 c2. defd <b>c1"},
    {"O Canada, we stand on guard for thee!", ""},
}};

}  // namespace greeting
