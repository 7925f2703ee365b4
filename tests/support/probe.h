#pragma once
// A component that writes every lifecycle call into a shared journal, so
// tests can assert on the exact order the runtime made them in.
#include <string>
#include <vector>

#include "engine/scene/component.h"
#include "engine/scene/game_object.h"

namespace testing_support {

inline std::vector<std::string>& journal() {
  static std::vector<std::string> j;
  return j;
}

class Probe : public engine::Behaviour<Probe> {
 public:
  std::string label;
  int value = 0;
  engine::Ref<engine::GameObject> target;
  std::vector<engine::Ref<engine::GameObject>> targets;

  std::string tag(const char* what) const { return (label.empty() ? gameObject().name() : label) + "." + what; }
  void awake() override { journal().push_back(tag("awake")); }
  void onEnable() override { journal().push_back(tag("onEnable")); }
  void start() override { journal().push_back(tag("start")); }
  void update() override {
    if (logUpdates) journal().push_back(tag("update"));
  }
  void fixedUpdate() override {
    if (logUpdates) journal().push_back(tag("fixedUpdate"));
  }
  void onDisable() override { journal().push_back(tag("onDisable")); }
  void onDestroy() override { journal().push_back(tag("onDestroy")); }
  void poke() { journal().push_back(tag("poke")); }
  void setValue(int v) { value = v; }
  bool logUpdates = false;
};

// Registers Probe with the engine registry once.
void registerProbe();

}  // namespace testing_support
