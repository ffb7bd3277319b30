/*
 * Parses a console font in version 1 or 2 of the PSF format from bytes in memory, giving either
 * the font or the reason it was refused. read_psf picks the version by the first bytes; that
 * version's reader checks the header, copies the bitmaps and then, if the header announces one,
 * reads the table that maps code points to glyphs. The order matters: the glyph count and size
 * must be settled before the bitmaps are taken, and the length of the bitmaps tells where the
 * table starts.
 */
#include "devices/font_generator/psf_font.h"

#include <cstddef>

#include "devices/fonts/utf8.h"

namespace devices::font_generator {
namespace {

// Version 1: a four-byte header, 256 or 512 glyphs eight pixels wide, and an optional table of
// 16-bit code points per glyph.
constexpr std::uint8_t psf1_magic[2] = {0x36, 0x04};
constexpr std::uint8_t psf1_mode_512_glyphs = 0x01;
constexpr std::uint8_t psf1_mode_has_table = 0x02;
constexpr std::uint8_t psf1_mode_has_sequences = 0x04;
constexpr std::uint16_t psf1_separator = 0xFFFF;  // ends one glyph's entry
constexpr std::uint16_t psf1_sequence_start = 0xFFFE;

// Version 2: a header of eight 32-bit words, any glyph size, and a table in UTF-8.
constexpr std::uint8_t psf2_magic[4] = {0x72, 0xB5, 0x4A, 0x86};
constexpr std::uint32_t psf2_flag_has_table = 0x01;
// Neither 0xFF nor 0xFE ever occurs in UTF-8, so one byte is enough to tell these marks from a
// character.
constexpr std::uint8_t psf2_separator = 0xFF;
constexpr std::uint8_t psf2_sequence_start = 0xFE;

// Sizes beyond these are no console font; refusing them keeps the arithmetic below far from
// overflow whatever the header says.
constexpr std::uint32_t most_glyphs = 65536;
// At one bit a pixel a glyph of 256 by 256 takes 8192 bytes, and 65536 of them 536870912, which
// still fits in 32 bits.
constexpr std::uint32_t largest_glyph_side = 256;

// Lowest byte first: 20 00 00 00 in hex reads as 32. The caller makes sure that four bytes are
// there. Each byte is widened to unsigned before its shift, as a plain int could overflow at the
// top byte.
std::uint32_t read_u32(std::span<const std::uint8_t> bytes, std::size_t at) {
  return static_cast<std::uint32_t>(bytes[at]) | static_cast<std::uint32_t>(bytes[at + 1]) << 8 |
         static_cast<std::uint32_t>(bytes[at + 2]) << 16 |
         static_cast<std::uint32_t>(bytes[at + 3]) << 24;
}

PsfReadResult failed(std::string error) {
  return {std::nullopt, std::move(error)};
}

// Copies the bitmaps that follow the header, checking that they are all there.
bool take_bitmaps(PsfFont& font, std::span<const std::uint8_t> bytes, std::size_t offset) {
  const std::size_t size = static_cast<std::size_t>(font.glyph_count) * font.bytes_per_glyph();
  // The offset is tested first so that the subtraction cannot wrap; in version 2 it comes from the
  // file and may be far too large.
  if (offset > bytes.size() || bytes.size() - offset < size) return false;
  font.bitmaps.assign(bytes.begin() + offset, bytes.begin() + offset + size);
  return true;
}

// Entries stand in glyph order, each a run of 16-bit values, low byte first, closed by the
// separator: 41 00 FF FF gives its glyph U+0041. Bytes after the last glyph's entry are ignored.
std::optional<std::string> read_psf1_table(PsfFont& font, std::span<const std::uint8_t> table) {
  std::size_t at = 0;
  for (int glyph = 0; glyph < font.glyph_count; ++glyph) {
    bool in_sequences = false;
    while (true) {
      // `at` moves only after this test, so it never passes the table's end and the subtraction
      // cannot wrap; a single odd byte left over counts as the end.
      if (table.size() - at < 2) return "the Unicode table ends before its last glyph";
      const std::uint16_t value = static_cast<std::uint16_t>(table[at] | table[at + 1] << 8);
      at += 2;
      if (value == psf1_separator) break;
      // Sequences (a letter with combining marks) come last in an entry; only the single code
      // points before them name what the glyph shows on its own.
      if (value == psf1_sequence_start) in_sequences = true;
      // try_emplace keeps the first glyph when several claim the same code point.
      if (!in_sequences) font.glyph_of_code_point.try_emplace(value, glyph);
    }
  }
  return std::nullopt;
}

// The same walk as for version 1, with one-byte marks and UTF-8 characters between them.
std::optional<std::string> read_psf2_table(PsfFont& font, std::span<const std::uint8_t> table) {
  std::size_t at = 0;
  for (int glyph = 0; glyph < font.glyph_count; ++glyph) {
    bool in_sequences = false;
    while (true) {
      if (at >= table.size()) return "the Unicode table ends before its last glyph";
      const std::uint8_t byte = table[at];
      // Both marks are tested before decoding, since the decoder would meet them as malformed
      // characters.
      if (byte == psf2_separator) {
        ++at;
        break;
      }
      if (byte == psf2_sequence_start) {
        in_sequences = true;
        ++at;
        continue;
      }
      // Nothing else here steps over a character: the loop relies on decode_utf8 to move `at` on.
      const std::optional<char32_t> code_point = fonts::decode_utf8(table, at);
      if (!code_point) return "the Unicode table holds a malformed UTF-8 character";
      if (!in_sequences) font.glyph_of_code_point.try_emplace(*code_point, glyph);
    }
  }
  return std::nullopt;
}

// With mode 0x03 and 16 rows there are 512 glyphs of 16 bytes, so the bitmaps take 8192 bytes and
// the table starts at 8196.
PsfReadResult read_psf1(std::span<const std::uint8_t> bytes) {
  constexpr std::size_t header_size = 4;
  if (bytes.size() < header_size) return failed("the header is cut short");
  const std::uint8_t mode = bytes[2];
  PsfFont font;
  font.glyph_width = 8;
  font.glyph_height = bytes[3];
  font.glyph_count = (mode & psf1_mode_512_glyphs) ? 512 : 256;
  if (font.glyph_height == 0) return failed("the glyphs have no rows");
  if (!take_bitmaps(font, bytes, header_size)) return failed("the glyph bitmaps are cut short");
  // Either bit announces the table, as sequences are stored in it too.
  font.has_unicode_table = (mode & (psf1_mode_has_table | psf1_mode_has_sequences)) != 0;
  if (font.has_unicode_table) {
    const std::size_t table_start = header_size + font.bitmaps.size();
    if (auto error = read_psf1_table(font, bytes.subspan(table_start))) return failed(*error);
  }
  return {std::move(font), {}};
}

PsfReadResult read_psf2(std::span<const std::uint8_t> bytes) {
  constexpr std::size_t header_words = 8;
  if (bytes.size() < header_words * 4) return failed("the header is cut short");
  const std::uint32_t header_size = read_u32(bytes, 8);
  const std::uint32_t flags = read_u32(bytes, 12);
  const std::uint32_t glyph_count = read_u32(bytes, 16);
  const std::uint32_t bytes_per_glyph = read_u32(bytes, 20);
  const std::uint32_t height = read_u32(bytes, 24);
  const std::uint32_t width = read_u32(bytes, 28);
  // A longer header is accepted: the bitmaps are taken from header_size on, so extra fields are
  // skipped.
  if (header_size < header_words * 4) return failed("the header size is too small");
  if (glyph_count == 0 || glyph_count > most_glyphs) return failed("the glyph count is unusable");
  if (width == 0 || height == 0 || width > largest_glyph_side || height > largest_glyph_side) {
    return failed("the glyph size is unusable");
  }
  PsfFont font;
  font.glyph_width = static_cast<int>(width);
  font.glyph_height = static_cast<int>(height);
  font.glyph_count = static_cast<int>(glyph_count);
  // The size computed from width and height is the one used from here on, so a header that
  // disagrees is refused rather than read at the wrong stride.
  if (bytes_per_glyph != static_cast<std::uint32_t>(font.bytes_per_glyph())) {
    return failed("the glyph byte count does not match the glyph size");
  }
  if (!take_bitmaps(font, bytes, header_size)) return failed("the glyph bitmaps are cut short");
  font.has_unicode_table = (flags & psf2_flag_has_table) != 0;
  if (font.has_unicode_table) {
    // take_bitmaps has shown that this many bytes exist, which subspan needs; the table may still
    // be empty, and its reader reports that.
    const std::size_t table_start = header_size + font.bitmaps.size();
    if (auto error = read_psf2_table(font, bytes.subspan(table_start))) return failed(*error);
  }
  return {std::move(font), {}};
}

}  // namespace

// The length is tested before the bytes, so empty or very short input ends in the error below.
PsfReadResult read_psf(std::span<const std::uint8_t> bytes) {
  if (bytes.size() >= 2 && bytes[0] == psf1_magic[0] && bytes[1] == psf1_magic[1]) {
    return read_psf1(bytes);
  }
  if (bytes.size() >= 4 && bytes[0] == psf2_magic[0] && bytes[1] == psf2_magic[1] &&
      bytes[2] == psf2_magic[2] && bytes[3] == psf2_magic[3]) {
    return read_psf2(bytes);
  }
  return failed("not a PSF font (no version 1 or 2 mark)");
}

}  // namespace devices::font_generator
