// greeting-icon DIR [SIZE...]: draws the program's icon with the display's own rasterizer, a
// yellow double note on the blue of the greeting's screen, one 40-column character cell with
// half a cell of blue around it, and writes it enlarged pixel for pixel as
// DIR/SIZExSIZE/greeting.png for each size given, or each of the desktop's usual sizes (the web
// page asks for the sizes a home screen takes).
#include <charconv>
#include <filesystem>
#include <iostream>
#include <string>
#include <string_view>
#include <vector>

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
constexpr int usual_sizes[] = {32, 64, 128, 256};
// Larger than any home screen asks for.
constexpr int largest_size = 4096;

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
  if (argc < 2) {
    std::cerr << "usage: greeting-icon DIR [SIZE...]\n";
    return 2;
  }
  std::vector<int> sizes(std::begin(usual_sizes), std::end(usual_sizes));
  if (argc > 2) sizes.clear();
  for (int i = 2; i < argc; ++i) {
    const std::string_view text = argv[i];
    int size = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), size);
    if (error != std::errc{} || end != text.data() + text.size() || size < 1 ||
        size > largest_size) {
      std::cerr << "greeting-icon: a size is a number of pixels from 1 to " << largest_size
                << ", not " << text << "\n";
      return 2;
    }
    sizes.push_back(size);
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
