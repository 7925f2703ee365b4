#pragma once
// What a trigger or collision callback is told about the meeting.
#include <glm/glm.hpp>

namespace engine {

class GameObject;
class Collider;
class Rigidbody;

enum class ShapeKind { Box, Sphere, Capsule, Mesh };

struct Contact {
  GameObject* other = nullptr;        // the other collider's object (name, tag)
  Collider* otherCollider = nullptr;  // the other collider itself
  ShapeKind otherShape = ShapeKind::Box;
  Rigidbody* otherBody = nullptr;     // the body the other collider belongs to, if any
  GameObject* self = nullptr;         // our collider's object
  Collider* selfCollider = nullptr;
  glm::vec3 point{0};                 // a world contact point (trigger: the other collider's centre)
  glm::vec3 normal{0, 1, 0};
  glm::vec3 relativeVelocity{0};
};

}  // namespace engine
