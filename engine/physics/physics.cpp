// STUB: replaced by the physics module.
#include "engine/physics/physics.h"
#include "engine/scene/engine_components.h"
namespace engine {
void installPhysics(Runtime&) {}
void registerPhysicsComponents(Registry&) {}
}  // namespace engine
