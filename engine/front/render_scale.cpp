#include "engine/front/render_scale.h"

#include <algorithm>
#include <cmath>

namespace engine::front {

namespace {

float snap(float s) { return std::round(s / RenderScaleControl::kStep) * RenderScaleControl::kStep; }

}  // namespace

void RenderScaleControl::setFixed(float scale) {
  follow_ = false;
  fixed_ = std::clamp(std::isfinite(scale) ? scale : 1.0f, kMinScale, 1.0f);
  scale_ = fixed_;
  restart();
}

void RenderScaleControl::setFollow(double budgetMs, float minScale, float maxScale, bool onlyTheTwo, int settleFrames) {
  onlyTheTwo_ = onlyTheTwo;
  max_ = std::clamp(std::isfinite(maxScale) ? maxScale : 1.0f, kMinScale, 1.0f);
  min_ = std::clamp(std::isfinite(minScale) ? minScale : max_, kMinScale, max_);
  budgetMs_ = std::isfinite(budgetMs) && budgetMs > 0 ? budgetMs : 1000.0 / 60;
  if (!follow_) scale_ = max_;
  follow_ = true;
  triedFrom_ = 0;
  noLowering_ = 0;
  noRaising_ = 0;
  sinceRaise_ = 1 << 20;
  settle_ = std::max(0, settleFrames);
  scale_ = std::clamp(scale_, min_, max_);
  restart();
}

void RenderScaleControl::restart() {
  count_ = 0;
  holdFrames_ = 0;
}

float RenderScaleControl::frameShown(double ms) {
  if (!follow_ || !std::isfinite(ms) || ms < 0) return scale_;
  if (settle_ > 0) {
    --settle_;
    return scale_;
  }
  recent_[count_ % kWindow] = ms;
  ++count_;
  if (holdFrames_ > 0) --holdFrames_;
  if (noLowering_ > 0) --noLowering_;
  if (noRaising_ > 0) --noRaising_;
  ++sinceRaise_;
  if (count_ < kWindow) return scale_;
  std::array<double, kWindow> sorted = recent_;
  std::sort(sorted.begin(), sorted.end());
  // The slow end of the window: frames are late when a quarter of them
  // miss the budget, not when one does.
  const double slow = sorted[kWindow * 3 / 4];
  // The work that grows with the view's pixels goes with the square of the
  // scale; a margin under the budget keeps the slow frames within it too.
  const double aim = budgetMs_ * 0.8;
  if (triedFrom_ > 0) {
    // The frames at the lowered scale: a tenth of what the pixels promised,
    // at least, or back up.
    const float from = triedFrom_;
    const double promised = slowBefore_ * (1 - (scale_ * scale_) / (from * from));
    triedFrom_ = 0;
    if (slowBefore_ - slow < promised * 0.1) {
      scale_ = from;
      restart();
      noLowering_ = kWindow * 50;
      return scale_;
    }
  }
  if (slow > budgetMs_ && scale_ > min_) {
    if (noLowering_ > 0) return scale_;
    const float want = scale_ * static_cast<float>(std::sqrt(aim / slow));
    const float next = onlyTheTwo_ ? min_ : std::clamp(std::min(snap(want), scale_ - kStep), min_, max_);
    if (next != scale_) {
      if (sinceRaise_ < kWindow * 4) noRaising_ = kWindow * 50;
      triedFrom_ = scale_;
      slowBefore_ = slow;
      scale_ = next;
      restart();
    }
  } else if (scale_ < max_ && holdFrames_ == 0 && noRaising_ == 0) {
    // Up only as far as the frames would still have room (the work that
    // does not grow with the pixels makes this estimate a cautious one).
    const float room = static_cast<float>(std::sqrt(aim / std::max(slow, 1e-3)));
    float up = std::min(max_, std::floor(scale_ * room / kStep + 1e-3f) * kStep);
    // From half to full size the view's pixels go four times, the rest of
    // the frame not: up when half the budget is left.
    if (onlyTheTwo_) up = slow < budgetMs_ * 0.35 ? max_ : scale_;
    if (up >= scale_ + kStep * 0.5f) {
      scale_ = up;
      sinceRaise_ = 0;
      restart();
      holdFrames_ = kWindow * 2;
    }
  }
  return scale_;
}

}  // namespace engine::front
