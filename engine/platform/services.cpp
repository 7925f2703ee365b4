// STUB: replaced by the platform module.
#include "engine/platform/services.h"
namespace engine {
struct Services::Impl {};
Services::Services(Runtime&, SandboxConfig) : impl_(std::make_unique<Impl>()) {}
Services::~Services() = default;
void Services::beginFrame() {}
}  // namespace engine
