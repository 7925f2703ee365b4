#pragma once
// Keeps one of its object's children visible: the first when the scene
// starts. The advance to the next child waits for `dragging`, which nothing
// in the game sets yet (a drag gesture would); the step is kept so that a
// swipe can be wired to it without touching the rest.
#include <vector>

#include "engine/scene/component.h"
#include "engine/scene/game_object.h"
#include "engine/scene/ref.h"

namespace game {

class UISlide : public engine::Behaviour<UISlide> {
 public:
  float minDraggingTime = 0.5f;
  std::vector<engine::Ref<engine::GameObject>> items;
  bool dragging = false;
  float draggingTime = 0;
  int activeButtonIndex = 0;

  void start() override;
  void update() override;

 private:
  void advance();
};

}  // namespace game
