#include "game/effects/screen_effect.h"

#include "engine/data/log.h"
#include "engine/data/random.h"
#include "engine/input/input.h"
#include "engine/runtime/runtime.h"
#include "engine/scene/game_object.h"
#include "engine/tween/tween.h"

namespace game {

namespace {
bool isFree(const engine::Image& slot) { return slot.picture.empty(); }
}  // namespace

void ScreenEffect::start() {
  effectSlot->clear();
  for (const auto& child : gameObject().children()) {
    if (auto* img = child->getComponent<engine::Image>()) {
      effectSlot->push_back(img);
      img->setEnabled(false);
    }
  }
}

void ScreenEffect::update() {
  // Development shortcut: phones have no keyboard.
  if (runtime().input().keyDown(engine::Key::A)) ShowEffect(breakEffect);
}

void ScreenEffect::ShowEffect(const std::string& picture) {
  // A picture the scene never set would leave its slot looking free while it
  // is shown; there is nothing to flash anyway.
  if (picture.empty()) return;
  auto& slots = *effectSlot;
  if (!slots.empty()) {
    const int drawn = engine::Random::range(0, static_cast<int>(slots.size()));
    if (engine::Image* img = slots[drawn].get(); img && isFree(*img)) {
      useSlot(*img, picture, kDrawnPunch);
      return;
    }
    for (auto& ref : slots) {
      if (engine::Image* img = ref.get(); img && isFree(*img)) {
        useSlot(*img, picture, kScannedPunch);
        return;
      }
    }
  }
  engine::Log::warning("not enough effect slot");
}

void ScreenEffect::useSlot(engine::Image& slot, const std::string& picture, float punch) {
  engine::GameObject& obj = slot.gameObject();
  slot.picture = picture;
  SetImageFreeRoutine(slot);

  auto& tweens = runtime().tweens();
  const std::string rotationName = obj.name() + "rotation";
  const std::string scaleName = obj.name() + "scale";
  // A punch still finishing from the slot's last use would fight the new one
  // and could leave the old tilt behind.
  tweens.stopByName(obj, rotationName);
  tweens.stopByName(obj, scaleName);

  obj.setLocalScale(glm::vec3(1, 1, 0));
  const int tilt = engine::Random::range(-kMaxTilt, kMaxTilt);
  obj.setLocalEulerAngles(glm::vec3(0, 0, static_cast<float>(tilt)));
  slot.setEnabled(true);

  engine::TweenParams rot;
  rot.time = effectShowTime;
  rot.name = rotationName;
  tweens.punchRotation(obj, glm::vec3(kRotationPunch), rot);
  engine::TweenParams scl;
  scl.time = effectShowTime;
  scl.name = scaleName;
  tweens.punchScale(obj, glm::vec3(punch), scl);
}

void ScreenEffect::SetImageFreeRoutine(engine::Image& slot) {
  engine::Ref<engine::Image> ref(&slot);
  invoke("SetImageFreeRoutine", effectShowTime, [ref] {
    if (engine::Image* img = ref.get()) {
      img->setEnabled(false);
      img->picture.clear();
    }
  });
}

}  // namespace game
