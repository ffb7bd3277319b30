/*
 * Carries the machine's calls over to the page's script, turning C++ types into the numbers, C
 * strings and flat arrays that its functions take. The clock and the sleep cross as seconds, the
 * speaker's times as cycle counts held in doubles. Arrays and joined text are built for one call,
 * so their pointers hold only while it lasts. One function goes the other way:
 * greeting_picture_box is there for the script to call.
 */
#include "machines/web/browser_page.h"

#include <emscripten.h>

#include <array>
#include <cmath>
#include <string>
#include <vector>

#include "machines/web/page_picture.h"

// The page's script: page_library.js.
extern "C" {
double greeting_page_elapsed_seconds();
void greeting_page_sleep(double until_seconds);
int greeting_page_take_key(char* key, int key_size, char* code, int code_size);
void greeting_page_show_image(const std::uint8_t* rgba, int width, int height, int red, int green,
                              int blue, const int* changed);
void greeting_page_speak(const double* changes, int count, double known_until, int then_unchanged,
                         double page_now);
void greeting_page_local_time(int* fields);
void greeting_page_show_text(const char* rows, const char* new_rows, const char* description);
void greeting_page_want_line(int wanted, const char* prompt);
}

namespace machines::web {
namespace {

// How the script marks a key's modifiers.
constexpr int key_taken = 1;
constexpr int ctrl_held = 2;
constexpr int alt_held = 4;
constexpr int meta_held = 8;
constexpr int alt_graph_held = 16;

}  // namespace

// The script keeps its time in seconds, the machine in whole cycles.
platform::Cycles BrowserPage::elapsed() {
  // Rounded down, so a cycle still under way is not counted: a time worth 2.9 cycles gives 2.
  return static_cast<platform::Cycles>(
      std::floor(greeting_page_elapsed_seconds() * platform::cycles_per_second));
}

void BrowserPage::sleep_until(platform::Cycles until) {
  // no_deadline is a marker and not a time, so it is not converted; -1 can stand for it because a
  // cycle count from 0 on gives no negative seconds.
  greeting_page_sleep(until == platform::no_deadline
                          ? -1.0
                          : static_cast<double>(until) / platform::cycles_per_second);
}

std::optional<PageKey> BrowserPage::take_key() {
  // Longer than any key name or character the browser gives.
  std::array<char, 64> key{};
  std::array<char, 64> code{};
  const int taken = greeting_page_take_key(key.data(), static_cast<int>(key.size()), code.data(),
                                           static_cast<int>(code.size()));
  if ((taken & key_taken) == 0) return std::nullopt;
  PageKey page_key;
  // The strings copy the text up to its first zero byte, so the key outlives these local buffers.
  page_key.key = key.data();
  page_key.code = code.data();
  // Each mark is a bit of its own, so one number carries them all: 19 is 1 + 2 + 16, a key taken
  // with Ctrl and AltGraph held.
  page_key.ctrl = (taken & ctrl_held) != 0;
  page_key.alt = (taken & alt_held) != 0;
  page_key.meta = (taken & meta_held) != 0;
  page_key.alt_graph = (taken & alt_graph_held) != 0;
  return page_key;
}

void BrowserPage::show_image(const devices::raster::Image& image, platform::Rgb border,
                             const ImageArea& changed) {
  const std::array<int, 4> area = {changed.x, changed.y, changed.width, changed.height};
  greeting_page_show_image(image.rgba.data(), image.width, image.height, border.red, border.green,
                           border.blue, area.data());
}

void BrowserPage::speak(std::span<const SpeakerChange> changes, platform::Cycles known_until,
                        bool then_unchanged, platform::Cycles page_now) {
  // The changes lie end to end, change i starting at i * numbers_per_change. The count passed
  // below is of changes, not of numbers. With no changes the call is still made, since the script
  // needs the new `known_until`.
  std::vector<double> numbers(changes.size() * numbers_per_change);
  for (std::size_t i = 0; i < changes.size(); ++i) {
    write_change(changes[i], std::span<double, numbers_per_change>(
                                 numbers.data() + i * numbers_per_change, numbers_per_change));
  }
  greeting_page_speak(numbers.data(), static_cast<int>(changes.size()),
                      static_cast<double>(known_until), then_unchanged ? 1 : 0,
                      static_cast<double>(page_now));
}

namespace {

// Rows joined by line feeds, which no row holds, for the script to split.
std::string joined(const std::vector<std::string>& rows) {
  std::string text;
  for (const std::string& row : rows) {
    // Addresses are compared, not text, because a later row may read the same as the first. Blank
    // rows keep their place: "A", "" and "B" give "A\n\nB".
    if (&row != &rows.front()) text.push_back('\n');
    text += row;
  }
  return text;
}

}  // namespace

void BrowserPage::show_text(const ScreenText& text) {
  // The joined strings are temporaries that live until the whole call has returned, which keeps
  // their c_str() pointers good for it.
  greeting_page_show_text(joined(text.rows).c_str(), joined(text.new_rows).c_str(),
                          text.description.c_str());
}

void BrowserPage::want_line(const std::optional<std::string>& prompt) {
  // A line can be wanted after an empty prompt, so the flag tells the two cases apart, not the
  // text.
  greeting_page_want_line(prompt ? 1 : 0, prompt ? prompt->c_str() : "");
}

platform::LocalTime BrowserPage::local_time() const {
  std::array<int, 7> fields{};
  greeting_page_local_time(fields.data());
  // Taken in the order of LocalTime's members, so the script must fill the array in that order; a
  // field it leaves alone reads as 0.
  return {fields[0], fields[1], fields[2], fields[3], fields[4], fields[5], fields[6]};
}

}  // namespace machines::web

// The picture's place in an area of the page, for the page's script: x, y, width, height and the
// whole factor the image is enlarged by before it is smoothed into that box.
extern "C" EMSCRIPTEN_KEEPALIVE void greeting_picture_box(int width, int height,
                                                          double device_pixel_ratio, int* box) {
  // `box` must have room for five ints. The factor depends on the box, so the box is worked out
  // first.
  const devices::raster::PictureBox place = machines::web::page_picture_box(width, height);
  box[0] = place.x;
  box[1] = place.y;
  box[2] = place.width;
  box[3] = place.height;
  box[4] = machines::web::page_prescale_factor(place, device_pixel_ratio);
}
