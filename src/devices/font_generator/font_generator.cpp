// Build-time tool: reads decompressed console fonts and writes the C++ source of the two glyph
// tables in code page 437 order.
//
//   font_generator OUTPUT.cpp --8x16 FONT... --8x8 FONT...
//
// Within each size the fonts are tried in the order given for every code. Codes that no font
// shows are listed on standard output and in the generated file, and drawn as the question mark.

#include <cstdio>
#include <fstream>
#include <iostream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

#include "devices/font_generator/code_page_layout.h"
#include "devices/font_generator/psf_font.h"

namespace {

using devices::font_generator::CodePageGlyphs;
using devices::font_generator::PsfFont;

// Both lists keep the order of the command line, since for each code an earlier font wins over a
// later one.
struct Arguments {
  std::string output;
  std::vector<std::string> tall_fonts;   // 8x16
  std::vector<std::string> short_fonts;  // 8x8
};

// A size option picks the list that the names after it join, until the next size option. So
// "out.cpp --8x16 a b --8x8 c" gives two tall fonts and one short one. A name before any size
// option is refused, as is a size left without a font.
bool parse_arguments(int argc, char** argv, Arguments& arguments) {
  if (argc < 2) return false;
  arguments.output = argv[1];
  std::vector<std::string>* list = nullptr;
  for (int index = 2; index < argc; ++index) {
    const std::string argument = argv[index];
    if (argument == "--8x16") {
      list = &arguments.tall_fonts;
    } else if (argument == "--8x8") {
      list = &arguments.short_fonts;
    } else if (list != nullptr) {
      list->push_back(argument);
    } else {
      return false;
    }
  }
  return !arguments.tall_fonts.empty() && !arguments.short_fonts.empty();
}

// Appends the fonts in the order of their paths and stops at the first that cannot be opened or
// parsed; those already read stay in `fonts`, so a caller must not use it after false.
bool load_fonts(const std::vector<std::string>& paths, std::vector<PsfFont>& fonts) {
  for (const std::string& path : paths) {
    std::ifstream file(path, std::ios::binary);
    if (!file) {
      std::cerr << "font_generator: cannot open " << path << "\n";
      return false;
    }
    // The extra parentheses round the first iterator keep this from being parsed as a function
    // declaration.
    const std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(file)),
                                          std::istreambuf_iterator<char>());
    devices::font_generator::PsfReadResult read = devices::font_generator::read_psf(bytes);
    if (!read.font) {
      std::cerr << "font_generator: " << path << ": " << read.error << "\n";
      return false;
    }
    fonts.push_back(std::move(*read.font));
  }
  return true;
}

// Cuts the folders off, so "fonts/a.psf" becomes "a.psf"; a path without a slash is given back
// whole.
std::string file_name(const std::string& path) {
  const std::size_t slash = path.find_last_of('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

// Every code brings its own leading space, so callers print this straight after a colon: codes 1
// and 254 give " 0x01 0xFE".
std::string missing_list(const CodePageGlyphs& glyphs) {
  std::ostringstream list;
  for (int code : glyphs.missing_codes) {
    char hex[8];
    std::snprintf(hex, sizeof hex, " 0x%02X", code);
    list << hex;
  }
  return glyphs.missing_codes.empty() ? " none" : list.str();
}

// Writes one source line per code, its rows from top to bottom. The glyphs must come from a layout
// that succeeded: after an error the bitmaps are empty, and the loop below would read past them.
void write_table(std::ostream& out, const std::string& name, const CodePageGlyphs& glyphs,
                 const std::vector<std::string>& fonts) {
  out << "// 8 by " << glyphs.glyph_height << " from";
  for (const std::string& font : fonts) out << " " << file_name(font);
  out << "; shown as '?' for want of a glyph:" << missing_list(glyphs) << ".\n";
  out << "constexpr std::array<std::uint8_t, 256 * " << glyphs.glyph_height << "> " << name
      << " = {\n";
  for (std::size_t code = 0; code < 256; ++code) {
    out << "   ";
    for (int row = 0; row < glyphs.glyph_height; ++row) {
      char hex[8];
      // A code's rows lie together, so at 16 rows the glyph of code 65 starts at byte 65 * 16 =
      // 1040.
      std::snprintf(hex, sizeof hex, " 0x%02X,", glyphs.bitmaps[code * glyphs.glyph_height + row]);
      out << hex;
    }
    out << "  // " << code << "\n";
  }
  out << "};\n\n";
}

// The spans in the text below have fixed sizes, so `tall` must be 16 rows high and `short_glyphs`
// 8; with another height the generated array would not convert to its span and the generated file
// would not compile.
std::string generated_source(const CodePageGlyphs& tall, const CodePageGlyphs& short_glyphs,
                             const Arguments& arguments) {
  std::ostringstream out;
  out << "// Made at build time by font_generator from the console fonts; not to be edited.\n"
      << "#include <array>\n#include <cstdint>\n\n#include \"devices/fonts/fonts.h\"\n\n"
      << "namespace devices::fonts {\nnamespace {\n\n";
  write_table(out, "table_8x16", tall, arguments.tall_fonts);
  write_table(out, "table_8x8", short_glyphs, arguments.short_fonts);
  out << "}  // namespace\n\n"
      << "std::span<const std::uint8_t, 256 * 16> glyphs_8x16() { return table_8x16; }\n"
      << "std::span<const std::uint8_t, 256 * 8> glyphs_8x8() { return table_8x8; }\n\n"
      << "}  // namespace devices::fonts\n";
  return out.str();
}

// Writes beside the target and renames, so an interrupted build never leaves half a table that
// the next build would take as up to date.
bool write_file(const std::string& path, const std::string& text) {
  const std::string partial = path + ".partial";
  {
    // The inner block closes the file before it is renamed. A failed open needs no check of its
    // own: the stream stays in its failed state, and the flush below reports it.
    std::ofstream file(partial, std::ios::binary | std::ios::trunc);
    file << text;
    if (!file.flush()) {
      std::cerr << "font_generator: cannot write " << partial << "\n";
      return false;
    }
  }
  if (std::rename(partial.c_str(), path.c_str()) != 0) {
    std::cerr << "font_generator: cannot rename " << partial << " to " << path << "\n";
    return false;
  }
  return true;
}

}  // namespace

// Returns 2 for a wrong command line, 1 when a font or the output fails, and 0 otherwise. Nothing
// is written until both sizes are laid out, so a bad font leaves an earlier output file as it was.
int main(int argc, char** argv) {
  Arguments arguments;
  if (!parse_arguments(argc, argv, arguments)) {
    std::cerr << "usage: font_generator OUTPUT.cpp --8x16 FONT... --8x8 FONT...\n";
    return 2;
  }
  std::vector<PsfFont> tall_fonts;
  std::vector<PsfFont> short_fonts;
  if (!load_fonts(arguments.tall_fonts, tall_fonts) ||
      !load_fonts(arguments.short_fonts, short_fonts)) {
    return 1;
  }
  // The height given here is also a check: a font listed under the wrong size option is refused by
  // the layout.
  const CodePageGlyphs tall = devices::font_generator::lay_out_code_page(tall_fonts, 16);
  const CodePageGlyphs short_glyphs = devices::font_generator::lay_out_code_page(short_fonts, 8);
  for (const CodePageGlyphs* glyphs : {&tall, &short_glyphs}) {
    if (!glyphs->ok()) {
      std::cerr << "font_generator: 8x" << glyphs->glyph_height << ": " << glyphs->error << "\n";
      return 1;
    }
    // Missing codes are only a notice: the table is still complete, and the build goes on.
    if (!glyphs->missing_codes.empty()) {
      std::cout << "font_generator: 8x" << glyphs->glyph_height
                << " codes without a glyph, shown as '?':" << missing_list(*glyphs) << "\n";
    }
  }
  return write_file(arguments.output, generated_source(tall, short_glyphs, arguments)) ? 0 : 1;
}
