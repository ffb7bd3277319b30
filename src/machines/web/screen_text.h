// The text a frame shows, for the page's readers who do not see the picture: its rows as UTF-8
// text, and which of them are new since the frame before, to be announced once each.
//
// The text screen's rows are its cells. On the graphics screen the program's text is drawn as
// whole 8 by 8 glyph cells (set bits in attribute 3, the rest in attribute 0), so a cell that is
// exactly one of the font's letters, digits or signs reads as that character; any other cell,
// such as a part of a figure, reads as a blank.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "platform/frames.h"

namespace machines::web {

class ScreenReader {
 public:
  ScreenReader();

  // The frame's 25 rows, each without its trailing blanks.
  std::vector<std::string> rows(const platform::Frame& frame) const;

 private:
  std::string text_row(const platform::TextFrame& frame, int row) const;
  std::string graphics_row(const platform::GraphicsFrame& frame, int row) const;

  // The glyphs that read as text, each as its eight rows in one number, sorted, with its code.
  std::vector<std::pair<std::uint64_t, std::uint8_t>> glyphs_;
};

// The rows of `now` to announce after `before`: each non-blank row whose text the screen did
// not show before, top to bottom, without the blanks it is indented by. A row that only moved
// (the screen scrolled) is not new. The row `editing` (0-based), where a line is being typed,
// is left out when it only grew or shrank from what it showed before: the typing is heard
// where it is typed.
std::vector<std::string> new_rows(const std::vector<std::string>& before,
                                  const std::vector<std::string>& now,
                                  std::optional<int> editing = std::nullopt);

// The text left of the cursor on its row, without the blanks around it: the prompt that a line
// is typed after ("Enter new date (mm-dd-yy):"). Empty on the graphics screen, which has no
// cursor.
std::string prompt_at_cursor(const platform::Frame& frame);

}  // namespace machines::web
