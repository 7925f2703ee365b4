#pragma once
// Tweens of objects and values. They advance once per frame in game time,
// after the scheduled calls; a tween of an inactive object waits, and one of
// a destroyed object ends.
//
// "By" tweens add each update's increment to the current value, so they
// compose with other movement; "to" tweens and paths write absolute values.
//
// Timing: a tween made during a frame starts counting at that frame's game
// time, so a 1 s tween ends in the same frame as a 1 s invoke made beside it.
// The start value is taken when the first pass begins (after the delay).
// A ping-pong pass back plays the forward pass in reverse; a loop restarts
// each pass from the start value. Loops never complete.
//
// Callbacks (per-update, completion) may start and stop tweens, on the same
// object too; tweens started there wait for the next frame. Exceptions from
// callbacks are logged and the tween goes on.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <glm/glm.hpp>

#include "engine/scene/game_object.h"
#include "engine/tween/easing.h"

namespace engine {

enum class LoopType { None, Loop, PingPong };

struct TweenParams {
  double time = 1.0;                 // seconds per pass
  double delay = 0.0;                // seconds before the first pass
  std::string ease = kDefaultEase;   // easing by name
  LoopType loop = LoopType::None;
  std::string name;                  // for stopByName
  // World: positions and rotations in world space. Self: "to" targets are
  // local (position in the parent, local rotation); "by" deltas, punch
  // amounts and rotations are along the object's own axes (taken at start).
  Space space = Space::World;
  bool orientToPath = false;         // paths: turn +z along the motion
  std::function<void()> onComplete;  // after the last pass (never for loops, never when stopped)

  // Chainable setters: TweenParams{}.in(0.5).after(0.7).eased("easeOutCirc")
  // reads better at a call site than a designated initialiser that -Wextra
  // flags for every field left out.
  TweenParams& in(double seconds) { time = seconds; return *this; }
  TweenParams& after(double seconds) { delay = seconds; return *this; }
  TweenParams& eased(std::string e) { ease = std::move(e); return *this; }
  TweenParams& looping(LoopType l) { loop = l; return *this; }
  TweenParams& named(std::string n) { name = std::move(n); return *this; }
  TweenParams& inSpace(Space s) { space = s; return *this; }
  TweenParams& facingPath(bool on = true) { orientToPath = on; return *this; }
  TweenParams& then(std::function<void()> fn) { onComplete = std::move(fn); return *this; }
};

using TweenId = uint64_t;

class Clock;

class TweenSystem {
 public:
  // With the runtime's clock tweens count game time from the moment they are
  // made; without one (benchmarks) from the last advance.
  explicit TweenSystem(const Clock* clock = nullptr);
  ~TweenSystem();
  TweenSystem(const TweenSystem&) = delete;

  TweenId moveTo(GameObject& obj, const glm::vec3& target, TweenParams p = {});
  TweenId moveBy(GameObject& obj, const glm::vec3& delta, TweenParams p = {});
  TweenId scaleTo(GameObject& obj, const glm::vec3& target, TweenParams p = {});
  TweenId scaleBy(GameObject& obj, const glm::vec3& delta, TweenParams p = {});
  TweenId rotateTo(GameObject& obj, const glm::vec3& eulerDegrees, TweenParams p = {});
  TweenId rotateBy(GameObject& obj, const glm::vec3& eulerDegrees, TweenParams p = {});
  // A decaying shake of `amount` that ends exactly at the start value. The
  // easing is the shake's envelope: (1 - ease(t)) x sin(2 pi t / 0.3), so the
  // default ease-out-expo gives the usual quick decay. Punches compose with
  // other movement like "by" tweens.
  TweenId punchPosition(GameObject& obj, const glm::vec3& amount, TweenParams p = {});
  TweenId punchRotation(GameObject& obj, const glm::vec3& amountDegrees, TweenParams p = {});
  TweenId punchScale(GameObject& obj, const glm::vec3& amount, TweenParams p = {});
  // Value tweens belong to `owner` (pause/stop/isTweening of the owner apply).
  TweenId value(GameObject& owner, float from, float to, std::function<void(float)> onUpdate, TweenParams p = {});
  TweenId value(GameObject& owner, glm::vec2 from, glm::vec2 to, std::function<void(glm::vec2)> onUpdate,
                TweenParams p = {});
  TweenId value(GameObject& owner, glm::vec3 from, glm::vec3 to, std::function<void(glm::vec3)> onUpdate,
                TweenParams p = {});
  // From the first point through the others in order (world positions), on
  // a smooth curve through every point, at an even speed. No points: logged,
  // no tween (returns 0).
  TweenId moveAlongPath(GameObject& obj, std::vector<glm::vec3> points, TweenParams p = {});

  void pause(const GameObject& obj);
  void resume(const GameObject& obj);
  void stop(const GameObject& obj);
  void stopByName(const GameObject& obj, const std::string& name);
  void stop(TweenId id);
  bool isTweening(const GameObject& obj) const;  // any tween, running or paused, not finished
  bool isRunning(TweenId id) const;   // not finished or stopped (paused or waiting counts)
  size_t count() const;

  // Once per frame, after the scheduled calls. Tweens of inactive objects
  // wait; tweens of destroyed (or destroy-requested) objects end silently.
  void advance(double dt);
  void clear();

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace engine
