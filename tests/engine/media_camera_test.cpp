// The live-camera choice and the pose drawn from.
#include <gtest/gtest.h>

#include "engine/media/media.h"
#include "engine/runtime/runtime.h"

using namespace engine;

namespace {

// Priority is set when the component is already active, so the live camera has to be chosen from
// the current value and not from one noted at activation.
VirtualCamera& camera(Scene& s, const std::string& name, int priority, glm::vec3 at) {
  GameObject& o = s.createObject(name);
  o.setPosition(at);
  auto& c = o.addComponent<VirtualCamera>();
  c.priority = priority;
  return c;
}

void expectNear(glm::vec3 a, glm::vec3 b, float eps, const std::string& what = "") {
  EXPECT_NEAR(a.x, b.x, eps) << what;
  EXPECT_NEAR(a.y, b.y, eps) << what;
  EXPECT_NEAR(a.z, b.z, eps) << what;
}

}  // namespace

TEST(MediaCamera, LiveCameraByPriorityThenRecency) {
  Runtime rt;
  Scene& s = rt.newEmptyScene();
  MediaSystem& m = rt.media();
  EXPECT_EQ(m.liveCamera(), nullptr);
  auto& cam0 = camera(s, "cam0", 10, {0, 0, 0});
  auto& cam1 = camera(s, "cam1", 10, {1, 0, 0});
  EXPECT_EQ(m.liveCamera(), &cam1);  // equal priority: the most recently activated
  // Switching off and on makes this the most recent activation, which moves it ahead of the other
  // camera of priority 10.
  cam0.gameObject().setActive(false);
  cam0.gameObject().setActive(true);
  EXPECT_EQ(m.liveCamera(), &cam0);
  auto& cam2 = camera(s, "cam2", 20, {2, 0, 0});
  cam0.gameObject().setActive(false);
  cam0.gameObject().setActive(true);
  EXPECT_EQ(m.liveCamera(), &cam2);  // priority beats recency
  cam2.gameObject().setActive(false);
  EXPECT_EQ(m.liveCamera(), &cam0);
  // Disabling the component alone takes the camera out of the choice, just as deactivating its
  // object does.
  cam0.setEnabled(false);
  EXPECT_EQ(m.liveCamera(), &cam1);
  s.destroy(cam1.gameObject());
  EXPECT_EQ(m.liveCamera(), nullptr);  // destruction requested: no longer a candidate
  rt.frame();
  EXPECT_EQ(m.liveCamera(), nullptr);
  // Lower than the others had, yet it wins as the only candidate: there is no minimum priority.
  cam2.priority = 5;
  cam2.gameObject().setActive(true);
  EXPECT_EQ(m.liveCamera(), &cam2);
}

TEST(MediaCamera, FollowLookAtDampingAndBlend) {
  Runtime rt;
  Scene& s = rt.newEmptyScene();
  MediaSystem& m = rt.media();
  GameObject& car = s.createObject("Cars");
  car.setPosition({0, 0, -10});
  auto& cam = camera(s, "cam2", 10, {0, 5, 5});
  cam.follow = Ref<GameObject>(&car);
  cam.lookAt = Ref<GameObject>(&car);
  cam.followOffset = {0, 2, 4};
  // Zero damping means the camera is at its goal within a single frame: the car at z -10 plus the
  // offset of 4 gives -6, at height 2.
  cam.followDamping = 0;
  rt.frame();
  expectNear(m.pose().position, {0, 2, -6}, 1e-4f, "rigid follow");
  // A camera looks along its own +Z. From (0, 2, -6) to the car at (0, 0, -10) the direction is
  // (0, -2, -4) before normalising.
  expectNear(m.pose().rotation * glm::vec3(0, 0, 1), glm::normalize(glm::vec3(0, -2, -4)), 1e-4f, "looks at the car");
  expectNear(cam.gameObject().position(), {0, 2, -6}, 1e-4f, "the camera object moves too");

  // Damped: moves part of the way each frame, gets there in the end.
  cam.followDamping = 0.15f;
  // The goal is now z -16, so after one frame the camera must lie strictly between -6 and -16.
  car.setPosition({0, 0, -20});
  rt.frame();
  const float z = m.pose().position.z;
  EXPECT_LT(z, -6.0f);
  EXPECT_GT(z, -16.0f);
  rt.runFor(2.0);
  expectNear(m.pose().position, {0, 2, -16}, 1e-3f, "caught up");

  // A cut to another camera blends over blendTime.
  auto& far = camera(s, "cam3", 10, {100, 0, 0});
  m.blendTime = 0.5f;
  rt.runFor(0.25);
  const float mid = m.pose().position.x;
  // Half the blend time has passed on a way of 100. The wide bounds prove the camera is under way
  // without fixing the shape of the curve.
  EXPECT_GT(mid, 5.0f);
  EXPECT_LT(mid, 95.0f);
  // 0.55 s in all, just past the blend time, so the pose must have arrived.
  rt.runFor(0.3);
  expectNear(m.pose().position, {100, 0, 0}, 1e-4f, "blend done");
  EXPECT_EQ(m.liveCamera(), &far);

  // No camera left live: the pose stays where it was.
  far.gameObject().setActive(false);
  cam.gameObject().setActive(false);
  rt.frame();
  expectNear(m.pose().position, {100, 0, 0}, 1e-4f, "held");
}

TEST(MediaCamera, DefaultAndMainCameraPoseWithoutVirtualCameras) {
  Runtime rt;
  rt.newEmptyScene();
  rt.frame();
  const CameraPose& p = rt.media().pose();
  EXPECT_GT(p.position.z, 0.0f);
  expectNear(p.rotation * glm::vec3(0, 0, 1), {0, 0, -1}, 1e-5f, "faces back towards the origin");

  // Replaces the first scene, so the default pose just checked has to give way to the tagged
  // camera's.
  Scene& s = rt.newEmptyScene();
  GameObject& main = s.createObject("Main Camera");
  main.setTag("MainCamera");
  main.setPosition({3, 4, 5});
  rt.frame();
  expectNear(rt.media().pose().position, {3, 4, 5}, 1e-5f);
}

// Each call builds its own runtime, so two runs agree only if the noise depends on nothing left
// over from an earlier run.
TEST(MediaCamera, NoiseIsOffAtGainZeroSmoothAndRepeatable) {
  auto run = [](float amplitude, float frequency) {
    Runtime rt;
    Scene& s = rt.newEmptyScene();
    auto& cam = camera(s, "cam3", 10, {0, 1, 0});
    cam.noiseAmplitudeGain = amplitude;
    cam.noiseFrequencyGain = frequency;
    std::vector<CameraPose> poses;
    for (int i = 0; i < 120; ++i) {
      rt.frame();
      poses.push_back(rt.media().pose());
    }
    return poses;
  };
  for (const CameraPose& p : run(0, 1)) {
    // Compared exactly, without a tolerance: at gain zero the noise must add nothing at all, and
    // the rotation stays the identity (w comes first).
    EXPECT_EQ(p.position, glm::vec3(0, 1, 0));
    EXPECT_EQ(p.rotation, glm::quat(1, 0, 0, 0));
  }
  const auto a = run(1, 1), b = run(1, 1);
  float moved = 0, maxStep = 0;
  for (size_t i = 0; i < a.size(); ++i) {
    EXPECT_EQ(a[i].position, b[i].position);  // deterministic
    EXPECT_EQ(a[i].rotation, b[i].rotation);
    moved = std::max(moved, glm::length(a[i].position - glm::vec3(0, 1, 0)));
    // The largest jump between neighbouring frames. A shake that stayed within the total bound but
    // hopped about at random would be caught here.
    if (i > 0) maxStep = std::max(maxStep, glm::length(a[i].position - a[i - 1].position));
  }
  EXPECT_GT(moved, 0.005f);     // it shakes
  EXPECT_LT(moved, 0.1f);       // a little
  EXPECT_LT(maxStep, 0.02f);    // smoothly
}
