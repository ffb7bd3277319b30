// The graphics screen as a kitty picture: a palette PNG sent once and placed over a block of
// cells, and after that, while the picture stays where it is, only the rectangle of pixels that
// changed, written into the picture the terminal keeps.
#pragma once

#include <optional>
#include <string>

#include "machines/real/terminal_picture/geometry.h"
#include "machines/real/terminal_picture/indexed_image.h"

namespace machines::real::terminal_picture {

class KittyPicture {
 public:
  // The bytes that make the terminal show `image` stretched over `block`, the cursor standing at
  // the block's top left cell. With `afresh` the terminal's pictures are taken to be gone.
  std::string show(const IndexedImage& image, const CellBlock& block, bool afresh);

  // The terminal keeps no picture of ours any more.
  void forget() { shown_.reset(); }

 private:
  std::optional<IndexedImage> shown_;
  CellBlock block_;
  int id_ = 0;
};

// The commands that send `png` (a PNG file) with the control keys `keys`, in chunks of base64.
std::string kitty_commands(const std::vector<std::uint8_t>& png, const std::string& keys);

}  // namespace machines::real::terminal_picture
