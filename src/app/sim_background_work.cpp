#include "app/sim_background_work.h"

namespace app {

BackgroundWork::BackgroundWork() : thread_([this] { run(); }) {}

BackgroundWork::~BackgroundWork() {
  {
    std::unique_lock<std::mutex> lock(mutex_);
    changed_.wait(lock, [this] { return !piece_; });
    ending_ = true;
  }
  changed_.notify_all();
  thread_.join();
}

void BackgroundWork::hand_over(std::function<void()> piece) {
  {
    std::unique_lock<std::mutex> lock(mutex_);
    changed_.wait(lock, [this] { return !piece_; });
    piece_ = std::move(piece);
  }
  changed_.notify_all();
}

void BackgroundWork::wait() {
  std::unique_lock<std::mutex> lock(mutex_);
  changed_.wait(lock, [this] { return !piece_; });
}

void BackgroundWork::run() {
  std::unique_lock<std::mutex> lock(mutex_);
  for (;;) {
    changed_.wait(lock, [this] { return piece_ || ending_; });
    if (!piece_) return;  // ending, with nothing left in hand
    // The piece runs without the lock, so the next can be made meanwhile; it stays in hand
    // until it is done.
    lock.unlock();
    piece_();
    lock.lock();
    piece_ = nullptr;
    changed_.notify_all();
  }
}

}  // namespace app
