/*
 * Builds test scenes from single-call pieces, fixed floors and boxes or free-moving balls and
 * boxes, then advances them in exact physics steps so that positions can be read back. Whether a
 * piece moves depends on whether it is given a Rigidbody. Contact events are copied into a log on
 * the object that receives them, to be counted afterwards by kind and partner.
 */
#pragma once
// Small worlds built in code for the physics tests.
#include <cmath>
#include <string>
#include <vector>

#include <glm/glm.hpp>

#include "engine/physics/physics.h"
#include "engine/runtime/runtime.h"
#include "engine/scene/game_object.h"
#include "engine/scene/scene.h"

namespace physics_test {

using namespace engine;

// One fixed step per frame.
inline void steps(Runtime& rt, int n) {
  // Each frame is handed exactly one step of time, so n counts physics steps: at 0.02 s a step,
  // 150 of them cover three seconds.
  for (int i = 0; i < n; ++i) rt.frame(Clock::toSeconds(Clock::kFixedStepNs));
}

inline PhysicsWorld& world(Runtime& rt) { return *rt.system<PhysicsWorld>(); }

// No Rigidbody is added, which keeps the box fixed. pos is its centre and size its full edge
// lengths.
inline GameObject& staticBox(Scene& s, const std::string& name, const glm::vec3& pos, const glm::vec3& size,
                             bool trigger = false, const std::string& tag = "Untagged") {
  GameObject& o = s.createObject(name);
  o.setTag(tag);
  o.setPosition(pos);
  auto& c = o.addComponent<BoxCollider>();
  c.size = size;
  c.isTrigger = trigger;
  return o;
}

inline GameObject& floor(Scene& s, float y = 0) {
  // The slab is 1 thick, so its centre sits 0.5 below y: for y = 0 it spans -1 to 0.
  return staticBox(s, "colFloor", {0, y - 0.5f, 0}, {200, 1, 200}, false, "Ground");
}

inline Rigidbody& ball(Scene& s, const std::string& name, const glm::vec3& pos, float radius = 0.5f,
                       float mass = 1) {
  GameObject& o = s.createObject(name);
  o.setPosition(pos);
  o.addComponent<SphereCollider>().radius = radius;
  auto& rb = o.addComponent<Rigidbody>();
  rb.mass = mass;
  return rb;
}

inline Rigidbody& boxBody(Scene& s, const std::string& name, const glm::vec3& pos, const glm::vec3& size,
                          float mass = 1) {
  GameObject& o = s.createObject(name);
  o.setPosition(pos);
  o.addComponent<BoxCollider>().size = size;
  auto& rb = o.addComponent<Rigidbody>();
  rb.mass = mass;
  return rb;
}

// Writes down every contact callback its object receives.
struct Recorder : Behaviour<Recorder> {
  struct Entry {
    // Held as strings of its own, so an entry stays readable after the other object is gone.
    std::string kind, other, otherTag;
    ShapeKind shape;
    glm::vec3 point;
    int64_t step;
  };
  std::vector<Entry> log;

  int count(const std::string& kind, const std::string& other = "") const {
    int n = 0;
    // Each match adds 1; an empty `other` matches every partner.
    for (auto& e : log) n += e.kind == kind && (other.empty() || e.other == other);
    return n;
  }
  void add(const char* kind, const Contact& c) {
    log.push_back({kind, c.other->name(), c.other->tag(), c.otherShape, c.point,
                   runtime().clock().fixedStepCount()});
  }
  void onTriggerEnter(const Contact& c) override { add("triggerEnter", c); }
  void onTriggerExit(const Contact& c) override { add("triggerExit", c); }
  void onCollisionEnter(const Contact& c) override { add("collisionEnter", c); }
  void onCollisionStay(const Contact& c) override { add("collisionStay", c); }
  void onCollisionExit(const Contact& c) override { add("collisionExit", c); }
};

inline bool finite(const glm::vec3& v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }

}  // namespace physics_test
