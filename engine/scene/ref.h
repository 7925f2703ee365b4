#pragma once
// Weak handles to scene objects and components.
//
// Every object and component owns a small shared Life token. A Ref keeps the
// token, so it can tell "destroyed" from "alive" without touching freed
// memory: after destruction it reads as empty.
#include <functional>
#include <memory>
#include <string>
#include <type_traits>

#include "engine/scene/errors.h"

namespace engine {

struct Life {
  bool alive = true;   // false once the object is gone for good
  bool dying = false;  // destruction requested; takes effect at frame end
};

class Lifetime {
 public:
  Lifetime() : life_(std::make_shared<Life>()) {}
  // A copy (clone of a prefab) is a new life, never a share of the old one.
  Lifetime(const Lifetime&) : life_(std::make_shared<Life>()) {}
  Lifetime& operator=(const Lifetime&) { return *this; }
  ~Lifetime() { life_->alive = false; }

  const std::shared_ptr<Life>& token() const { return life_; }
  bool dying() const { return life_->dying; }

 private:
  std::shared_ptr<Life> life_;
};

template <class T>
class Ref {
 public:
  Ref() = default;
  Ref(std::nullptr_t) {}
  Ref(T* p) : ptr_(p), life_(p ? p->lifeToken() : nullptr) {}
  template <class U, class = std::enable_if_t<std::is_convertible_v<U*, T*>>>
  Ref(const Ref<U>& o) : ptr_(o.get()), life_(o.get() ? o.get()->lifeToken() : nullptr), unset_(o.unsetField()) {}

  T* get() const { return (life_ && life_->alive) ? ptr_ : nullptr; }
  explicit operator bool() const { return get() != nullptr; }
  T* operator->() const { return &deref(); }
  T& operator*() const { return deref(); }
  bool operator==(const Ref& o) const { return get() == o.get(); }
  bool operator==(const T* p) const { return get() == p; }
  void reset() { ptr_ = nullptr; life_.reset(); unset_.reset(); }

  // An empty reference that a scene left null remembers which field of
  // which component on which object it is, so that a use names the place to
  // fix in the scene rather than only the code that tripped over it. The
  // name is made when it is needed: the object may be renamed or moved
  // after its fields are read.
  using FieldName = std::function<std::string()>;
  void markUnset(FieldName field) {
    reset();
    unset_ = std::make_shared<const FieldName>(std::move(field));
  }
  const std::shared_ptr<const FieldName>& unsetField() const { return unset_; }

 private:
  T& deref() const {
    T* p = get();
    if (!p) {
      if (life_) throw MissingReference("reference to a destroyed object");
      throw MissingReference(unset_ ? "reference not set: " + (*unset_)() : std::string("reference not set"));
    }
    return *p;
  }
  T* ptr_ = nullptr;
  std::shared_ptr<const Life> life_;
  std::shared_ptr<const FieldName> unset_;
};

template <class>
struct IsRef : std::false_type {};
template <class T>
struct IsRef<Ref<T>> : std::true_type {};

}  // namespace engine
