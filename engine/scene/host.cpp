/*
 * Routes the scheduler's callbacks through the host's error guard, and turns caught exceptions
 * into log lines that stop after the third repeat.
 */
#include "engine/scene/host.h"

#include "engine/data/log.h"

namespace engine {

SceneHost::SceneHost(int screenWidth, int screenHeight) : screenW_(screenWidth), screenH_(screenHeight) {
  scheduler_.setGuard([this](Component* c, const std::string& name, const std::function<void()>& fn) {
    guarded(c, name.c_str(), fn);
  });
}

SceneHost::~SceneHost() = default;

void SceneHost::reportError(const Component* c, const char* what, const std::exception& e) {
  ++errors_;
  std::string where = c ? c->typeName() + "." + what + " on " + c->gameObject().path() : std::string(what);
  const std::string key = where + "|" + e.what();
  // The key joins place and message, so a callback failing every frame logs three times while
  // errors_ still counts each failure.
  const int n = ++errorCounts_[key];
  if (n <= 3) Log::error("error in " + where + ": " + e.what() + (n == 3 ? " (further repeats not logged)" : ""));
}

}  // namespace engine
