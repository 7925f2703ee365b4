// STUB: replaced by the media module.
#include "engine/media/media.h"
#include "engine/scene/engine_components.h"
namespace engine {
MediaSystem::MediaSystem(Runtime& rt) : rt_(rt) {}
void MediaSystem::afterLateUpdate(double) {}
void MediaSystem::sceneUnloading(Scene&) {}
void registerMediaComponents(Registry&) {}
}  // namespace engine
