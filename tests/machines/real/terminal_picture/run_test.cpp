// A whole Canada Day run on the simulated machine, its frames shown one after the other on a
// terminal as block art: the lyrics the screen service printed read as text, and the frames
// that look the same as the one before cost nothing.
#include <gtest/gtest.h>

#include "../terminal/terminal_model.h"
#include "greeting/anthem_table.h"
#include "greeting/main_sequence.h"
#include "greeting/system.h"
#include "machines/real/terminal_picture/picture.h"
#include "machines/sim/simulated_machine.h"

namespace machines::real::terminal_picture {
namespace {

TEST(CanadaDayRun, TheLyricsOnTheTerminalAreTheScreensText) {
  sim::SimConfig config;
  config.start = platform::LocalTime{2026, 7, 1, 12, 0, 0, 0};
  sim::SimulatedMachine machine(config);
  greeting::System system(machine);
  system.run([&] { greeting::run_greeting(system); });

  const terminal::TerminalSize size{24, 80};
  PictureOptions options;
  options.depth = terminal::ColourDepth::truecolor;
  TerminalPicture picture(options);
  testing::TerminalModel model(size.rows, size.columns);
  const platform::GraphicsFrame* last = nullptr;
  for (const sim::RecordedFrame& recorded : machine.frames()) {
    const platform::GraphicsFrame* frame = std::get_if<platform::GraphicsFrame>(&recorded.frame);
    if (frame == nullptr) continue;
    const std::string bytes = picture.render(*frame, size, std::nullopt);
    if (last != nullptr && *last == *frame) {
      EXPECT_EQ(bytes, "") << "a frame like the one before, at cycle " << recorded.cycle;
    } else {
      EXPECT_NE(bytes, "") << "a new frame, at cycle " << recorded.cycle;
    }
    model.feed(bytes);
    last = frame;
  }
  ASSERT_NE(last, nullptr) << "the run showed no graphics screen";
  EXPECT_TRUE(model.unexpected().empty());

  // On the 80-column terminal each screen cell is two columns wide, the letter in the first.
  const terminal::TerminalLayout layout = terminal::layout_for(size, 40, 1);
  for (std::size_t line = 0; line < greeting::anthem_table.size(); ++line) {
    const int row = 13 + static_cast<int>(line);
    const std::string_view lyric = greeting::anthem_table[line].lyric;
    std::string shown;
    for (std::size_t index = 0; index < lyric.size(); ++index) {
      const int column = layout.left + (1 + static_cast<int>(index)) * layout.cell_columns;
      const char32_t glyph = model.cell(layout.top + row - layout.first_row, column).glyph;
      shown.push_back(glyph < 0x80 ? static_cast<char>(glyph) : '?');
    }
    EXPECT_EQ(shown, lyric) << "row " << row;
  }
}

}  // namespace
}  // namespace machines::real::terminal_picture
