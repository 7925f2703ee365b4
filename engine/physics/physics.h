#pragma once
// Rigid-body physics on Bullet: bodies, colliders, triggers, joints and the
// contact events. Bullet types never leave engine/physics.
namespace engine {

class Runtime;
// Adds the physics world to a runtime (the runtime's constructor calls it).
void installPhysics(Runtime& rt);

}  // namespace engine
