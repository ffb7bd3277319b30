/*
 * Splits the numbered carol list into lines and samples four of them, then holds each carol's
 * title line against its table entry and the width it must fit.
 */
#include "greeting/carol_texts.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "greeting/carol_table.h"

namespace greeting {
namespace {

TEST(CarolTexts, TheListHasEveryCarolByItsNumber) {
  std::istringstream list(carol_list());
  std::vector<std::string> lines;
  for (std::string line; std::getline(list, line);) lines.push_back(line);
  // A wrong count ends the test here, before lines[14] is read from a shorter list.
  ASSERT_EQ(lines.size(), 15u);
  EXPECT_EQ(lines[0], " 1  We Wish You a Merry Christmas");
  EXPECT_EQ(lines[6], " 7  Joy to the World");
  EXPECT_EQ(lines[11], "12  Deck the Halls");
  EXPECT_EQ(lines[14], "15  Hark! The Herald Angels Sing");
}

TEST(CarolTexts, EveryTitleLineFitsTheCountdownBand) {
  // The band runs from column 5 to column 74: 70 characters.
  for (int number = 1; number <= 15; ++number) {
    SCOPED_TRACE(number);
    const std::string line = carol_title_line(number);
    EXPECT_TRUE(line.starts_with("  Carol " + std::to_string(number) + ": "));
    EXPECT_TRUE(line.ends_with(carol(number).title));
    // With a two-digit number the prefix takes 12 characters, which leaves 58 for the title.
    EXPECT_LE(line.size(), 70u);
  }
}

}  // namespace
}  // namespace greeting
