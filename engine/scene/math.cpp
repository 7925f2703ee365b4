/*
 * Converts between Euler degrees and quaternions under one fixed axis order, with wrap360 as the
 * shared angle reduction for reading back and for signedAngle.
 */
#include "engine/scene/math.h"

#include <cmath>

namespace engine {

glm::quat eulerToQuat(const glm::vec3& d) {
  const glm::vec3 r = glm::radians(d);
  const glm::quat qx = glm::angleAxis(r.x, glm::vec3(1, 0, 0));
  const glm::quat qy = glm::angleAxis(r.y, glm::vec3(0, 1, 0));
  const glm::quat qz = glm::angleAxis(r.z, glm::vec3(0, 0, 1));
  return glm::normalize(qy * qx * qz);
}

static float wrap360(float a) {
  a = std::fmod(a, 360.0f);
  // fmod keeps the sign, so -90 becomes 270 here. A tiny negative can round up to exactly 360,
  // which the next line turns into 0.
  if (a < 0) a += 360.0f;
  if (a >= 360.0f) a -= 360.0f;
  return a;
}

glm::vec3 quatToEuler(const glm::quat& qIn) {
  const glm::quat q = glm::normalize(qIn);
  const float w = q.w, x = q.x, y = q.y, z = q.z;
  // Row-major elements of the rotation matrix R = Ry * Rx * Rz.
  const float r00 = 1 - 2 * (y * y + z * z);
  const float r02 = 2 * (x * z + w * y);
  const float r10 = 2 * (x * y + w * z);
  const float r11 = 1 - 2 * (x * x + z * z);
  const float r12 = 2 * (y * z - w * x);
  const float r20 = 2 * (x * z - w * y);
  const float r22 = 1 - 2 * (x * x + y * y);
  // Rounding can push this past 1, where asin would give NaN.
  const float sx = glm::clamp(-r12, -1.0f, 1.0f);
  float ex, ey, ez;
  ex = std::asin(sx);
  // Near x = 90 or -90 the cosine of x vanishes and both atan2 calls would divide rounding noise.
  if (std::fabs(sx) < 0.99999f) {
    ey = std::atan2(r02, r22);
    ez = std::atan2(r10, r11);
  } else {
    // Gimbal lock: z folds into y.
    ey = std::atan2(-r20, r00);
    ez = 0;
  }
  return {glm::degrees(ex), wrap360(glm::degrees(ey)), wrap360(glm::degrees(ez))};
}

float signedAngle(float d) {
  d = wrap360(d);
  return d > 180.0f ? d - 360.0f : d;
}

glm::quat slerpShort(const glm::quat& a, const glm::quat& b, float t) {
  // q and -q are the same rotation.
  glm::quat bb = glm::dot(a, b) < 0 ? -b : b;
  return glm::normalize(glm::slerp(a, bb, t));
}

}  // namespace engine
