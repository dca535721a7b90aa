// Test helper: a function run in a forked child process, which can stop at a point,
// tell the parent it got there, and wait until the parent kills it or lets it go on.
#pragma once

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <functional>
#include <stdexcept>

namespace morvex::testsupport {

class ChildProcess {
 public:
  // Forks. The child runs `body` with this object as its line to the parent and exits
  // with 0 when `body` returns, 1 when it throws; the parent returns at once.
  explicit ChildProcess(const std::function<void(ChildProcess&)>& body) {
    if (::pipe(toParent_) != 0 || ::pipe(toChild_) != 0) throw std::runtime_error("pipe failed");
    pid_ = ::fork();
    if (pid_ < 0) throw std::runtime_error("fork failed");
    if (pid_ == 0) {
      ::close(toParent_[0]);
      ::close(toChild_[1]);
      int code = 0;
      try {
        body(*this);
      } catch (...) {
        code = 1;
      }
      ::_exit(code);  // no test framework, no exit handlers in the child
    }
    ::close(toParent_[1]);
    ::close(toChild_[0]);
  }
  ~ChildProcess() {
    if (pid_ > 0) Kill();
    ::close(toParent_[0]);
    ::close(toChild_[1]);
  }
  ChildProcess(const ChildProcess&) = delete;
  ChildProcess& operator=(const ChildProcess&) = delete;

  // In the child: tells the parent it is here, then waits until the parent calls
  // Resume (true) or is gone (false).
  bool Pause() {
    char c = 'p';
    if (::write(toParent_[1], &c, 1) != 1) return false;
    return ::read(toChild_[0], &c, 1) == 1;
  }

  // In the parent: waits until the child pauses; false when it ended first.
  bool WaitForPause() {
    char c = 0;
    ssize_t n;
    do n = ::read(toParent_[0], &c, 1);
    while (n < 0 && errno == EINTR);
    return n == 1;
  }
  // In the parent: lets the paused child go on and returns its exit code when it ends
  // (-1 when it did not exit normally).
  int Resume() {
    const char c = 'r';
    if (::write(toChild_[1], &c, 1) != 1) throw std::runtime_error("the child is gone");
    return Reap();
  }
  // In the parent: kills the child with SIGKILL and waits until it is gone.
  void Kill() {
    ::kill(pid_, SIGKILL);
    Reap();
  }

 private:
  int Reap() {
    int status = 0;
    pid_t got;
    do got = ::waitpid(pid_, &status, 0);
    while (got < 0 && errno == EINTR);
    pid_ = -1;
    return got > 0 && WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  }

  pid_t pid_ = -1;
  int toParent_[2] = {-1, -1};
  int toChild_[2] = {-1, -1};
};

}  // namespace morvex::testsupport
