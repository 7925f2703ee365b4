// Trigger and collision events: who hears them, when, and what ends them.
#include <gtest/gtest.h>

#include "engine/physics_helpers.h"

using namespace engine;
using namespace physics_test;

// Builds small physics worlds, steps them and checks which trigger and collision events reach the
// objects on either side of a contact. Recorder components log what their object hears, and the
// tests count those entries by kind and by the other object's name. A step is 0.02 s, as 85 steps
// for 1.7 s show, so speeds and step counts tell where a body should be. Bodies that part give an
// exit; a contact cut off by disabling, deactivating or destroying ends without one, and a later
// overlap counts as a new enter. Several tests add components in a set order because handlers on
// one object run in that order.
TEST(PhysicsEvents, CrossingATriggerGivesOneEnterAndOneExitOnBothSides) {
  Runtime rt;
  Scene& s = rt.newEmptyScene();
  GameObject& coin = staticBox(s, "PU_Gold1", {0, 0, -10}, {2, 2, 2}, true, "PU_Gold");
  auto& atCoin = coin.addComponent<Recorder>();
  Rigidbody& hero = ball(s, "torso", {0, 0, 0});
  hero.useGravity = false;
  hero.setVelocity({0, 0, -5});
  auto& atHero = hero.gameObject().addComponent<Recorder>();
  // In 200 steps, or 4 s, the ball travels 20 units to z = -20, well past the box's far face at z
  // = -11, so the exit has come too.
  steps(rt, 200);
  // Asserted, since the entries are read by index below and a missing one would be read out of
  // bounds.
  ASSERT_EQ(atHero.count("triggerEnter"), 1);
  ASSERT_EQ(atHero.count("triggerExit"), 1);
  EXPECT_EQ(atHero.log.size(), 2u);
  const auto& enter = atHero.log[0];
  EXPECT_EQ(enter.kind, "triggerEnter");
  EXPECT_EQ(enter.other, "PU_Gold1");
  EXPECT_EQ(enter.otherTag, "PU_Gold");
  EXPECT_EQ(enter.shape, ShapeKind::Box);
  EXPECT_EQ(enter.point, glm::vec3(0, 0, -10));  // a trigger's point is the other collider's centre
  // The ball's front (radius 0.5) reaches the box's face at z = -9 after 1.7 s.
  EXPECT_NEAR(enter.step, 85, 2);
  EXPECT_EQ(atHero.log[1].kind, "triggerExit");
  ASSERT_EQ(atCoin.log.size(), 2u);
  EXPECT_EQ(atCoin.log[0].other, "torso");
  EXPECT_EQ(atCoin.log[0].shape, ShapeKind::Sphere);
  EXPECT_EQ(atCoin.count("collisionEnter"), 0);
}

TEST(PhysicsEvents, RestingContactStaysEveryStepAlsoWhenAsleep) {
  Runtime rt;
  Scene& s = rt.newEmptyScene();
  floor(s);
  Rigidbody& box = boxBody(s, "box", {0, 2, 0}, {1, 1, 1});
  auto& rec = box.gameObject().addComponent<Recorder>();
  steps(rt, 50);
  ASSERT_EQ(rec.count("collisionEnter", "colFloor"), 1);
  // Taken once the box has landed. From here the count must grow by exactly one a step, 200 in
  // all, although the box falls asleep on the way.
  const int stays = rec.count("collisionStay");
  steps(rt, 200);
  EXPECT_TRUE(box.isSleeping());
  EXPECT_EQ(rec.count("collisionStay"), stays + 200);
  EXPECT_EQ(rec.count("collisionExit"), 0);
  EXPECT_EQ(rec.count("collisionEnter"), 1);
}

TEST(PhysicsEvents, KinematicBodyMeetsStaticTriggersButStaticsNeverMeet) {
  Runtime rt;
  Scene& s = rt.newEmptyScene();
  GameObject& coin = staticBox(s, "coin", {5, 0, 0}, {1, 1, 1}, true, "PU_Gold");
  auto& atCoin = coin.addComponent<Recorder>();
  GameObject& wall = staticBox(s, "wall", {5, 0, 0}, {3, 3, 3});  // overlaps the coin, no body: nothing
  auto& atWall = wall.addComponent<Recorder>();
  // The magnet: a kinematic trigger moved every step.
  GameObject& magnet = s.createObject("Magnet");
  magnet.addComponent<SphereCollider>().isTrigger = true;
  magnet.addComponent<Rigidbody>().isKinematic = true;
  auto& atMagnet = magnet.addComponent<Recorder>();
  struct Follow : Behaviour<Follow> {
    // Moves 0.1 a step, so 100 steps carry the magnet from x = 0 to x = 10, over the coin at x = 5
    // and out on the other side.
    void fixedUpdate() override { gameObject().translate({0.1f, 0, 0}, Space::World); }
  };
  magnet.addComponent<Follow>();
  steps(rt, 100);
  EXPECT_EQ(atMagnet.count("triggerEnter", "coin"), 1);
  EXPECT_EQ(atMagnet.count("triggerExit", "coin"), 1);
  EXPECT_EQ(atCoin.count("triggerEnter", "Magnet"), 1);
  // The magnet is a trigger itself: the static wall is a trigger meeting for it.
  EXPECT_EQ(atMagnet.count("triggerEnter", "wall"), 1);
  // Coin and wall overlap from the start, but neither has a body, so they never form a pair.
  EXPECT_EQ(atWall.count("triggerEnter", "coin"), 0);
  EXPECT_EQ(atCoin.count("triggerEnter", "wall"), 0);
}

TEST(PhysicsEvents, KinematicSolidsGetCollisionEventsOnlyWithDynamicBodies) {
  Runtime rt;
  Scene& s = rt.newEmptyScene();
  floor(s);
  Rigidbody& car = boxBody(s, "car", {0, 0.5f, 0}, {1, 1, 2});
  // The car's underside lies at y = 0, right on the floor. That touch must stay silent, because
  // neither a kinematic body nor a static collider is dynamic; the falling crate is.
  car.setKinematic(true);
  auto& atCar = car.gameObject().addComponent<Recorder>();
  Rigidbody& crate = boxBody(s, "crate", {0, 2, 0}, {1, 1, 1});
  steps(rt, 100);
  EXPECT_EQ(atCar.count("collisionEnter", "colFloor"), 0);
  EXPECT_EQ(atCar.count("collisionEnter", "crate"), 1);
  EXPECT_GT(atCar.count("collisionStay", "crate"), 10);
  // The car's top is at y = 1 and the crate is 1 high, so its centre comes to rest at 1 + 0.5 =
  // 1.5.
  EXPECT_NEAR(crate.gameObject().position().y, 1.5f, 0.05f);  // it rests on the kinematic car
}

TEST(PhysicsEvents, SwitchedOffColliderIsSilentAndEntersAgainWhenOn) {
  Runtime rt;
  Scene& s = rt.newEmptyScene();
  GameObject& zone = staticBox(s, "SlowArea", {0, 0, 0}, {4, 4, 4}, true, "SlowArea");
  Rigidbody& car = ball(s, "car", {0, 0, 0});
  car.useGravity = false;
  auto& rec = car.gameObject().addComponent<Recorder>();
  steps(rt, 2);
  ASSERT_EQ(rec.count("triggerEnter", "SlowArea"), 1);
  auto* box = zone.getComponent<BoxCollider>();
  // Only the collider goes off, not the object. The pair is forgotten without an exit, which is
  // why the same overlap counts as a second enter once the collider is back on.
  box->setEnabled(false);
  steps(rt, 20);
  EXPECT_EQ(rec.count("triggerExit"), 0);
  EXPECT_EQ(rec.log.size(), 1u);
  box->setEnabled(true);
  steps(rt, 2);
  EXPECT_EQ(rec.count("triggerEnter", "SlowArea"), 2);
  EXPECT_EQ(rec.count("triggerExit"), 0);
}

TEST(PhysicsEvents, DeactivatingABodyInsideATriggerGivesNoExit) {
  Runtime rt;
  Scene& s = rt.newEmptyScene();
  GameObject& zone = staticBox(s, "zone", {0, 0, 0}, {4, 4, 4}, true);
  auto& atZone = zone.addComponent<Recorder>();
  Rigidbody& car = ball(s, "car", {0, 0, 0});
  car.useGravity = false;
  auto& atCar = car.gameObject().addComponent<Recorder>();
  steps(rt, 2);
  // Here the whole body leaves the world while inside the zone. The exits of both sides are
  // summed, so one on either side would show.
  car.gameObject().setActive(false);
  steps(rt, 10);
  EXPECT_EQ(atCar.count("triggerExit") + atZone.count("triggerExit"), 0);
  car.gameObject().setActive(true);
  steps(rt, 2);
  EXPECT_EQ(atCar.count("triggerEnter"), 2);
  EXPECT_EQ(atZone.count("triggerEnter"), 2);
}

namespace {

// Removes things from inside its own handlers.
struct Wrecker : Behaviour<Wrecker> {
  enum class What { DestroySelf, DeactivateOther, DeactivateSelf } what = What::DestroySelf;
  int* calls = nullptr;  // outside: the wrecker may be gone when it is read
  void onCollisionEnter(const Contact& c) override { act(c); }
  void onCollisionStay(const Contact& c) override { act(c); }
  void onTriggerEnter(const Contact& c) override { act(c); }
  // All three handlers end here, so a further event of the same contact, such as a stay after the
  // enter, would push the count past 1. The count goes up before the deed, and calls must be set
  // beforehand since it starts as null.
  void act(const Contact& c) {
    ++*calls;
    switch (what) {
      case What::DestroySelf: scene().destroy(gameObject()); break;
      case What::DeactivateOther: c.other->setActive(false); break;
      case What::DeactivateSelf: gameObject().setActive(false); break;
    }
  }
};

}  // namespace

TEST(PhysicsEvents, HandlersMayDestroyOrDeactivateWhatTheyTouch) {
  for (auto what : {Wrecker::What::DestroySelf, Wrecker::What::DeactivateOther, Wrecker::What::DeactivateSelf}) {
    Runtime rt;
    Scene& s = rt.newEmptyScene();
    GameObject& coin = staticBox(s, "coin", {0, 0, 0}, {1, 1, 1}, true);
    auto& atCoin = coin.addComponent<Recorder>();
    Rigidbody& b = ball(s, "ball", {0, 0, 0});
    b.useGravity = false;
    // The ball starts inside the coin and leaves at 3 units a second. If it stays active it is
    // clear of the coin after 1 unit, well within the 2 s run, so a wrongly kept contact would
    // have time to give an exit.
    b.setVelocity({0, 0, 3});
    int calls = 0;
    auto& w = b.gameObject().addComponent<Wrecker>();
    w.what = what;
    w.calls = &calls;
    auto& after = b.gameObject().addComponent<Recorder>();  // comes after the wrecker
    size_t heardAfter = 0;
    for (int i = 0; i < 100; ++i) {
      steps(rt, 1);
      // The recorder dies with the ball, so its log is copied while the ball can still be found
      // and not touched afterwards. The other two cases leave the object in place, and there the
      // log can be read at each step.
      if (what != Wrecker::What::DestroySelf || s.tryFind("ball")) heardAfter = after.log.size();
    }
    EXPECT_EQ(rt.errorsCaught(), 0);
    EXPECT_EQ(calls, 1) << static_cast<int>(what);
    // The contact ended inside the handler: nothing after it on that object
    // hears it, and no exit follows on either side.
    EXPECT_EQ(heardAfter, 0u);
    EXPECT_EQ(atCoin.count("triggerExit"), 0);
    if (what == Wrecker::What::DestroySelf) {
      EXPECT_EQ(s.tryFind("ball"), nullptr);
      // The ball had the only body in this scene; the coin is a bare static collider.
      EXPECT_EQ(world(rt).stats().bodies, 0);
    }
    steps(rt, 5);
  }
}

TEST(PhysicsEvents, AnObjectMayDestroyItselfInItsOwnCollisionHandler) {
  Runtime rt;
  Scene& s = rt.newEmptyScene();
  floor(s);
  auto& atFloor = s.find("colFloor").addComponent<Recorder>();
  Rigidbody& b = ball(s, "ball", {0, 2, 0});
  int calls = 0;
  auto& w = b.gameObject().addComponent<Wrecker>();
  // The deed stays at its default, DestroySelf. The handler that fires is the collision one, when
  // the ball lands on the floor.
  w.calls = &calls;
  // A sibling ball keeps the floor busy after the first one is gone.
  ball(s, "other", {3, 2, 0});
  steps(rt, 100);
  EXPECT_EQ(calls, 1);
  EXPECT_EQ(s.tryFind("ball"), nullptr);
  EXPECT_EQ(rt.errorsCaught(), 0);
  // The floor outlives the ball and still hears no exit for it, while its contact with the other
  // ball goes on.
  EXPECT_EQ(atFloor.count("collisionExit", "ball"), 0);
  EXPECT_GT(atFloor.count("collisionStay", "other"), 50);
}

TEST(PhysicsEvents, CollisionReportsTheOtherCollidersShapeTagAndName) {
  Runtime rt;
  Scene& s = rt.newEmptyScene();
  floor(s);
  GameObject& pin = s.createObject("Pin1");
  pin.setTag("Pin");
  pin.setPosition({0, 1, 0});
  pin.addComponent<CapsuleCollider>();
  pin.addComponent<Rigidbody>();
  auto& atPin = pin.addComponent<Recorder>();
  Rigidbody& other = ball(s, "Pin2", {0, 1, 3});
  other.gameObject().setTag("Pin");
  other.setVelocity({0, 0, -8});
  auto& atOther = other.gameObject().addComponent<Recorder>();
  // 30 steps are 0.6 s, in which 8 units a second cover up to 4.8 units, more than the 3 between
  // the two pins.
  steps(rt, 30);
  ASSERT_GE(atOther.count("collisionEnter", "Pin1"), 1);
  // The log may also hold other contacts, such as the floor, so only entries about Pin1 are
  // checked for shape and tag.
  for (auto& e : atOther.log)
    if (e.other == "Pin1") {
      EXPECT_EQ(e.shape, ShapeKind::Capsule);
      EXPECT_EQ(e.otherTag, "Pin");
    }
  ASSERT_GE(atPin.count("collisionEnter", "Pin2"), 1);
  EXPECT_EQ(atPin.log[0].kind, "collisionEnter");
  EXPECT_GT(pin.getComponent<Rigidbody>()->speed(), 0.1f);
}

TEST(PhysicsEvents, ContactTellsPointNormalAndImpactSpeed) {
  Runtime rt;
  Scene& s = rt.newEmptyScene();
  floor(s);
  // The ball has a radius of 0.5, so its underside starts 0.1 above the floor. At 6 units a second
  // it falls 0.12 in one step and touches almost at once, with its speed hardly changed.
  Rigidbody& b = ball(s, "ball", {0, 0.6f, 0});
  b.setVelocity({0, -6, 0});
  struct Probe : Behaviour<Probe> {
    Contact seen;
    bool got = false;
    void onCollisionEnter(const Contact& c) override {
      // Keeps the first contact only; a bounce and second landing would otherwise overwrite the
      // impact speed with a smaller one.
      if (!got) seen = c;
      got = true;
    }
  };
  auto& p = b.gameObject().addComponent<Probe>();
  steps(rt, 5);
  ASSERT_TRUE(p.got);
  EXPECT_EQ(p.seen.self, &b.gameObject());
  EXPECT_EQ(p.seen.other->name(), "colFloor");
  // The floor has a collider but no Rigidbody, so a handler must expect null here.
  EXPECT_EQ(p.seen.otherBody, nullptr);
  EXPECT_NEAR(p.seen.point.y, 0, 0.05f);
  EXPECT_NEAR(p.seen.normal.y, 1, 1e-3f);  // from the floor towards the ball
  // The velocity is the other side's minus the ball's own: 0 - (-6) gives about +6, pointing up
  // along the normal.
  EXPECT_GT(p.seen.relativeVelocity.y, 5);  // the floor comes up at the ball
}

TEST(PhysicsEvents, MovedStaticTriggerMeetsABodyThatSleeps) {
  Runtime rt;
  Scene& s = rt.newEmptyScene();
  floor(s);
  Rigidbody& pin = boxBody(s, "pin", {0, 0.5f, 0}, {1, 1, 1});
  auto& rec = pin.gameObject().addComponent<Recorder>();
  GameObject& coin = staticBox(s, "coin", {10, 0.5f, 0}, {1, 1, 1}, true, "PU_Gold");
  steps(rt, 150);
  // Asserted because the rest only means something with a sleeping pin: neither side then moves by
  // itself, and the pair must be found from the coin's new place alone.
  ASSERT_TRUE(pin.isSleeping());
  // Placed on the pin between rounds, then taken away again.
  coin.setPosition({0, 0.5f, 0});
  steps(rt, 2);
  EXPECT_EQ(rec.count("triggerEnter", "coin"), 1);
  coin.setPosition({10, 0.5f, 0});
  steps(rt, 2);
  EXPECT_EQ(rec.count("triggerExit", "coin"), 1);
}

// Every pairing of trigger and body shape, turned about the line between
// them so that their reach along it stays plain: a body whose reach is a
// little short of the trigger never enters, one a little into it does.
TEST(PhysicsEvents, TriggersMeetEveryShapeExactlyWhereItReachesThem) {
  enum Shape { kBox, kSphere, kCapsule };
  // Adds the shape and returns how far it reaches along x, whatever its turn about x.
  auto add = [](GameObject& o, Shape shape, bool trigger) -> float {
    switch (shape) {
      case kBox: {
        auto& c = o.addComponent<BoxCollider>();
        c.size = {1.2f, 0.8f, 2.0f};
        c.isTrigger = trigger;
        // Half of the 1.2 along x. A turn about x changes how the 0.8 and 2.0 sides lie, but not
        // this.
        return 0.6f;
      }
      case kSphere: {
        auto& c = o.addComponent<SphereCollider>();
        c.radius = 0.45f;
        c.isTrigger = trigger;
        return 0.45f;
      }
      case kCapsule: {
        auto& c = o.addComponent<CapsuleCollider>();
        c.radius = 0.3f;
        c.height = 1.8f;
        c.isTrigger = trigger;
        // The capsule's long axis is not x, so only its radius counts along x and the height of
        // 1.8 does not.
        return 0.3f;
      }
    }
    // None of the three shapes gets here; it gives the function a value on every path.
    return 0;
  };
  const char* names[] = {"box", "sphere", "capsule"};
  for (Shape t : {kBox, kSphere, kCapsule})
    for (Shape b : {kBox, kSphere, kCapsule})
      for (float gap : {0.05f, -0.05f, -0.3f}) {
        SCOPED_TRACE(std::string(names[t]) + " trigger, " + names[b] + " body, gap " + std::to_string(gap));
        Runtime rt;
        Scene& s = rt.newEmptyScene();
        GameObject& trig = s.createObject("trigger");
        // The trigger is turned by 35 degrees and the body by -50, so the two boxes meet with
        // their edges 85 degrees apart instead of lined up.
        trig.setEulerAngles({35, 0, 0});
        const float reachT = add(trig, t, true);
        GameObject& body = s.createObject("body");
        const float reachB = add(body, b, false);
        body.setEulerAngles({-50, 0, 0});
        // For a box trigger and a sphere body the centres lie 0.6 + 0.45 + gap apart: 1.10 with a
        // gap of 0.05, which must stay silent, and 1.00 with -0.05, which must enter.
        body.setPosition({reachT + reachB + gap, 0, 0});
        auto& rb = body.addComponent<Rigidbody>();
        rb.useGravity = false;
        auto& rec = body.addComponent<Recorder>();
        // Three steps instead of one, so that an enter repeated while the overlap lasts, or a
        // stray exit, would show in the counts.
        steps(rt, 3);
        EXPECT_EQ(rec.count("triggerEnter", "trigger"), gap < 0 ? 1 : 0);
        EXPECT_EQ(rec.count("triggerExit"), 0);
      }
}
