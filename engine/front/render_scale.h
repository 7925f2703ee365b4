#pragma once
// How large the 3D view is drawn, per side, as a share of the window: the
// view is drawn into a smaller target and stretched to the window, under an
// interface that is always drawn at the window's own pixels.
//
// Two ways: a fixed scale (the Low quality level, or a player's choice), or
// one that follows the frame time (High): full size while the frames keep
// within their budget, smaller only while they run late, and back up in
// steps once they have room again. Fed with the measured time of each frame
// shown; it owns no clock, so what it does is decided by the times given.
#include <array>

namespace engine::front {

class RenderScaleControl {
 public:
  static constexpr float kMinScale = 0.25f;
  // Scales move in steps of a twentieth: a target resized by a pixel each
  // frame would blur and sharpen in turn.
  static constexpr float kStep = 0.05f;
  // The first frames after following starts make their shaders and fill
  // their caches: they say nothing of the frames to come.
  static constexpr int kSettleFrames = 40;

  // A fixed scale (clamped to kMinScale..1); the frame times are ignored.
  void setFixed(float scale);
  // Follows the frame time: never above `maxScale` nor below `minScale`,
  // lowered while the frames take longer than `budgetMs`. With
  // `onlyTheTwo`, the scale is either of them and nothing between (a
  // software rasteriser stretches a half-size view by doubling its pixels,
  // where filtering every pixel of a big window would cost about what the
  // smaller view saves).
  // The first `settleFrames` frames are not looked at (they make their
  // shaders and fill their caches).
  void setFollow(double budgetMs, float minScale, float maxScale = 1, bool onlyTheTwo = false,
                 int settleFrames = kSettleFrames);
  bool following() const { return follow_; }
  double budgetMs() const { return budgetMs_; }

  // The time of the frame just shown, drawn at scale(). Returns the scale
  // for the next frame.
  float frameShown(double ms);
  float scale() const { return scale_; }

 private:
  void restart();

  bool follow_ = false, onlyTheTwo_ = false;
  float scale_ = 1, fixed_ = 1, min_ = 0.5f, max_ = 1;
  double budgetMs_ = 1000.0 / 60;
  // The last frames' times at the current scale; a decision waits until
  // they fill up, so that one hitch (a shader compiled, a page fault) does
  // not blur the view.
  static constexpr int kWindow = 12;
  std::array<double, kWindow> recent_{};
  int count_ = 0;
  int holdFrames_ = 0;  // frames to keep a scale just raised before raising again
  // A step down is kept only if the frames got faster by it: where they are
  // slow for another reason (a busy machine, the interface, showing the
  // frame), a smaller view would only blur it. Then no step down for a
  // while.
  float triedFrom_ = 0;     // the scale before the step down on trial (0: none)
  double slowBefore_ = 0;   // the slow frames' time before it
  int noLowering_ = 0;      // frames before the next step down may be tried
  int settle_ = 0;
  // A raise that had to be taken back soon: no raise for a while, or the
  // view would go up and down, a late frame each time.
  int sinceRaise_ = 1 << 20;
  int noRaising_ = 0;
};

}  // namespace engine::front
