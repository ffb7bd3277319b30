// A child program's output on its way to the text screen: any bytes, cut into any pieces, through
// the filter and the terminal emulator into the screen's cells. The emulator is not built with the
// sanitizers, so besides their reports and the fuzzer's time-out for a hang, the target checks
// what would show the emulator astray: every cell and cursor it hands the screen must be on the
// screen. The filter must pass on the same however the bytes are cut, and nothing it passes on may
// be a unit it would change again.
//
// The input's first byte chooses the screen's width and the cursor's row at the start, its second
// the places where the output is cut; the rest is the output.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "../fuzz_support.h"
#include "machines/real/child/child_output_filter.h"
#include "machines/real/child/vterm_console.h"
#include "platform/machine.h"
#include "screen/teletype_console.h"
#include "screen/text_screen.h"

namespace {

using platform::TextCell;
using platform::TextFrame;

// The text screen's console, checking that the emulator hands it only places on the screen.
class CheckedConsole : public platform::ProgramConsole {
 public:
  explicit CheckedConsole(screen::TextScreen& text) : console_(text) {}

  int width() const override { return console_.width(); }
  int cursor_row() const override { return console_.cursor_row(); }
  int cursor_column() const override { return console_.cursor_column(); }
  void set_cursor(int row, int column) override {
    fuzz::check(row >= 1 && row <= TextFrame::rows && column >= 1 && column <= width() + 1,
                "the cursor the emulator hands back is on the screen");
    console_.set_cursor(row, column);
  }
  std::uint8_t attribute() const override { return console_.attribute(); }
  TextCell cell(int row, int column) const override {
    check_cell(row, column);
    return console_.cell(row, column);
  }
  void set_cell(int row, int column, TextCell cell) override {
    check_cell(row, column);
    console_.set_cell(row, column, cell);
  }
  void teletype(std::uint8_t byte) override { console_.teletype(byte); }

 private:
  void check_cell(int row, int column) const {
    fuzz::check(row >= 1 && row <= TextFrame::rows && column >= 1 && column <= width(),
                "every cell the emulator reaches is on the screen");
  }

  screen::TeletypeConsole console_;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 2) return 0;
  const int width = (data[0] & 1) != 0 ? 40 : 80;
  const int cursor_row = (data[0] >> 1) % TextFrame::rows + 1;
  fuzz::Choices choices(data[1]);
  const std::string_view output(reinterpret_cast<const char*>(data + 2), size - 2);
  const std::vector<std::string_view> pieces = fuzz::cut(output, choices, 16);

  const std::string whole = machines::real::child::ChildOutputFilter(width).filter(output);
  machines::real::child::ChildOutputFilter in_pieces(width);
  std::string joined;
  for (std::string_view piece : pieces) joined += in_pieces.filter(piece);
  fuzz::check(joined == whole, "the output cut into pieces is filtered as it is whole");
  fuzz::check(machines::real::child::ChildOutputFilter(width).filter(whole) == whole,
              "what the filter passes on it passes on unchanged");

  screen::TextScreen text(platform::TextModeFound{width, cursor_row, 1, true});
  CheckedConsole console(text);
  machines::real::child::VtermConsole emulator(
      console, {cursor_row, 1}, [] { return std::uint8_t{0x1E}; }, [](std::string_view) {});
  // Copying the cells back costs more than the rest together: it is done after some pieces, as
  // the runner does after some reads, and at the end.
  for (std::string_view piece : pieces) {
    emulator.write(piece);
    if (choices.chance(4)) emulator.copy_back();
  }
  emulator.copy_back();
  return 0;
}
