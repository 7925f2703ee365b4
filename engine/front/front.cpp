// STUB: replaced by the front-end module.
#include "engine/front/front.h"
namespace engine {
struct Front::Impl {};
Front::Front(Runtime&, FrontConfig) : impl_(std::make_unique<Impl>()) {}
Front::~Front() = default;
bool Front::pumpEvents() { return false; }
void Front::render() {}
bool Front::saveScreenshot(const std::string&) { return false; }
void Front::mixAudio() {}
double Front::lastFrameMs() const { return 0; }
}  // namespace engine
