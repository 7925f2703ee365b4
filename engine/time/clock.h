#pragma once
// Game time. Kept in integer nanoseconds so that a run of fixed frames steps
// exactly the same way every time; read as seconds.
#include <cstdint>

namespace engine {

class Clock {
 public:
  static constexpr int64_t kFixedStepNs = 20'000'000;  // 0.02 s
  static constexpr int64_t kMaxFrameNs = 333'333'333;  // frame time cap, 1/3 s

  // Seconds of game time: the frame's time in update and later phases, the
  // step's time inside a fixed step.
  double time() const { return toSeconds(inFixed_ ? fixedNs_ : frameNs_); }
  // The frame's duration; inside a fixed step, the step's.
  double deltaTime() const { return inFixed_ ? fixedDeltaTime() : toSeconds(deltaNs_); }
  double fixedDeltaTime() const { return toSeconds(kFixedStepNs); }
  double frameDeltaTime() const { return toSeconds(deltaNs_); }
  int64_t frameCount() const { return frames_; }
  int64_t fixedStepCount() const { return fixedSteps_; }
  bool inFixedStep() const { return inFixed_; }

  // Starts a frame of dt seconds (capped) and says how many fixed steps it needs.
  int beginFrame(double dtSeconds);
  void beginFixedStep();
  void endFixedStep();
  void reset();

  static double toSeconds(int64_t ns) { return static_cast<double>(ns) * 1e-9; }
  // Saturates: a time too large for the nanosecond count reads as the
  // largest one (NaN as zero) rather than wrapping round to a negative one.
  static int64_t toNs(double s) {
    const double ns = s * 1e9 + (s >= 0 ? 0.5 : -0.5);
    if (!(ns == ns)) return 0;
    // 2^63 is exact as a double; anything at or past it does not fit.
    if (ns >= 9223372036854775808.0) return INT64_MAX;
    if (ns <= -9223372036854775808.0) return INT64_MIN;
    return static_cast<int64_t>(ns);
  }

 private:
  int64_t frameNs_ = 0;
  int64_t fixedNs_ = 0;
  int64_t deltaNs_ = 0;
  int64_t frames_ = 0;
  int64_t fixedSteps_ = 0;
  bool inFixed_ = false;
};

}  // namespace engine
