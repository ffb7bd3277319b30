// The graphics screen as block art: the characters as real text, the picture's cells in its
// own colours, the layout of the 40-column screen, and frames that cost only what changed.
#include "machines/real/terminal_picture/picture.h"

#include <gtest/gtest.h>

#include <array>
#include <map>
#include <set>
#include <string>
#include <tuple>

#include "../terminal/terminal_model.h"
#include "machines/real/terminal_picture/symbol_cells.h"
#include "picture_test_support.h"

namespace machines::real::terminal_picture {
namespace {

using testing::TerminalModel;

constexpr char32_t full_block = U'\u2588';

PictureOptions block_art(terminal::ColourDepth depth = terminal::ColourDepth::truecolor,
                         terminal::BlockSymbols symbols = terminal::BlockSymbols::quadrants) {
  PictureOptions options;
  options.depth = depth;
  options.support.symbols = symbols;
  return options;
}

platform::Rgb colour_of(const platform::GraphicsFrame& frame, int attribute) {
  return platform::colour_rgb[frame.palette[attribute]];
}

// Where a screen cell's letter stands on the terminal.
struct Placement {
  terminal::TerminalLayout layout;
  int terminal_row(int row) const { return layout.top + row - layout.first_row; }
  int terminal_column(int column) const { return layout.left + (column - 1) * layout.cell_columns; }
};

Placement placement_for(terminal::TerminalSize size) {
  return {terminal::layout_for(size, 40, 1)};
}

// The terminal after the bytes of one frame, drawn on a fresh picture.
struct Drawn {
  std::string bytes;
  TerminalModel model;
};
Drawn draw_once(const platform::GraphicsFrame& frame, terminal::TerminalSize size,
                PictureOptions options) {
  TerminalPicture picture(options);
  Drawn drawn{picture.render(frame, size, std::nullopt), TerminalModel(size.rows, size.columns)};
  drawn.model.feed(drawn.bytes);
  return drawn;
}

// The terminal rows that the cursor is moved to by absolute moves in `bytes`.
std::set<int> rows_moved_to(std::string_view bytes) {
  std::set<int> rows;
  for (std::size_t at = bytes.find("\x1b["); at != std::string_view::npos;
       at = bytes.find("\x1b[", at + 1)) {
    std::size_t end = at + 2;
    while (end < bytes.size() && (bytes[end] < 0x40 || bytes[end] > 0x7E)) ++end;
    if (end < bytes.size() && bytes[end] == 'H') {
      rows.insert(std::stoi(std::string(bytes.substr(at + 2, end - at - 2))));
    }
  }
  return rows;
}

class CanadaDayBlockArt : public ::testing::TestWithParam<terminal::TerminalSize> {
 protected:
  platform::GraphicsFrame frame = testing::canada_day_frame();
};

TEST_P(CanadaDayBlockArt, TheLyricsReadAsTextInLightGreyOnDarkGrey) {
  const terminal::TerminalSize size = GetParam();
  const Drawn drawn = draw_once(frame, size, block_art());
  EXPECT_TRUE(drawn.model.unexpected().empty()) << drawn.model.unexpected().front();
  const Placement place = placement_for(size);
  const platform::Rgb ink = colour_of(frame, 3);
  const platform::Rgb paper = colour_of(frame, 0);
  ASSERT_EQ(ink, platform::colour_rgb[7]);
  ASSERT_EQ(paper, platform::colour_rgb[8]);

  auto expect_text = [&](int row, int column, std::string_view text) {
    if (place.terminal_row(row) > size.rows || row < place.layout.first_row) return;
    for (std::size_t index = 0; index < text.size(); ++index) {
      const int screen_column = column + static_cast<int>(index);
      if (screen_column > place.layout.shown_cells) break;
      const testing::ModelCell& cell =
          drawn.model.cell(place.terminal_row(row), place.terminal_column(screen_column));
      if (text[index] == ' ') {
        ASSERT_EQ(cell.glyph, U' ');
        ASSERT_EQ(cell.background.rgb, paper);
        continue;
      }
      ASSERT_EQ(cell.glyph, static_cast<char32_t>(text[index])) << "row " << row << " " << text;
      ASSERT_EQ(cell.foreground.rgb, ink);
      ASSERT_EQ(cell.background.rgb, paper);
      if (place.layout.cell_columns == 2) {
        // The doubled cell's right column is paper.
        const testing::ModelCell& right =
            drawn.model.cell(place.terminal_row(row), place.terminal_column(screen_column) + 1);
        ASSERT_EQ(right.glyph, U' ');
        ASSERT_EQ(right.background.rgb, paper);
      }
    }
  };
  expect_text(testing::greeting_row, testing::greeting_column, testing::greeting_text);
  for (std::size_t line = 0; line < greeting::anthem_table.size(); ++line) {
    expect_text(testing::first_lyric_row + static_cast<int>(line), testing::lyric_column,
                greeting::anthem_table[line].lyric);
  }
}

TEST_P(CanadaDayBlockArt, EachCellShowsOnlyColoursOfItsOwnPixels) {
  const terminal::TerminalSize size = GetParam();
  const Drawn drawn = draw_once(frame, size, block_art());
  const Placement place = placement_for(size);
  const int pixels_wide = 8 / place.layout.cell_columns;
  int uniform_cells = 0;
  int mixed_cells = 0;
  for (int row = place.layout.first_row; row < place.layout.first_row + place.layout.shown_rows;
       ++row) {
    for (int offset = 0; offset < place.layout.shown_cells * place.layout.cell_columns; ++offset) {
      std::set<std::uint8_t> colours;
      for (int y = (row - 1) * 8; y < row * 8; ++y) {
        for (int x = offset * pixels_wide; x < (offset + 1) * pixels_wide; ++x) {
          colours.insert(frame.palette[frame.pixel(x, y)]);
        }
      }
      const testing::ModelCell& cell =
          drawn.model.cell(place.terminal_row(row), place.layout.left + offset);
      auto among = [&](platform::Rgb shown) {
        for (std::uint8_t colour : colours)
          if (platform::colour_rgb[colour] == shown) return true;
        return false;
      };
      const std::string where = "row " + std::to_string(row) + " offset " + std::to_string(offset);
      if (colours.size() == 1) {
        ++uniform_cells;
        // Whatever symbol shows a cell of one colour, every part of it that shows is that
        // colour.
        const platform::Rgb only = platform::colour_rgb[*colours.begin()];
        if (cell.glyph != full_block) {
          ASSERT_EQ(cell.background.rgb, only) << where;
        }
        if (cell.glyph != U' ') {
          ASSERT_EQ(cell.foreground.rgb, only) << where;
        }
      } else {
        ++mixed_cells;
        ASSERT_TRUE(among(cell.background.rgb)) << where;
        if (cell.glyph != U' ') {
          ASSERT_TRUE(among(cell.foreground.rgb)) << where;
        }
      }
    }
  }
  // The picture has both kinds: a case that found none would test nothing.
  EXPECT_GT(uniform_cells, 0);
  EXPECT_GT(mixed_cells, 0);
}

TEST_P(CanadaDayBlockArt, TheBorderColourFillsTheTerminalAroundThePicture) {
  const terminal::TerminalSize size = GetParam();
  const Drawn drawn = draw_once(frame, size, block_art());
  const terminal::TerminalLayout layout = placement_for(size).layout;
  const platform::Rgb border = platform::colour_rgb[frame.border];
  for (int row = 1; row <= size.rows; ++row) {
    for (int column = 1; column <= size.columns; ++column) {
      const testing::ModelCell& cell = drawn.model.cell(row, column);
      const bool in_picture = row >= layout.top && row <= layout.bottom() &&
                              column >= layout.left &&
                              column < layout.left + layout.shown_cells * layout.cell_columns;
      if (!in_picture) {
        ASSERT_EQ(cell.glyph, U' ');
        ASSERT_EQ(cell.background.rgb, border) << row << "," << column;
      }
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Sizes, CanadaDayBlockArt,
                         ::testing::Values(terminal::TerminalSize{24, 80},
                                           terminal::TerminalSize{30, 90},
                                           terminal::TerminalSize{25, 40},
                                           terminal::TerminalSize{20, 60},
                                           terminal::TerminalSize{50, 200}));

// The colours of the parts of the picture's cells as the block art's symbols show them: each
// cell 2 parts across and 2 (quadrants) or 3 (sextants) down, read back from the glyph's mask.
struct ShownParts {
  CellParts parts;
  terminal::TerminalLayout layout;
  int columns = 0;  // parts across the shown picture
  int rows = 0;
  std::vector<platform::Rgb> colours;
  platform::Rgb at(int column, int row) const { return colours[row * columns + column]; }
  // The part's extent in the screen's pixels: its first pixel, and how many it spans.
  double part_width() const { return 8.0 / layout.cell_columns / parts.columns; }
  double part_height() const { return 8.0 / parts.rows; }
};

ShownParts parts_shown(const TerminalModel& model, const terminal::TerminalLayout& layout,
                       terminal::BlockSymbols symbols) {
  ShownParts shown;
  shown.parts = cell_parts(symbols);
  shown.layout = layout;
  const int part_count = shown.parts.columns * shown.parts.rows;
  std::map<char32_t, unsigned> masks;
  for (unsigned mask = 0; mask < (1u << part_count); ++mask)
    masks[symbol_for(symbols, mask)] = mask;
  const int cell_columns = layout.shown_cells * layout.cell_columns;
  shown.columns = cell_columns * shown.parts.columns;
  shown.rows = layout.shown_rows * shown.parts.rows;
  shown.colours.resize(static_cast<std::size_t>(shown.columns) * shown.rows);
  for (int row = 0; row < layout.shown_rows; ++row) {
    for (int column = 0; column < cell_columns; ++column) {
      const testing::ModelCell& cell = model.cell(layout.top + row, layout.left + column);
      const auto mask = masks.find(cell.glyph);
      const unsigned bits = mask == masks.end() ? 0 : mask->second;
      for (int part = 0; part < part_count; ++part) {
        const int part_column = column * shown.parts.columns + part % shown.parts.columns;
        const int part_row = row * shown.parts.rows + part / shown.parts.columns;
        shown.colours[part_row * shown.columns + part_column] =
            (bits >> part & 1) != 0 ? cell.foreground.rgb : cell.background.rgb;
      }
    }
  }
  return shown;
}

class FlagEdges
    : public ::testing::TestWithParam<std::tuple<terminal::TerminalSize, terminal::BlockSymbols>> {
};

TEST_P(FlagEdges, EveryEdgeLandsOnTheSamePartLineForEveryColour) {
  const auto [size, symbols] = GetParam();
  const platform::GraphicsFrame frame = testing::canada_day_frame();
  const Drawn drawn = draw_once(frame, size, block_art(terminal::ColourDepth::truecolor, symbols));
  const ShownParts shown = parts_shown(drawn.model, placement_for(size).layout, symbols);
  const platform::Rgb paper = platform::colour_rgb[8];
  const platform::Rgb white = platform::colour_rgb[7];
  // The flag takes x 98 to 218 and y 30 to 90 of the screen: 121 by 61 pixels.
  const double left = 98, right = 219, top = 30, bottom = 91;
  const double width = shown.part_width();
  const double height = shown.part_height();
  auto first_column_of = [&](int row, auto wanted) {
    for (int column = 0; column < shown.columns; ++column)
      if (wanted(shown.at(column, row))) return column;
    return -1;
  };
  auto last_column_of = [&](int row, auto wanted) {
    for (int column = shown.columns - 1; column >= 0; --column)
      if (wanted(shown.at(column, row))) return column;
    return -1;
  };
  auto flag = [&](platform::Rgb colour) { return !(colour == paper); };
  auto field = [&](platform::Rgb colour) { return colour == white; };

  // Down every part column inside the flag, red band or white field, the flag starts and ends
  // on the same part row: no band stands higher, no corner has a notch. The rows searched lie
  // between the greeting above and the lyrics below.
  std::set<std::pair<int, int>> tops_and_bottoms;
  for (int column = 0; column < shown.columns; ++column) {
    const double x = column * width;
    if (x < left + width || x + width > right - width) continue;
    int first = -1, last = -1;
    for (int row = 0; row < shown.rows; ++row) {
      const double y = row * height;
      if (y < 24 || y >= 96 || !flag(shown.at(column, row))) continue;
      if (first < 0) first = row;
      last = row;
    }
    tops_and_bottoms.insert({first, last});
  }
  ASSERT_EQ(tops_and_bottoms.size(), 1u);
  const auto [first_row, last_row] = *tops_and_bottoms.begin();
  EXPECT_LE(std::abs(first_row * height - top), height / 2);
  EXPECT_LE(std::abs((last_row + 1) * height - bottom), height / 2);

  // Across every part row inside the flag, the flag's sides and the white field's sides stand
  // in the same part columns.
  std::set<std::array<int, 4>> sides;
  for (int row = first_row + 1; row < last_row; ++row) {
    sides.insert({first_column_of(row, flag), first_column_of(row, field),
                  last_column_of(row, field), last_column_of(row, flag)});
  }
  ASSERT_EQ(sides.size(), 1u);
  const std::array<int, 4> columns = *sides.begin();
  const double wanted[] = {98, 129, 189, 219};
  EXPECT_LE(std::abs(columns[0] * width - wanted[0]), width / 2);
  EXPECT_LE(std::abs(columns[1] * width - wanted[1]), width / 2);
  EXPECT_LE(std::abs((columns[2] + 1) * width - wanted[2]), width / 2);
  EXPECT_LE(std::abs((columns[3] + 1) * width - wanted[3]), width / 2);
}

// Terminals of 80 columns and more, which show each screen cell two columns wide. On a
// narrower one a cell is a whole screen cell, and where the white field's right side and the
// flag's foot both fall inside one, three colours meet in it and one part takes another's.
INSTANTIATE_TEST_SUITE_P(SizesAndSymbols, FlagEdges,
                         ::testing::Combine(::testing::Values(terminal::TerminalSize{24, 80},
                                                              terminal::TerminalSize{31, 100},
                                                              terminal::TerminalSize{50, 201}),
                                            ::testing::Values(terminal::BlockSymbols::quadrants,
                                                              terminal::BlockSymbols::sextants)));

TEST(BlockArt, RowsOfWordsAreDoubleWidthLinesWhereTheTerminalHasThem) {
  // The terminal rows that start a line, and the one each starts on.
  const auto wide_rows = [](const std::string& bytes) {
    std::vector<int> rows;
    for (std::size_t at = bytes.find("\x1b#6"); at != std::string::npos;
         at = bytes.find("\x1b#6", at + 1)) {
      const std::size_t start = bytes.rfind("\x1b[", at);
      rows.push_back(std::stoi(bytes.substr(start + 2)));
    }
    return rows;
  };
  const platform::GraphicsFrame frame = testing::canada_day_frame();
  for (const int columns : {80, 91}) {
    PictureOptions options = block_art();
    options.support.double_width_lines = true;
    TerminalPicture picture(options);
    const std::string first = picture.render(frame, {25, columns}, std::nullopt);
    // The greeting's row and the eleven of the words; never a row of the flag.
    std::vector<int> expected = {testing::greeting_row};
    for (int row = testing::first_lyric_row; row < testing::first_lyric_row + 11; ++row) {
      expected.push_back(row);
    }
    EXPECT_EQ(wide_rows(first), expected) << columns;
    // Each line starts on the first column and holds the row's forty characters.
    EXPECT_NE(first.find("\x1b[3;1H\x1b#6"), std::string::npos) << columns;
    EXPECT_NE(first.find("Happy Canada Day"), std::string::npos) << columns;
    EXPECT_EQ(picture.render(frame, {25, columns}, std::nullopt), "") << columns;

    // A row that stops being words only is single width again, drawn afresh.
    platform::GraphicsFrame changed = frame;
    // A red cell at the row's start, where there was paper.
    for (int y = 8 * (testing::greeting_row - 1); y < 8 * testing::greeting_row; ++y) {
      for (int x = 0; x < 8; ++x) changed.pixels[static_cast<std::size_t>(y) * 320 + x] = 2;
    }
    const std::string single = picture.render(changed, {25, columns}, std::nullopt);
    EXPECT_NE(single.find("\x1b[3;1H\x1b#5"), std::string::npos) << columns;
    EXPECT_TRUE(wide_rows(single).empty()) << columns;
  }
  // Without them, no line is double width.
  TerminalPicture plain(block_art());
  EXPECT_EQ(plain.render(frame, {25, 80}, std::nullopt).find("\x1b#"), std::string::npos);
}

TEST(BlockArt, AnUnchangedFrameWritesNothingAndAChangeOnlyItsRows) {
  const terminal::TerminalSize size{30, 90};
  TerminalPicture picture(block_art());
  TerminalModel model(size.rows, size.columns);
  screen::GraphicsScreen screen(platform::DisplayClass::vga);
  screen.enter_mode(0, std::nullopt, std::nullopt);
  screen.set_color(8, 0);
  testing::draw_flag(screen);
  model.feed(picture.render(screen.frame(), size, std::nullopt));
  EXPECT_EQ(picture.render(screen.frame(), size, std::nullopt), "");

  // A word printed on screen row 20 and a box over rows 22 and 23.
  testing::draw_text(screen, 20, 5, "Hello");
  screen.fill_box(200, 170, 260, 180, 1, -1);
  const std::string change = picture.render(screen.frame(), size, std::nullopt);
  ASSERT_FALSE(change.empty());
  model.feed(change);
  const Placement place = placement_for(size);
  for (int row : rows_moved_to(change)) {
    EXPECT_TRUE(row == place.terminal_row(20) || row == place.terminal_row(22) ||
                row == place.terminal_row(23))
        << "terminal row " << row << " rewritten";
  }
  EXPECT_EQ(change.find("\x1b[2J"), std::string::npos);

  // What the terminal shows now is what a fresh picture of the new frame shows.
  const Drawn fresh = draw_once(screen.frame(), size, block_art());
  for (int row = 1; row <= size.rows; ++row) {
    EXPECT_EQ(model.row_text(row), fresh.model.row_text(row)) << "row " << row;
    for (int column = 1; column <= size.columns; ++column) {
      ASSERT_EQ(model.cell(row, column).background, fresh.model.cell(row, column).background)
          << row << "," << column;
      if (model.cell(row, column).glyph != U' ') {
        ASSERT_EQ(model.cell(row, column).foreground, fresh.model.cell(row, column).foreground);
      }
    }
  }
  EXPECT_TRUE(model.unexpected().empty());
}

TEST(BlockArt, APaletteChangeRepaintsWithoutErasing) {
  const terminal::TerminalSize size{24, 80};
  TerminalPicture picture(block_art());
  platform::GraphicsFrame frame = testing::canada_day_frame();
  TerminalModel model(size.rows, size.columns);
  model.feed(picture.render(frame, size, std::nullopt));
  frame.palette[3] = 15;
  const std::string change = picture.render(frame, size, std::nullopt);
  model.feed(change);
  EXPECT_EQ(model.erases(), 1);
  const Placement place = placement_for(size);
  const testing::ModelCell& letter =
      model.cell(place.terminal_row(testing::first_lyric_row), place.terminal_column(2));
  EXPECT_EQ(letter.glyph, U'O');
  EXPECT_EQ(letter.foreground.rgb, platform::colour_rgb[15]);
}

TEST(BlockArt, ANewSizeOrAForgottenTerminalIsDrawnAfresh) {
  const platform::GraphicsFrame frame = testing::canada_day_frame();
  TerminalPicture picture(block_art());
  const std::string first = picture.render(frame, {24, 80}, std::nullopt);
  EXPECT_NE(first.find("\x1b[2J"), std::string::npos);
  const std::string resized = picture.render(frame, {30, 90}, std::nullopt);
  EXPECT_NE(resized.find("\x1b[2J"), std::string::npos);
  picture.forget();
  const std::string again = picture.render(frame, {30, 90}, std::nullopt);
  EXPECT_NE(again.find("\x1b[2J"), std::string::npos);
  TerminalModel after_resize(30, 90);
  TerminalModel after_forget(30, 90);
  after_resize.feed(resized);
  after_forget.feed(again);
  for (int row = 1; row <= 30; ++row) {
    EXPECT_EQ(after_forget.row_text(row), after_resize.row_text(row)) << "row " << row;
  }
  EXPECT_EQ(picture.last_way(), PictureWay::symbols);
}

TEST(BlockArt, TheSymbolsAreTheOnesTheFontIsTrustedWith) {
  const platform::GraphicsFrame frame = testing::canada_day_frame();
  auto is_text = [](char32_t glyph) { return glyph > U' ' && glyph < 0x7F; };
  // The half blocks, the full block and the quadrants, which the stock fonts have.
  auto is_quadrant = [](char32_t glyph) {
    return glyph == U' ' || glyph == full_block || glyph == U'\u2580' || glyph == U'\u2584' ||
           glyph == U'\u258C' || glyph == U'\u2590' || (glyph >= 0x2596 && glyph <= 0x259F);
  };
  auto is_sextant = [](char32_t glyph) { return glyph >= 0x1FB00 && glyph <= 0x1FB3B; };
  for (terminal::BlockSymbols symbols :
       {terminal::BlockSymbols::sextants, terminal::BlockSymbols::quadrants}) {
    const Drawn drawn =
        draw_once(frame, {30, 90}, block_art(terminal::ColourDepth::truecolor, symbols));
    int sextants = 0;
    int quarters = 0;
    for (int row = 1; row <= 30; ++row) {
      for (int column = 1; column <= 90; ++column) {
        const char32_t glyph = drawn.model.cell(row, column).glyph;
        sextants += is_sextant(glyph);
        quarters += glyph >= 0x2596 && glyph <= 0x259F;
        const bool allowed = is_text(glyph) || is_quadrant(glyph) ||
                             (symbols == terminal::BlockSymbols::sextants && is_sextant(glyph));
        ASSERT_TRUE(allowed) << std::hex << static_cast<std::uint32_t>(glyph);
      }
    }
    // The leaf's slanted edges need the finer symbols where they may be used.
    EXPECT_GT(symbols == terminal::BlockSymbols::sextants ? sextants : quarters, 0);
  }
}

TEST(BlockArt, TheColourDepthDecidesHowColoursAreSent) {
  const platform::GraphicsFrame frame = testing::canada_day_frame();
  for (terminal::ColourDepth depth :
       {terminal::ColourDepth::truecolor, terminal::ColourDepth::palette256}) {
    const Drawn drawn = draw_once(frame, {30, 90}, block_art(depth));
    // The model notes any of the themed first sixteen entries as unexpected.
    EXPECT_TRUE(drawn.model.unexpected().empty()) << drawn.model.unexpected().front();
    std::set<int> indices;
    // The picture with its border takes rows 1 to 27 and columns 1 to 84.
    for (int row = 1; row <= 27; ++row) {
      for (int column = 1; column <= 84; ++column) {
        const testing::ModelColour& background = drawn.model.cell(row, column).background;
        ASSERT_FALSE(background.is_default);
        ASSERT_EQ(background.indexed, depth == terminal::ColourDepth::palette256);
        if (background.indexed) indices.insert(background.index);
        if (!background.indexed) {
          bool known = false;
          for (int colour : {2, 4, 7, 8})
            known = known || background.rgb == platform::colour_rgb[colour];
          ASSERT_TRUE(known) << row << "," << column;
        }
      }
    }
    if (depth == terminal::ColourDepth::palette256) {
      // Dark grey, light grey and red; the flag has no green.
      EXPECT_EQ(indices, (std::set<int>{terminal::palette256_index(platform::colour_rgb[8]),
                                        terminal::palette256_index(platform::colour_rgb[7]),
                                        terminal::palette256_index(platform::colour_rgb[4])}));
    }
  }
}

TEST(BlockArt, TheCursorIsHiddenWhileShownAndComesBackBelowThePicture) {
  struct Case {
    terminal::TerminalSize size;
    int cursor_row;  // after the leave sequence
  };
  // With a border the picture ends on row 27; without, on the 24-row terminal's last row,
  // which a line end scrolls up.
  const Case cases[] = {{{30, 90}, 28}, {{24, 80}, 24}};
  for (const Case& test : cases) {
    TerminalPicture picture(block_art());
    TerminalModel model(test.size.rows, test.size.columns);
    model.feed(picture.render(testing::canada_day_frame(), test.size, std::nullopt));
    EXPECT_FALSE(model.cursor_visible());
    model.feed(picture.leave_sequence());
    EXPECT_TRUE(model.cursor_visible());
    EXPECT_EQ(model.cursor_row(), test.cursor_row);
    EXPECT_EQ(model.cursor_column(), 1);
  }
}

TEST(BlockArt, SynchronizedOutputWrapsEachFrameThatWritesAnything) {
  PictureOptions options = block_art();
  options.synchronized_output = true;
  TerminalPicture picture(options);
  const platform::GraphicsFrame frame = testing::canada_day_frame();
  const std::string bytes = picture.render(frame, {24, 80}, std::nullopt);
  EXPECT_EQ(bytes.rfind("\x1b[?2026h", 0), 0u);
  EXPECT_EQ(bytes.substr(bytes.size() - 8), "\x1b[?2026l");
  EXPECT_EQ(picture.render(frame, {24, 80}, std::nullopt), "");
}

TEST(BlockArt, ATerminalWithoutCellsGetsNothing) {
  TerminalPicture picture(block_art());
  EXPECT_EQ(picture.render(testing::canada_day_frame(), {0, 0}, std::nullopt), "");
}

}  // namespace
}  // namespace machines::real::terminal_picture
