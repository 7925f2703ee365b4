// Bodies: motion, force modes, drag, gravity, kinematic and inactive bodies,
// transforms in both directions, compounds.
#include <gtest/gtest.h>

#include "engine/physics_helpers.h"

using namespace engine;
using namespace physics_test;

namespace {

// Has to equal the world's default gravity, which a later test compares with it directly.
constexpr float kG = 9.81f;

// Pushes from fixedUpdate, so a force is given once per physics step, whatever the frame rate. The
// body pointer must be set before the first step, as it is used unchecked.
struct Pusher : Behaviour<Pusher> {
  Rigidbody* rb = nullptr;
  glm::vec3 force{0};
  ForceMode mode = ForceMode::Force;
  // For impulses and velocity changes, which would add up if repeated on every step.
  bool once = false;
  int applied = 0;
  void fixedUpdate() override {
    if (once && applied) return;
    rb->addForce(force, mode);
    ++applied;
  }
};

}  // namespace

TEST(PhysicsBody, FreeFallAndThrowFollowTheClosedFormPath) {
  Runtime rt;
  Scene& s = rt.newEmptyScene();
  const glm::vec3 p0(0, 100, 0), p1(50, 100, 0), v1(20, 15, -5);
  Rigidbody& dropped = ball(s, "dropped", p0);
  Rigidbody& thrown = ball(s, "thrown", p1);
  thrown.setVelocity(v1);
  // One hundred steps of 0.02 s make 2 s. The path is checked after each step, not just at the
  // end, so a body that drifts and recovers is caught as well.
  for (int k = 1; k <= 100; ++k) {
    steps(rt, 1);
    const float t = k * 0.02f;
    const glm::vec3 g(0, -kG, 0);
    const glm::vec3 e0 = p0 + 0.5f * g * t * t;
    const glm::vec3 e1 = p1 + v1 * t + 0.5f * g * t * t;
    // One percent of the distance travelled, plus a small constant for the first steps. After one
    // step the true fall is 0.00196, and a scheme that updates velocity first and moves by the
    // full new velocity would fall 0.0039, well outside the limit.
    ASSERT_LE(glm::length(dropped.gameObject().position() - e0), 0.01f * glm::length(e0 - p0) + 1e-4f) << t;
    ASSERT_LE(glm::length(thrown.gameObject().position() - e1), 0.01f * glm::length(e1 - p1) + 1e-4f) << t;
  }
  EXPECT_NEAR(dropped.velocity().y, -kG * 2, 0.01f * kG * 2);
  EXPECT_NEAR(thrown.velocity().x, v1.x, 1e-4f);
}

// Each mode applied for one second (or once) to bodies of different mass.
TEST(PhysicsBody, ForceModesScaleWithMassAsTheyShould) {
  struct Case {
    ForceMode mode;
    bool once;
    // The speed reached by a body of mass 1. It is divided by the mass unless the mode ignores
    // mass, so Force on mass 4 gives 2 / 4 = 0.5.
    float expectedTimesMass;  // expected v * m^k, see below
    bool massIndependent;
  };
  const Case cases[] = {
      {ForceMode::Acceleration, false, 2.0f, true},  // a = 2 for 1 s: v = 2 whatever the mass
      {ForceMode::Force, false, 2.0f, false},        // F = 2 for 1 s: v = 2 / m
      {ForceMode::Impulse, true, 2.0f, false},       // J = 2: dv = 2 / m
      {ForceMode::VelocityChange, true, 2.0f, true}, // dv = 2
  };
  for (const Case& c : cases) {
    for (float m : {0.5f, 1.0f, 4.0f}) {
      Runtime rt;
      Scene& s = rt.newEmptyScene();
      Rigidbody& rb = ball(s, "b", {0, 0, 0}, 0.5f, m);
      rb.useGravity = false;
      auto& p = rb.gameObject().addComponent<Pusher>();
      p.rb = &rb;
      p.force = {2, 0, 0};
      p.mode = c.mode;
      p.once = c.once;
      // Fifty steps are one second, so an acceleration of 2 ends at a velocity of 2.
      steps(rt, 50);
      const float expected = c.massIndependent ? c.expectedTimesMass : c.expectedTimesMass / m;
      EXPECT_NEAR(rb.velocity().x, expected, 1e-3f * expected) << static_cast<int>(c.mode) << " m=" << m;
      EXPECT_NEAR(rb.velocity().y, 0, 1e-6f);
      // One-shot modes are left out: they reach full speed at the start and coast, so the distance
      // would be about v, not v / 2.
      if (!c.once) {
        // Continuous pushes land in the step they were given: x = v t / 2.
        EXPECT_NEAR(rb.gameObject().position().x, expected * 0.5f, 1e-3f);
      }
    }
  }
}

TEST(PhysicsBody, DragSlowsByOnePlusDragTimesStepAndSettlesNearAOverD) {
  Runtime rt;
  Scene& s = rt.newEmptyScene();
  Rigidbody& coasting = ball(s, "coasting", {0, 0, 0});
  coasting.useGravity = false;
  coasting.drag = 1;
  coasting.setVelocity({10, 0, 0});
  Rigidbody& pushed = ball(s, "pushed", {0, 10, 0});
  pushed.useGravity = false;
  pushed.drag = 2;
  auto& p = pushed.gameObject().addComponent<Pusher>();
  p.rb = &pushed;
  p.force = {5, 0, 0};
  p.mode = ForceMode::Acceleration;
  steps(rt, 50);
  // Each step divides the velocity by 1 + 1 * 0.02, giving 10 / 1.02^50 = 3.715 after a second. A
  // true exponential would give 3.679, so the tolerance tells the two apart.
  EXPECT_NEAR(coasting.velocity().x, 10 / std::pow(1.02f, 50.0f), 1e-3f);
  // Nine seconds in all, long enough for push and drag to balance near 5 / 2 = 2.5. The limit is 5
  // percent, as stepping in time settles slightly off the ideal value.
  steps(rt, 400);
  EXPECT_NEAR(pushed.velocity().x, 5.0f / 2, 0.05f * 2.5f);
}

TEST(PhysicsBody, GravityIsSwitchedPerBodyAndBySceneSettings) {
  Runtime rt;
  Scene& s = rt.newEmptyScene();
  Rigidbody& floating = ball(s, "floating", {0, 10, 0});
  floating.setUseGravity(false);
  Rigidbody& falling = ball(s, "falling", {5, 10, 0});
  // Half a second of free fall is about 1.23, which takes the second ball from 10 to about 8.77.
  steps(rt, 25);
  EXPECT_FLOAT_EQ(floating.gameObject().position().y, 10);
  EXPECT_LT(falling.gameObject().position().y, 9);
  floating.setUseGravity(true);
  steps(rt, 25);
  // The fall starts from rest when gravity is switched on: half a second gives -4.905, with
  // nothing carried over from the time it floated.
  EXPECT_NEAR(floating.velocity().y, -kG * 0.5f, 1e-3f);

  // A scene's settings set the world's gravity; the next scene starts over.
  auto& settings = s.createObject("settings").addComponent<PhysicsSettings>();
  (void)settings;
  // Replaces the first scene, so its bodies are not used below this point.
  Scene& s2 = rt.newEmptyScene();
  EXPECT_EQ(world(rt).gravity(), glm::vec3(0, -kG, 0));
  GameObject& cfg = s2.createObject("cfg");
  // Inactive while the gravity is filled in, so the component is enabled with the wanted value and
  // not with its default.
  cfg.setActive(false);
  cfg.addComponent<PhysicsSettings>().gravity = {0, 0, -2};
  cfg.setActive(true);
  Rigidbody& b = ball(s2, "b", {0, 0, 0});
  steps(rt, 50);
  // One second at -2 along z. The zero along y shows that the setting replaces the default gravity
  // instead of adding to it.
  EXPECT_NEAR(b.velocity().z, -2, 1e-3f);
  EXPECT_NEAR(b.velocity().y, 0, 1e-6f);
}

TEST(PhysicsBody, KinematicBodyHoldsStillIgnoresPushesAndPushesOthers) {
  Runtime rt;
  Scene& s = rt.newEmptyScene();
  Rigidbody& k = boxBody(s, "kinematic", {0, 5, 0}, {1, 1, 1});
  k.setKinematic(true);
  // Neither the push nor the velocity may be kept for later: the reading stays zero and the
  // position matches exactly after a second.
  k.addForce({0, 100, 0});
  k.setVelocity({3, 0, 0});
  EXPECT_EQ(k.velocity(), glm::vec3(0));
  steps(rt, 50);
  EXPECT_EQ(k.gameObject().position(), glm::vec3(0, 5, 0));

  // Moved by its transform, it shoves a free box along.
  Rigidbody& d = boxBody(s, "dynamic", {1.6f, 5, 0}, {1, 1, 1});
  d.useGravity = false;
  struct Mover : Behaviour<Mover> {
    // 0.06 per step of 0.02 s is 3 units a second. The faces are 0.6 apart, so contact comes after
    // about ten steps, and fifty steps bring the kinematic box to x = 3.
    void fixedUpdate() override { gameObject().translate({0.06f, 0, 0}, Space::World); }
  };
  k.gameObject().addComponent<Mover>();
  steps(rt, 50);
  EXPECT_EQ(k.velocity(), glm::vec3(0));  // reads zero even while moving
  EXPECT_GT(d.gameObject().position().x, 3.0f);
  EXPECT_GT(d.velocity().x, 1.0f);

  // Put back at its start far away, it arrives without a shove.
  k.gameObject().getComponent<Mover>()->setEnabled(false);
  // Placed to overlap the spot the kinematic box is about to take by 0.1: the centres are 0.9
  // apart and the half widths add up to 1.
  Rigidbody& bystander = boxBody(s, "bystander", {40.9f, 5, 0}, {1, 1, 1});
  bystander.useGravity = false;
  steps(rt, 1);
  // A jump of 37 units. Taken as motion within one step it would mean some 1850 units a second,
  // and the neighbour would be flung away. The limit of 10 allows only the push that resolves the
  // overlap.
  k.gameObject().setPosition({40, 5, 0});
  steps(rt, 2);
  EXPECT_LT(bystander.speed(), 10.0f);

  // Made dynamic, it starts from rest and falls.
  k.setKinematic(false);
  EXPECT_EQ(k.velocity(), glm::vec3(0));
  const float y = k.gameObject().position().y;
  // A fifth of a second falls about 0.196, clearly more than the 0.1 asked for.
  steps(rt, 10);
  EXPECT_LT(k.gameObject().position().y, y - 0.1f);
}

TEST(PhysicsBody, InactiveBodyKeepsItsVelocityAndComesBackWhereItsTransformIs) {
  Runtime rt;
  Scene& s = rt.newEmptyScene();
  Rigidbody& car = boxBody(s, "car", {0, 0, 0}, {1, 0.5f, 2});
  car.useGravity = false;
  car.setVelocity({0, 0, -12});
  steps(rt, 10);
  car.gameObject().setActive(false);
  // Deactivating takes the body out of the world entirely. The component holds on to the velocity
  // by itself.
  EXPECT_EQ(world(rt).stats().bodies, 0);
  EXPECT_NEAR(glm::length(car.velocity()), 12, 1e-4f);  // the throw reads the car's speed now
  const glm::vec3 parked = car.gameObject().position();
  steps(rt, 10);
  EXPECT_EQ(car.gameObject().position(), parked);
  // Velocity and position are both written while the body is out of the world, and both must be in
  // force when it returns.
  car.setVelocity({1, 0, 0});
  car.gameObject().setPosition({10, 0, 0});
  car.gameObject().setActive(true);
  EXPECT_EQ(car.velocity(), glm::vec3(1, 0, 0));
  steps(rt, 50);
  // From 10 at speed 1 for one second. The unchanged z shows that nothing is left of the old speed
  // of -12.
  EXPECT_NEAR(car.gameObject().position().x, 11, 1e-3f);
  EXPECT_NEAR(car.gameObject().position().z, 0, 1e-4f);
}

TEST(PhysicsBody, TransformWritesTeleportAndBodiesDriveChildObjects) {
  Runtime rt;
  Scene& s = rt.newEmptyScene();
  GameObject& hero = s.createObject("hero");
  hero.setPosition({0, 50, 0});
  // The parent is turned so that local and world axes differ. The velocity is in world space, so
  // the part must still move along world x.
  hero.setEulerAngles({0, 90, 0});
  GameObject& part = s.createObject("torso", &hero);
  part.setLocalPosition({0, 1, 0});
  part.addComponent<CapsuleCollider>();
  Rigidbody& rb = part.addComponent<Rigidbody>();
  rb.useGravity = false;
  rb.setVelocity({2, 0, 0});
  steps(rt, 50);
  EXPECT_NEAR(part.position().x, 2, 1e-3f);
  // Parent height 50 plus the local offset of 1. The body drives the child, and its motion is
  // converted back through the parent's transform.
  EXPECT_NEAR(part.position().y, 51, 1e-4f);

  // Moving the parent moves the part with it; its velocity stays.
  hero.setPosition({100, 50, 0});
  steps(rt, 50);
  // The part had drifted 2 away from its parent and keeps that offset: 100 + 2, then 2 more in the
  // following second.
  EXPECT_NEAR(part.position().x, 104, 1e-3f);
  EXPECT_NEAR(rb.velocity().x, 2, 1e-4f);

  // Writing the part itself teleports it too.
  part.setPosition({0, 0, 0});
  steps(rt, 1);
  // The teleport comes first and the step then moves on from the new place: 2 * 0.02 = 0.04.
  EXPECT_NEAR(part.position().x, 0.04f, 1e-4f);
}

TEST(PhysicsBody, ChildCollidersJoinTheirParentsBody) {
  Runtime rt;
  Scene& s = rt.newEmptyScene();
  floor(s);
  GameObject& car = s.createObject("car");
  car.setPosition({0, 3, 0});
  // The collider on the child comes first in scene order: the body is put
  // together before the step, whatever the order of onEnable.
  GameObject& wheel = s.createObject("wheel", &car);
  // One below the car's centre with a radius of 0.5, so the wheel's bottom is 1.5 below the centre
  // and the box's only 0.5. The car therefore rests on the wheel at height 1.5.
  wheel.setLocalPosition({0, -1, 0});
  wheel.addComponent<SphereCollider>().radius = 0.5f;
  car.addComponent<BoxCollider>().size = {2, 1, 4};
  auto& rb = car.addComponent<Rigidbody>();
  auto& atWheel = wheel.addComponent<Recorder>();
  auto& atCar = car.addComponent<Recorder>();
  steps(rt, 150);
  // Two colliders, one body: the wheel has no Rigidbody of its own and must not count as static
  // either. The one static collider is the floor.
  EXPECT_EQ(world(rt).stats().bodies, 1);
  EXPECT_EQ(world(rt).stats().staticColliders, 1);
  // The wheel carries the car: its bottom rests on the floor.
  EXPECT_NEAR(car.position().y, 1.5f, 0.05f);
  EXPECT_NEAR(wheel.position().y, 0.5f, 0.05f);
  EXPECT_EQ(wheel.getComponent<SphereCollider>()->attachedRigidbody(), &rb);
  // One contact is reported in two places, once at the collider's object and once at the body's,
  // and the second is no duplicate at the wheel.
  EXPECT_EQ(atWheel.count("collisionEnter", "colFloor"), 1);
  EXPECT_EQ(atCar.count("collisionEnter", "colFloor"), 1);  // the body's object hears its colliders
}

TEST(PhysicsBody, FrozenAxesNeitherMoveNorTurn) {
  Runtime rt;
  Scene& s = rt.newEmptyScene();
  Rigidbody& rb = boxBody(s, "slider", {0, 10, 0}, {1, 1, 1});
  // Gravity stays on, but y is locked, so the height holds. Only z is pushed: 5 units a second for
  // one second.
  rb.freezePosition = glm::bvec3(false, true, false);
  rb.freezeRotation = glm::bvec3(true);
  rb.addForce({0, 0, 5}, ForceMode::VelocityChange);
  rb.addTorque({3, 3, 3}, ForceMode::VelocityChange);
  steps(rt, 50);
  EXPECT_FLOAT_EQ(rb.gameObject().position().y, 10);
  EXPECT_NEAR(rb.gameObject().position().z, 5, 1e-3f);
  EXPECT_NEAR(glm::length(rb.angularVelocity()), 0, 1e-6f);
}

TEST(PhysicsBody, RestingBodiesFallAsleepAndWakeWhenTouched) {
  Runtime rt;
  Scene& s = rt.newEmptyScene();
  floor(s);
  Rigidbody& pin = boxBody(s, "pin", {0, 0.5f, 0}, {1, 1, 1});
  // Three seconds at rest on the floor, enough for the body to fall asleep.
  steps(rt, 150);
  EXPECT_TRUE(pin.isSleeping());
  EXPECT_EQ(world(rt).stats().activeBodies, 0);
  pin.addForce({0, 5, 0}, ForceMode::VelocityChange);
  // The push wakes the body at once, before a step has run. Were it left asleep, the new velocity
  // would have no effect.
  EXPECT_FALSE(pin.isSleeping());
  steps(rt, 5);
  EXPECT_GT(pin.gameObject().position().y, 0.6f);
}

TEST(PhysicsBody, AddingOrRemovingABodyRehomesItsColliders) {
  Runtime rt;
  Scene& s = rt.newEmptyScene();
  floor(s);
  GameObject& crate = staticBox(s, "crate", {0, 5, 0}, {1, 1, 1});
  steps(rt, 5);
  // The floor and the crate: a collider without a body counts as static.
  EXPECT_EQ(world(rt).stats().staticColliders, 2);
  auto& rb = crate.addComponent<Rigidbody>();
  steps(rt, 25);
  // Half a second of fall, about 1.23 from a height of 5. The crate's collider has moved from the
  // static set to the new body, which the counts below confirm.
  EXPECT_LT(crate.position().y, 4.0f);
  EXPECT_EQ(world(rt).stats().staticColliders, 1);
  EXPECT_EQ(world(rt).stats().bodies, 1);
  // Destroys the component only. The crate and its collider live on.
  s.destroy(rb);
  // Gives the removal time to take effect before the height is read, or the crate could still be
  // falling at the first reading.
  steps(rt, 5);
  const float y = crate.position().y;
  steps(rt, 25);
  EXPECT_EQ(crate.position().y, y);  // static again where it was left
  EXPECT_EQ(world(rt).stats().staticColliders, 2);
  EXPECT_EQ(world(rt).stats().bodies, 0);
}

TEST(PhysicsBody, ChildCollidersFollowTheirObjectsWithinTheBody) {
  Runtime rt;
  Scene& s = rt.newEmptyScene();
  staticBox(s, "BreakableCar", {0, 0, -4}, {1, 1, 1}, true, "BreakableCar");
  GameObject& car = s.createObject("car");
  car.addComponent<BoxCollider>();
  GameObject& arm = s.createObject("arm", &car);
  arm.addComponent<SphereCollider>().radius = 0.3f;
  auto& rb = car.addComponent<Rigidbody>();
  rb.useGravity = false;
  auto& rec = car.addComponent<Recorder>();
  steps(rt, 5);
  // The trigger starts out of reach: its near face is at z = -3.5 and both colliders of the car
  // are around the origin.
  EXPECT_EQ(rec.count("triggerEnter"), 0);
  // The arm reaches out (as the lean moves a model every step).
  for (int i = 1; i <= 20; ++i) {
    // Moves 0.2 per step. With a radius of 0.3 the sphere passes the near face at about the
    // seventeenth step (3.4 + 0.3 = 3.7), then stays inside for the last few, which must not
    // report further enters.
    arm.setLocalPosition({0, 0, -0.2f * i});
    steps(rt, 1);
  }
  EXPECT_EQ(rec.count("triggerEnter", "BreakableCar"), 1);
  // Moving a child's collider changes the body's shape, but must not move the body. The arm keeps
  // the local position it was given.
  EXPECT_EQ(car.position(), glm::vec3(0));
  EXPECT_NEAR(arm.position().z, -4, 1e-4f);
}
