#include "machines/real/terminal_picture/kitty_picture.h"

#include <cstdint>

#include "devices/png/palette_png.h"

namespace machines::real::terminal_picture {
namespace {

constexpr char base64_digits[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
// The protocol takes at most 4096 bytes of base64 in one command; a whole number of groups of
// four, so each chunk decodes on its own.
constexpr std::size_t chunk_bytes = 4096;
// A changed part larger than this share of the picture is sent as a new picture.
constexpr int largest_part_percent = 50;

std::string base64(const std::vector<std::uint8_t>& data) {
  std::string text;
  text.reserve((data.size() + 2) / 3 * 4);
  for (std::size_t at = 0; at < data.size(); at += 3) {
    const std::size_t left = data.size() - at;
    std::uint32_t group = static_cast<std::uint32_t>(data[at]) << 16;
    if (left > 1) group |= static_cast<std::uint32_t>(data[at + 1]) << 8;
    if (left > 2) group |= data[at + 2];
    text.push_back(base64_digits[group >> 18 & 0x3F]);
    text.push_back(base64_digits[group >> 12 & 0x3F]);
    text.push_back(left > 1 ? base64_digits[group >> 6 & 0x3F] : '=');
    text.push_back(left > 2 ? base64_digits[group & 0x3F] : '=');
  }
  return text;
}

std::vector<std::uint8_t> png_of(const IndexedImage& image) {
  return devices::png::palette_png(image.width, image.height, image.palette, image.indices);
}

// Deletes every picture of ours on the screen and frees its data; q=2 asks for no answer, which
// would otherwise come back among the keys.
constexpr const char* delete_pictures = "\x1b_Ga=d,d=A,q=2\x1b\\";

}  // namespace

std::string kitty_commands(const std::vector<std::uint8_t>& png, const std::string& keys) {
  const std::string payload = base64(png);
  std::string out;
  out.reserve(payload.size() + payload.size() / chunk_bytes * 16 + keys.size() + 16);
  for (std::size_t at = 0; at < payload.size() || at == 0; at += chunk_bytes) {
    const bool more = at + chunk_bytes < payload.size();
    out += "\x1b_G";
    if (at == 0) out += keys + ",";
    out += more ? "m=1;" : "m=0;";
    out.append(payload, at, chunk_bytes);
    out += "\x1b\\";
  }
  return out;
}

std::string KittyPicture::show(const IndexedImage& image, const CellBlock& block, bool afresh) {
  std::string out;
  if (afresh) shown_.reset();
  const bool same_picture = shown_ && block_ == block && shown_->width == image.width &&
                            shown_->height == image.height && shown_->palette == image.palette;
  if (same_picture) {
    const std::optional<devices::raster::PictureBox> changed = changed_rectangle(*shown_, image);
    if (!changed) return out;
    if (changed->width * changed->height * 100 <=
        image.width * image.height * largest_part_percent) {
      // Only the changed pixels, written over the first frame of the picture the terminal keeps,
      // which every placement of it then shows.
      const IndexedImage part =
          image_part(image, changed->x, changed->y, changed->width, changed->height);
      out = kitty_commands(png_of(part), "a=f,i=" + std::to_string(id_) +
                                             ",r=1,f=100,X=1,x=" + std::to_string(changed->x) +
                                             ",y=" + std::to_string(changed->y) + ",q=2");
      shown_ = image;
      return out;
    }
  }
  // A new picture: those from before go, and it is sent whole and placed over the block.
  out = delete_pictures;
  ++id_;
  out += kitty_commands(png_of(image), "a=T,f=100,i=" + std::to_string(id_) +
                                           ",c=" + std::to_string(block.columns) +
                                           ",r=" + std::to_string(block.rows) + ",C=1,q=2");
  shown_ = image;
  block_ = block;
  return out;
}

}  // namespace machines::real::terminal_picture
