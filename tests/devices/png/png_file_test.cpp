// PNG files written and read back through libpng.
#include "devices/png/png_file.h"

#include <gtest/gtest.h>
#include <png.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <optional>
#include <string>

#include "devices/raster/raster.h"

namespace devices::png {
using raster::Image;
using raster::rasterize;
namespace {

// Decodes through libpng's simplified API, in two steps: the first reads the header and fills in
// the size, the second writes the pixels. Gives nullopt if either step fails.
std::optional<Image> read_png(const std::string& path) {
  png_image png;
  // libpng needs the structure zeroed and its version set before the first call.
  std::memset(&png, 0, sizeof png);
  png.version = PNG_IMAGE_VERSION;
  if (png_image_begin_read_from_file(&png, path.c_str()) == 0) return std::nullopt;
  // The format is chosen between the two steps, so libpng converts whatever the file holds to four
  // bytes a pixel.
  png.format = PNG_FORMAT_RGBA;
  Image image(static_cast<int>(png.width), static_cast<int>(png.height));
  // A row stride of 0 means tightly packed rows, so the buffer must hold width * height * 4 bytes.
  if (png_image_finish_read(&png, nullptr, image.rgba.data(), 0, nullptr) == 0) {
    png_image_free(&png);
    return std::nullopt;
  }
  return image;
}

class PngFile : public testing::Test {
 protected:
  void SetUp() override {
    // The process id and test name keep tests that run at the same time out of each other's
    // folders.
    folder_ = std::filesystem::path(testing::TempDir()) /
              ("png_file_test_" + std::to_string(::getpid()) + "_" +
               testing::UnitTest::GetInstance()->current_test_info()->name());
    std::filesystem::create_directories(folder_);
  }
  void TearDown() override { std::filesystem::remove_all(folder_); }
  std::string path(const std::string& name) const { return (folder_ / name).string(); }

  std::filesystem::path folder_;
};

TEST_F(PngFile, RasterizedScreenReadsBackPixelForPixel) {
  platform::TextFrame frame;
  frame.border = 3;
  const std::string greeting = "Merry Christmas";
  for (std::size_t index = 0; index < greeting.size(); ++index) {
    // Row 22, column 4 of an 80-column screen: the text starts at cell 22 * 80 + 4 = 1764.
    frame.cells[22 * 80 + 4 + index] =
        platform::TextCell{static_cast<std::uint8_t>(greeting[index]), 0x4F};
  }
  const Image image = rasterize(frame, true);
  ASSERT_EQ(write_png(path("screen.png"), image), std::nullopt);
  const std::optional<Image> read = read_png(path("screen.png"));
  ASSERT_TRUE(read);
  EXPECT_EQ(*read, image);
}

TEST_F(PngFile, KeepsEveryChannelIncludingAlpha) {
  Image image(3, 2);
  // The multiplier is odd, so the 24 bytes all differ. The first alphas are 122, 14 and 162, so an
  // alpha that was dropped or forced to 255 would show.
  for (std::size_t index = 0; index < image.rgba.size(); ++index) {
    image.rgba[index] = static_cast<std::uint8_t>(index * 37 + 11);
  }
  ASSERT_EQ(write_png(path("small.png"), image), std::nullopt);
  const std::optional<Image> read = read_png(path("small.png"));
  ASSERT_TRUE(read);
  EXPECT_EQ(*read, image);
}

TEST_F(PngFile, ReplacesAnExistingFile) {
  ASSERT_EQ(write_png(path("same.png"), rasterize(platform::GraphicsFrame{}, true)), std::nullopt);
  platform::TextFrame frame;
  frame.border = 12;
  const Image second = rasterize(frame, true);
  // Writing to a name already taken must succeed, and the file must then decode to the second
  // picture.
  ASSERT_EQ(write_png(path("same.png"), second), std::nullopt);
  const std::optional<Image> read = read_png(path("same.png"));
  ASSERT_TRUE(read);
  EXPECT_EQ(*read, second);
}

TEST_F(PngFile, ReportsWhatWentWrongAndLeavesNoFile) {
  Image mismatched(4, 4);
  // A 4 by 4 image needs 64 bytes; this one has 63.
  mismatched.rgba.pop_back();
  struct Case {
    const char* name;
    std::string path;
    Image image;
  };
  const Case cases[] = {
      {"missing folder", path("no/such/folder/screen.png"), Image(2, 2)},
      {"a folder in the way", folder_.string(), Image(2, 2)},
      {"no pixels", path("empty.png"), Image{}},
      {"data short of its size", path("short.png"), mismatched},
  };
  for (const Case& test_case : cases) {
    const std::optional<std::string> error = write_png(test_case.path, test_case.image);
    ASSERT_TRUE(error) << test_case.name;
    EXPECT_FALSE(error->empty()) << test_case.name;
  }
  // The folder that stood in the way must survive. It started out empty, so anything in it now,
  // even a partial or temporary file, was left by a failed write.
  EXPECT_TRUE(std::filesystem::is_directory(folder_));
  EXPECT_TRUE(std::filesystem::is_empty(folder_));
}

}  // namespace
}  // namespace devices::png
