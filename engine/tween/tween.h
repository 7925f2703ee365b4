#pragma once
// Tweens of objects and values. They advance once per frame in game time,
// after the scheduled calls; a tween of an inactive object waits, and one of
// a destroyed object ends.
//
// "By" tweens add each update's increment to the current value, so they
// compose with other movement; "to" tweens and paths write absolute values.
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
  Space space = Space::World;        // move/rotate tweens: world or local
  bool orientToPath = false;         // paths: turn +z along the motion
  std::function<void()> onComplete;  // after the last pass (never for loops)
};

using TweenId = uint64_t;

class TweenSystem {
 public:
  TweenSystem();
  ~TweenSystem();
  TweenSystem(const TweenSystem&) = delete;

  TweenId moveTo(GameObject& obj, const glm::vec3& target, TweenParams p = {});
  TweenId moveBy(GameObject& obj, const glm::vec3& delta, TweenParams p = {});
  TweenId scaleTo(GameObject& obj, const glm::vec3& target, TweenParams p = {});
  TweenId scaleBy(GameObject& obj, const glm::vec3& delta, TweenParams p = {});
  TweenId rotateTo(GameObject& obj, const glm::vec3& eulerDegrees, TweenParams p = {});
  TweenId rotateBy(GameObject& obj, const glm::vec3& eulerDegrees, TweenParams p = {});
  // A decaying shake of `amount` that ends exactly at the start value.
  TweenId punchPosition(GameObject& obj, const glm::vec3& amount, TweenParams p = {});
  TweenId punchRotation(GameObject& obj, const glm::vec3& amountDegrees, TweenParams p = {});
  TweenId punchScale(GameObject& obj, const glm::vec3& amount, TweenParams p = {});
  // Value tweens belong to `owner` (pause/stop/isTweening of the owner apply).
  TweenId value(GameObject& owner, float from, float to, std::function<void(float)> onUpdate, TweenParams p = {});
  TweenId value(GameObject& owner, glm::vec2 from, glm::vec2 to, std::function<void(glm::vec2)> onUpdate,
                TweenParams p = {});
  TweenId value(GameObject& owner, glm::vec3 from, glm::vec3 to, std::function<void(glm::vec3)> onUpdate,
                TweenParams p = {});
  // From the first point through the others in order (world positions).
  TweenId moveAlongPath(GameObject& obj, std::vector<glm::vec3> points, TweenParams p = {});

  void pause(const GameObject& obj);
  void resume(const GameObject& obj);
  void stop(const GameObject& obj);
  void stopByName(const GameObject& obj, const std::string& name);
  void stop(TweenId id);
  bool isTweening(const GameObject& obj) const;  // any tween, running or paused, not finished
  bool isRunning(TweenId id) const;
  size_t count() const;

  void advance(double dt);
  void clear();

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace engine
