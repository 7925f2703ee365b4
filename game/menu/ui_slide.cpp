#include "game/menu/ui_slide.h"

#include "engine/runtime/runtime.h"

namespace game {

void UISlide::start() {
  items.clear();
  auto& self = gameObject();
  for (size_t i = 0; i < self.childCount(); ++i) {
    engine::GameObject& c = self.child(i);
    c.setActive(false);
    items.emplace_back(&c);
  }
  // An empty slide has nothing to show; the first item is what the player
  // sees until a drag moves on.
  if (!items.empty() && items[0]) items[0]->setActive(true);
}

void UISlide::update() {
  if (!dragging) {
    draggingTime = 0;
    return;
  }
  draggingTime += static_cast<float>(runtime().clock().deltaTime());
  if (draggingTime > minDraggingTime) advance();
}

void UISlide::advance() {
  draggingTime = 0;
  // The last item stays: a drag past the end shows nothing new rather than
  // an empty slide or an index outside the list.
  if (activeButtonIndex + 1 >= static_cast<int>(items.size())) return;
  if (auto* cur = items[activeButtonIndex].get()) cur->setActive(false);
  ++activeButtonIndex;
  if (auto* next = items[activeButtonIndex].get()) next->setActive(true);
}

}  // namespace game
