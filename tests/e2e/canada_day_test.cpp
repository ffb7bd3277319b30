// Whole runs on 1 July: the flag with its filled maple leaf, the greeting and the anthem's lines
// on the graphics screen, the anthem on the speaker, and the text screen the run ends on.
#include <gtest/gtest.h>

#include <array>
#include <deque>
#include <set>
#include <string_view>
#include <utility>

#include "app/sim_ops.h"
#include "devices/fonts/fonts.h"
#include "greeting/anthem_table.h"
#include "run_helpers.h"
#include "screen/graphics_screen.h"

namespace e2e {
namespace {

using machines::sim::ToneEvent;
using platform::GraphicsFrame;
using Pixel = std::pair<int, int>;

constexpr int red = 2;
constexpr int white = 3;

// The last picture of the graphics screen that the run showed.
const GraphicsFrame* flag_frame(const app::Simulation& simulation,
                                platform::Cycles* cycle = nullptr) {
  const GraphicsFrame* found = nullptr;
  for (const machines::sim::RecordedFrame& recorded : simulation.machine->frames()) {
    if (const auto* frame = std::get_if<GraphicsFrame>(&recorded.frame)) {
      found = frame;
      if (cycle) *cycle = recorded.cycle;
    }
  }
  return found;
}

// Whether the 8 by 8 cell at (row, column) shows the glyph of `character` in attribute 3 on 0.
bool cell_shows(const GraphicsFrame& frame, int row, int column, std::uint8_t character) {
  const auto glyph = devices::fonts::glyph_8x8(character);
  for (int line = 0; line < 8; ++line) {
    for (int bit = 0; bit < 8; ++bit) {
      const int expected = (glyph[line] >> (7 - bit)) & 1 ? white : 0;
      if (frame.pixel((column - 1) * 8 + bit, (row - 1) * 8 + line) != expected) return false;
    }
  }
  return true;
}

// Whether a text row of the grid shows `text` from `column` and blanks everywhere else.
bool row_shows(const GraphicsFrame& frame, int row, int column, std::string_view text) {
  for (int c = 1; c <= 40; ++c) {
    const int index = c - column;
    const bool in_text = index >= 0 && index < static_cast<int>(text.size());
    if (!cell_shows(frame, row, c, in_text ? static_cast<std::uint8_t>(text[index]) : ' ')) {
      return false;
    }
  }
  return true;
}

// The leaf outline as the corner points of the figure texts trace it, each joined to the next by
// a line of the graphics screen, and the base line that closes the stem.
std::set<Pixel> leaf_outline() {
  constexpr std::array<std::pair<int, int>, 26> corners = {{
      {157, 83}, {157, 68}, {143, 72}, {146, 67}, {136, 59}, {140, 57}, {138, 51},
      {143, 54}, {145, 50}, {151, 56}, {148, 44}, {154, 45}, {158, 37}, {162, 45},
      {168, 44}, {165, 56}, {171, 50}, {173, 54}, {178, 51}, {176, 57}, {180, 59},
      {170, 67}, {173, 72}, {159, 68}, {159, 83}, {157, 83},
  }};
  screen::GraphicsScreen lines(platform::DisplayClass::vga);
  lines.enter_mode(0, std::nullopt, std::nullopt);
  lines.set_drawing_attribute(red);
  for (std::size_t i = 0; i + 1 < corners.size(); ++i) {
    lines.draw_line(static_cast<std::int16_t>(corners[i].first),
                    static_cast<std::int16_t>(corners[i].second),
                    static_cast<std::int16_t>(corners[i + 1].first),
                    static_cast<std::int16_t>(corners[i + 1].second));
  }
  std::set<Pixel> outline;
  for (int y = 0; y < 200; ++y) {
    for (int x = 0; x < 320; ++x) {
      if (lines.pixel(x, y) == red) outline.insert({x, y});
    }
  }
  return outline;
}

// The divisors, kinds and lengths of every entry that began to sound, in order.
std::vector<ToneEvent> sounded(const app::Simulation& simulation) {
  std::vector<ToneEvent> tones;
  for (ToneEvent tone : simulation.machine->tones()) {
    if (tone.event != ToneEvent::Kind::tone) continue;
    tone.cycle = 0;
    tones.push_back(tone);
  }
  return tones;
}

// One whole run on 1 July for each test.
class CanadaDay : public ::testing::Test {
 protected:
  const GraphicsFrame& flag() const {
    const GraphicsFrame* frame = flag_frame(run);
    EXPECT_NE(frame, nullptr);
    static const GraphicsFrame none{};
    return frame ? *frame : none;
  }

  app::Simulation run = run_on("07-01-2026");
};

TEST_F(CanadaDay, TheRunEndsNormallyOnABlankEightyColumnScreen) {
  ASSERT_FALSE(run.timed_out);
  ASSERT_TRUE(run.outcome.ended);
  EXPECT_EQ(run.outcome.end.kind, host::RunEnd::Kind::normal);
  EXPECT_EQ(run.outcome.exit_code, 0);
  const auto& frames = run.machine->frames();
  ASSERT_GE(frames.size(), 2u);
  // The way back from the picture gives a cleared 40-column screen, and the end of the run the
  // 80 columns found at start, cleared again.
  const platform::TextFrame& back = text_frame(frames[frames.size() - 2].frame);
  const platform::TextFrame& end = text_frame(frames.back().frame);
  EXPECT_EQ(back.width, 40);
  EXPECT_EQ(end.width, 80);
  for (const platform::TextFrame* frame : {&back, &end}) {
    for (const platform::TextCell& cell : frame->cells)
      ASSERT_EQ(cell, (platform::TextCell{' ', 0x07}));
    EXPECT_EQ(frame->border, 0);
    EXPECT_EQ(frame->cursor_row, 1);
    EXPECT_EQ(frame->cursor_column, 1);
  }
  EXPECT_TRUE(end.cursor_visible);
}

TEST_F(CanadaDay, ThePaletteShowsTheFlagColours) {
  EXPECT_EQ(flag().palette, (std::array<std::uint8_t, 4>{8, 2, 4, 7}));
  EXPECT_EQ(flag().border, 8);
  EXPECT_FALSE(flag().colour_off);
}

TEST_F(CanadaDay, TheBandsCoverTheFlagWithoutGapOrOverlap) {
  for (int y = 29; y <= 91; ++y) {
    for (int x = 97; x <= 219; ++x) {
      const bool on_flag = y >= 30 && y <= 90 && x >= 98 && x <= 218;
      const bool middle = x >= 129 && x <= 188;
      const int pixel = flag().pixel(x, y);
      if (!on_flag) {
        ASSERT_EQ(pixel, 0) << x << "," << y;
      } else if (!middle) {
        ASSERT_EQ(pixel, red) << x << "," << y;
      } else if (x < 136 || x > 180 || y < 37) {
        // The middle band away from the leaf is white right up to both red bands.
        ASSERT_EQ(pixel, white) << x << "," << y;
      }
    }
  }
}

TEST_F(CanadaDay, TheLeafIsItsOutlineFilledWithNoRedOutside) {
  const std::set<Pixel> outline = leaf_outline();
  ASSERT_FALSE(outline.empty());
  for (const Pixel& pixel : outline) {
    ASSERT_EQ(flag().pixel(pixel.first, pixel.second), red) << pixel.first << "," << pixel.second;
  }
  // Walk the middle band from its edge without crossing the outline: everything reached is
  // white; everything the walk cannot reach lies inside the outline and is red.
  const auto in_middle = [](int x, int y) { return x >= 129 && x <= 188 && y >= 30 && y <= 90; };
  std::set<Pixel> outside;
  std::deque<Pixel> waiting;
  for (int x = 129; x <= 188; ++x) waiting.insert(waiting.end(), {{x, 30}, {x, 90}});
  for (int y = 30; y <= 90; ++y) waiting.insert(waiting.end(), {{129, y}, {188, y}});
  while (!waiting.empty()) {
    const Pixel pixel = waiting.front();
    waiting.pop_front();
    if (!in_middle(pixel.first, pixel.second) || outline.count(pixel) || outside.count(pixel))
      continue;
    outside.insert(pixel);
    const auto [x, y] = pixel;
    waiting.insert(waiting.end(), {{x + 1, y}, {x - 1, y}, {x, y + 1}, {x, y - 1}});
  }
  int inside = 0;
  for (int y = 30; y <= 90; ++y) {
    for (int x = 129; x <= 188; ++x) {
      if (outline.count({x, y})) continue;
      if (outside.count({x, y})) {
        ASSERT_EQ(flag().pixel(x, y), white) << x << "," << y;
      } else {
        ASSERT_EQ(flag().pixel(x, y), red) << x << "," << y;
        ++inside;
      }
    }
  }
  EXPECT_EQ(inside, 697);
  // The inside of the stem is part of it.
  for (int y = 68; y <= 82; ++y) EXPECT_EQ(flag().pixel(158, y), red) << y;
  // The fill leaves the pen at its start point, and red as the drawing attribute.
  EXPECT_EQ(flag().pen_x, 158);
  EXPECT_EQ(flag().pen_y, 60);
  EXPECT_EQ(flag().drawing_attribute, red);
}

TEST_F(CanadaDay, TheGreetingStandsAboveTheFlag) {
  EXPECT_TRUE(row_shows(flag(), 3, 13, "Happy Canada Day"));
  int lit = 0;
  for (int y = 0; y < 30; ++y) {
    for (int x = 0; x < 320; ++x) {
      if (flag().pixel(x, y) == 0) continue;
      ++lit;
      ASSERT_EQ(flag().pixel(x, y), white);
      ASSERT_TRUE(x >= 96 && x <= 223 && y >= 16 && y <= 23) << x << "," << y;
    }
  }
  EXPECT_GT(lit, 0);
}

TEST_F(CanadaDay, TheElevenLinesStandFromRow13) {
  for (std::size_t i = 0; i < greeting::anthem_table.size(); ++i) {
    SCOPED_TRACE(i + 1);
    EXPECT_TRUE(row_shows(flag(), 13 + static_cast<int>(i), 2, greeting::anthem_table[i].lyric));
  }
  // The rows below the words stay empty.
  for (int row : {24, 25}) EXPECT_TRUE(row_shows(flag(), row, 1, "")) << row;
}

TEST_F(CanadaDay, TheAnthemPlaysAfterTheLinesAreDrawnAndItsLastNoteIsCutAtTheEnd) {
  platform::Cycles drawn_at = 0;
  ASSERT_NE(flag_frame(run, &drawn_at), nullptr);
  const auto& tones = run.machine->tones();
  ASSERT_FALSE(tones.empty());
  for (const ToneEvent& tone : tones) ASSERT_GE(tone.cycle, drawn_at);
  // The melody is the anthem table's, phrase by phrase, exactly as it sounds played on its own
  // up to the end of the pause that follows it.
  app::SimOptions alone;
  alone.whole_run = false;
  for (const greeting::AnthemRow& row : greeting::anthem_table) {
    alone.ops.push_back("play " + std::string(row.melody));
  }
  alone.ops.push_back("pause 1");
  const std::vector<ToneEvent> expected = sounded(app::simulate(alone));
  EXPECT_GT(expected.size(), 50u);
  EXPECT_EQ(sounded(run), expected);
  // The closing note outlasts the pause and the way back, and the end of the run stops it.
  EXPECT_EQ(tones.back().event, ToneEvent::Kind::cut);
}

TEST(CanadaDayDisplays, WithoutAProgrammablePaletteTheRunEndsAtTheRemap) {
  for (platform::DisplayClass display :
       {platform::DisplayClass::cga, platform::DisplayClass::mcga}) {
    app::SimOptions options = options_on("07-01-2026");
    options.config.display = display;
    options.config.keys.push_back({1.0, *machines::sim::parse_key_script("x")});
    app::Simulation simulation = app::simulate(options);
    ASSERT_FALSE(simulation.timed_out);
    EXPECT_EQ(simulation.outcome.end.kind, host::RunEnd::Kind::failure);
    EXPECT_EQ(simulation.outcome.end.number, std::optional<std::uint16_t>(5));
    EXPECT_EQ(app::summary(simulation)["message"], "Illegal function call");
    EXPECT_TRUE(simulation.machine->tones().empty());
    // The mode switch and the colours took effect; the report and the prompt are the only
    // text, and nothing of the flag was drawn.
    const GraphicsFrame* frame = flag_frame(simulation);
    ASSERT_NE(frame, nullptr);
    EXPECT_EQ(frame->border, 8);
    EXPECT_EQ(frame->palette, (std::array<std::uint8_t, 4>{8, 10, 12, 14}));
    for (int y = 0; y < 200; ++y) {
      for (int x = 0; x < 320; ++x) {
        const int pixel = frame->pixel(x, y);
        ASSERT_TRUE(pixel == 0 || (pixel == white && y >= 8 && y < 40)) << x << "," << y;
      }
    }
    EXPECT_FALSE(row_shows(*frame, 3, 13, "Happy Canada Day"));
    const platform::TextFrame& end = text_frame(simulation.machine->frames().back().frame);
    EXPECT_EQ(end.width, 80);
    EXPECT_EQ(row_text(end, 1), std::string(80, ' '));
  }
}

TEST(CanadaDayDates, OnlyTheFirstOfJulyShowsTheFlag) {
  struct Case {
    std::string date;
    bool flag;
  };
  const Case cases[] = {
      {"07-01-2026", true},  {"07-01-1989", true},  {"07-02-2026", false},
      {"06-30-2026", false}, {"01-07-2026", false}, {"07-10-2026", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.date);
    app::Simulation simulation = run_on(c.date);
    ASSERT_TRUE(simulation.outcome.ended);
    EXPECT_EQ(simulation.outcome.end.kind, host::RunEnd::Kind::normal);
    EXPECT_EQ(flag_frame(simulation) != nullptr, c.flag);
    EXPECT_EQ(simulation.machine->tones().empty(), !c.flag);
    EXPECT_EQ(text_frame(simulation.machine->frames().back().frame).width, 80);
  }
}

TEST(CanadaDayOps, TheGraphicsOperationsRunAsOps) {
  app::SimOptions options;
  options.whole_run = false;
  options.ops = {"set_screen_mode 1 0",
                 "set_color 8 0",
                 "remap_palette 3 7",
                 "fill_box 0 0 9.5 9 2 -",
                 "plot_point 20 20",
                 "draw_line 0 50 4 51",
                 "plot_point 100 100 1",
                 "draw_figure R10 D10 L10 U10",
                 "paint_region 105 105 - -",
                 "locate 25 40",
                 "print_text A"};
  app::Simulation simulation = app::simulate(options);
  ASSERT_FALSE(simulation.outcome.ended);
  const GraphicsFrame* picture = flag_frame(simulation);
  ASSERT_NE(picture, nullptr);
  EXPECT_EQ(picture->palette, (std::array<std::uint8_t, 4>{8, 2, 4, 7}));
  // 9.5 is rounded to the even 10; a left-out attribute keeps the one the box set.
  EXPECT_EQ(picture->pixel(10, 9), red);
  EXPECT_EQ(picture->pixel(11, 9), 0);
  EXPECT_EQ(picture->pixel(20, 20), red);
  EXPECT_EQ(picture->pixel(0, 50), red);
  EXPECT_EQ(picture->pixel(1, 51), red);
  EXPECT_EQ(picture->pixel(1, 50), 0);
  // The square and its inside in attribute 1: a left-out paint is the drawing attribute and a
  // left-out border the paint.
  int green = 0;
  for (int y = 0; y < 200; ++y) {
    for (int x = 0; x < 320; ++x) green += picture->pixel(x, y) == 1;
  }
  EXPECT_EQ(green, 40 + 81);
  EXPECT_TRUE(cell_shows(*picture, 25, 40, 'A'));
}

TEST(CanadaDayOps, ShowCanadaDayAsAnOpDrawsTheSameFlag) {
  app::SimOptions options;
  options.whole_run = false;
  options.ops = {"show_canada_day"};
  app::Simulation alone = app::simulate(options);
  app::Simulation whole = run_on("07-01-2026");
  ASSERT_NE(flag_frame(alone), nullptr);
  ASSERT_NE(flag_frame(whole), nullptr);
  EXPECT_EQ(*flag_frame(alone), *flag_frame(whole));
  // The OP returns on the 40-column text screen.
  EXPECT_EQ(text_frame(alone.machine->frames().back().frame).width, 40);
}

TEST(CanadaDayOps, GraphicsOpsCheckTheirArguments) {
  for (std::string op : {"remap_palette 3", "plot_point - 1", "fill_box 1 2 3", "draw_line 1 2 3 x",
                         "paint_region 1", "plot_point 1 2 3 4", "show_canada_day 1"}) {
    EXPECT_TRUE(app::check_op(op).has_value()) << op;
  }
  for (std::string op : {"remap_palette 3 -1", "plot_point 1.5 2", "fill_box 1 2 3 4 - -",
                         "draw_figure", "draw_figure  BM 1,1", "paint_region 1 2 - 3"}) {
    EXPECT_FALSE(app::check_op(op).has_value()) << op;
  }
}

}  // namespace
}  // namespace e2e
