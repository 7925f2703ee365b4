#pragma once
// Registration of the engine's own component types, one function per module.
namespace engine {
class Registry;
void registerUiComponents(Registry& r);       // engine/ui
void registerMediaComponents(Registry& r);    // engine/media (cameras, particles, audio, animators, video, render)
void registerPhysicsComponents(Registry& r);  // engine/physics
}  // namespace engine
