#pragma once
// What the main menu tells reports and tests: each purchase, refill, video,
// gold pack and start of a game, as one JSON record
// ({"event": "buy", "item": "car", "index": 1, "price": 1000}). The
// subscribers are the runtime's (a system added at boot), so they hear every
// visit of the menu.
#include <functional>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/runtime/runtime.h"

namespace game {

class MenuEvents : public engine::System {
 public:
  using Fn = std::function<void(const nlohmann::ordered_json&)>;

  static MenuEvents& install(engine::Runtime& rt);
  // The runtime's menu events, or nullptr before install.
  static MenuEvents* of(engine::Runtime& rt) { return rt.system<MenuEvents>(); }

  int subscribe(Fn fn);
  void unsubscribe(int token);
  void emit(const nlohmann::ordered_json& event) const;

 private:
  std::vector<std::pair<int, Fn>> subs_;
  int nextToken_ = 1;
};

}  // namespace game
