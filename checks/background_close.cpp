// The background thread that closes the files the check manager lets go.
#include "checks/background_close.h"

#include <unistd.h>

namespace morvex {

TBackgroundClose::~TBackgroundClose() {
  {
    const std::lock_guard lock(mutex_);
    stopping_ = true;
  }
  wake_.notify_one();
  if (thread_.joinable()) thread_.join();
}

void TBackgroundClose::CloseLater(int fd) {
  if (fd < 0) return;
  {
    const std::lock_guard lock(mutex_);
    pending_.push_back(fd);
    if (!thread_.joinable()) thread_ = std::thread([this] { Loop(); });
  }
  wake_.notify_one();
}

void TBackgroundClose::Loop() {
  std::unique_lock lock(mutex_);
  while (true) {
    wake_.wait(lock, [this] { return stopping_ || !pending_.empty(); });
    if (pending_.empty()) return;  // stopping, and nothing left to close
    std::vector<int> batch;
    batch.swap(pending_);
    lock.unlock();
    for (const int fd : batch) ::close(fd);
    lock.lock();
  }
}

}  // namespace morvex
