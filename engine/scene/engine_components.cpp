/*
 * Registers the UI, media and physics component types on the first call; later calls return at
 * once.
 */
#include "engine/scene/engine_components.h"

#include "engine/scene/registry.h"

namespace engine {

void registerEngineComponents() {
  static bool done = false;
  if (done) return;
  done = true;
  Registry& r = registry();
  registerUiComponents(r);
  registerMediaComponents(r);
  registerPhysicsComponents(r);
}

}  // namespace engine
