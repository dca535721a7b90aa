// Closing files on a thread of their own.
#pragma once

#include <condition_variable>
#include <mutex>
#include <thread>
#include <vector>

namespace morvex {

// Closes file descriptors on one background thread. Closing the last reference to a
// large file that has lost its name (an unused spare check copy, removed) drops all of
// its cached pages, which takes a while; handed over here, that work no longer holds
// up the caller. The thread starts with the first descriptor; the destructor
// waits until every descriptor handed over is closed.
class TBackgroundClose {
 public:
  TBackgroundClose() = default;
  ~TBackgroundClose();
  TBackgroundClose(const TBackgroundClose&) = delete;
  TBackgroundClose& operator=(const TBackgroundClose&) = delete;

  // Closes `fd` on the background thread; a negative `fd` is ignored.
  void CloseLater(int fd);

 private:
  void Loop();

  std::mutex mutex_;
  std::condition_variable wake_;
  std::vector<int> pending_;
  bool stopping_ = false;
  std::thread thread_;
};

}  // namespace morvex
