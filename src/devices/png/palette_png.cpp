#include "devices/png/palette_png.h"

#include <png.h>

#include <csetjmp>

namespace devices::png {
namespace {

void append_bytes(png_structp writer, png_bytep data, png_size_t length) {
  auto* out = static_cast<std::vector<std::uint8_t>*>(png_get_io_ptr(writer));
  out->insert(out->end(), data, data + length);
}

void flush_nothing(png_structp) {}

int bits_for(std::size_t colours) {
  if (colours <= 2) return 1;
  if (colours <= 4) return 2;
  if (colours <= 16) return 4;
  return 8;
}

// What libpng is given, made ready before it is called.
struct PngLayout {
  int width;
  int height;
  int bits;
  const std::vector<png_color>& colours;
  const std::vector<png_bytep>& rows;
};

// libpng reports its errors by a long jump back here; nothing that needs destroying lives in
// this function, and nothing it holds changes after the jump is set up.
bool write_png(png_structp writer, png_infop info, const PngLayout& layout,
               std::vector<std::uint8_t>& out) {
  if (setjmp(png_jmpbuf(writer))) return false;
  png_set_write_fn(writer, &out, append_bytes, flush_nothing);
  png_set_IHDR(writer, info, static_cast<png_uint_32>(layout.width),
               static_cast<png_uint_32>(layout.height), layout.bits, PNG_COLOR_TYPE_PALETTE,
               PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  png_set_PLTE(writer, info, layout.colours.data(), static_cast<int>(layout.colours.size()));
  // A palette picture compresses best unfiltered.
  png_set_filter(writer, PNG_FILTER_TYPE_BASE, PNG_FILTER_NONE);
  png_set_compression_level(writer, 9);
  png_set_rows(writer, info, const_cast<png_bytepp>(layout.rows.data()));
  png_write_png(writer, info, PNG_TRANSFORM_IDENTITY, nullptr);
  return true;
}

}  // namespace

std::vector<std::uint8_t> palette_png(int width, int height, std::span<const platform::Rgb> palette,
                                      std::span<const std::uint8_t> indices) {
  std::vector<std::uint8_t> out;
  if (width < 1 || height < 1 || palette.empty() || palette.size() > 256 ||
      indices.size() != static_cast<std::size_t>(width) * height) {
    return out;
  }
  const int bits = bits_for(palette.size());
  const int per_byte = 8 / bits;
  const std::size_t row_bytes = (static_cast<std::size_t>(width) + per_byte - 1) / per_byte;
  std::vector<std::uint8_t> packed(row_bytes * height, 0);
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      const std::uint8_t index = indices[static_cast<std::size_t>(y) * width + x];
      const int shift = 8 - bits * (x % per_byte + 1);
      packed[y * row_bytes + x / per_byte] |= static_cast<std::uint8_t>(index << shift);
    }
  }
  std::vector<png_color> colours;
  for (const platform::Rgb& colour : palette) {
    colours.push_back({colour.red, colour.green, colour.blue});
  }
  std::vector<png_bytep> rows;
  for (int y = 0; y < height; ++y) rows.push_back(&packed[y * row_bytes]);

  const PngLayout layout{width, height, bits, colours, rows};
  png_structp writer = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  if (writer == nullptr) return out;
  png_infop info = png_create_info_struct(writer);
  if (info == nullptr || !write_png(writer, info, layout, out)) out.clear();
  png_destroy_write_struct(&writer, &info);
  return out;
}

}  // namespace devices::png
