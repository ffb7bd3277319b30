// Work done on a second thread one piece at a time, so that making the next piece of a file and
// writing the last one overlap: the sound of a long run is made on one core while another turns
// it into 16-bit samples and writes them.
#pragma once

#include <condition_variable>
#include <functional>
#include <mutex>
#include <thread>

namespace app {

class BackgroundWork {
 public:
  BackgroundWork();
  // Finishes the piece in hand, then ends the thread.
  ~BackgroundWork();
  BackgroundWork(const BackgroundWork&) = delete;
  BackgroundWork& operator=(const BackgroundWork&) = delete;

  // Waits until the piece before is done, then starts this one and returns.
  void hand_over(std::function<void()> piece);
  // Waits until the piece in hand is done.
  void wait();

 private:
  void run();

  std::mutex mutex_;
  std::condition_variable changed_;
  std::function<void()> piece_;  // the piece in hand, empty once done
  bool ending_ = false;
  std::thread thread_;  // last: it starts once everything it uses is made
};

}  // namespace app
