// greeting-icon DIR: draws the program's icon with the display's own rasterizer, a yellow
// double note on the blue of the greeting's screen, one 40-column character cell with half a
// cell of blue around it, and writes it enlarged pixel for pixel as DIR/SIZExSIZE/greeting.png
// for each of the desktop's usual sizes.
#include <filesystem>
#include <iostream>
#include <string>

#include "devices/png/png_file.h"
#include "devices/raster/raster.h"
#include "platform/frames.h"

namespace {

constexpr std::uint8_t double_note = 0x0E;
constexpr std::uint8_t yellow_on_blue = 0x1E;
// A cell of the 40-column screen is drawn at double width: a square of 16 by 16 pixels. The
// icon is twice that, the note's cell in the middle.
constexpr int cell_pixels = 16;
constexpr int icon_pixels = 2 * cell_pixels;
constexpr int sizes[] = {32, 64, 128, 256};

// The screen with the note in the second cell of the second row.
devices::raster::Image note_screen() {
  platform::TextFrame frame;
  frame.width = 40;
  frame.cells.assign(platform::TextFrame::rows * frame.width, {' ', yellow_on_blue});
  frame.cells[frame.width + 1] = {double_note, yellow_on_blue};
  return devices::raster::rasterize(frame, true);
}

// The note's cell and the half cell around it, enlarged to `size` pixels square, every pixel
// copied.
devices::raster::Image icon(const devices::raster::Image& screen, int size) {
  devices::raster::Image image(size, size);
  const int left = devices::raster::border_pixels + cell_pixels / 2;
  const int top = devices::raster::border_pixels + cell_pixels / 2;
  for (int y = 0; y < size; ++y) {
    for (int x = 0; x < size; ++x) {
      const std::size_t from =
          screen.offset(left + x * icon_pixels / size, top + y * icon_pixels / size);
      for (int channel = 0; channel < 4; ++channel) {
        image.rgba[image.offset(x, y) + channel] = screen.rgba[from + channel];
      }
    }
  }
  return image;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::cerr << "usage: greeting-icon DIR\n";
    return 2;
  }
  const devices::raster::Image screen = note_screen();
  for (int size : sizes) {
    const std::string name = std::to_string(size) + "x" + std::to_string(size);
    const std::filesystem::path folder = std::filesystem::path(argv[1]) / name;
    std::filesystem::create_directories(folder);
    if (std::optional<std::string> error =
            devices::png::write_png((folder / "greeting.png").string(), icon(screen, size))) {
      std::cerr << "greeting-icon: " << *error << "\n";
      return 1;
    }
  }
  return 0;
}
