/*
 * Advances game time in whole nanoseconds: each frame adds its capped length, and fixed steps then
 * chase that total in strides of 20 ms.
 */
#include "engine/time/clock.h"

#include <algorithm>

namespace engine {

int Clock::beginFrame(double dtSeconds) {
  deltaNs_ = std::clamp<int64_t>(toNs(dtSeconds), 0, kMaxFrameNs);
  frameNs_ += deltaNs_;
  ++frames_;
  return static_cast<int>((frameNs_ - fixedNs_) / kFixedStepNs);
}

void Clock::beginFixedStep() {
  fixedNs_ += kFixedStepNs;
  ++fixedSteps_;
  inFixed_ = true;
}

void Clock::endFixedStep() { inFixed_ = false; }

void Clock::reset() { *this = Clock{}; }

}  // namespace engine
