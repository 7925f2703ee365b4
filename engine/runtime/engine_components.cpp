/*
 * A process-wide flag lets each Runtime call this from its constructor, while the UI, media and
 * physics types are registered only the first time.
 */
#include "engine/runtime/engine_components.h"

#include "engine/media/media.h"
#include "engine/physics/physics.h"
#include "engine/scene/registry.h"
#include "engine/ui/ui.h"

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
