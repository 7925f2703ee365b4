/*
 * Hands each menu event to its subscribers in the order they subscribed, under tokens that grow
 * from 1.
 */
#include "game/menu/menu_events.h"

namespace game {

MenuEvents& MenuEvents::install(engine::Runtime& rt) {
  if (auto* e = of(rt)) return *e;
  return rt.addSystem(std::make_unique<MenuEvents>());
}

int MenuEvents::subscribe(Fn fn) {
  subs_.emplace_back(nextToken_, std::move(fn));
  return nextToken_++;
}

void MenuEvents::unsubscribe(int token) {
  std::erase_if(subs_, [&](const auto& s) { return s.first == token; });
}

void MenuEvents::emit(const nlohmann::ordered_json& event) const {
  // Iterates over a copy, so a handler may subscribe or unsubscribe during the loop.
  const auto subs = subs_;
  for (const auto& s : subs) s.second(event);
}

}  // namespace game
