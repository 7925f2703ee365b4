/*
 * Runs a runtime and the front that draws it in step, so that a test can ask what colour a place
 * in a scene has. A test makes a Rig, fills a scene through the builders, sets a camera override
 * and takes a frame. It then samples that frame at the pixel pixelOf gives for the same pose and
 * the frame's own width and height.
 */
#pragma once
// A hidden window on the test display and small helpers to build scenes in
// code and read back what they look like.
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>

#include "engine/front/front.h"
#include "engine/front/renderer3d.h"
#include "engine/front/scene_draw.h"
#include "engine/front/pictures.h"
#include "engine/data/log.h"
#include "engine/media/media.h"
#include "engine/media/render.h"
#include "engine/runtime/runtime.h"
#include "engine/scene/game_object.h"
#include "engine/scene/scene.h"
#include "engine/ui/ui.h"

namespace render_support {

// Only the presence of either variable counts, so one set to an empty string passes too.
inline bool haveDisplay() { return std::getenv("DISPLAY") || std::getenv("WAYLAND_DISPLAY"); }

// A macro because GTEST_SKIP returns from the function it stands in: inside a helper it would
// leave only the helper, and the test would run on.
#define REQUIRE_DISPLAY()                                                        \
  do {                                                                           \
    if (!render_support::haveDisplay()) GTEST_SKIP() << "no display (run under Xvfb)"; \
  } while (0)

struct Rig {
  // Declared before the front, which is built on it: members are destroyed in reverse order, so
  // the front goes while the runtime still lives.
  engine::Runtime rt;
  std::unique_ptr<engine::Front> front;
  explicit Rig(int w = 540, int h = 960, int msaa = 4, bool fillInsides = true, bool cacheStill = true)
      : rt([&] {
          engine::RuntimeConfig c;
          c.screenWidth = w;
          c.screenHeight = h;
          c.assetDir = TOYLAUNCH_ASSET_DIR;
          return c;
        }()) {
    engine::FrontConfig fc;
    fc.width = w;
    fc.height = h;
    fc.hidden = true;
    fc.msaaSamples = msaa;
    fc.uiFillInsides = fillInsides;
    fc.uiCacheStill = cacheStill;
    front = std::make_unique<engine::Front>(rt, fc);
  }
  // The runtime steps before the front draws, so changes a test made since the last call go
  // through a runtime frame before they are read back.
  engine::Pixels frame() {
    rt.frame();
    front->render();
    return front->readPixels();
  }
};

// A visible window (no sound, no waiting for the screen's refresh).
inline engine::FrontConfig visibleWindow() {
  engine::FrontConfig fc;
  fc.vsync = false;
  fc.audio = false;
  return fc;
}

// A camera standing at `eye`, looking at `target`.
inline engine::CameraPose lookFrom(glm::vec3 eye, glm::vec3 target, float fov = 50) {
  engine::CameraPose p;
  p.position = eye;
  const glm::vec3 f = glm::normalize(target - eye);
  // Rotation that turns +z onto f with +y up as far as it goes.
  const glm::vec3 r = glm::normalize(glm::cross(glm::vec3(0, 1, 0), f));
  // Unit length already, since f and r are perpendicular unit vectors. A view straight up or down
  // has no r: the cross product above is zero and normalising it gives NaN.
  const glm::vec3 u = glm::cross(f, r);
  p.rotation = glm::quat_cast(glm::mat3(r, u, f));
  p.fieldOfView = fov;
  return p;
}

// Where a world point lands in the frame, in pixels from the bottom-left.
inline glm::ivec2 pixelOf(const engine::CameraPose& pose, int w, int h, glm::vec3 world) {
  const engine::front::ViewSetup v = engine::front::viewFromPose(pose, w, h);
  const glm::vec4 c = v.projection() * v.view() * glm::vec4(world, 1);
  const glm::vec2 ndc = glm::vec2(c) / c.w;
  // Maps -1..1 to 0..w and 0..h: at w = 540, x = 0 gives 270 and x = 1 gives 540, one past the
  // last column. Nothing is clamped, so the point must lie in view.
  return {static_cast<int>((ndc.x * 0.5f + 0.5f) * w), static_cast<int>((ndc.y * 0.5f + 0.5f) * h)};
}

// The weights add up to 1, so the result keeps the 0 to 255 range of the channels; alpha is
// ignored.
inline float luminance(glm::u8vec4 c) { return 0.3f * c.r + 0.59f * c.g + 0.11f * c.b; }

inline engine::GameObject& mesh(engine::Scene& s, const std::string& name, engine::MeshKind kind, glm::vec3 pos,
                                glm::vec3 scale, engine::Color color) {
  engine::GameObject& o = s.createObject(name);
  auto& m = o.addComponent<engine::MeshRenderer>();
  m.mesh = kind;
  m.material.color = color;
  o.setLocalPosition(pos);
  o.setLocalScale(scale);
  return o;
}

inline engine::GameObject& sun(engine::Scene& s, glm::vec3 eulerDegrees) {
  engine::GameObject& o = s.createObject("Sun");
  o.addComponent<engine::Light>();
  o.setLocalEulerAngles(eulerDegrees);
  return o;
}

inline engine::GameObject& element(engine::Scene& s, engine::GameObject* parent, const std::string& name, glm::vec2 aMin,
                                   glm::vec2 aMax, glm::vec2 size, glm::vec2 pos = {0, 0}) {
  engine::GameObject& o = s.createObject(name, parent);
  auto& r = o.addComponent<engine::RectTransform>();
  r.anchorMin = aMin;
  r.anchorMax = aMax;
  r.size = size;
  o.setLocalPosition({pos, 0});
  return o;
}

// Writes only when the variable names a directory; the result is dropped, so a failed write does
// not fail the test.
inline void save(engine::Front& f, const std::string& name) {
  if (const char* dir = std::getenv("TOYLAUNCH_RENDER_OUT")) f.saveScreenshot(std::string(dir) + "/" + name + ".png");
}

}  // namespace render_support
