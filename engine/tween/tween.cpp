// STUB: replaced by the tween module.
#include "engine/tween/tween.h"
namespace engine {
struct TweenSystem::Impl {};
TweenSystem::TweenSystem() : impl_(std::make_unique<Impl>()) {}
TweenSystem::~TweenSystem() = default;
void TweenSystem::advance(double) {}
void TweenSystem::clear() {}
}  // namespace engine
