// The graphics screen as a sixel or kitty picture: the sizes chosen for the terminal, the
// pixels a terminal would show, and the frames that send a picture again or nothing.
#include <gtest/gtest.h>

#include <string>

#include "picture_test_support.h"
#include "platform/raster/raster.h"
#include "platform/real/terminal/picture/picture.h"
#include "test_decoders.h"

namespace platform::real {
namespace {

PictureOptions with(bool sixel, bool kitty) {
  PictureOptions options;
  options.support.sixel = sixel;
  options.support.kitty = kitty;
  options.depth = ColourDepth::truecolor;
  return options;
}

int channel_distance(Rgb a, Rgb b) {
  return std::max(
      {std::abs(a.red - b.red), std::abs(a.green - b.green), std::abs(a.blue - b.blue)});
}

int occurrences(std::string_view text, std::string_view part) {
  int count = 0;
  for (std::size_t at = text.find(part); at != std::string_view::npos;
       at = text.find(part, at + 1)) {
    ++count;
  }
  return count;
}

TEST(PictureGeometry, SixelsComeAtTwiceTheSizeWhenTheyFitAndNeverOnTheLastRow) {
  struct Case {
    TerminalSize size;
    std::optional<CellPixels> cell;
    std::optional<SixelGeometry> expected;
  };
  const Case cases[] = {
      // 672x432 needs 84 columns and 27 free rows of 8x16 cells.
      {{28, 84}, CellPixels{8, 16}, SixelGeometry{2, 27}},
      {{27, 84}, CellPixels{8, 16}, SixelGeometry{1, 14}},
      {{24, 80}, CellPixels{8, 16}, SixelGeometry{1, 14}},
      {{24, 80}, CellPixels{10, 20}, SixelGeometry{2, 22}},
      {{60, 200}, CellPixels{10, 20}, SixelGeometry{2, 22}},
      // A terminal that does not say is taken to have the smallest plausible cells.
      {{24, 80}, std::nullopt, SixelGeometry{1, 22}},
      {{22, 80}, std::nullopt, std::nullopt},
      {{24, 40}, CellPixels{8, 16}, std::nullopt},
      {{14, 80}, CellPixels{8, 16}, std::nullopt},
  };
  for (const Case& test : cases) {
    EXPECT_EQ(sixel_geometry(test.size, test.cell), test.expected)
        << test.size.rows << "x" << test.size.columns;
  }
}

TEST(PictureGeometry, KittyPicturesFillTheLargestBlockThatLeavesTheLastRowFree) {
  struct Case {
    TerminalSize size;
    std::optional<KittyGeometry> expected;
  };
  const Case cases[] = {
      {{28, 84}, KittyGeometry{84, 27, true}},
      {{27, 84}, KittyGeometry{80, 25, false}},
      {{26, 80}, KittyGeometry{80, 25, false}},
      {{24, 80}, KittyGeometry{64, 20, false}},
      {{19, 60}, KittyGeometry{56, 18, true}},
      {{10, 30}, KittyGeometry{28, 9, true}},
      {{6, 16}, KittyGeometry{16, 5, false}},
      {{5, 16}, std::nullopt},
      {{40, 15}, std::nullopt},
  };
  for (const Case& test : cases) {
    EXPECT_EQ(kitty_geometry(test.size), test.expected)
        << test.size.rows << "x" << test.size.columns;
  }
}

TEST(SixelPicture, ShowsEveryPixelOfTheBorderedPictureAtEachScale) {
  const GraphicsFrame frame = testing::canada_day_frame();
  const raster::Image rasterized = raster::rasterize(frame, true);
  for (int scale : {1, 2}) {
    const SixelGeometry geometry{scale, 0};
    const raster::Image expected = sixel_image(rasterized, geometry);
    ASSERT_EQ(expected.width, 336 * scale);
    ASSERT_EQ(expected.height, 216 * scale);
    PixelEncoder encoder;
    const testing::DecodedSixel decoded = testing::decode_sixel(encoder.sixel(expected));
    ASSERT_EQ(decoded.problem, "");
    // Every row is there: the height divides by six, so nothing was cut or scaled.
    ASSERT_EQ(decoded.declared_width, expected.width);
    ASSERT_EQ(decoded.declared_height, expected.height);
    for (int y = 0; y < expected.height; ++y) {
      for (int x = 0; x < expected.width; ++x) {
        ASSERT_EQ(decoded.image.alpha(x, y), 255) << x << "," << y;
        // Sixel colours are given in percent.
        ASSERT_LE(channel_distance(decoded.image.pixel(x, y), expected.pixel(x, y)), 3)
            << "scale " << scale << " at " << x << "," << y;
      }
    }
  }
}

TEST(SixelPicture, ThePictureIsTheFramesBorderAndPixels) {
  const GraphicsFrame frame = testing::canada_day_frame();
  const raster::Image image = sixel_image(raster::rasterize(frame, true), {1, 0});
  EXPECT_EQ(image.pixel(0, 0), colour_rgb[frame.border]);
  EXPECT_EQ(image.pixel(335, 215), colour_rgb[frame.border]);
  for (auto [x, y] : {std::pair{0, 0}, {98, 30}, {158, 60}, {158, 35}, {319, 199}}) {
    EXPECT_EQ(image.pixel(x + 8, y + 8), colour_rgb[frame.palette[frame.pixel(x, y)]])
        << x << "," << y;
  }
}

TEST(KittyPicture, SendsThePictureAtItsOwnSizeForTheTerminalToScale) {
  const GraphicsFrame frame = testing::canada_day_frame();
  const raster::Image rasterized = raster::rasterize(frame, true);
  for (const KittyGeometry& geometry :
       {KittyGeometry{84, 27, true}, KittyGeometry{64, 20, false}}) {
    const raster::Image image = kitty_image(rasterized, geometry);
    ASSERT_EQ(image.width, geometry.bordered ? 336 : 320);
    ASSERT_EQ(image.height, geometry.bordered ? 216 : 200);
    PixelEncoder encoder;
    const testing::DecodedKitty decoded =
        testing::decode_kitty(encoder.kitty(image, geometry.columns, geometry.rows));
    ASSERT_EQ(decoded.problem, "");
    EXPECT_EQ(decoded.keys.at("s"), std::to_string(image.width));
    EXPECT_EQ(decoded.keys.at("v"), std::to_string(image.height));
    EXPECT_EQ(decoded.keys.at("c"), std::to_string(geometry.columns));
    EXPECT_EQ(decoded.keys.at("r"), std::to_string(geometry.rows));
    // Nothing asks for an answer, which would come back among the keys.
    EXPECT_EQ(decoded.keys.count("i"), 0u);
    ASSERT_EQ(decoded.data.size(), image.rgba.size());
    for (std::size_t at = 0; at < image.rgba.size(); ++at) {
      if (at % 4 != 3) {
        ASSERT_EQ(decoded.data[at], image.rgba[at]) << "byte " << at;
      } else {
        // Chafa 1.12 rounds the last bits of each chunk's base64 wrongly, and each chunk ends
        // on an alpha byte: it comes out 243 where it is 255, which no eye can tell.
        ASSERT_GE(decoded.data[at], 240) << "byte " << at;
      }
    }
  }
  // Without its border the picture is the frame's own pixels.
  const raster::Image plain = kitty_image(rasterized, {64, 20, false});
  EXPECT_EQ(plain.pixel(158, 60), colour_rgb[frame.palette[frame.pixel(158, 60)]]);
  EXPECT_EQ(plain.pixel(0, 0), colour_rgb[frame.palette[frame.pixel(0, 0)]]);
}

TEST(PixelPictures, AFrameIsSentWholeWhenItChangesAndNotAtAllWhenItDoesNot) {
  struct Case {
    const char* name;
    PictureOptions options;
    PictureWay way;
    std::string_view picture_start;
  };
  const Case cases[] = {
      {"sixel", with(true, false), PictureWay::sixel, "\x1bP"},
      {"kitty", with(false, true), PictureWay::kitty, "\x1b_Ga=T"},
      {"both: the smaller sixels", with(true, true), PictureWay::sixel, "\x1bP"},
  };
  const TerminalSize size{30, 90};
  const CellPixels cell{8, 16};
  for (const Case& test : cases) {
    TerminalPicture picture(test.options);
    GraphicsFrame frame = testing::canada_day_frame();
    const std::string first = picture.render(frame, size, cell);
    EXPECT_EQ(picture.last_way(), test.way) << test.name;
    EXPECT_EQ(occurrences(first, test.picture_start), 1) << test.name;
    EXPECT_NE(first.find("\x1b[2J"), std::string::npos) << test.name;
    EXPECT_NE(first.find("\x1b[?25l"), std::string::npos) << test.name;
    EXPECT_EQ(picture.render(frame, size, cell), "") << test.name;

    frame.pixels[0] = 2;
    const std::string second = picture.render(frame, size, cell);
    EXPECT_EQ(occurrences(second, test.picture_start), 1) << test.name;
    EXPECT_EQ(second.find("\x1b[2J"), std::string::npos) << test.name;
    EXPECT_NE(second.find("\x1b[1;1H"), std::string::npos) << test.name;
    // A new kitty picture replaces the old one, which would otherwise stay beneath it.
    EXPECT_EQ(second.find("\x1b_Ga=d") != std::string::npos, test.way == PictureWay::kitty)
        << test.name;
  }
}

TEST(PixelPictures, ATerminalTooSmallForThePictureGetsBlockArt) {
  TerminalPicture picture(with(true, true));
  // Sixels need 336 pixels across, and the smallest kitty block 16 columns.
  const std::string bytes = picture.render(testing::canada_day_frame(), {6, 14}, CellPixels{8, 16});
  EXPECT_EQ(picture.last_way(), PictureWay::symbols);
  EXPECT_EQ(bytes.find("\x1bP"), std::string::npos);
  EXPECT_EQ(bytes.find("\x1b_G"), std::string::npos);
  EXPECT_FALSE(bytes.empty());
}

TEST(PixelPictures, AKittyPictureIsTakenDownBeforeTextOrBlockArt) {
  const GraphicsFrame frame = testing::canada_day_frame();
  {
    TerminalPicture picture(with(false, true));
    picture.render(frame, {30, 90}, std::nullopt);
    EXPECT_NE(picture.take_down().find("\x1b_Ga=d,d=A"), std::string::npos);
    // Taken down, it is gone: a second take-down has nothing to do, and the next frame is new.
    EXPECT_EQ(picture.take_down(), "");
    EXPECT_NE(picture.render(frame, {30, 90}, std::nullopt).find("\x1b[2J"), std::string::npos);
    // Shrunk below every kitty block, the picture becomes block art over a cleared screen.
    const std::string small = picture.render(frame, {4, 90}, std::nullopt);
    EXPECT_NE(small.find("\x1b_Ga=d,d=A"), std::string::npos);
    EXPECT_EQ(picture.last_way(), PictureWay::symbols);
  }
  {
    TerminalPicture picture(with(true, false));
    picture.render(frame, {30, 90}, CellPixels{8, 16});
    EXPECT_EQ(picture.take_down(), "");
  }
}

TEST(PixelPictures, TheCursorComesBackOnTheRowBelowThePicture) {
  struct Case {
    PictureOptions options;
    std::optional<CellPixels> cell;
    std::string leave_position;
  };
  const Case cases[] = {
      {with(true, false), CellPixels{8, 16}, "\x1b[28;1H"},   // 432 rows of 16 take 27
      {with(true, false), CellPixels{16, 32}, "\x1b[15;1H"},  // 432 rows of 32 take 14
      {with(false, true), std::nullopt, "\x1b[28;1H"},        // the 84x27 block
  };
  for (const Case& test : cases) {
    TerminalPicture picture(test.options);
    picture.render(testing::canada_day_frame(), {30, 90}, test.cell);
    const std::string leave = picture.leave_sequence();
    EXPECT_NE(leave.find(test.leave_position), std::string::npos) << leave.substr(4);
    EXPECT_NE(leave.find("\x1b[?25h"), std::string::npos);
  }
}

}  // namespace
}  // namespace platform::real
