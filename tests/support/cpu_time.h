// Test helper: the processor time the calling thread has used. Bounds on it catch work
// that grows faster than its input without depending on how busy the machine is: other
// processes stretch the wall-clock time of a test, not the processor time it uses.
#pragma once

namespace morvex::testsupport {

// Starts at construction; Seconds() is the processor time the constructing thread has
// used since then. Use it in that thread only.
class ThreadCpuTimer {
 public:
  ThreadCpuTimer();
  double Seconds() const;

 private:
  double start_;
};

}  // namespace morvex::testsupport
