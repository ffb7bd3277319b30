// The terminal emulator's cells and the text screen's cells, each in the other's terms: the
// bytes that draw the screen's cells on a fresh emulator, and the cell of the screen that an
// emulator cell shows.
#pragma once

#include <vterm.h>

#include <cstdint>
#include <string>

#include "platform/frames.h"
#include "platform/machine.h"

namespace machines::real::child {

// The colour number nearest to `rgb`, the one with exactly these values when there is one.
std::uint8_t nearest_colour_number(platform::Rgb rgb);

// The code page character that shows `code_point`: an empty cell and anything the code page
// cannot show become a blank and a question mark.
std::uint8_t code_page_code_of(std::uint32_t code_point);

// The select-graphic-rendition sequence that writes in `attribute`'s colours and blink.
std::string rendition_of(std::uint8_t attribute);

// Where the cursor stands: 1-based, the column one past the width when the line is full.
struct CursorCell {
  int row = 1;
  int column = 1;
};

// The bytes that draw every cell of `console` on a fresh emulator of its size, leave the cursor
// at `cursor`, and end in the default rendition. A line left full ends with its last cell
// written again, so the emulator too waits to wrap before the next character.
std::string painting_of(const platform::ProgramConsole& console, CursorCell cursor);

// The screen cell that an emulator cell shows. The default colours are those of
// `default_attribute`, whose blink the default foreground keeps; bold brightens the default
// foreground as it brightens the eight plain colours; reverse exchanges the two colours. Colours
// beyond the sixteen are taken at their nearest, backgrounds at their plain eight.
platform::TextCell text_cell_of(const VTermScreenCell& cell, std::uint8_t default_attribute,
                                const VTermScreen& screen);

}  // namespace machines::real::child
