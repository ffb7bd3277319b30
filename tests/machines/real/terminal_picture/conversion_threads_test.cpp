// Sixel pictures are made on the calling thread: making one starts no thread, and one made where
// no thread can be started ends as any other does, rather than waiting for ever for workers.
#include <gtest/gtest.h>

#include <pthread.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <thread>

#include "devices/raster/picture_drawing.h"
#include "machines/real/terminal_picture/chafa_encoding.h"

namespace machines::real::terminal_picture {
namespace {

int thread_count() {
  int count = 0;
  for ([[maybe_unused]] const auto& task : std::filesystem::directory_iterator("/proc/self/task")) {
    ++count;
  }
  return count;
}

// A picture of two colours, a red band on white, `width` by `height` pixels.
devices::raster::Image flag_pixels(int width, int height) {
  devices::raster::Image image(width, height);
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      devices::raster::put_pixel(
          image, x, y, x < width / 4 ? platform::Rgb{255, 0, 0} : platform::Rgb{255, 255, 255});
    }
  }
  return image;
}

// A sixel picture of the screen in its 4:3 shape, as the terminal gets it.
bool sixels_made() {
  // No environment: a sixel picture's bytes do not depend on the terminal's name.
  PixelEncoder encoder({});
  return !encoder.sixel(flag_pixels(320, 240)).empty();
}

TEST(PictureConversion, StartsNoThread) {
  const int before = thread_count();
  EXPECT_TRUE(sixels_made());
  EXPECT_EQ(thread_count(), before);
}

#if defined(__has_feature)
#if __has_feature(address_sanitizer)
#define GREETING_ADDRESS_SANITIZER 1
#endif
#endif
#if defined(__SANITIZE_ADDRESS__)
#define GREETING_ADDRESS_SANITIZER 1
#endif

std::size_t address_space_bytes() {
  std::ifstream statm("/proc/self/statm");
  std::size_t pages = 0;
  statm >> pages;
  return pages * static_cast<std::size_t>(sysconf(_SC_PAGESIZE));
}

void* do_nothing(void*) {
  return nullptr;
}

TEST(PictureConversion, EndsWhereNoThreadCanBeStarted) {
#ifdef GREETING_ADDRESS_SANITIZER
  GTEST_SKIP() << "the address sanitizer's shadow memory does not fit under a memory limit";
#endif
  constexpr int limit_not_holding = 2;
  constexpr int no_picture = 3;
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    // The address space in use and a little more: room for the conversion, none for the stack
    // of a thread, as under `ulimit -v 48000`.
    rlimit limit{};
    limit.rlim_cur = limit.rlim_max = address_space_bytes() + 4 * 1024 * 1024;
    setrlimit(RLIMIT_AS, &limit);
    pthread_t thread;
    if (pthread_create(&thread, nullptr, do_nothing, nullptr) == 0) _exit(limit_not_holding);
    _exit(sixels_made() ? 0 : no_picture);
  }
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
  int status = 0;
  while (waitpid(child, &status, WNOHANG) == 0) {
    if (std::chrono::steady_clock::now() > deadline) {
      kill(child, SIGKILL);
      waitpid(child, &status, 0);
      FAIL() << "the conversion waits for threads that never start";
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  ASSERT_TRUE(WIFEXITED(status)) << "ended by signal " << WTERMSIG(status);
  EXPECT_NE(WEXITSTATUS(status), limit_not_holding) << "the limit let a thread start";
  EXPECT_EQ(WEXITSTATUS(status), 0);
}

}  // namespace
}  // namespace machines::real::terminal_picture
