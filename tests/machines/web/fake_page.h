// A page for the web machine's tests: a clock of its own that moves only when the machine
// sleeps (and, to stand for a busy page, by more than it asked for when told to), keys typed at
// given moments, and a record of every image shown and every batch of the speaker's changes
// handed on, each with the page's time it came at; heard() plays the changes as the page's audio
// thread does, block by block on the page's clock.
#pragma once

#include <algorithm>
#include <cstdint>
#include <deque>
#include <functional>
#include <optional>
#include <vector>

#include "machines/web/page.h"
#include "machines/web/speaker_playback.h"

namespace machines::web::testing {

class FakePage : public Page {
 public:
  struct Shown {
    platform::Cycles at;
    devices::raster::Image image;
    platform::Rgb border;
    ImageArea changed;
  };
  struct Spoken {
    platform::Cycles at;
    std::vector<SpeakerChange> changes;
    platform::Cycles known_until;
    bool then_unchanged;
    platform::Cycles page_now;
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
  std::vector<Spoken> spoken;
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

  void show_image(const devices::raster::Image& image, platform::Rgb border,
                  const ImageArea& changed) override {
    shown.push_back({now, image, border, changed});
  }

  void show_text(const ScreenText& text) override { texts.push_back({now, text}); }

  void want_line(const std::optional<std::string>& prompt) override {
    lines_wanted.push_back({now, prompt});
  }

  void speak(std::span<const SpeakerChange> changes, platform::Cycles known_until,
             bool then_unchanged, platform::Cycles page_now) override {
    spoken.push_back(
        {now, {changes.begin(), changes.end()}, known_until, then_unchanged, page_now});
  }

  struct Heard {
    // Every sample played, each at its place on the time line from sample 0, silence between.
    std::vector<float> sound;
    // How often the sound ran dry while more was to come: each run of blocks played, wholly or
    // in part, as silence meanwhile counts once.
    int dry_spells = 0;
  };

  // The changes played as the page's audio thread plays them at 48 kHz, a block of 128 frames
  // at a time, 20 ms ahead of the page's clock as a browser's audio thread works, each batch
  // arriving when the page's time reached it; for `after` more once the last has come.
  Heard heard(platform::Cycles after = platform::cycles_per_second * 2) const {
    constexpr int rate = 48'000;
    constexpr int block = 128;
    SpeakerPlayback playback(rate);
    Heard result;
    std::vector<float> out(block);
    std::int64_t frames = 0;
    bool dry = false;
    const platform::Cycles ahead = platform::cycles_per_second / 50;
    auto play_until = [&](platform::Cycles until) {
      while (frames * platform::cycles_per_second <= (until + ahead) * rate) {
        const SpeakerPlayback::Filled filled = playback.fill(out);
        if (filled.late_frames > 0 && !dry) ++result.dry_spells;
        dry = filled.late_frames > 0;
        for (const SpeakerPlayback::Part& part : filled.parts) {
          const auto end = static_cast<std::size_t>(part.first_sample + part.count);
          if (result.sound.size() < end) result.sound.resize(end, 0.0F);
          std::copy_n(out.begin() + part.offset, part.count,
                      result.sound.begin() + static_cast<std::ptrdiff_t>(part.first_sample));
        }
        frames += block;
      }
    };
    for (const Spoken& batch : spoken) {
      play_until(batch.at);
      playback.give(batch.changes, batch.known_until, batch.then_unchanged, batch.page_now);
    }
    play_until((spoken.empty() ? 0 : spoken.back().at) + after);
    return result;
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
