#include "machines/real/terminal_picture/picture.h"

#include <utility>

#include "devices/fonts/fonts.h"
#include "devices/raster/raster.h"
#include "machines/real/terminal/sequences.h"
#include "machines/real/terminal_picture/indexed_image.h"
#include "machines/real/terminal_picture/kitty_picture.h"
#include "machines/real/terminal_picture/sixel_encoder.h"
#include "platform/assertion.h"

namespace machines::real::terminal_picture {
namespace {

using namespace terminal::sequences;

// Deletes every kitty picture on the screen and frees its data; q=2 asks for no answer, which
// would otherwise come back among the keys.
constexpr const char* delete_kitty_pictures = "\x1b_Ga=d,d=A,q=2\x1b\\";

// The picture in the colours the terminal shows the cells around it and the text screen in, so
// that no seam shows where the pixels meet the cells.
devices::raster::Image in_terminal_colours(devices::raster::Image image,
                                           terminal::ColourDepth depth) {
  if (depth == terminal::ColourDepth::truecolor) return image;
  platform::Rgb last{0, 0, 0};
  platform::Rgb last_shown = terminal::shown_colour(last, depth);
  for (std::size_t at = 0; at + 3 < image.rgba.size(); at += 4) {
    const platform::Rgb colour{image.rgba[at], image.rgba[at + 1], image.rgba[at + 2]};
    if (!(colour == last)) {
      last = colour;
      last_shown = terminal::shown_colour(colour, depth);
    }
    image.rgba[at] = last_shown.red;
    image.rgba[at + 1] = last_shown.green;
    image.rgba[at + 2] = last_shown.blue;
  }
  return image;
}

}  // namespace

std::string TerminalPicture::surround(const platform::GraphicsFrame& frame,
                                      terminal::TerminalSize size) const {
  // Every cell in the border colour; the picture is drawn over the ones in the middle.
  std::string out = reset_colours;
  const platform::Rgb border = platform::colour_rgb[frame.border & 0x0F];
  terminal::append_colours(out, options_.depth, border, border);
  if (options_.erases_in_colour) {
    // The terminal erases in the background colour: one sequence paints every cell.
    out += "\x1b[2J";
  } else {
    const std::string blanks(static_cast<std::size_t>(size.columns), ' ');
    for (int row = 1; row <= size.rows; ++row) {
      append_position(out, row, 1);
      out += blanks;
    }
  }
  out += reset_colours;
  return out;
}

TerminalPicture::TerminalPicture(PictureOptions options)
    : options_(std::move(options)),
      recogniser_(devices::fonts::glyphs_8x8()),
      symbols_(options_.support.symbols, options_.depth, recogniser_,
               terminal::PainterOptions{terminal::pen_colours_for(options_.depth),
                                        options_.erases_in_colour},
               options_.write_glyph, options_.support.double_width_lines) {}

TerminalPicture::Choice TerminalPicture::choose(terminal::TerminalSize size,
                                                std::optional<terminal::CellPixels> cell) const {
  Choice choice;
  // Sixels first: a few kilobytes, where a kitty picture is hundreds.
  if (options_.support.sixel) {
    if (std::optional<SixelGeometry> geometry = sixel_geometry(size, cell)) {
      choice.way = PictureWay::sixel;
      choice.sixel = *geometry;
      return choice;
    }
  }
  if (options_.support.kitty) {
    if (std::optional<KittyGeometry> geometry = kitty_geometry(size, cell)) {
      choice.way = PictureWay::kitty;
      choice.kitty = *geometry;
      return choice;
    }
  }
  return choice;
}

void TerminalPicture::forget() {
  erase_pending_ = true;
  cursor_shown_.reset();
  shown_frame_.reset();
}

std::string TerminalPicture::take_down() {
  std::string out;
  if (way_ == PictureWay::kitty) out = delete_kitty_pictures;
  forget();
  way_ = PictureWay::none;
  bottom_row_ = 0;
  return out;
}

std::string TerminalPicture::render(const platform::GraphicsFrame& frame,
                                    terminal::TerminalSize size,
                                    std::optional<terminal::CellPixels> cell) {
  std::string out;
  if (size.rows < 1 || size.columns < 1) return out;
  const Choice choice = choose(size, cell);
  // A way other than the last one's is a new choice too: the last drawing set both, and only a
  // taking down, which also asks for a fresh start, changes the way alone.
  const bool afresh = erase_pending_ || !(size == size_) || !(choice_ == choice);
  if (!afresh && shown_frame_ && *shown_frame_ == frame) return out;

  const devices::raster::Image rasterized = devices::raster::rasterize(frame, true);
  std::string body;
  switch (choice.way) {
    case PictureWay::none:
    case PictureWay::symbols:
      // A kitty picture from before would stay above the block art.
      if (way_ == PictureWay::kitty) body += delete_kitty_pictures;
      body += symbols_.render(frame, rasterized, size, afresh);
      bottom_row_ = symbols_.bottom_row();
      break;
    case PictureWay::sixel:
    case PictureWay::kitty: {
      const bool sixel = choice.way == PictureWay::sixel;
      // A kitty picture lies above the cells until it is deleted: one from before goes ahead of a
      // sixel picture.
      if (sixel && way_ == PictureWay::kitty) body += delete_kitty_pictures;
      if (way_ != PictureWay::kitty) kitty_.forget();
      // A new picture covers the old one wholly, so only a fresh start or a new border colour
      // paints the cells around it.
      const bool repaint = afresh || shown_frame_->border != frame.border;
      if (repaint) body += surround(frame, size);
      const CellBlock& block = sixel ? choice.sixel.block : choice.kitty.block;
      const devices::raster::Image shaped = in_terminal_colours(
          shaped_image(rasterized, sixel ? choice.sixel.scale : 1), options_.depth);
      // The screen has at most sixteen colours; indexed_image fails only on a picture of more.
      std::vector<platform::Rgb> colours;
      for (std::uint8_t attribute = 0; attribute < 4; ++attribute) {
        colours.push_back(terminal::shown_colour(
            platform::colour_rgb[frame.palette[attribute] & 0x0F], options_.depth));
      }
      std::optional<IndexedImage> indexed = indexed_image(shaped, most_indexed_colours, colours);
      GREETING_ASSERT(indexed.has_value(), "the screen has at most sixteen colours");
      if (sixel) {
        append_position(body, block.top, block.left);
        if (cell) {
          // Padded to whole cells in the border colour, so no strip of the terminal's own
          // background shows beside or below the picture.
          indexed = padded_image(
              *indexed, block.columns * cell->width, block.rows * cell->height,
              terminal::shown_colour(platform::colour_rgb[frame.border & 0x0F], options_.depth));
        }
        body += sixel_picture(*indexed);
      } else {
        std::string picture = kitty_.show(*indexed, block, repaint);
        if (!picture.empty()) {
          append_position(body, block.top, block.left);
          body += picture;
        }
      }
      bottom_row_ = block.top + block.rows - 1;
      break;
    }
  }
  erase_pending_ = false;
  size_ = size;
  way_ = choice.way;
  choice_ = choice;
  shown_frame_ = frame;
  if (body.empty()) return out;

  // The graphics screen shows no cursor; it is hidden before anything is drawn.
  if (cursor_shown_ != false) out += hide_cursor;
  cursor_shown_ = false;
  out += body;
  if (options_.synchronized_output) out = begin_synchronized + out + end_synchronized;
  return out;
}

std::string TerminalPicture::leave_sequence() const {
  std::string out = reset_colours;
  if (options_.synchronized_output) out += end_synchronized;
  if (bottom_row_ > 0) terminal::sequences::append_line_below(out, bottom_row_, size_.rows);
  out += show_cursor;
  return out;
}

}  // namespace machines::real::terminal_picture
