#pragma once
// Crash tests the hard way: a forked child writes in a loop and is killed
// with SIGKILL at a random moment. The child reports every write that
// returned; whatever was on disk after the kill must be the last reported
// write or the one in flight.
//
// The moment of the kill follows what the child has done, not the clock: the
// parent waits for a chosen number of returned writes, then lets the next one
// run for a chosen share of the time the child's writes have been taking. A
// busy machine slows both sides alike, so the kills still land before the
// first write, after returned ones and in the middle of one.
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <functional>
#include <random>
#include <stdexcept>
#include <thread>

namespace testsupport {

struct KilledWriter {
  int last;               // the last value whose write returned, or first - 1
  double microsPerWrite;  // how long the child's returned writes took each, or 0
};

// Runs writer(first), writer(first + 1), ... in a child; kills it once
// `writes` of them have returned and then `fraction` x `microsPerWrite` more
// (the caller's estimate of one write; the child's own pace once it has one).
inline KilledWriter killWriterAfterWrites(int first, int writes, double fraction, double microsPerWrite,
                                          const std::function<void(int)>& writer) {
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
  using Clock = std::chrono::steady_clock;
  int last = first - 1, v = 0, seen = 0;
  auto from = Clock::now();
  double pace = 0;
  // Blocking reads: each one is a write the child has finished, however long
  // the machine made it take. End of file means the child stopped by itself.
  while (seen < writes && ::read(fds[0], &v, sizeof v) == sizeof v) {
    const auto now = Clock::now();
    if (seen > 0) pace = std::chrono::duration<double, std::micro>(now - from).count();
    from = now;
    last = v;
    ++seen;
  }
  const double perWrite = pace > 0 ? pace : microsPerWrite;
  std::this_thread::sleep_for(std::chrono::duration<double, std::micro>(fraction * perWrite));
  ::kill(pid, SIGKILL);
  int status = 0;
  ::waitpid(pid, &status, 0);
  while (::read(fds[0], &v, sizeof v) == sizeof v) last = v;
  ::close(fds[0]);
  // A child that stopped by itself failed a write: that is a finding too.
  if (!WIFSIGNALED(status) || WTERMSIG(status) != SIGKILL) throw std::runtime_error("writer stopped on its own");
  return {last, pace};
}

// One round's plan: how many writes to let return (0 to 3: a kill before the
// first write is a case of its own), then how far into the next to kill.
struct KillPlan {
  int writes;
  double fraction;
};
inline KillPlan randomKillPlan(std::mt19937& rng) {
  return {std::uniform_int_distribution<int>(0, 3)(rng), std::uniform_real_distribution<double>(0, 1.5)(rng)};
}

// Rounds of kills with a running estimate of the child's pace.
class KillLoop {
 public:
  explicit KillLoop(unsigned seed) : rng_(seed) {}
  KilledWriter kill(int first, const std::function<void(int)>& writer) {
    const KillPlan p = randomKillPlan(rng_);
    const KilledWriter k = killWriterAfterWrites(first, p.writes, p.fraction, pace_, writer);
    if (k.microsPerWrite > 0) pace_ = k.microsPerWrite;
    return k;
  }

 private:
  std::mt19937 rng_;
  // Before the child has shown its pace, the first kills come early.
  double pace_ = 1000;
};

}  // namespace testsupport
