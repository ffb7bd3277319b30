// The bytes the terminal display writes for whole simulated runs, against what ncurses writes to
// make the same terminal show the same cells: a 20 December run, a 1 July run and 12 seconds of
// the DATE request, each at 256 colours and in 24-bit colour, on an 80x25 terminal. Each run's
// frames are drawn at the virtual time they were shown, and again at every turn of the blink
// phase while a frame blinks. What the display's bytes make a terminal show is read back by the
// model terminal of the tests, and ncurses is given those cells, so both draw the same screens.
//
//   build/bench/terminal/bench_terminal_bytes
#include <cstdio>
#include <cwchar>
#include <string>
#include <vector>

#include "../../tests/machines/real/terminal/terminal_model.h"
#include "app/sim_options.h"
#include "app/simulation.h"
#include "devices/png/palette_png.h"
#include "devices/raster/blink.h"
#include "devices/raster/raster.h"
#include "machines/real/terminal/renderer.h"
#include "machines/real/terminal_picture/geometry.h"
#include "machines/real/terminal_picture/indexed_image.h"
#include "machines/real/terminal_picture/picture.h"
#include "ncurses_replay.h"

namespace {

using namespace platform;
using namespace machines::real::terminal;
using machines::real::terminal_picture::PictureOptions;
using machines::real::terminal_picture::TerminalPicture;

constexpr TerminalSize terminal_size{25, 80};

// One drawing: the frame shown and the blink phase.
struct Step {
  const Frame* frame;
  bool blink_visible;
};

app::Simulation simulated(std::vector<std::string> arguments) {
  arguments.insert(arguments.begin(), {"greeting-sim", "run"});
  std::vector<char*> argv;
  for (std::string& argument : arguments) argv.push_back(argument.data());
  std::string error;
  bool exit_now = false;
  std::optional<app::SimOptions> options =
      app::parse_sim_options(static_cast<int>(argv.size()), argv.data(), error, exit_now);
  if (!options) {
    std::fprintf(stderr, "bad options: %s\n", error.c_str());
    std::exit(1);
  }
  return app::simulate(*options);
}

std::vector<Step> timeline(const app::Simulation& simulation) {
  std::vector<Step> steps;
  const auto& frames = simulation.machine->frames();
  const Cycles end = simulation.machine->cycles();
  for (std::size_t index = 0; index < frames.size(); ++index) {
    const Cycles from = frames[index].cycle;
    const Cycles until = index + 1 < frames.size() ? frames[index + 1].cycle : end;
    steps.push_back({&frames[index].frame, devices::raster::blink_visible_at(from)});
    if (!devices::raster::frame_blinks(frames[index].frame)) continue;
    for (Cycles at = devices::raster::next_blink_change(from); at < until;
         at = devices::raster::next_blink_change(at)) {
      steps.push_back({&frames[index].frame, devices::raster::blink_visible_at(at)});
    }
  }
  return steps;
}

struct Counts {
  std::size_t ours = 0;
  std::size_t ncurses = 0;
  std::size_t first_ours = 0;
  std::size_t first_ncurses = 0;
  int steps = 0;
};

int ncurses_colour(const machines::real::testing::ModelColour& colour, bool direct) {
  if (colour.is_default) return -1;
  if (direct) return colour.rgb.red << 16 | colour.rgb.green << 8 | colour.rgb.blue;
  return colour.index;
}

Counts replay(const std::vector<Step>& steps, ColourDepth depth) {
  Counts counts;
  const bool direct = depth == ColourDepth::truecolor;
  // xterm's description, which ncurses reads too, has bce.
  TerminalRenderer renderer(RenderOptions{depth, false, true});
  TerminalPicture picture(PictureOptions{PictureSupport{}, depth, false, true});
  machines::real::testing::TerminalModel model(terminal_size.rows, terminal_size.columns);

  bench::NcursesReplay ncurses(terminal_size.rows, terminal_size.columns, direct);
  for (const Step& step : steps) {
    std::string bytes;
    if (const TextFrame* text = std::get_if<TextFrame>(step.frame)) {
      bytes = picture.take_down() + renderer.render(*text, terminal_size, step.blink_visible);
    } else {
      renderer.forget();
      bytes = picture.render(std::get<GraphicsFrame>(*step.frame), terminal_size, std::nullopt);
    }
    counts.ours += bytes.size();
    model.feed(bytes);

    std::vector<bench::ReplayCell> cells;
    for (int row = 1; row <= terminal_size.rows; ++row) {
      for (int column = 1; column <= terminal_size.columns; ++column) {
        const machines::real::testing::ModelCell& cell = model.cell(row, column);
        cells.push_back({cell.glyph, ncurses_colour(cell.foreground, direct),
                         ncurses_colour(cell.background, direct)});
      }
    }
    counts.ncurses +=
        ncurses.draw(cells, model.cursor_row(), model.cursor_column(), model.cursor_visible());
    if (counts.steps == 0) {
      counts.first_ours = counts.ours;
      counts.first_ncurses = counts.ncurses;
    }
    ++counts.steps;
  }
  return counts;
}

// The 1 July run as sixel and kitty pictures on a 100x40 terminal of 8x16 cells, against one
// palette PNG of its last picture, as the kitty picture's base64 carries it.
void pixel_pictures_table(const app::Simulation& simulation) {
  const TerminalSize size{40, 100};
  const CellPixels cell{8, 16};
  std::printf("\n| 1 July, whole run | frames | bytes |\n|---|---|---|\n");
  const machines::sim::RecordedFrame* last = nullptr;
  for (const bool sixel : {true, false}) {
    PictureSupport support;
    support.sixel = sixel;
    support.kitty = !sixel;
    TerminalPicture picture(PictureOptions{support, ColourDepth::truecolor, false, true});
    std::size_t bytes = 0;
    int frames = 0;
    for (const auto& recorded : simulation.machine->frames()) {
      if (const auto* graphics = std::get_if<GraphicsFrame>(&recorded.frame)) {
        bytes += picture.render(*graphics, size, cell).size();
        ++frames;
        last = &recorded;
      }
    }
    std::printf("| %s | %d | %zu |\n", sixel ? "sixel" : "kitty", frames, bytes);
  }
  if (last == nullptr) return;
  const devices::raster::Image shaped = machines::real::terminal_picture::shaped_image(
      devices::raster::rasterize(std::get<GraphicsFrame>(last->frame), true), 1);
  const auto indexed = machines::real::terminal_picture::indexed_image(shaped);
  const std::size_t png =
      devices::png::palette_png(shaped.width, shaped.height, indexed->palette, indexed->indices)
          .size();
  std::printf("| the last picture as a palette PNG, in base64 | 1 | %zu |\n", (png + 2) / 3 * 4);
}

}  // namespace

int main() {
  struct Run {
    const char* name;
    std::vector<std::string> arguments;
  };
  const std::vector<Run> runs = {
      {"20 December, whole run", {"--date", "12-20-2026"}},
      {"1 July, whole run", {"--date", "07-01-2026"}},
      {"DATE request, 12 s", {"--date", "01-01-1980", "--max-seconds", "12"}},
  };
  std::printf(
      "| run | colours | drawings | greeting bytes | ncurses bytes | first frame: greeting / "
      "ncurses |\n");
  std::printf("|---|---|---|---|---|---|\n");
  for (const Run& run : runs) {
    const app::Simulation simulation = simulated(run.arguments);
    const std::vector<Step> steps = timeline(simulation);
    for (ColourDepth depth : {ColourDepth::palette256, ColourDepth::truecolor}) {
      const Counts counts = replay(steps, depth);
      std::printf("| %s | %s | %d | %zu | %zu | %zu / %zu |\n", run.name,
                  depth == ColourDepth::truecolor ? "24-bit" : "256", counts.steps, counts.ours,
                  counts.ncurses, counts.first_ours, counts.first_ncurses);
    }
  }
  pixel_pictures_table(simulated({"--date", "07-01-2026"}));
  return 0;
}
