#include "machines/real/terminal/character_set.h"

#include <langinfo.h>
#include <locale.h>

#include <array>
#include <optional>

#include "devices/fonts/code_page_text.h"
#include "machines/real/posix/environment.h"

namespace machines::real::terminal {
namespace {

// The letters of ISO 8859-1 from 0xC0 on without their accents, as ASCII shows them.
constexpr std::string_view latin1_letters =
    "AAAAAAACEEEEIIIIDNOOOOOxOUUUUYTsaaaaaaaceeeeiiiidnooooo/ouuuuyty";

// The first locale entry that is set, in the order the C library reads them.
std::string locale_name(const std::vector<std::string>& entries) {
  for (const char* name : {"LC_ALL", "LC_CTYPE", "LANG"}) {
    const std::optional<std::string_view> value = posix::environment_value(entries, name);
    if (value && !value->empty()) return std::string(*value);
  }
  return "C";
}

}  // namespace

CharacterSet character_set_named(std::string_view codeset) {
  for (std::string_view name : {"UTF-8", "UTF8", "utf8", "utf-8"}) {
    if (codeset == name) return CharacterSet::utf8;
  }
  for (std::string_view name : {"ISO-8859-1", "ISO8859-1", "ISO-8859-15", "ISO8859-15"}) {
    if (codeset == name) return CharacterSet::latin1;
  }
  return CharacterSet::ascii;
}

CharacterSet character_set_from(const std::vector<std::string>& entries) {
  // A locale of its own, so the program's is left as it is.
  const std::string name = locale_name(entries);
  locale_t locale = newlocale(LC_CTYPE_MASK, name.c_str(), static_cast<locale_t>(0));
  if (locale == static_cast<locale_t>(0)) {
    // A locale that is not installed still says its character set in its name; the C library
    // would fall back to ASCII, but the terminal is set up for what the user asked.
    const std::size_t dot = name.find('.');
    if (dot == std::string::npos) return CharacterSet::ascii;
    const std::size_t end = name.find('@', dot);
    std::string codeset = name.substr(dot + 1, end == std::string::npos ? end : end - dot - 1);
    for (char& letter : codeset) {
      if (letter >= 'a' && letter <= 'z') letter = static_cast<char>(letter - 'a' + 'A');
    }
    return character_set_named(codeset);
  }
  const CharacterSet set = character_set_named(nl_langinfo_l(CODESET, locale));
  freelocale(locale);
  return set;
}

char nearest_ascii(char32_t glyph) {
  if (glyph < 0x80) return static_cast<char>(glyph);
  if (glyph >= 0xC0 && glyph <= 0xFF) return latin1_letters[glyph - 0xC0];
  switch (glyph) {
    case 0x2500:
    case 0x2501:
    case 0x2550:
    case 0x2014:
    case 0x2013:
    case 0x25AC:
    case 0xAD:
      return '-';
    case 0x2502:
    case 0x2503:
    case 0x2551:
    case 0xA6:
      return '|';
    case 0x2588:
    case 0x2593:
      return '#';
    case 0x2592:
      return '%';
    case 0x2591:
    case 0xB7:
    case 0x2219:
      return '.';
    case 0x2022:
    case 0x25D8:
    case 0x263C:
    case 0x2665:
    case 0x2666:
    case 0x2663:
    case 0x2660:
      return '*';
    case 0x263A:
    case 0x263B:
    case 0x25CB:
    case 0x25D9:
    case 0xB0:
      return 'o';
    case 0x2191:
    case 0x25B2:
      return '^';
    case 0x2193:
    case 0x25BC:
      return 'v';
    case 0x2192:
    case 0x25BA:
    case 0x25B6:
    case 0xBB:
      return '>';
    case 0x2190:
    case 0x25C4:
    case 0x25C0:
    case 0xAB:
      return '<';
    default:
      break;
  }
  // The rest of the box-drawing lines meet in corners and crossings.
  if (glyph >= 0x2500 && glyph <= 0x257F) return '+';
  // The half blocks and quadrants have no likeness; a blank keeps the cell's colour.
  if (glyph >= 0x2580 && glyph <= 0x259F) return ' ';
  return '?';
}

void append_utf8_glyph(std::string& out, char32_t glyph) {
  devices::fonts::append_utf8(out, glyph);
}

void append_latin1_glyph(std::string& out, char32_t glyph) {
  // 0x80 to 0x9F are control characters there, not glyphs.
  if (glyph < 0x80 || (glyph >= 0xA0 && glyph <= 0xFF)) {
    out.push_back(static_cast<char>(glyph));
  } else {
    out.push_back(nearest_ascii(glyph));
  }
}

void append_ascii_glyph(std::string& out, char32_t glyph) {
  out.push_back(nearest_ascii(glyph));
}

}  // namespace machines::real::terminal
