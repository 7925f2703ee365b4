#pragma once
// Rotation conventions shared by the whole engine.
//
// Euler angles are degrees applied about z, then x, then y. Reading back gives
// x in [-90, 90] and y, z in [0, 360), so a half turn about y reads (0, 180, 0).
#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

namespace engine {

glm::quat eulerToQuat(const glm::vec3& degrees);
glm::vec3 quatToEuler(const glm::quat& q);
// -180..180 from any angle in degrees.
float signedAngle(float degrees);
// Spherical interpolation that takes the short way.
glm::quat slerpShort(const glm::quat& a, const glm::quat& b, float t);

}  // namespace engine
