// The graphics screen as a sixel or kitty picture: the sizes chosen for the terminal, the
// pixels a terminal would show, and the frames that send a picture again or nothing.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "../terminal/terminal_model.h"
#include "devices/raster/raster.h"
#include "machines/real/terminal_picture/indexed_image.h"
#include "machines/real/terminal_picture/kitty_picture.h"
#include "machines/real/terminal_picture/picture.h"
#include "machines/real/terminal_picture/sixel_encoder.h"
#include "picture_test_support.h"
#include "test_decoders.h"

namespace machines::real::terminal_picture {
namespace {

PictureOptions with(bool sixel, bool kitty) {
  PictureOptions options;
  options.support.sixel = sixel;
  options.support.kitty = kitty;
  options.depth = terminal::ColourDepth::truecolor;
  return options;
}

int channel_distance(platform::Rgb a, platform::Rgb b) {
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

TEST(PictureGeometry, SixelsComeAtTwiceTheSizeWhenTheyFitCentredAndNeverOnTheLastRow) {
  struct Case {
    terminal::TerminalSize size;
    std::optional<terminal::CellPixels> cell;
    std::optional<SixelGeometry> expected;  // scale, then top, left, rows, columns
  };
  const Case cases[] = {
      // 640x480 needs 80 columns and 30 free rows of 8x16 cells.
      {{31, 80}, terminal::CellPixels{8, 16}, SixelGeometry{2, {1, 1, 30, 80}}},
      {{30, 80}, terminal::CellPixels{8, 16}, SixelGeometry{1, {8, 21, 15, 40}}},
      {{24, 80}, terminal::CellPixels{8, 16}, SixelGeometry{1, {5, 21, 15, 40}}},
      {{24, 80}, terminal::CellPixels{10, 20}, SixelGeometry{1, {7, 25, 12, 32}}},
      {{60, 200}, terminal::CellPixels{10, 20}, SixelGeometry{2, {19, 69, 24, 64}}},
      // The cells' last pixels lie beyond the picture: 480 rows of 7x15 cells take 32 rows.
      {{40, 100}, terminal::CellPixels{7, 15}, SixelGeometry{2, {5, 5, 32, 92}}},
      // A terminal that does not say is taken to have the smallest plausible cells.
      {{50, 130}, std::nullopt, SixelGeometry{2, {2, 2, 48, 128}}},
      {{25, 80}, std::nullopt, SixelGeometry{1, {1, 9, 24, 64}}},
      {{24, 80}, std::nullopt, std::nullopt},
      {{24, 39}, terminal::CellPixels{8, 16}, std::nullopt},
      {{15, 80}, terminal::CellPixels{8, 16}, std::nullopt},
  };
  for (const Case& test : cases) {
    EXPECT_EQ(sixel_geometry(test.size, test.cell), test.expected)
        << test.size.rows << "x" << test.size.columns;
  }
}

TEST(PictureGeometry, KittyBlocksKeepTheWindowsShapeOnTheTerminalsCells) {
  struct Case {
    terminal::TerminalSize size;
    std::optional<terminal::CellPixels> cell;
    std::optional<KittyGeometry> expected;  // top, left, rows, columns
  };
  const Case cases[] = {
      // On 8x16 cells, 80x30 is 640x480: as large as the larger sixels, and no larger.
      {{40, 120}, terminal::CellPixels{8, 16}, KittyGeometry{{6, 21, 30, 80}}},
      {{31, 80}, terminal::CellPixels{8, 16}, KittyGeometry{{1, 1, 30, 80}}},
      // The usual terminal: 23 free rows, and 61 columns of 8 make 488 by 368, 4:3.
      {{24, 80}, terminal::CellPixels{8, 16}, KittyGeometry{{1, 10, 23, 61}}},
      // Too narrow for the height: the rows that the width allows.
      {{40, 60}, terminal::CellPixels{8, 16}, KittyGeometry{{10, 1, 22, 59}}},
      // Square cells: 480 rows of 10 are 48, and 64 columns make 4:3.
      {{60, 100}, terminal::CellPixels{10, 10}, KittyGeometry{{7, 19, 48, 64}}},
      // Without the cell's size the usual 8x16 is taken.
      {{24, 80}, std::nullopt, KittyGeometry{{1, 10, 23, 61}}},
      {{10, 80}, terminal::CellPixels{8, 16}, KittyGeometry{{1, 29, 9, 24}}},
      {{7, 80}, terminal::CellPixels{8, 16}, KittyGeometry{{1, 33, 6, 16}}},
      {{6, 80}, terminal::CellPixels{8, 16}, std::nullopt},
      {{40, 15}, terminal::CellPixels{8, 16}, std::nullopt},
  };
  for (const Case& test : cases) {
    EXPECT_EQ(kitty_geometry(test.size, test.cell), test.expected)
        << test.size.rows << "x" << test.size.columns;
  }
}

TEST(PictureShape, ThePixelPicturesAreTheScreenAtFourToThree) {
  const platform::GraphicsFrame frame = testing::canada_day_frame();
  const devices::raster::Image rasterized = devices::raster::rasterize(frame, true);
  for (int scale : {1, 2}) {
    const devices::raster::Image image = shaped_image(rasterized, scale);
    ASSERT_EQ(image.width, 320 * scale);
    ASSERT_EQ(image.height, 240 * scale);
    // Each screen pixel is `scale` wide and 1.2 times `scale` high, to the nearest row.
    for (int y = 0; y < image.height; ++y) {
      const int screen_y = y * 200 / image.height;
      for (int x = 0; x < image.width; ++x) {
        ASSERT_EQ(image.pixel(x, y),
                  platform::colour_rgb[frame.palette[frame.pixel(x / scale, screen_y)]])
            << "scale " << scale << " at " << x << "," << y;
      }
    }
  }
}

TEST(SixelPicture, ShowsEveryPixelOfTheShapedPictureAtEachScaleInItsOwnColours) {
  const platform::GraphicsFrame frame = testing::canada_day_frame();
  const devices::raster::Image rasterized = devices::raster::rasterize(frame, true);
  for (int scale : {1, 2}) {
    const devices::raster::Image expected = shaped_image(rasterized, scale);
    const std::optional<IndexedImage> indexed = indexed_image(expected);
    ASSERT_TRUE(indexed.has_value());
    const testing::DecodedSixel decoded = testing::decode_sixel(sixel_picture(*indexed));
    ASSERT_EQ(decoded.problem, "");
    // Every row is there: the height divides by six, so nothing was cut or scaled.
    ASSERT_EQ(decoded.declared_width, expected.width);
    ASSERT_EQ(decoded.declared_height, expected.height);
    for (int y = 0; y < expected.height; ++y) {
      for (int x = 0; x < expected.width; ++x) {
        ASSERT_EQ(decoded.image.alpha(x, y), 255) << x << "," << y;
        // Sixel colours are given in whole percent: each channel is the nearest of them, no
        // more than half a percent (1.3 of 255) away.
        ASSERT_LE(channel_distance(decoded.image.pixel(x, y), expected.pixel(x, y)), 1)
            << "scale " << scale << " at " << x << "," << y;
      }
    }
  }
}

TEST(SixelPicture, RegistersAreTheNearestPercentOfEachChannel) {
  struct Case {
    int value;
    int percent;
  };
  // 85 is 33.3 %, 170 is 66.7 %, 127 is 49.8 %.
  const Case cases[] = {{0, 0}, {85, 33}, {127, 50}, {170, 67}, {255, 100}, {1, 0}, {2, 1}};
  for (const Case& test : cases) EXPECT_EQ(sixel_percent(test.value), test.percent) << test.value;
}

TEST(SixelPicture, PaddingFillsWholeCellsInTheGivenColour) {
  IndexedImage image;
  image.width = 3;
  image.height = 2;
  image.palette = {{170, 0, 0}};
  image.indices.assign(6, 0);
  const platform::Rgb border{0, 170, 170};
  const IndexedImage padded = padded_image(image, 8, 19, border);
  ASSERT_EQ(padded.palette.size(), 2u);
  EXPECT_EQ(padded.palette[1], border);
  const testing::DecodedSixel decoded = testing::decode_sixel(sixel_picture(padded));
  ASSERT_EQ(decoded.problem, "");
  ASSERT_EQ(decoded.declared_width, 8);
  ASSERT_EQ(decoded.declared_height, 19);
  for (int y = 0; y < 19; ++y) {
    for (int x = 0; x < 8; ++x) {
      const bool inside = x < 3 && y < 2;
      ASSERT_EQ(decoded.image.alpha(x, y), 255) << x << "," << y;
      EXPECT_LE(channel_distance(decoded.image.pixel(x, y), inside ? image.palette[0] : border), 1)
          << x << "," << y;
    }
  }
  // A fill already in the palette is not added again.
  EXPECT_EQ(padded_image(image, 4, 4, image.palette[0]).palette.size(), 1u);
}

// That the PNG file `png` shows the part `box` of `image`, pixel for pixel.
void expect_png_shows(const std::vector<std::uint8_t>& png, const IndexedImage& image,
                      devices::raster::PictureBox box) {
  const devices::raster::Image decoded = testing::decode_png(png);
  ASSERT_EQ(decoded.width, box.width);
  ASSERT_EQ(decoded.height, box.height);
  for (int y = 0; y < box.height; ++y) {
    for (int x = 0; x < box.width; ++x) {
      ASSERT_EQ(decoded.pixel(x, y), image.palette[image.at(box.x + x, box.y + y)])
          << x << "," << y;
    }
  }
}

TEST(KittyPicture, SendsAPalettePictureOnceAndThenOnlyTheChangedPixels) {
  const platform::GraphicsFrame frame = testing::canada_day_frame();
  const std::optional<IndexedImage> image =
      indexed_image(shaped_image(devices::raster::rasterize(frame, true), 1));
  ASSERT_TRUE(image.has_value());
  const CellBlock block{1, 7, 29, 77};
  KittyPicture kitty;
  const std::string first = kitty.show(*image, block, true);
  const testing::DecodedKitty sent = testing::decode_kitty(first);
  ASSERT_EQ(sent.problem, "");
  EXPECT_EQ(sent.keys.at("a"), "T");
  EXPECT_EQ(sent.keys.at("f"), "100");
  EXPECT_EQ(sent.keys.at("c"), "77");
  EXPECT_EQ(sent.keys.at("r"), "29");
  // Nothing asks for an answer, which would come back among the keys.
  EXPECT_EQ(sent.keys.at("q"), "2");
  expect_png_shows(sent.data, *image, {0, 0, 320, 240});
  // A palette picture of a few colours is a few kilobytes, where RGBA was 400 of base64.
  EXPECT_LT(first.size(), 8000u);

  EXPECT_EQ(kitty.show(*image, block, false), "");

  // A small change: only its rectangle, written into the picture the terminal keeps.
  IndexedImage changed = *image;
  auto other_colour = [&](int x, int y) {
    std::uint8_t& index = changed.indices[static_cast<std::size_t>(y) * 320 + x];
    index = static_cast<std::uint8_t>((index + 1) % changed.palette.size());
  };
  for (int x = 100; x < 110; ++x) other_colour(x, 5);
  other_colour(104, 7);
  const testing::DecodedKitty edit = testing::decode_kitty(kitty.show(changed, block, false));
  ASSERT_EQ(edit.problem, "");
  EXPECT_EQ(edit.keys.at("a"), "f");
  EXPECT_EQ(edit.keys.at("i"), sent.keys.at("i"));
  EXPECT_EQ(edit.keys.at("r"), "1");
  EXPECT_EQ(edit.keys.at("x"), "100");
  EXPECT_EQ(edit.keys.at("y"), "5");
  expect_png_shows(edit.data, changed, {100, 5, 10, 3});

  // Afresh, or on another block, it is sent whole again under a new number.
  for (const CellBlock& other : {block, CellBlock{2, 7, 29, 77}}) {
    const bool afresh = other == block;
    const std::string again = kitty.show(changed, other, afresh);
    EXPECT_EQ(again.rfind("\x1b_Ga=d,d=A,q=2\x1b\\", 0), 0u);
    const testing::DecodedKitty whole = testing::decode_kitty(again);
    EXPECT_EQ(whole.keys.at("a"), "T");
    EXPECT_NE(whole.keys.at("i"), sent.keys.at("i"));
  }
}

TEST(PixelPictures, AFrameIsSentWhenItChangesAndNotAtAllWhenItDoesNot) {
  struct Case {
    const char* name;
    PictureOptions options;
    PictureWay way;
    std::string_view picture_start;
    std::string_view place;
  };
  // Sixels 40x15 cells, the kitty block 77x29.
  const Case cases[] = {
      {"sixel", with(true, false), PictureWay::sixel, "\x1bP", "\x1b[8;26H\x1bP"},
      {"kitty", with(false, true), PictureWay::kitty, "\x1b_Ga=T", "\x1b[1;7H\x1b_Ga=T"},
      {"both: the smaller sixels", with(true, true), PictureWay::sixel, "\x1bP", "\x1b[8;26H\x1bP"},
  };
  const terminal::TerminalSize size{30, 90};
  const terminal::CellPixels cell{8, 16};
  const std::string surround_row = std::string(90, ' ');
  for (const Case& test : cases) {
    TerminalPicture picture(test.options);
    platform::GraphicsFrame frame = testing::canada_day_frame();
    const std::string first = picture.render(frame, size, cell);
    EXPECT_EQ(picture.last_way(), test.way) << test.name;
    EXPECT_EQ(occurrences(first, test.picture_start), 1) << test.name;
    EXPECT_NE(first.find(surround_row), std::string::npos) << test.name;
    EXPECT_NE(first.find("\x1b[?25l"), std::string::npos) << test.name;
    EXPECT_EQ(picture.render(frame, size, cell), "") << test.name;

    frame.pixels[0] = 2;
    const std::string second = picture.render(frame, size, cell);
    // A sixel picture is sent whole again; a kitty picture is changed where the terminal keeps
    // it, only its changed pixels sent.
    const bool kitty = test.way == PictureWay::kitty;
    EXPECT_EQ(occurrences(second, kitty ? "\x1b_Ga=f" : test.picture_start), 1) << test.name;
    // The cells around are painted already; the picture goes back to its place.
    EXPECT_EQ(second.find(surround_row), std::string::npos) << test.name;
    EXPECT_NE(second.find(kitty ? "\x1b[1;7H\x1b_Ga=f" : test.place), std::string::npos)
        << test.name;
    EXPECT_EQ(second.find("\x1b_Ga=d"), std::string::npos) << test.name;
  }
}

// The terminal after `bytes`, the pictures' own commands (DCS and APC strings) taken out; and
// where the cursor stood when each picture began.
struct Shown {
  testing::TerminalModel model;
  std::vector<std::pair<int, int>> pictures_at;
};
Shown shown_around_pictures(std::string_view bytes, terminal::TerminalSize size) {
  Shown shown{testing::TerminalModel(size.rows, size.columns), {}};
  std::size_t at = 0;
  for (;;) {
    const std::size_t start = std::min(bytes.find("\x1bP", at), bytes.find("\x1b_", at));
    shown.model.feed(bytes.substr(at, start - at));
    if (start == std::string_view::npos) break;
    const std::size_t end = bytes.find("\x1b\\", start);
    if (bytes.substr(start, 6) == "\x1b_Ga=T" || bytes[start + 1] == 'P') {
      shown.pictures_at.push_back({shown.model.cursor_row(), shown.model.cursor_column()});
    }
    at = end == std::string_view::npos ? bytes.size() : end + 2;
  }
  return shown;
}

TEST(PixelPictures, StandInTheMiddleWithTheBorderColourAllRound) {
  struct Case {
    const char* name;
    PictureOptions options;
    terminal::TerminalSize size;
    std::pair<int, int> place;
  };
  const Case cases[] = {
      // 640x480 sixels: 80x30 cells of 8x16, in the middle of 100 columns.
      {"sixel", with(true, false), {31, 100}, {1, 11}},
      // The 80x30 kitty block, in the middle of 40 rows and 120 columns.
      {"kitty", with(false, true), {40, 120}, {6, 21}},
  };
  for (const Case& test : cases) {
    TerminalPicture picture(test.options);
    platform::GraphicsFrame frame = testing::canada_day_frame();
    frame.border = 4;
    const Shown shown = shown_around_pictures(
        picture.render(frame, test.size, terminal::CellPixels{8, 16}), test.size);
    ASSERT_EQ(shown.pictures_at, (std::vector{test.place})) << test.name;
    // Beneath and around the picture every cell is in the border colour.
    for (int row = 1; row <= test.size.rows; ++row) {
      for (int column = 1; column <= test.size.columns; ++column) {
        ASSERT_EQ(shown.model.cell(row, column).background.rgb, platform::colour_rgb[4])
            << test.name << " " << row << "," << column;
      }
    }
    // A new border colour paints them all again, with the picture.
    frame.border = 1;
    const Shown again = shown_around_pictures(
        picture.render(frame, test.size, terminal::CellPixels{8, 16}), test.size);
    EXPECT_EQ(again.model.cell(test.size.rows, 1).background.rgb, platform::colour_rgb[1])
        << test.name;
    EXPECT_EQ(again.pictures_at.size(), 1u) << test.name;
  }
}

TEST(PixelPictures, ATerminalTooSmallForThePictureGetsBlockArt) {
  TerminalPicture picture(with(true, true));
  // Sixels need 320 pixels across, and the smallest kitty block 16 columns.
  const std::string bytes =
      picture.render(testing::canada_day_frame(), {6, 14}, terminal::CellPixels{8, 16});
  EXPECT_EQ(picture.last_way(), PictureWay::symbols);
  EXPECT_EQ(bytes.find("\x1bP"), std::string::npos);
  EXPECT_EQ(bytes.find("\x1b_G"), std::string::npos);
  EXPECT_FALSE(bytes.empty());
}

TEST(PixelPictures, AKittyPictureIsTakenDownBeforeTextOrBlockArt) {
  const platform::GraphicsFrame frame = testing::canada_day_frame();
  {
    TerminalPicture picture(with(false, true));
    picture.render(frame, {30, 90}, std::nullopt);
    EXPECT_NE(picture.take_down().find("\x1b_Ga=d,d=A"), std::string::npos);
    // Taken down, it is gone: a second take-down has nothing to do, and the next frame is new.
    EXPECT_EQ(picture.take_down(), "");
    EXPECT_NE(picture.render(frame, {30, 90}, std::nullopt).find("\x1b_Ga=T"), std::string::npos);
    // Shrunk below every kitty block, the picture becomes block art over a cleared screen.
    const std::string small = picture.render(frame, {4, 90}, std::nullopt);
    EXPECT_NE(small.find("\x1b_Ga=d,d=A"), std::string::npos);
    EXPECT_EQ(picture.last_way(), PictureWay::symbols);
  }
  {
    TerminalPicture picture(with(true, false));
    picture.render(frame, {30, 90}, terminal::CellPixels{8, 16});
    EXPECT_EQ(picture.take_down(), "");
  }
}

TEST(PixelPictures, TheCursorComesBackOnTheRowBelowThePicture) {
  struct Case {
    PictureOptions options;
    std::optional<terminal::CellPixels> cell;
    std::string leave_position;
  };
  const Case cases[] = {
      {with(true, false), terminal::CellPixels{8, 16}, "\x1b[23;1H"},  // 240 rows of 16, from row 8
      {with(true, false), terminal::CellPixels{10, 20},
       "\x1b[28;1H"},                                   // 480 rows of 20, from row 4
      {with(false, true), std::nullopt, "\x1b[30;1H"},  // the 77x29 block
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
}  // namespace machines::real::terminal_picture
