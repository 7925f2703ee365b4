#pragma once
// Crash tests the hard way: a forked child writes in a loop and is killed
// with SIGKILL at a random moment. The child reports every write that
// returned; whatever was on disk after the kill must be the last reported
// write or the one in flight.
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <functional>
#include <random>
#include <stdexcept>
#include <thread>
#include <vector>

namespace testsupport {

// Runs writer(first), writer(first + 1), ... in a child until it is killed
// after `delay`. Returns the last value whose write returned, or first - 1.
inline int killWriterAfter(int first, std::chrono::microseconds delay, const std::function<void(int)>& writer) {
  int fds[2];
  if (::pipe(fds) != 0) throw std::runtime_error("pipe failed");
  const pid_t pid = ::fork();
  if (pid < 0) throw std::runtime_error("fork failed");
  if (pid == 0) {
    ::close(fds[0]);
    for (int i = first;; ++i) {
      try {
        writer(i);
      } catch (...) {
        ::_exit(3);
      }
      if (::write(fds[1], &i, sizeof i) != sizeof i) ::_exit(4);
    }
  }
  ::close(fds[1]);
  std::this_thread::sleep_for(delay);
  ::kill(pid, SIGKILL);
  int status = 0;
  ::waitpid(pid, &status, 0);
  int last = first - 1, v = 0;
  while (::read(fds[0], &v, sizeof v) == sizeof v) last = v;
  ::close(fds[0]);
  // A child that stopped by itself failed a write: that is a finding too.
  if (!WIFSIGNALED(status) || WTERMSIG(status) != SIGKILL) throw std::runtime_error("writer stopped on its own");
  return last;
}

// Microseconds that one write takes here, so that the kills land across
// the whole of a write and not only before the first one.
inline double microsPerWrite(const std::function<void(int)>& writer, int n = 10) {
  const auto t0 = std::chrono::steady_clock::now();
  for (int i = 0; i < n; ++i) writer(1000000 + i);
  return std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - t0).count() / n;
}

}  // namespace testsupport
