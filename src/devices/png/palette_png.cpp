#include "devices/png/palette_png.h"

#include <zlib.h>

#include <algorithm>
#include <array>
#include <cstring>
#include <span>

#include "platform/assertion.h"

namespace devices::png {
namespace {

constexpr std::array<std::uint8_t, 8> signature = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
constexpr std::uint8_t colour_type_palette = 3;

void put_u32(std::vector<std::uint8_t>& out, std::uint32_t value) {
  for (int shift = 24; shift >= 0; shift -= 8)
    out.push_back(static_cast<std::uint8_t>(value >> shift));
}

// A chunk: its length, its type, its data, and the CRC of type and data.
void put_chunk(std::vector<std::uint8_t>& out, const char (&type)[5],
               std::span<const std::uint8_t> data) {
  put_u32(out, static_cast<std::uint32_t>(data.size()));
  const std::size_t start = out.size();
  out.insert(out.end(), type, type + 4);
  out.insert(out.end(), data.begin(), data.end());
  const auto crc = crc32(0, out.data() + start, static_cast<uInt>(out.size() - start));
  put_u32(out, static_cast<std::uint32_t>(crc));
}

int bits_per_pixel(std::size_t colours) {
  if (colours <= 2) return 1;
  if (colours <= 4) return 2;
  if (colours <= 16) return 4;
  return 8;
}

// One row's indices packed at `bits` a pixel, the leftmost pixel in the highest bits.
void pack_row(const std::uint8_t* indices, int width, int bits, std::uint8_t* out) {
  if (bits == 8) {
    std::memcpy(out, indices, static_cast<std::size_t>(width));
    return;
  }
  if (bits == 4) {
    // The common case, a screen's sixteen colours: two pixels a byte, in one plain loop.
    for (int x = 0; x + 1 < width; x += 2) {
      out[x / 2] = static_cast<std::uint8_t>(indices[x] << 4 | indices[x + 1]);
    }
    if (width % 2 != 0) out[width / 2] = static_cast<std::uint8_t>(indices[width - 1] << 4);
    return;
  }
  const int per_byte = 8 / bits;
  const std::size_t bytes = (static_cast<std::size_t>(width) * bits + 7) / 8;
  std::memset(out, 0, bytes);
  for (int x = 0; x < width; ++x) {
    const int shift = 8 - bits * (x % per_byte + 1);
    out[x / per_byte] = static_cast<std::uint8_t>(out[x / per_byte] | (indices[x] << shift));
  }
}

// Each packed row behind its filter byte, filtered against the byte before it (sub) or the row
// above (up); the first row has nothing above it, and the first byte nothing before it.
std::vector<std::uint8_t> filtered_rows(int width, int height,
                                        std::span<const std::uint8_t> indices, int bits,
                                        RowFilter filter) {
  const std::size_t row_bytes = (static_cast<std::size_t>(width) * bits + 7) / 8;
  std::vector<std::uint8_t> rows((row_bytes + 1) * static_cast<std::size_t>(height));
  std::vector<std::uint8_t> above(row_bytes, 0), packed(row_bytes);
  for (int y = 0; y < height; ++y) {
    std::uint8_t* out = rows.data() + (row_bytes + 1) * static_cast<std::size_t>(y);
    pack_row(indices.data() + static_cast<std::size_t>(y) * width, width, bits, packed.data());
    out[0] = static_cast<std::uint8_t>(filter);
    for (std::size_t i = 0; i < row_bytes; ++i) {
      std::uint8_t predicted = 0;
      if (filter == RowFilter::sub && i > 0) predicted = packed[i - 1];
      if (filter == RowFilter::up) predicted = above[i];
      out[1 + i] = static_cast<std::uint8_t>(packed[i] - predicted);
    }
    above.swap(packed);
  }
  return rows;
}

std::vector<std::uint8_t> compressed(std::vector<std::uint8_t>& bytes, int level) {
  z_stream stream{};
  const int started = deflateInit(&stream, level);
  GREETING_ASSERT(started == Z_OK, "zlib starts on a level from 0 to 9");
  std::vector<std::uint8_t> out(deflateBound(&stream, static_cast<uLong>(bytes.size())));
  stream.next_in = bytes.data();
  stream.avail_in = static_cast<uInt>(bytes.size());
  stream.next_out = out.data();
  stream.avail_out = static_cast<uInt>(out.size());
  // The bound holds the whole stream, so one call finishes it.
  const int result = deflate(&stream, Z_FINISH);
  deflateEnd(&stream);
  GREETING_ASSERT(result == Z_STREAM_END, "the compressed pixels fit zlib's own bound");
  out.resize(stream.total_out);
  return out;
}

}  // namespace

std::vector<std::uint8_t> palette_png(int width, int height, std::span<const platform::Rgb> palette,
                                      std::span<const std::uint8_t> indices,
                                      const PngSettings& settings) {
  if (width < 1 || height < 1 || palette.empty() || palette.size() > 256 ||
      indices.size() != static_cast<std::size_t>(width) * height ||
      std::any_of(indices.begin(), indices.end(),
                  [&](std::uint8_t index) { return index >= palette.size(); })) {
    return {};
  }
  const int bits = bits_per_pixel(palette.size());

  std::vector<std::uint8_t> png(signature.begin(), signature.end());
  std::vector<std::uint8_t> header;
  put_u32(header, static_cast<std::uint32_t>(width));
  put_u32(header, static_cast<std::uint32_t>(height));
  // Bit depth, colour type, then deflate, the adaptive filters and no interlacing (all 0).
  header.insert(header.end(), {static_cast<std::uint8_t>(bits), colour_type_palette, 0, 0, 0});
  put_chunk(png, "IHDR", header);
  std::vector<std::uint8_t> colours;
  for (const platform::Rgb& colour : palette) {
    colours.insert(colours.end(), {colour.red, colour.green, colour.blue});
  }
  put_chunk(png, "PLTE", colours);
  std::vector<std::uint8_t> rows = filtered_rows(width, height, indices, bits, settings.filter);
  put_chunk(png, "IDAT", compressed(rows, settings.zlib_level));
  put_chunk(png, "IEND", {});
  return png;
}

std::vector<std::uint8_t> palette_png(const raster::IndexedImage& image,
                                      const PngSettings& settings) {
  return palette_png(image.width, image.height, image.palette, image.indices, settings);
}

}  // namespace devices::png
