// The Canada Day anthem: the eleven lines of the English words as the screen shows them, each
// with the melody phrase played for it. The melody is in C major and starts from octave 3 at
// tempo 120; every phrase goes on from the octave the phrase before it left. The screen's layout
// fixes each phrase's length, and a phrase shorter than its notes is padded with blanks. Row 2
// has no phrase of its own: row 3 carries the music of both its lines. The closing lines do not
// fit row 10 together, so from "God keep our land" on the music runs ahead of the words: row 8
// holds that whole line, row 9 and row 10 the two closing lines, and row 11 plays nothing.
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
    {"in all thy sons command. ", "e2f#.f#8g2. abbaa g2."},
    {"With glowing hearts we see thee rise,", "d8.e16  f.e8 d  e8.f16 g."},
    {"The True North strong and free!", "f8 e   f8.g16   a g f e  d2."},
    {"From far and wide, O Canada,", "d8.e16f.e8d e8.f16g."},
    {"We stand on guard for thee.", "f8 e   e d   g g8f#8 e8f#8   g2. p4"},
    {"God keep our land ", "e2 g.g8 c2. p4  f2 a.a8 d2. p4"},
    {"glorious and free!", "g2 g#.g#8 afed c2"},
    {"O Canada, we stand on guard for thee,", "d2e2.p4 g2>c.c8<afedg2<b2>c1"},
    {"O Canada, we stand on guard for thee!", ""},
}};

}  // namespace greeting
