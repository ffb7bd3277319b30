// A page for the web machine's tests: a clock of its own that moves only when the machine
// sleeps (and, to stand for a busy page, by more than it asked for when told to), keys typed at
// given moments, and a record of every image shown and every piece of sound handed on, each with
// the page's time it came at.
#pragma once

#include <algorithm>
#include <cstdint>
#include <deque>
#include <functional>
#include <optional>
#include <vector>

#include "machines/web/page.h"

namespace machines::web::testing {

class FakePage : public Page {
 public:
  struct Shown {
    platform::Cycles at;
    devices::raster::Image image;
    platform::Rgb border;
  };
  struct Played {
    platform::Cycles at;
    std::int64_t first_sample;
    std::vector<float> samples;
    bool then_silent;
  };
  struct TypedKey {
    platform::Cycles at;
    PageKey key;
  };

  platform::Cycles now = 0;
  // How much later than asked the page wakes the machine: the page busy with something else.
  std::function<platform::Cycles(platform::Cycles until)> lateness = [](platform::Cycles) {
    return platform::Cycles{0};
  };
  // The machine may ask to sleep without end only with a key still to come.
  std::deque<TypedKey> keys;
  std::vector<platform::Cycles> sleeps;  // where each sleep asked to end
  std::vector<Shown> shown;
  struct ShownText {
    platform::Cycles at;
    ScreenText text;
  };
  std::vector<ShownText> texts;
  struct LineWanted {
    platform::Cycles at;
    std::optional<std::string> prompt;
  };
  std::vector<LineWanted> lines_wanted;
  std::vector<Played> played;
  std::vector<PageKey> taken;

  platform::Cycles elapsed() override { return now; }

  void sleep_until(platform::Cycles until) override {
    sleeps.push_back(until);
    // A machine that asks again and again to sleep until a moment already past never lets the
    // page's clock move.
    if (until != platform::no_deadline && until <= now && ++sleeps_without_time_ > 1'000) {
      throw NothingToWaitFor{};
    }
    if (until == platform::no_deadline || until > now) sleeps_without_time_ = 0;
    platform::Cycles wake =
        until == platform::no_deadline ? platform::no_deadline : std::max(now, until);
    if (!keys.empty()) wake = std::min(wake, std::max(now, keys.front().at));
    if (wake == platform::no_deadline) throw NothingToWaitFor{};
    now = wake + lateness(wake);
  }

  std::optional<PageKey> take_key() override {
    if (keys.empty() || keys.front().at > now) return std::nullopt;
    PageKey key = keys.front().key;
    keys.pop_front();
    taken.push_back(key);
    return key;
  }

  void show_image(const devices::raster::Image& image, platform::Rgb border) override {
    shown.push_back({now, image, border});
  }

  void show_text(const ScreenText& text) override { texts.push_back({now, text}); }

  void want_line(const std::optional<std::string>& prompt) override {
    lines_wanted.push_back({now, prompt});
  }

  int sample_rate_hz() const override { return 48'000; }

  void play(std::int64_t first_sample, std::span<const float> samples, bool then_silent) override {
    played.push_back({now, first_sample, {samples.begin(), samples.end()}, then_silent});
  }

  // Every sample handed on, each at its place on the time line from sample 0, silence between.
  std::vector<float> sound() const {
    std::vector<float> all;
    for (const Played& piece : played) {
      const auto end = static_cast<std::size_t>(piece.first_sample) + piece.samples.size();
      if (all.size() < end) all.resize(end, 0.0F);
      std::copy(piece.samples.begin(), piece.samples.end(),
                all.begin() + static_cast<std::ptrdiff_t>(piece.first_sample));
    }
    return all;
  }

  // The machine slept without end and no key will ever come, or kept sleeping to no time.
  struct NothingToWaitFor {};

 private:
  int sleeps_without_time_ = 0;
};

inline PageKey typed(const char* key, const char* code = "") {
  PageKey page_key;
  page_key.key = key;
  page_key.code = code;
  return page_key;
}

}  // namespace machines::web::testing
