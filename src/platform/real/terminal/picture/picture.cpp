#include "platform/real/terminal/picture/picture.h"

#include "platform/fonts/fonts.h"
#include "platform/raster/raster.h"
#include "platform/real/terminal/sequences.h"

namespace platform::real {
namespace {

using namespace sequences;

// Deletes every kitty picture on the screen and frees its data; q=2 asks for no answer, which
// would otherwise come back among the keys.
const char* const delete_kitty_pictures = "\x1b_Ga=d,d=A,q=2\x1b\\";

}  // namespace

TerminalPicture::TerminalPicture(PictureOptions options)
    : options_(options),
      recogniser_(fonts::glyphs_8x8()),
      symbols_(options.support.symbols, options.depth, recogniser_) {}

TerminalPicture::Choice TerminalPicture::choose(TerminalSize size,
                                                std::optional<CellPixels> cell) const {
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
    if (std::optional<KittyGeometry> geometry = kitty_geometry(size)) {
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

std::string TerminalPicture::render(const GraphicsFrame& frame, TerminalSize size,
                                    std::optional<CellPixels> cell) {
  std::string out;
  if (size.rows < 1 || size.columns < 1) return out;
  const Choice choice = choose(size, cell);
  const bool afresh =
      erase_pending_ || !(size == size_) || way_ != choice.way || !(choice_ == choice);
  if (!afresh && shown_frame_ && *shown_frame_ == frame) return out;

  const raster::Image rasterized = raster::rasterize(frame, true);
  std::string body;
  switch (choice.way) {
    case PictureWay::none:
    case PictureWay::symbols:
      // A kitty picture from before would stay above the block art.
      if (way_ == PictureWay::kitty) body += delete_kitty_pictures;
      body += symbols_.render(frame, rasterized, size, afresh);
      bottom_row_ = symbols_.bottom_row();
      break;
    case PictureWay::sixel: {
      if (!encoder_) encoder_ = std::make_unique<PixelEncoder>();
      if (way_ == PictureWay::kitty) body += delete_kitty_pictures;
      // A new sixel picture covers the old one wholly, so only a fresh start clears.
      if (afresh) body += erase_all;
      body += top_left;
      body += encoder_->sixel(sixel_image(rasterized, choice.sixel));
      bottom_row_ = choice.sixel.rows;
      break;
    }
    case PictureWay::kitty: {
      if (!encoder_) encoder_ = std::make_unique<PixelEncoder>();
      body += delete_kitty_pictures;
      if (afresh) body += erase_all;
      body += top_left;
      body += encoder_->kitty(kitty_image(rasterized, choice.kitty), choice.kitty.columns,
                              choice.kitty.rows);
      bottom_row_ = choice.kitty.rows;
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
  if (bottom_row_ > 0) {
    if (bottom_row_ < size_.rows) {
      out += "\x1b[" + std::to_string(bottom_row_ + 1) + ";1H";
    } else {
      // The picture reaches the terminal's last row: a line end scrolls one line up.
      out += "\x1b[" + std::to_string(size_.rows) + ";1H\r\n";
    }
  }
  out += show_cursor;
  return out;
}

}  // namespace platform::real
