/*
 * Translates between the text screen's attribute cells and libvterm's cells, in both directions.
 * Going in, painting_of turns a console into escape sequences, with rendition_of supplying the
 * colours; coming back, text_cell_of reduces an emulator cell to a code page character and an
 * attribute byte. Both directions use the one table in vterm_palette.h, so their colour numbers
 * agree. The functions keep no state between calls.
 */
#include "machines/real/child/vterm_cells.h"

#include <limits>

#include "devices/fonts/code_page_lookup.h"
#include "devices/fonts/code_page_text.h"
#include "machines/real/child/vterm_palette.h"

namespace machines::real::child {

namespace {

constexpr std::uint8_t blink_bit = 0x80;

std::uint8_t colour_number_of(VTermColor colour, const VTermScreen& screen) {
  // Only the first sixteen indexes go through the table; higher indexes and direct RGB values are
  // matched by distance.
  if (VTERM_COLOR_IS_INDEXED(&colour) &&
      colour.indexed.idx < colour_number_of_palette_entry.size()) {
    return colour_number_of_palette_entry[colour.indexed.idx];
  }
  vterm_screen_convert_color_to_rgb(&screen, &colour);
  return nearest_colour_number({colour.rgb.red, colour.rgb.green, colour.rgb.blue});
}

}  // namespace

std::uint8_t nearest_colour_number(platform::Rgb rgb) {
  std::uint8_t nearest = 0;
  int nearest_distance = std::numeric_limits<int>::max();
  for (std::uint8_t number = 0; number < platform::colour_rgb.size(); ++number) {
    const int red = rgb.red - platform::colour_rgb[number].red;
    const int green = rgb.green - platform::colour_rgb[number].green;
    const int blue = rgb.blue - platform::colour_rgb[number].blue;
    const int distance = red * red + green * green + blue * blue;
    // The strict comparison keeps the lowest number on a tie, and an exact match, at distance 0,
    // cannot be displaced.
    if (distance < nearest_distance) {
      nearest = number;
      nearest_distance = distance;
    }
  }
  return nearest;
}

std::uint8_t code_page_code_of(std::uint32_t code_point) {
  if (code_point == 0) return ' ';
  if (code_point >= 0x20 && code_point < 0x7F) return static_cast<std::uint8_t>(code_point);
  return devices::fonts::code_showing(code_point, 0).value_or('?');
}

// For 0x1E, foreground 14 is palette entry 11 and gives 93, background 1 is entry 4 and gives 44,
// so the result is ESC[0;93;44m. The leading 0 clears a blink left on by the previous rendition.
std::string rendition_of(std::uint8_t attribute) {
  const int foreground = palette_entry_of_colour_number(attribute & 0x0F);
  const int background = palette_entry_of_colour_number((attribute >> 4) & 0x07);
  std::string sequence = "\x1b[0;";
  sequence += std::to_string(foreground < 8 ? 30 + foreground : 90 + foreground - 8);
  sequence += ';';
  sequence += std::to_string(40 + background);
  if ((attribute & blink_bit) != 0) sequence += ";5";
  sequence += 'm';
  return sequence;
}

std::string painting_of(const platform::ProgramConsole& console, CursorCell cursor) {
  const int width = console.width();
  std::string bytes;
  // No attribute equals -1, so the first cell always gets a rendition; after that one is sent only
  // when the attribute changes.
  int attribute_written = -1;
  for (int row = 1; row <= platform::TextFrame::rows; ++row) {
    // Each row is placed on its own, so a glyph the emulator took for a wide one cannot push
    // the rows after it.
    bytes += "\x1b[" + std::to_string(row) + ";1H";
    for (int column = 1; column <= width; ++column) {
      const platform::TextCell cell = console.cell(row, column);
      if (cell.attribute != attribute_written) {
        bytes += rendition_of(cell.attribute);
        attribute_written = cell.attribute;
      }
      devices::fonts::append_code_page_character(bytes, cell.character);
    }
  }
  const int row = cursor.row;
  const int column = cursor.column;
  if (column > width) {
    const platform::TextCell last = console.cell(row, width);
    bytes += "\x1b[" + std::to_string(row) + ";" + std::to_string(width) + "H";
    // The rendition last sent was that of the bottom right cell, which may differ from this one.
    bytes += rendition_of(last.attribute);
    devices::fonts::append_code_page_character(bytes, last.character);
  } else {
    bytes += "\x1b[" + std::to_string(row) + ";" + std::to_string(column) + "H";
  }
  bytes += "\x1b[0m";
  return bytes;
}

platform::TextCell text_cell_of(const VTermScreenCell& cell, std::uint8_t default_attribute,
                                const VTermScreen& screen) {
  const bool default_foreground = VTERM_COLOR_IS_DEFAULT_FG(&cell.fg);
  std::uint8_t foreground =
      default_foreground ? default_attribute & 0x0F : colour_number_of(cell.fg, screen);
  // The emulator brightens the eight plain colours under bold itself; the default one is ours.
  if (default_foreground && cell.attrs.bold) foreground |= 0x08;
  std::uint8_t background = VTERM_COLOR_IS_DEFAULT_BG(&cell.bg)
                                ? (default_attribute >> 4) & 0x07
                                : colour_number_of(cell.bg, screen) & 0x07;
  // The background has three bits, so a bright foreground loses its intensity when it moves there:
  // foreground 14 on background 1 becomes foreground 1 on background 6, attribute 0x61.
  if (cell.attrs.reverse) {
    const std::uint8_t former_foreground = foreground;
    foreground = background;
    background = former_foreground & 0x07;
  }
  const bool blink =
      cell.attrs.blink || (default_foreground && (default_attribute & blink_bit) != 0);
  return platform::TextCell{
      code_page_code_of(cell.chars[0]),
      static_cast<std::uint8_t>((blink ? blink_bit : 0) | background << 4 | foreground),
  };
}

}  // namespace machines::real::child
