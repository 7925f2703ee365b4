/*
 * Connects a component to its owner's scene for enabling and for delayed calls. setEnabled records
 * the flag and passes on only switches that need a callback. Scheduled calls are identified by
 * component and name, and their due time is counted from the game clock at the moment of the
 * request.
 */
#include "engine/scene/component.h"

#include "engine/scene/game_object.h"
#include "engine/scene/registry.h"
#include "engine/scene/host.h"
#include "engine/scene/scene.h"

namespace engine {

Scene& Component::scene() const { return owner_->scene(); }
SceneHost& Component::host() const { return owner_->scene().host(); }

std::string Component::typeName() const {
  if (const TypeInfo* t = registry().find(typeid(*this))) return t->name;
  return typeid(*this).name();
}

bool Component::isActiveAndEnabled() const { return enabled_ && owner_ && owner_->activeInHierarchy(); }

void Component::setEnabled(bool on) {
  if (enabled_ == on) return;
  enabled_ = on;
  // Before awake, or on an inactive object, only the flag changes; GameObject::attach reads it
  // once awake has run.
  if (!owner_ || !owner_->inScene() || !owner_->activeInHierarchy() || !awoken_) return;
  // enabledCalled_ keeps the two callbacks paired: no second enable, and no disable without an
  // earlier enable.
  if (on && !enabledCalled_ && !destroyRequested())
    owner_->scene().enableComponent(*this);
  else if (!on && enabledCalled_)
    owner_->scene().disableComponent(*this);
}

void Component::invoke(const std::string& name, double delay, std::function<void()> fn) {
  if (destroyRequested()) return;
  SceneHost& rt = host();
  // At clock time 10 a delay of 2.5 is due at 12.5; period 0 means it does not repeat.
  rt.scheduler().schedule(this, name, rt.clock().time() + delay, 0, std::move(fn));
}

void Component::invokeRepeating(const std::string& name, double delay, double period, std::function<void()> fn) {
  if (destroyRequested()) return;
  SceneHost& rt = host();
  // A non-positive period would never end a frame's run; treat it as "every frame".
  rt.scheduler().schedule(this, name, rt.clock().time() + delay, period > 0 ? period : 1e-9, std::move(fn));
}

void Component::cancelInvoke(const std::string& name) {
  // Tested before host(), because reaching the scene of a detached owner throws.
  if (owner_ && owner_->inScene() && owner_->scene().hasRuntime()) host().scheduler().cancel(this, name);
}

void Component::cancelInvoke() {
  if (owner_ && owner_->inScene() && owner_->scene().hasRuntime()) host().scheduler().cancelAll(this);
}

bool Component::isInvoking(const std::string& name) const {
  if (!owner_ || !owner_->inScene() || !owner_->scene().hasRuntime()) return false;
  return host().scheduler().isPending(this, name);
}

}  // namespace engine
