#include "game/bot/tutorial_bot.h"

#include <algorithm>
#include <cstdlib>

#include "engine/input/input.h"
#include "engine/runtime/runtime.h"
#include "engine/scene/scene.h"
#include "game/car/car_controller.h"
#include "game/tutorial/tutorial_manager.h"

namespace game {

namespace {

class TutorialBot {
 public:
  explicit TutorialBot(const TutorialBotStyle& s) : style_(s) {}

  void operator()(engine::Runtime& rt, engine::InputEvents& out) {
    if (!rt.hasScene() || rt.scene().name() != "tutorial") return lift(out);
    auto* obj = rt.scene().tryFind("TutorialManager");
    auto* m = obj ? obj->getComponent<tutorialManager>() : nullptr;
    if (!m || !m->car) return lift(out);
    const double now = rt.clock().time();
    engine::GameObject& car = *m->car;
    const bool carShown = car.activeInHierarchy();

    // The hero in the air: lean on the stick towards the target (for the
    // practice throw, towards the line the car starts on), finger off.
    if (m->temp && m->temp->activeInHierarchy() && m->cam3 && m->cam3->activeInHierarchy()) {
      setFinger(out, false);
      const float heroX = m->temp->child(1).position().x;
      const bool target = m->tutorialTarget && m->tutorialTarget->activeInHierarchy();
      const float aimX = target ? m->tutorialTarget->position().x : car.position().x;
      // The stick pushes the hero towards -x.
      out.stick = glm::vec2(std::clamp(-(aimX - heroX) / 2.0f, -1.0f, 1.0f), 0.0f);
      return;
    }
    out.stick = glm::vec2(0);
    const std::string shown = m->txtTutText && m->txtTutText->gameObject().activeInHierarchy() ? m->txtTutText->text : "";

    if (m->inSlowArea) {
      // The dial's reading, as the player sees it.
      const float angle = m->txtAngleText ? std::strtof(m->txtAngleText->text.c_str(), nullptr) : 0;
      const bool asked = shown == "RELEASE YOUR FINGER TO THROW";
      if (asked && askedAt_ < 0) askedAt_ = now;
      const bool aimed = !m->realShot || angle >= style_.aimAngle;
      if (asked && aimed && now - askedAt_ >= style_.reaction) {
        setFinger(out, false);
        askedAt_ = -1;
      } else {
        setFinger(out, true);
      }
      return;
    }
    askedAt_ = -1;
    // A new player waits to be told what to do.
    if (shown.empty() && !told_) return setFinger(out, false);
    told_ = true;
    if (!carShown || !car.getComponent<carController>() || !car.getComponent<carController>()->canMove) {
      setFinger(out, false);
      return;
    }
    // Driving: towards the arrow while it is up, down the middle otherwise.
    setFinger(out, true);
    const bool arrow = m->movingArrow && m->movingArrow->activeInHierarchy();
    const float aimX = arrow ? m->movingArrow->position().x : laneX_;
    // The stick's sideways push goes towards +x for a stick to the left.
    out.stick = glm::vec2(std::clamp(-(aimX - car.position().x) / 3.0f, -1.0f, 1.0f), 0.0f);
  }

 private:
  void setFinger(engine::InputEvents& out, bool down) {
    if (down == finger_) return;
    finger_ = down;
    out.stickTouch = down;
  }
  void lift(engine::InputEvents& out) { setFinger(out, false); }
  TutorialBotStyle style_;
  bool finger_ = false;
  double askedAt_ = -1;
  bool told_ = false;
  float laneX_ = 36.0f;
};

}  // namespace

std::shared_ptr<engine::InputSource> makeTutorialBot(const TutorialBotStyle& style) {
  auto bot = std::make_shared<TutorialBot>(style);
  return engine::makeBotSource(
      [bot](engine::SceneHost& host, engine::InputEvents& out) { (*bot)(static_cast<engine::Runtime&>(host), out); });
}

}  // namespace game
