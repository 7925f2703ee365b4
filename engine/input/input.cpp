// STUB: replaced by the input module.
#include "engine/input/input.h"
namespace engine {
struct Input::Impl {};
Input::Input() : impl_(std::make_unique<Impl>()) {}
Input::~Input() = default;
void Input::beginFrame(Runtime&) {}
bool Input::pointerDown() const { return false; }
bool Input::pointerHeld() const { return false; }
bool Input::pointerUp() const { return false; }
}  // namespace engine
