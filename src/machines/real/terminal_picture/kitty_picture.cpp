#include "machines/real/terminal_picture/kitty_picture.h"

#include <cstdint>

namespace machines::real::terminal_picture {
namespace {

constexpr char base64_digits[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
// The protocol takes at most 4096 bytes of base64 in one command; a whole number of groups of
// four, so each chunk decodes on its own.
constexpr std::size_t chunk_bytes = 4096;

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

}  // namespace

std::string kitty_picture(const devices::raster::Image& image, int columns, int rows) {
  const std::string payload = base64(image.rgba);
  std::string out;
  out.reserve(payload.size() + payload.size() / chunk_bytes * 16 + 64);
  for (std::size_t at = 0; at < payload.size() || at == 0; at += chunk_bytes) {
    const bool more = at + chunk_bytes < payload.size();
    out += "\x1b_G";
    if (at == 0) {
      out += "a=T,f=32,s=" + std::to_string(image.width) + ",v=" + std::to_string(image.height) +
             ",c=" + std::to_string(columns) + ",r=" + std::to_string(rows) + ",q=2,";
    }
    out += more ? "m=1;" : "m=0;";
    out.append(payload, at, chunk_bytes);
    out += "\x1b\\";
  }
  return out;
}

}  // namespace machines::real::terminal_picture
