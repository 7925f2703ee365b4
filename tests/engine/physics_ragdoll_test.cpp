// Rag dolls from prefab files, a torso frozen on landing, scene-file fields
// and bit-identical reruns.
#include <cstring>

#include <gtest/gtest.h>

#include "engine/physics_helpers.h"
#include "engine/scene/errors.h"
#include "engine/scene/math.h"
#include "engine/scene/scene_file.h"

using namespace engine;
using namespace physics_test;

namespace {

// Six capsules in a T pose: head, torso, arms on cone-twist joints, legs on hinges.
const char* kRagdoll = R"({"root": {"name": "Ragdoll", "children": [
  {"name": "Head", "position": [0, 2.25, 0], "components": [
    {"type": "CapsuleCollider", "radius": 0.15, "height": 0.5},
    {"type": "Rigidbody", "mass": 1, "drag": 0.1, "angularDrag": 0.5},
    {"type": "ConeTwistJoint", "connectedBody": "#torso", "anchor": [0, -0.25, 0], "axis": [0, 1, 0],
     "swingAxis": [1, 0, 0], "swingSpan1": 30, "swingSpan2": 30, "twistSpan": 20}]},
  {"name": "Torso", "id": "torso", "tag": "Man", "position": [0, 1.5, 0], "components": [
    {"type": "CapsuleCollider", "radius": 0.25, "height": 1.0},
    {"type": "Rigidbody", "mass": 3, "drag": 0.1, "angularDrag": 0.5, "continuousCollision": true}]},
  {"name": "ArmL", "position": [-0.6, 1.85, 0], "components": [
    {"type": "CapsuleCollider", "radius": 0.1, "height": 0.7, "direction": 0},
    {"type": "Rigidbody", "mass": 0.5, "drag": 0.1, "angularDrag": 0.5},
    {"type": "ConeTwistJoint", "connectedBody": "#torso", "anchor": [0.35, 0, 0], "axis": [1, 0, 0],
     "swingAxis": [0, 0, 1], "swingSpan1": 60, "swingSpan2": 60, "twistSpan": 30}]},
  {"name": "ArmR", "position": [0.6, 1.85, 0], "components": [
    {"type": "CapsuleCollider", "radius": 0.1, "height": 0.7, "direction": 0},
    {"type": "Rigidbody", "mass": 0.5, "drag": 0.1, "angularDrag": 0.5},
    {"type": "ConeTwistJoint", "connectedBody": "#torso", "anchor": [-0.35, 0, 0], "axis": [-1, 0, 0],
     "swingAxis": [0, 0, 1], "swingSpan1": 60, "swingSpan2": 60, "twistSpan": 30}]},
  {"name": "LegL", "position": [-0.15, 0.55, 0], "components": [
    {"type": "CapsuleCollider", "radius": 0.12, "height": 0.9},
    {"type": "Rigidbody", "mass": 1, "drag": 0.1, "angularDrag": 0.5},
    {"type": "HingeJoint", "connectedBody": "#torso", "anchor": [0, 0.45, 0], "axis": [1, 0, 0],
     "lowLimit": -80, "highLimit": 40}]},
  {"name": "LegR", "position": [0.15, 0.55, 0], "components": [
    {"type": "CapsuleCollider", "radius": 0.12, "height": 0.9},
    {"type": "Rigidbody", "mass": 1, "drag": 0.1, "angularDrag": 0.5},
    {"type": "HingeJoint", "connectedBody": "#torso", "anchor": [0, 0.45, 0], "axis": [1, 0, 0],
     "lowLimit": -80, "highLimit": 40}]}
]}})";

std::unique_ptr<GameObject> ragdollPrefab(Runtime& rt) {
  return loadPrefabJson(nlohmann::json::parse(kRagdoll), "ragdoll.json", rt.assets());
}

// The joint's frame in the limb's axes, built as the engine builds it.
glm::quat jointFrame(const glm::vec3& axis, const glm::vec3& swingAxis) {
  const glm::vec3 x = glm::normalize(axis);
  const glm::vec3 z = glm::normalize(swingAxis - x * glm::dot(swingAxis, x));
  return glm::quat_cast(glm::mat3(x, glm::cross(z, x), z));
}

// Measures how far each joint strays from its limits, in degrees.
struct JointWatch {
  GameObject* limb;
  GameObject* torso;
  glm::vec3 axis;     // in the limb's axes
  glm::quat frame;    // cone: the joint frame in the limb's axes
  glm::quat rest;     // torso^-1 * limb when made
  bool hinge;
  glm::vec3 limits;   // cone: twist, swing 2, swing 1; hinge: the larger of |low|, |high|
  float worst = 0;    // how far past its limits it got
  float now = 0;      // how far past them it is now

  void sample() {
    now = measure();
    worst = std::max(worst, now);
  }
  float measure() const {
    const glm::quat rel = glm::inverse(torso->rotation()) * limb->rotation();
    if (!hinge) {
      // Twist and the two swings, as angles about the frame's x, y and z
      // (Bullet's YXZ reading of the torso's joint frame seen from the limb's).
      const glm::mat3 m = glm::mat3_cast(glm::inverse(frame) * glm::inverse(rel) * rest * frame);
      auto at = [&m](int r, int c) { return m[c][r]; };
      const glm::vec3 xyz(std::asin(std::clamp(-at(2, 1), -1.0f, 1.0f)), std::atan2(at(2, 0), at(2, 2)),
                          std::atan2(at(0, 1), at(1, 1)));
      const glm::vec3 over = glm::abs(glm::degrees(xyz)) - limits;
      return std::max({over.x, over.y, over.z});
    }
    const glm::quat delta = rel * glm::inverse(rest);
    const glm::vec3 a = rest * axis;
    const float turn = glm::degrees(2 * std::atan2(glm::dot(glm::vec3(delta.x, delta.y, delta.z), a), delta.w));
    const float off = glm::degrees(std::acos(std::clamp(glm::dot(delta * a, a), -1.0f, 1.0f)));
    return std::max(std::abs(signedAngle(turn)) - limits.x, off);
  }
};

std::vector<JointWatch> watch(GameObject& doll) {
  GameObject* torso = doll.findChild("Torso");
  std::vector<JointWatch> w;
  for (auto& ch : doll.children()) {
    GameObject* limb = ch.get();
    const glm::quat rest = glm::inverse(torso->rotation()) * limb->rotation();
    if (auto* c = limb->getComponent<ConeTwistJoint>())
      w.push_back({limb, torso, c->axis, jointFrame(c->axis, c->swingAxis), rest, false,
                   {c->twistSpan, c->swingSpan2, c->swingSpan1}});
    if (auto* h = limb->getComponent<HingeJoint>())
      w.push_back({limb, torso, h->axis, glm::quat(1, 0, 0, 0), rest, true,
                   glm::vec3(std::max(std::abs(h->lowLimit), std::abs(h->highLimit)))});
  }
  return w;
}

}  // namespace

TEST(PhysicsRagdoll, PrefabCopiesJoinTheirOwnParts) {
  Runtime rt;
  Scene& s = rt.newEmptyScene();
  auto prefab = ragdollPrefab(rt);
  GameObject& a = s.instantiate(*prefab, {0, 5, 0}, glm::quat(1, 0, 0, 0));
  GameObject& b = s.instantiate(*prefab, {10, 5, 0}, glm::quat(1, 0, 0, 0));
  for (GameObject* doll : {&a, &b}) {
    Rigidbody* torso = doll->findChild("Torso")->getComponent<Rigidbody>();
    EXPECT_EQ(doll->findChild("ArmL")->getComponent<ConeTwistJoint>()->connectedBody.get(), torso);
    EXPECT_EQ(doll->findChild("LegR")->getComponent<HingeJoint>()->connectedBody.get(), torso);
    EXPECT_EQ(doll->findChild("LegR")->getComponent<HingeJoint>()->lowLimit, -80);
  }
  steps(rt, 1);
  EXPECT_EQ(world(rt).stats().bodies, 12);
  EXPECT_EQ(world(rt).stats().joints, 10);
}

TEST(PhysicsRagdoll, DroppedRagdollComesToRestWithinThreeSecondsHoldingItsLimits) {
  struct Drop {
    glm::vec3 euler, velocity, spin;
  };
  const Drop drops[] = {
      {{20, 30, 10}, {3, 0, -4}, {2, 1, 0}},
      {{90, 0, 0}, {0, -8, 0}, {0, 0, 0}},  // face down, fast
      {{-30, 0, 0}, {0, -3, -8}, {-2, 0, 0}},  // landing from a throw
  };
  for (const Drop& d : drops) {
    Runtime rt;
    Scene& s = rt.newEmptyScene();
    floor(s);
    auto prefab = ragdollPrefab(rt);
    GameObject& doll = s.instantiate(*prefab, {0, 2, 0}, glm::quat(glm::radians(d.euler)));
    auto joints = watch(doll);
    // Thrown as a whole: every part moves with the torso.
    const glm::vec3 centre = doll.findChild("Torso")->position();
    for (auto& ch : doll.children()) {
      auto* rb = ch->getComponent<Rigidbody>();
      rb->setVelocity(d.velocity + glm::cross(d.spin, ch->position() - centre));
      rb->setAngularVelocity(d.spin);
    }
    for (int i = 0; i < 150; ++i) {
      steps(rt, 1);
      for (auto& j : joints) j.sample();
    }
    for (auto& ch : doll.children()) {
      auto* rb = ch->getComponent<Rigidbody>();
      ASSERT_TRUE(finite(ch->position())) << ch->name();
      // At rest: below the speeds at which the engine lets bodies sleep.
      EXPECT_LT(rb->speed(), 0.3f) << ch->name() << " drop " << d.euler.x;
      EXPECT_LT(glm::length(rb->angularVelocity()), 0.5f) << ch->name() << " drop " << d.euler.x;
      EXPECT_GT(ch->position().y, 0.0f) << ch->name();
    }
    // A hard landing may push a limb past its limit for a moment; at rest
    // every joint is back within its limits.
    for (auto& j : joints) {
      EXPECT_LT(j.worst, 20.0f) << j.limb->name() << " drop " << d.euler.x;
      EXPECT_LT(j.now, 3.0f) << j.limb->name() << " drop " << d.euler.x;
    }
  }
}

TEST(PhysicsRagdoll, TorsoMadeKinematicOnLandingStaysWhileTheLimbsMove) {
  Runtime rt;
  Scene& s = rt.newEmptyScene();
  floor(s);
  auto prefab = ragdollPrefab(rt);
  GameObject& doll = s.instantiate(*prefab, {0, 3, 0}, glm::quat(glm::radians(glm::vec3(80, 0, 0))));
  GameObject& torso = *doll.findChild("Torso");
  struct Landing : Behaviour<Landing> {
    bool landed = false;
    void onCollisionEnter(const Contact& c) override {
      if (c.other->name() != "colFloor" || landed) return;
      landed = true;
      gameObject().getComponent<Rigidbody>()->setKinematic(true);
    }
  };
  auto& land = torso.addComponent<Landing>();
  torso.getComponent<Rigidbody>()->setVelocity({0, -5, -6});
  ASSERT_TRUE(rt.runUntil([&] { return land.landed; }, 3));
  const glm::vec3 at = torso.position();
  const glm::vec3 legAt = doll.findChild("LegL")->position();
  float legMoved = 0;
  for (int i = 0; i < 100; ++i) {
    steps(rt, 1);
    legMoved = std::max(legMoved, glm::length(doll.findChild("LegL")->position() - legAt));
  }
  EXPECT_EQ(torso.position(), at);
  EXPECT_GT(legMoved, 0.05f);
  // Still attached: the hip stays where the torso holds it.
  GameObject& leg = *doll.findChild("LegL");
  const glm::vec3 hip = leg.transformPoint({0, 0.45f, 0});
  EXPECT_LT(glm::length(hip - torso.transformPoint(torso.inverseTransformPoint(hip))), 1e-4f);
  EXPECT_LT(glm::distance(hip, torso.transformPoint({-0.15f, -0.5f, 0})), 0.1f);
  for (auto& ch : doll.children()) EXPECT_TRUE(finite(ch->position()));
}

// A landed torso is held still and cannot give way: a leg jointed to it
// through the hip would be squeezed between it and the floor and shake there.
// What hangs from a held body passes through it; anything else still meets it.
TEST(PhysicsRagdoll, PartsHangingFromAHeldBodyPassThroughIt) {
  Runtime rt;
  Scene& s = rt.newEmptyScene();
  Rigidbody& held = boxBody(s, "Held", {0, 1, 0}, {2, 0.2f, 2});
  held.isKinematic = true;
  Rigidbody& hip = ball(s, "Hip", {1.5f, 1, 0}, 0.1f);
  hip.gameObject().addComponent<FixedJoint>().connectedBody = &held;
  Rigidbody& leg = ball(s, "Leg", {0.5f, 2, 0}, 0.2f);
  auto& knee = leg.gameObject().addComponent<ConeTwistJoint>();
  knee.connectedBody = &hip;
  knee.anchor = {1, -1, 0};
  knee.swingSpan1 = knee.swingSpan2 = knee.twistSpan = 85;
  auto& legLog = leg.gameObject().addComponent<Recorder>();
  Rigidbody& loose = ball(s, "Loose", {-0.5f, 2, 0}, 0.2f);
  float lowest = 10;
  for (int i = 0; i < 100; ++i) {
    steps(rt, 1);
    lowest = std::min(lowest, leg.gameObject().position().y);
  }
  EXPECT_LT(lowest, 0.9f);  // swung down through the held box
  EXPECT_EQ(legLog.count("collisionEnter", "Held"), 0);
  EXPECT_NEAR(loose.gameObject().position().y, 1.3f, 0.05f);  // rests on it
  EXPECT_EQ(held.gameObject().position(), glm::vec3(0, 1, 0));
}

// Held on the step it hit the floor, a fast torso has sunk into it; held
// there, it would pin its limbs into the floor. It is held resting on it.
TEST(PhysicsRagdoll, ABodyHeldWhereItSankIntoTheFloorIsHeldOnIt) {
  for (float speed : {5.0f, 20.0f, 40.0f}) {
    Runtime rt;
    Scene& s = rt.newEmptyScene();
    floor(s);
    Rigidbody& box = boxBody(s, "Torso", {0, 1.5f, 0}, {0.8f, 0.48f, 0.8f}, 3);
    struct Landing : Behaviour<Landing> {
      float sunk = 0;
      void onCollisionEnter(const Contact& c) override {
        if (c.other->name() != "colFloor" || gameObject().getComponent<Rigidbody>()->isKinematic) return;
        sunk = 0.24f - gameObject().position().y;
        gameObject().getComponent<Rigidbody>()->setKinematic(true);
      }
    };
    auto& land = box.gameObject().addComponent<Landing>();
    box.setVelocity({0, -speed, 0});
    ASSERT_TRUE(rt.runUntil([&] { return box.isKinematic; }, 2)) << speed;
    steps(rt, 5);
    if (speed > 10) {
      EXPECT_GT(land.sunk, 0.02f) << speed;  // it did sink
    }
    EXPECT_NEAR(box.gameObject().position().y, 0.24f, 0.02f) << speed;
  }
}

TEST(PhysicsRagdoll, SceneFilesSetEveryPhysicsFieldAndNameBadOnes) {
  Runtime rt;
  Scene& s = rt.newEmptyScene();
  const auto scene = nlohmann::json::parse(R"({"objects": [
    {"name": "cfg", "components": [{"type": "PhysicsSettings", "gravity": [0, -20, 0]}]},
    {"name": "car", "components": [
      {"type": "BoxCollider", "size": [1, 0.5, 2], "center": [0, 0.25, 0], "friction": 0.2, "bounciness": 0.1},
      {"type": "BoxCollider", "enabled": false, "isTrigger": true, "size": [1, 1, 1]},
      {"type": "SphereCollider", "radius": 0.3},
      {"type": "Rigidbody", "mass": 2, "drag": 0.5, "angularDrag": 1, "useGravity": false, "isKinematic": true,
       "continuousCollision": true, "freezePosition": [false, true, false], "freezeRotation": [true, false, true]},
      {"type": "FixedJoint", "anchor": [0, 1, 0], "enableCollision": true}]}]})");
  loadSceneJsonInto(s, scene, "scene.json", rt.assets());
  s.awakeAll();
  GameObject& car = s.find("car");
  auto* rb = car.getComponent<Rigidbody>();
  EXPECT_EQ(rb->mass, 2);
  EXPECT_EQ(rb->freezePosition, glm::bvec3(false, true, false));
  EXPECT_EQ(rb->freezeRotation, glm::bvec3(true, false, true));
  EXPECT_TRUE(rb->isKinematic && rb->continuousCollision && !rb->useGravity);
  auto boxes = car.getComponents<BoxCollider>();
  EXPECT_EQ(boxes[0]->center, glm::vec3(0, 0.25f, 0));
  EXPECT_FLOAT_EQ(boxes[0]->friction, 0.2f);
  EXPECT_FALSE(boxes[1]->enabled());
  EXPECT_TRUE(boxes[1]->isTrigger);
  EXPECT_TRUE(car.getComponent<FixedJoint>()->enableCollision);
  EXPECT_EQ(world(rt).gravity(), glm::vec3(0, -20, 0));

  const auto bad = nlohmann::json::parse(
      R"({"objects": [{"name": "b", "components": [{"type": "Rigidbody", "freezePosition": [true, 1, false]}]}]})");
  Scene& s2 = rt.newEmptyScene();
  try {
    loadSceneJsonInto(s2, bad, "bad.json", rt.assets());
    FAIL() << "accepted a bad freezePosition";
  } catch (const ContentError& e) {
    EXPECT_NE(std::string(e.what()).find("bad.json: /objects/0/components/0/freezePosition"), std::string::npos)
        << e.what();
  }
}

namespace {

// The launch push of a thrown torso, every step for half a second.
struct Launch : Behaviour<Launch> {
  int left = 25;
  void fixedUpdate() override {
    if (left-- > 0) gameObject().getComponent<Rigidbody>()->addForce(glm::vec3(0.02f, 0.15f, -1) * 350.0f);
  }
};

std::vector<float> playBowling(std::vector<std::string>* events) {
  RuntimeConfig config;
  config.seed = 7;
  Runtime rt(config);
  Scene& s = rt.newEmptyScene();
  floor(s);
  staticBox(s, "BowlingFloor", {0, 0.01f, -20}, {4, 0.02f, 40}, true, "BowlingFloor");
  for (int i = 0; i < 10; ++i) {
    const int row = i < 1 ? 0 : i < 3 ? 1 : i < 6 ? 2 : 3;
    const int first = row * (row + 1) / 2;
    GameObject& pin = s.createObject("Pin" + std::to_string(i));
    pin.setTag("Pin");
    pin.setPosition({(i - first - row * 0.5f) * 0.6f, 0.6f, -30.0f - row * 0.5f});
    auto& cap = pin.addComponent<CapsuleCollider>();
    cap.radius = 0.12f;
    cap.height = 1.2f;
    pin.addComponent<Rigidbody>().mass = 1.5f;
    pin.addComponent<Recorder>();
  }
  auto prefab = ragdollPrefab(rt);
  GameObject& doll = s.instantiate(*prefab, {0, 1, 0}, glm::quat(1, 0, 0, 0));
  doll.findChild("Torso")->addComponent<Launch>();
  doll.findChild("Torso")->addComponent<Recorder>();
  std::vector<float> trace;
  for (int i = 0; i < 500; ++i) {
    steps(rt, 1);
    s.visit([&](GameObject& o) {
      if (!o.getComponent<Rigidbody>()) return true;
      const glm::vec3 p = o.position();
      const glm::quat q = o.rotation();
      trace.insert(trace.end(), {p.x, p.y, p.z, q.w, q.x, q.y, q.z});
      return true;
    });
  }
  for (auto* r : s.findObjectsOfType<Recorder>())
    for (auto& e : r->log) events->push_back(r->gameObject().name() + " " + e.kind + " " + e.other + " @" +
                                             std::to_string(e.step));
  return trace;
}

}  // namespace

TEST(PhysicsDeterminism, TwoRunsAreBitIdenticalAfterTenSeconds) {
  std::vector<std::string> e1, e2;
  const auto t1 = playBowling(&e1);
  const auto t2 = playBowling(&e2);
  ASSERT_EQ(t1.size(), t2.size());
  EXPECT_EQ(std::memcmp(t1.data(), t2.data(), t1.size() * sizeof(float)), 0);
  EXPECT_EQ(e1, e2);
  // And something happened: the doll reached the pins.
  int pinHits = 0;
  for (auto& e : e1) pinHits += e.find("collisionEnter Pin") != std::string::npos;
  EXPECT_GT(pinHits, 0);
}
