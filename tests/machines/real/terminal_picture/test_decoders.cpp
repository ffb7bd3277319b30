/*
 * Turns terminal picture output and PNG files back into plain values that tests can compare. The
 * sixel and kitty decoders search their input for the escape sequences that frame a picture, so
 * bytes before it are skipped, and note trouble in the result's problem text, where a later note
 * replaces an earlier one. The sixel decoder paints into an image as it walks the commands, while
 * the kitty decoder joins payload bytes across chunks. PNG reading is left to libpng.
 */
#include "test_decoders.h"

#include <png.h>

#include <array>
#include <cmath>

namespace machines::real::testing {
namespace {

// Leaves `at` on the first byte that is no digit. With no digit there it returns 0 and does not
// move, so an omitted parameter reads as 0.
int read_number(std::string_view data, std::size_t& at) {
  int value = 0;
  while (at < data.size() && data[at] >= '0' && data[at] <= '9') {
    value = value * 10 + (data[at] - '0');
    ++at;
  }
  return value;
}

// Sixel gives channels as 0 to 100. Rounding matters: 67 is 170.85 and becomes 171, so a colour
// may come back one off from the byte it started as.
std::uint8_t from_percent(int percent) {
  return static_cast<std::uint8_t>(std::lround(percent * 255.0 / 100.0));
}

int base64_value(char character) {
  if (character >= 'A' && character <= 'Z') return character - 'A';
  if (character >= 'a' && character <= 'z') return character - 'a' + 26;
  if (character >= '0' && character <= '9') return character - '0' + 52;
  if (character == '+') return 62;
  if (character == '/') return 63;
  return -1;
}

}  // namespace

DecodedSixel decode_sixel(std::string_view bytes) {
  DecodedSixel result;
  const std::size_t start = bytes.find("\x1bP");
  if (start == std::string_view::npos) {
    result.problem = "no DCS";
    return result;
  }
  const std::size_t introducer = bytes.find('q', start);
  const std::size_t end = bytes.find("\x1b\\", start);
  if (introducer == std::string_view::npos || end == std::string_view::npos || end < introducer) {
    result.problem = "no sixel data";
    return result;
  }
  // The data starts after the q and stops before the ESC of the terminator, so neither is taken
  // for a command.
  const std::string_view data = bytes.substr(introducer + 1, end - introducer - 1);
  std::map<int, platform::Rgb> colours;
  platform::Rgb current{0, 0, 0};
  int x = 0;
  int band = 0;
  std::size_t at = 0;
  while (at < data.size()) {
    const char command = data[at];
    if (command == '"') {
      ++at;
      std::array<int, 4> values{};
      // The four numbers are the pixel aspect ratio's two parts, then width and height; only the
      // last two are used. The image must have its size before any pixel is painted, since
      // painting checks against it.
      for (int& value : values) {
        value = read_number(data, at);
        if (at < data.size() && data[at] == ';') ++at;
      }
      result.declared_width = values[2];
      result.declared_height = values[3];
      result.image = devices::raster::Image(values[2], values[3]);
    } else if (command == '#') {
      ++at;
      const int number = read_number(data, at);
      // A number alone selects a colour register; further parameters define it first. Both forms
      // end by making it the current colour.
      if (at < data.size() && data[at] == ';') {
        ++at;
        const int space = read_number(data, at);
        std::array<int, 3> channels{};
        for (int& channel : channels) {
          if (at < data.size() && data[at] == ';') ++at;
          channel = read_number(data, at);
        }
        // Space 2 is RGB in percent. Another space is reported, yet its channels are still stored
        // as if they were RGB.
        if (space != 2) result.problem = "colour space " + std::to_string(space);
        colours[number] = {from_percent(channels[0]), from_percent(channels[1]),
                           from_percent(channels[2])};
      }
      current = colours[number];
    } else if (command == '$') {
      ++at;
      // Back to the left edge of the same band, so that another colour can be painted over the
      // same six rows.
      x = 0;
    } else if (command == '-') {
      ++at;
      x = 0;
      ++band;
    } else if (command == '!' || (command >= '?' && command <= '~')) {
      int count = 1;
      if (command == '!') {
        ++at;
        count = read_number(data, at);
      }
      if (at >= data.size()) break;
      // The character's distance from '?' is a column of six pixels, lowest bit on top: '?' gives
      // 0 and paints nothing, 'A' gives 2 and paints the second row, '~' gives 63 and paints all
      // six.
      const int bits = data[at] - '?';
      ++at;
      for (int repeat = 0; repeat < count; ++repeat, ++x) {
        for (int bit = 0; bit < 6; ++bit) {
          // A clear bit leaves the pixel alone, which keeps what earlier colours painted in this
          // band.
          if ((bits & (1 << bit)) == 0) continue;
          const int y = band * 6 + bit;
          // A picture whose height is no multiple of six has rows to spare in its last band; a set
          // bit there is a problem and is not written.
          if (x >= result.image.width || y >= result.image.height) {
            result.problem = "pixel outside the declared size";
            continue;
          }
          const std::size_t offset = result.image.offset(x, y);
          result.image.rgba[offset] = current.red;
          result.image.rgba[offset + 1] = current.green;
          result.image.rgba[offset + 2] = current.blue;
          result.image.rgba[offset + 3] = 255;
        }
      }
    } else {
      result.problem = std::string("unknown byte ") + command;
      ++at;
    }
  }
  return result;
}

DecodedKitty decode_kitty(std::string_view bytes) {
  DecodedKitty result;
  std::size_t at = 0;
  while ((at = bytes.find("\x1b_G", at)) != std::string_view::npos) {
    const std::size_t end = bytes.find("\x1b\\", at);
    if (end == std::string_view::npos) {
      result.problem = "unterminated command";
      break;
    }
    const std::string_view command = bytes.substr(at + 3, end - at - 3);
    at = end + 2;
    const std::size_t separator = command.find(';');
    // Without a semicolon the separator is npos, and the whole command is control keys.
    const std::string_view control = command.substr(0, separator);
    std::map<std::string, std::string> keys;
    std::size_t from = 0;
    while (from < control.size()) {
      const std::size_t comma = control.find(',', from);
      const std::string_view pair = control.substr(from, comma - from);
      const std::size_t equals = pair.find('=');
      if (equals != std::string_view::npos) {
        keys[std::string(pair.substr(0, equals))] = std::string(pair.substr(equals + 1));
      }
      if (comma == std::string_view::npos) break;
      from = comma + 1;
    }
    // Deleting pictures is not transmitting one.
    if (keys.count("a") != 0 && keys["a"] == "d") continue;
    // Later chunks' keys are not kept, so the header has to be in the first one.
    if (result.chunks == 0) result.keys = keys;
    ++result.chunks;
    if (separator == std::string_view::npos) continue;
    // Each chunk is base64 of its own, padded at its end.
    int buffer = 0;
    int bits = 0;
    for (char character : command.substr(separator + 1)) {
      if (character == '=') break;
      const int value = base64_value(character);
      if (value < 0) {
        result.problem = "not base64";
        break;
      }
      // At most 6 bits are left over before a character adds 6, so 16 bits are enough and the mask
      // keeps the shift from growing. For "TW", 19 then 22 make 1238 with 12 bits; shifting out 4
      // gives 77, the byte 'M'.
      buffer = ((buffer << 6) | value) & 0xFFFF;
      bits += 6;
      if (bits >= 8) {
        bits -= 8;
        result.data.push_back(static_cast<std::uint8_t>((buffer >> bits) & 0xFF));
      }
    }
  }
  return result;
}

devices::raster::Image decode_png(const std::vector<std::uint8_t>& file) {
  png_image reader{};
  reader.version = PNG_IMAGE_VERSION;
  if (png_image_begin_read_from_memory(&reader, file.data(), file.size()) == 0) return {};
  // Set between the two libpng calls: the first fills in the size from the header, the second
  // converts to this format, 4 bytes a pixel, whatever the file holds.
  reader.format = PNG_FORMAT_RGBA;
  devices::raster::Image image(static_cast<int>(reader.width), static_cast<int>(reader.height));
  if (png_image_finish_read(&reader, nullptr, image.rgba.data(), 0, nullptr) == 0) {
    png_image_free(&reader);
    return {};
  }
  return image;
}

}  // namespace machines::real::testing
