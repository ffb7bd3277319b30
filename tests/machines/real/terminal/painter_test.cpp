// The painter against the model terminal: a run of frames, each changed from the last in runs of
// blanks, lines' ends, scattered cells and pens, drawn one on top of the other, must show each
// frame exactly, with each way of writing colours and with and without erasing in colour.
#include "machines/real/terminal/painter.h"

#include <gtest/gtest.h>

#include <random>

#include "terminal_model.h"

namespace machines::real::terminal {
namespace {

constexpr TerminalSize size{12, 30};

// The pen a model cell was drawn with, as the painter numbers colours.
int number_of(const testing::ModelColour& colour) {
  if (colour.is_default) return -1;
  if (colour.indexed) return colour.index;
  return colour.rgb.red << 16 | colour.rgb.green << 8 | colour.rgb.blue;
}

void expect_shows(const testing::TerminalModel& model, const CellGrid<PaintedCell>& target,
                  int frame) {
  for (int row = 1; row <= size.rows; ++row) {
    for (int column = 1; column <= size.columns; ++column) {
      const testing::ModelCell& shown = model.cell(row, column);
      PaintedCell seen{shown.glyph, Pen{number_of(shown.foreground), number_of(shown.background),
                                        shown.bold, shown.reverse}};
      // A blank erased in place has no foreground of its own.
      const PaintedCell& wanted = target.at(row, column);
      ASSERT_EQ(seen, wanted) << "frame " << frame << " at " << row << "," << column << ": "
                              << static_cast<int>(seen.glyph) << " for "
                              << static_cast<int>(wanted.glyph);
    }
  }
}

TEST(CellPainter, EveryFrameOfARunOfChangesShowsExactly) {
  struct Case {
    PenColours colours;
    bool erases_in_colour;
    std::vector<Pen> pens;
  };
  const std::vector<Pen> table = {
      {7, 1, false, false}, {14, 1, false, false}, {15, 4, false, false}, {0, 3, false, false}};
  const Case cases[] = {
      {PenColours::table256,
       true,
       {{250, 19, false, false},
        {226, 19, false, false},
        {231, 124, false, false},
        {16, 37, false, false}}},
      {PenColours::table256,
       false,
       {{250, 19, false, false},
        {226, 19, false, false},
        {231, 124, false, false},
        {16, 37, false, false}}},
      {PenColours::direct,
       true,
       {{0xAAAAAA, 0x0000AA, false, false},
        {0xFFFF55, 0x0000AA, false, false},
        {0xFFFFFF, 0xAA0000, false, false},
        {0, 0x00AAAA, false, false}}},
      {PenColours::table16, true, table},
      {PenColours::table8,
       false,
       {{7, 4, false, false}, {3, 4, true, false}, {7, 1, true, false}, {0, 6, false, false}}},
      // Without colours: the terminal's own, bold, reverse and both.
      {PenColours::table8,
       false,
       {{-1, -1, false, false},
        {-1, -1, true, false},
        {-1, -1, false, true},
        {-1, -1, true, true}}},
  };
  for (const Case& test : cases) {
    std::mt19937 random(24);
    CellPainter painter(PainterOptions{test.colours, test.erases_in_colour}, append_utf8_glyph);
    testing::TerminalModel model(size.rows, size.columns);
    CellGrid<PaintedCell> target;
    target.reset(size, PaintedCell{U' ', test.pens[0]});
    const char32_t glyphs[] = {U' ', U'A', U'z', U'\u2580', U'\u2588', U'!'};
    for (int frame = 0; frame < 60; ++frame) {
      // A few changes of each kind: a run of one cell and pen, a line's end, and single cells.
      const int changes = 1 + static_cast<int>(random() % 4);
      for (int change = 0; change < changes; ++change) {
        const int row = 1 + static_cast<int>(random() % size.rows);
        const int column = 1 + static_cast<int>(random() % size.columns);
        const int kind = static_cast<int>(random() % 3);
        // Runs are of blanks, long enough to be erased in place.
        const PaintedCell cell{kind == 0 ? U' ' : glyphs[random() % 6],
                               test.pens[random() % test.pens.size()]};
        const int length = kind == 0   ? 6 + static_cast<int>(random() % 16)
                           : kind == 1 ? size.columns - column + 1
                                       : 1;
        for (int at = column; at < column + length && at <= size.columns; ++at) {
          target.at(row, at) = cell;
        }
      }
      std::string bytes;
      painter.paint(bytes, target);
      model.feed(bytes);
      ASSERT_TRUE(model.unexpected().empty()) << model.unexpected().front();
      expect_shows(model, target, frame);
      std::string again;
      painter.paint(again, target);
      EXPECT_EQ(again, "") << "frame " << frame;
    }
  }
}

}  // namespace
}  // namespace machines::real::terminal
