// One physics step of a game-like world (a rag doll, ten pins, a car body,
// 60 static and trigger colliders), through the engine and through raw
// Bullet set up the same way, in the same run.
//
//   Throw: the rag doll is thrown into the pins while the car drives; the
//          first 5 s after the throw, averaged (impact, tumbling, settling).
//   Idle:  everything has settled and sleeps except the driving car; what
//          most steps of a wall-mode game look like.
//   Wall:  the wall mode's throw: the pins are switched off (inactive objects
//          leave the world), the doll flies through the pick-ups at the wall.
//   Round: a whole wall-mode round, averaged: 15 s of driving with the doll
//          switched off, then 5 s of its flight and landing.
//   Moving variants write one static trigger's transform every step, as the
//   game does with its pick-ups and the magnet.
#include <benchmark/benchmark.h>

#include <btBulletDynamicsCommon.h>
#include <BulletDynamics/ConstraintSolver/btGeneric6DofSpring2Constraint.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

#include "engine/physics/physics.h"
#include "engine/runtime/runtime.h"
#include "engine/scene/game_object.h"
#include "engine/scene/scene.h"

namespace {

// Builds one scene twice from the shared tables below, once as engine game objects and once as
// bare Bullet bodies, and times both step by step. The runners at the end are templates over the
// world type, so EngineWorld and RawWorld must keep the same methods: removePins, hideDoll,
// showDoll, throwDoll and step. Part and joint indexes run through both builders, so the order of
// the tables is part of the contract. A change to one world's setup or step needs its twin in the
// other, or the two timings no longer compare the same work.
constexpr float kDt = 0.02f;
// 250 steps of 0.02 s are the 5 s that one throw lasts before throwRun builds a fresh world.
constexpr int kThrowSteps = 250;
// 400 steps are 8 s of simulated time, run untimed before the idle measurement starts.
constexpr int kSettleSteps = 400;

// --- the world, described once for both builders ---

struct BoxSpec {
  // size holds full edge lengths; the raw builder halves them because btBoxShape takes half
  // extents.
  glm::vec3 pos, size;
  bool trigger;
};

struct PartSpec {
  const char* name;
  glm::vec3 pos;  // relative to the doll's root
  // height is the total length, round caps included, so the raw builder subtracts two radii: the
  // torso's 1.0 - 2 * 0.25 leaves a 0.5 cylinder.
  float radius, height;
  int direction;
  float mass;
};

// Joints refer to these entries by index, and both builders take entry 1, the torso, as the body
// that the others hang from. showDoll also pairs parts[i] with kParts[i], so a new part belongs at
// the end.
const PartSpec kParts[] = {
    {"Head", {0, 2.25f, 0}, 0.15f, 0.5f, 1, 1},   {"Torso", {0, 1.5f, 0}, 0.25f, 1.0f, 1, 3},
    {"ArmL", {-0.6f, 1.85f, 0}, 0.1f, 0.7f, 0, 0.5f}, {"ArmR", {0.6f, 1.85f, 0}, 0.1f, 0.7f, 0, 0.5f},
    {"LegL", {-0.15f, 0.55f, 0}, 0.12f, 0.9f, 1, 1}, {"LegR", {0.15f, 0.55f, 0}, 0.12f, 0.9f, 1, 1},
};

// Ties parts[part] to the torso. The anchor and axes are in the part's own space, not the torso's.
struct JointSpec {
  int part;
  bool hinge;
  glm::vec3 anchor, axis, swingAxis;
  // Angles are in degrees. A cone's spans are symmetric, so 30 allows -30 to 30, while a hinge's
  // limits carry their own signs.
  float a, b, c;  // cone: swing1, swing2, twist; hinge: low, high
};

const JointSpec kJoints[] = {
    {0, false, {0, -0.25f, 0}, {0, 1, 0}, {1, 0, 0}, 30, 30, 20},
    {2, false, {0.35f, 0, 0}, {1, 0, 0}, {0, 0, 1}, 60, 60, 30},
    {3, false, {-0.35f, 0, 0}, {-1, 0, 0}, {0, 0, 1}, 60, 60, 30},
    {4, true, {0, 0.45f, 0}, {1, 0, 0}, {0, 1, 0}, -80, 40, 0},
    {5, true, {0, 0.45f, 0}, {1, 0, 0}, {0, 1, 0}, -80, 40, 0},
};

const glm::vec3 kDollRoot(0, 0.05f, 0);
const glm::vec3 kThrow(0, 3, -25);
const glm::vec3 kCarStart(6, 0.25f, 0);
const glm::vec3 kCarSize(1, 0.5f, 2);
constexpr float kPinRadius = 0.12f, kPinHeight = 1.2f, kPinMass = 1.5f;

// Gives 60 boxes, 30 solid and 30 triggers. Both builders keep the last trigger they meet as the
// mover, so the slow area must stay last: step() writes positions around that box's own centre.
std::vector<BoxSpec> statics() {
  std::vector<BoxSpec> v;
  v.push_back({{0, -0.5f, 0}, {200, 1, 200}, false});   // floor
  v.push_back({{0, 2.5f, -40}, {20, 5, 1}, false});      // the wall behind the pins
  for (int i = 0; i < 28; ++i)                           // furniture along the room
    v.push_back({{(i % 2 ? -1.0f : 1.0f) * (12.0f + (i % 7)), 1.0f + (i % 3), -5.0f - 3.0f * i}, {2, 2, 2}, false});
  for (int i = 0; i < 29; ++i)                           // coins and pick-ups along the flight
    v.push_back({{-3.0f + (i % 7), 1.0f + (i % 4), -2.0f - 1.2f * i}, {1, 1, 1}, true});
  v.push_back({{6, 1, -20}, {6, 2, 10}, true});          // the slow area
  return v;
}

// Sets ten pins in a triangle of rows of 1, 2, 3 and 4, centred on x = 0. Pin 4 is in row 2, whose
// first index is 3, so x = (4 - 3 - 1) * 0.6 = 0 and z = -31. The height 0.6 is half a pin, which
// stands it on the floor.
glm::vec3 pinPos(int i) {
  const int row = i < 1 ? 0 : i < 3 ? 1 : i < 6 ? 2 : 3;
  const int first = row * (row + 1) / 2;
  return {(i - first - row * 0.5f) * 0.6f, 0.6f, -30.0f - row * 0.5f};
}

// Turns a drag that divides velocity by (1 + drag * dt) each step into Bullet's damping, which
// multiplies velocity by (1 - damping)^dt. For drag 0.5 a step divides by 1.01, so the damping is
// 1 - (1 / 1.01)^50, about 0.39. Zero or negative drag gives no damping.
float dampingFor(float drag) { return drag <= 0 ? 0 : 1 - std::pow(1 / (1 + drag * kDt), 1 / kDt); }

// --- through the engine ---

struct Counter : engine::Behaviour<Counter> {
  // Nothing reads the count; the handlers give the engine contact events to deliver on pins and
  // doll parts.
  int n = 0;
  void onTriggerEnter(const engine::Contact&) override { ++n; }
  void onCollisionEnter(const engine::Contact&) override { ++n; }
  void onCollisionStay(const engine::Contact&) override { ++n; }
};

// The engine's side of the comparison. The pointers refer to objects and components created in
// rt's scene, so they are not deleted here.
struct EngineWorld {
  engine::Runtime rt;
  engine::PhysicsWorld* world = nullptr;
  std::vector<engine::Rigidbody*> parts;
  std::vector<engine::GameObject*> pins;
  engine::GameObject* doll = nullptr;
  engine::Rigidbody* car = nullptr;
  engine::GameObject* mover = nullptr;
  int tick = 0;

  EngineWorld() {
    using namespace engine;
    Scene& s = rt.newEmptyScene();
    world = rt.system<PhysicsWorld>();
    int k = 0;
    for (const BoxSpec& b : statics()) {
      GameObject& o = s.createObject("static" + std::to_string(k++));
      o.setPosition(b.pos);
      auto& c = o.addComponent<BoxCollider>();
      c.size = b.size;
      c.isTrigger = b.trigger;
      // Overwritten at each trigger, so the last one in statics() remains.
      if (b.trigger) mover = &o;
    }
    for (int i = 0; i < 10; ++i) {
      GameObject& pin = s.createObject("Pin" + std::to_string(i));
      pin.setTag("Pin");
      pin.setPosition(pinPos(i));
      auto& cap = pin.addComponent<CapsuleCollider>();
      cap.radius = kPinRadius;
      cap.height = kPinHeight;
      pin.addComponent<Rigidbody>().mass = kPinMass;
      pin.addComponent<Counter>();
      pins.push_back(&pin);
    }
    doll = &s.createObject("Ragdoll");
    doll->setPosition(kDollRoot);
    for (const PartSpec& p : kParts) {
      GameObject& o = s.createObject(p.name, doll);
      o.setLocalPosition(p.pos);
      auto& cap = o.addComponent<CapsuleCollider>();
      cap.radius = p.radius;
      cap.height = p.height;
      cap.direction = p.direction;
      auto& rb = o.addComponent<Rigidbody>();
      rb.mass = p.mass;
      rb.drag = 0.1f;
      rb.angularDrag = 0.5f;
      // The std::string makes this compare text; two const char pointers would compare addresses.
      rb.continuousCollision = std::string(p.name) == "Torso";
      o.addComponent<Counter>();
      parts.push_back(&rb);
    }
    for (const JointSpec& j : kJoints) {
      GameObject& o = parts[j.part]->gameObject();
      // The base pointer lets the fields that both joint kinds share be set once, after the
      // branch.
      Joint* joint = nullptr;
      if (j.hinge) {
        auto& h = o.addComponent<HingeJoint>();
        h.lowLimit = j.a;
        h.highLimit = j.b;
        joint = &h;
      } else {
        auto& c = o.addComponent<ConeTwistJoint>();
        c.swingAxis = j.swingAxis;
        c.swingSpan1 = j.a;
        c.swingSpan2 = j.b;
        c.twistSpan = j.c;
        joint = &c;
      }
      joint->connectedBody = parts[1];
      joint->anchor = j.anchor;
      joint->axis = j.axis;
    }
    GameObject& c = s.createObject("Cars");
    c.setPosition(kCarStart);
    c.addComponent<BoxCollider>().size = kCarSize;
    car = &c.addComponent<Rigidbody>();
    // Leaves only yaw free, as the raw car's angular factor of (0, 1, 0) does.
    car->freezeRotation = glm::bvec3(true, false, true);
  }

  void throwDoll() {
    // All parts get the same velocity, so the throw itself puts no strain on the joints.
    for (auto* p : parts) p->setVelocity(kThrow);
  }
  void removePins() {
    for (auto* p : pins) p->setActive(false);
  }
  void hideDoll() { doll->setActive(false); }
  // Puts the parts back in their starting pose while the doll is still inactive, then activates
  // and throws it. Only the spin is cleared here, because throwDoll overwrites the linear
  // velocity.
  void showDoll() {
    doll->setPosition(kDollRoot);
    for (size_t i = 0; i < parts.size(); ++i) {
      parts[i]->gameObject().setLocalPosition(kParts[i].pos);
      parts[i]->gameObject().setLocalRotation(glm::quat(1, 0, 0, 0));
      parts[i]->setAngularVelocity(glm::vec3(0));
    }
    doll->setActive(true);
    throwDoll();
  }

  // Pushes the car towards -z until it reaches speed 20, sends it back to the start once it passes
  // z = -60, and then steps physics alone, without a whole runtime frame.
  void step(bool moveStatic) {
    if (car->velocity().z > -20) car->addForce({0, 0, -15}, engine::ForceMode::Acceleration);
    if (car->gameObject().position().z < -60) car->gameObject().setPosition(kCarStart);
    // Swings the trigger one unit either side of z = -20. At 0.05 radians a step, a full swing
    // takes about 126 steps, or 2.5 s.
    if (moveStatic) mover->setPosition({6, 1, -20.0f + std::sin(++tick * 0.05f)});
    world->fixedStep(kDt);
  }
};

// --- raw Bullet ---

struct RawWorld {
  // Member order matters: world uses the four objects above it, so it is declared after them and
  // destroyed before them. The vectors come later still, so their contents go before world does.
  // Within them, constraints go before bodies and bodies before the shapes they point to.
  btDefaultCollisionConfiguration config;
  btCollisionDispatcher dispatcher{&config};
  btDbvtBroadphase broadphase;
  btSequentialImpulseConstraintSolver solver;
  btDiscreteDynamicsWorld world{&dispatcher, &broadphase, &solver, &config};
  std::vector<std::unique_ptr<btCollisionShape>> shapes;
  std::vector<std::unique_ptr<btCollisionObject>> objects;
  std::vector<std::unique_ptr<btTypedConstraint>> constraints;
  // Borrowed pointers; the bodies themselves are owned by objects.
  std::vector<btRigidBody*> parts;
  std::vector<btRigidBody*> pins;
  btRigidBody* car = nullptr;
  btCollisionObject* mover = nullptr;
  int tick = 0;

  // Creates a body, adds it to the world and hands ownership to objects, returning a borrowed
  // pointer. Bullet does not own the shape, so the caller must keep it alive in shapes.
  btRigidBody* body(btCollisionShape* shape, float mass, const btVector3& pos, float drag, float angularDrag,
                    bool round) {
    btVector3 inertia(0, 0, 0);
    shape->calculateLocalInertia(mass, inertia);
    auto rb = std::make_unique<btRigidBody>(btRigidBody::btRigidBodyConstructionInfo(mass, nullptr, shape, inertia));
    rb->setWorldTransform(btTransform(btQuaternion::getIdentity(), pos));
    rb->setDamping(dampingFor(drag), dampingFor(angularDrag));
    rb->setSleepingThresholds(0.3f, 0.5f);
    // Rolling and spinning friction are for the capsules, which could otherwise roll on for a long
    // time; the car's box passes false.
    rb->setRollingFriction(round ? 0.01f : 0.0f);
    rb->setSpinningFriction(round ? 0.01f : 0.0f);
    rb->setFriction(0.5f);
    btRigidBody* raw = rb.get();
    world.addRigidBody(raw);
    objects.push_back(std::move(rb));
    return raw;
  }

  RawWorld() {
    world.getSolverInfo().m_numIterations = 10;
    // Set before any body is added, since addRigidBody gives a body the world's gravity.
    world.setGravity(btVector3(0, -9.81f, 0));
    for (const BoxSpec& b : statics()) {
      auto shape = std::make_unique<btBoxShape>(btVector3(b.size.x, b.size.y, b.size.z) * 0.5f);
      auto o = std::make_unique<btCollisionObject>();
      o->setCollisionShape(shape.get());
      o->setWorldTransform(btTransform(btQuaternion::getIdentity(), btVector3(b.pos.x, b.pos.y, b.pos.z)));
      o->setFriction(0.5f);
      // Overlaps with a trigger are still detected, but the solver applies no push.
      if (b.trigger) o->setCollisionFlags(o->getCollisionFlags() | btCollisionObject::CF_NO_CONTACT_RESPONSE);
      world.addCollisionObject(o.get());
      if (b.trigger) mover = o.get();
      shapes.push_back(std::move(shape));
      objects.push_back(std::move(o));
    }
    for (int i = 0; i < 10; ++i) {
      // btCapsuleShape takes the length between the cap centres: 1.2 - 2 * 0.12 = 0.96.
      auto shape = std::make_unique<btCapsuleShape>(kPinRadius, kPinHeight - 2 * kPinRadius);
      const glm::vec3 p = pinPos(i);
      pins.push_back(body(shape.get(), kPinMass, btVector3(p.x, p.y, p.z), 0, 0.05f, true));
      shapes.push_back(std::move(shape));
    }
    for (const PartSpec& p : kParts) {
      const float cyl = p.height - 2 * p.radius;
      std::unique_ptr<btCollisionShape> shape;
      if (p.direction == 0)
        shape = std::make_unique<btCapsuleShapeX>(p.radius, cyl);
      else
        shape = std::make_unique<btCapsuleShape>(p.radius, cyl);
      // There is no parent transform here, so the root offset is added by hand.
      const glm::vec3 at = kDollRoot + p.pos;
      btRigidBody* rb = body(shape.get(), p.mass, btVector3(at.x, at.y, at.z), 0.1f, 0.5f, true);
      parts.push_back(rb);
      shapes.push_back(std::move(shape));
    }
    const float rad = 3.14159265f / 180;
    for (const JointSpec& j : kJoints) {
      btRigidBody& a = *parts[j.part];
      btRigidBody& b = *parts[1];
      const glm::vec3 x = glm::normalize(j.axis);
      btTransform fa;
      fa.setIdentity();
      fa.setOrigin(btVector3(j.anchor.x, j.anchor.y, j.anchor.z));
      if (j.hinge) {
        // A Bullet hinge turns about its frame's z axis, so the joint axis goes in the third
        // column. px is world up with its part along the axis removed, so the axis must not be
        // vertical. For axis (1, 0, 0), px is (0, 1, 0) and py is (0, 0, 1).
        const glm::vec3 px = glm::normalize(glm::vec3(0, 1, 0) - x * x.y);
        const glm::vec3 py = glm::cross(x, px);
        fa.setBasis(btMatrix3x3(px.x, py.x, x.x, px.y, py.y, x.y, px.z, py.z, x.z));
      } else {
        // Here x is the twist axis and z the swing axis, made perpendicular to x; the two given
        // axes must not be parallel. For the head, x = (0, 1, 0) and z = (1, 0, 0) give y = (0, 0,
        // 1).
        const glm::vec3 z = glm::normalize(j.swingAxis - x * glm::dot(j.swingAxis, x));
        const glm::vec3 y = glm::cross(z, x);
        fa.setBasis(btMatrix3x3(x.x, y.x, z.x, x.y, y.y, z.y, x.z, y.z, z.z));
      }
      // Expresses the same joint frame in the torso's space, so the joint starts with no error in
      // the current pose. Both bodies must already be in place.
      const btTransform fb = b.getWorldTransform().inverse() * a.getWorldTransform() * fa;
      std::unique_ptr<btTypedConstraint> c;
      if (j.hinge) {
        auto h = std::make_unique<btHingeConstraint>(a, b, fa, fb, false);
        h->setLimit(j.a * rad, j.b * rad);
        c = std::move(h);
      } else {
        auto g = std::make_unique<btGeneric6DofSpring2Constraint>(a, b, fa, fb, RO_YXZ);
        // Equal lower and upper limits lock the three linear axes, leaving a ball joint.
        g->setLinearLowerLimit(btVector3(0, 0, 0));
        g->setLinearUpperLimit(btVector3(0, 0, 0));
        // The order follows the frame built above: twist about x, swing2 about y, swing1 about z.
        // The head gets 20, 30 and 30 degrees.
        const btVector3 span(j.c * rad, j.b * rad, j.a * rad);
        g->setAngularLowerLimit(-span);
        g->setAngularUpperLimit(span);
        // Masses are recovered from their inverses. Head and torso give min(1, 3) = 1, an arm and
        // the torso 0.5.
        const float lighter = std::min(1 / a.getInvMass(), 1 / b.getInvMass());
        // Axes 3 to 5 are the angular ones. A motor that aims for zero speed with a small force
        // limit acts as friction in the joint.
        for (int i = 3; i < 6; ++i) {
          g->setParam(BT_CONSTRAINT_STOP_ERP, 0.1f, i);
          g->enableMotor(i, true);
          g->setTargetVelocity(i, 0);
          g->setMaxMotorForce(i, 0.1f * lighter);
        }
        c = std::move(g);
      }
      c->setOverrideNumSolverIterations(6);  // as the engine does
      // The true turns off collisions between the two linked bodies, which meet at the anchor and
      // would otherwise push against the joint.
      world.addConstraint(c.get(), true);
      constraints.push_back(std::move(c));
    }
    auto carShape = std::make_unique<btBoxShape>(btVector3(kCarSize.x, kCarSize.y, kCarSize.z) * 0.5f);
    car = body(carShape.get(), 1, btVector3(kCarStart.x, kCarStart.y, kCarStart.z), 0, 0.05f, false);
    car->setAngularFactor(btVector3(0, 1, 0));
    shapes.push_back(std::move(carShape));
  }

  // The vectors are destroyed before world, so it must first let go of what they own, constraints
  // ahead of the bodies they link.
  ~RawWorld() {
    for (auto& c : constraints) world.removeConstraint(c.get());
    for (auto& o : objects) world.removeCollisionObject(o.get());
  }

  // Takes the pins out of the world, then out of objects, then deletes them. The pins vector keeps
  // its old pointers, so call this at most once per world.
  void removePins() {
    for (auto* p : pins) world.removeRigidBody(p);
    for (auto& o : objects)
      for (auto* p : pins)
        if (o.get() == p) o.release();
    // release() leaves empty slots, which must go because the destructor passes each entry to the
    // world.
    objects.erase(std::remove(objects.begin(), objects.end(), nullptr), objects.end());
    for (auto* p : pins) delete p;
  }

  // Constraints leave before their bodies. Both stay owned here, so showDoll can add the same ones
  // again.
  void hideDoll() {
    for (auto& c : constraints) world.removeConstraint(c.get());
    for (auto* p : parts) world.removeRigidBody(p);
  }
  void showDoll() {
    for (size_t i = 0; i < parts.size(); ++i) {
      const glm::vec3 at = kDollRoot + kParts[i].pos;
      // Unlike setWorldTransform, this also resets the interpolation transform and the world
      // inertia, so nothing of the old pose remains.
      parts[i]->setCenterOfMassTransform(btTransform(btQuaternion::getIdentity(), btVector3(at.x, at.y, at.z)));
      parts[i]->setAngularVelocity(btVector3(0, 0, 0));
      world.addRigidBody(parts[i]);
    }
    for (auto& c : constraints) world.addConstraint(c.get(), true);
    throwDoll();
  }

  void throwDoll() {
    for (auto* p : parts) {
      p->setLinearVelocity(btVector3(kThrow.x, kThrow.y, kThrow.z));
      // Setting a velocity does not wake a sleeping Bullet body, so it is activated as well.
      p->activate(true);
    }
  }

  void step(bool moveStatic) {
    if (car->getLinearVelocity().z() > -20) {
      // The car's mass is 1, so this force equals the engine side's acceleration of 15.
      car->applyCentralForce(btVector3(0, 0, -15));
      car->activate(true);
    }
    if (car->getWorldTransform().getOrigin().z() < -60) {
      car->setCenterOfMassTransform(btTransform(btQuaternion::getIdentity(), btVector3(kCarStart.x, kCarStart.y, kCarStart.z)));
      car->activate(true);
    }
    if (moveStatic) {
      mover->getWorldTransform().setOrigin(btVector3(6, 1, -20.0f + std::sin(++tick * 0.05f)));
      world.updateSingleAabb(mover);
    }
    // Zero substeps makes Bullet advance by exactly kDt in one step, with no accumulator or
    // interpolation.
    world.stepSimulation(kDt, 0);
  }
};

// Times single steps and replaces the world after every kThrowSteps of them with the clock paused.
// The untimed step before the throw keeps a new world's first step out of the average.
template <class World>
void throwRun(benchmark::State& state, bool moveStatic, bool wallMode = false) {
  std::unique_ptr<World> w;
  int n = 0;
  for (auto _ : state) {
    if (n % kThrowSteps == 0) {
      state.PauseTiming();
      // Destroys the old world first; assigning alone would build the new one while the old still
      // existed.
      w.reset();
      w = std::make_unique<World>();
      if (wallMode) w->removePins();
      w->step(false);
      w->throwDoll();
      state.ResumeTiming();
    }
    w->step(moveStatic);
    ++n;
  }
  state.SetLabel("per step");
}

// Plays rounds in one world without rebuilding it, so hiding and showing the doll is timed too.
template <class World>
void roundRun(benchmark::State& state) {
  constexpr int kDrive = 750, kFlight = 250;
  World w;
  w.removePins();
  w.hideDoll();
  int n = 0;
  for (auto _ : state) {
    const int t = n++ % (kDrive + kFlight);
    if (t == kDrive) w.showDoll();
    // n is already incremented, so n > 1 skips the first round, where the doll was hidden before
    // the loop. The first hide here comes at step 1000.
    if (t == 0 && n > 1) w.hideDoll();
    w.step(true);
  }
  state.SetLabel("per step");
}

template <class World>
void idleRun(benchmark::State& state, bool moveStatic) {
  World w;
  for (int i = 0; i < kSettleSteps; ++i) w.step(false);
  for (auto _ : state) w.step(moveStatic);
  state.SetLabel("per step");
}

void BM_Engine_Throw(benchmark::State& s) { throwRun<EngineWorld>(s, false); }
void BM_RawBullet_Throw(benchmark::State& s) { throwRun<RawWorld>(s, false); }
void BM_Engine_ThrowMoving(benchmark::State& s) { throwRun<EngineWorld>(s, true); }
void BM_RawBullet_ThrowMoving(benchmark::State& s) { throwRun<RawWorld>(s, true); }
void BM_Engine_Wall(benchmark::State& s) { throwRun<EngineWorld>(s, true, true); }
void BM_RawBullet_Wall(benchmark::State& s) { throwRun<RawWorld>(s, true, true); }
void BM_Engine_Round(benchmark::State& s) { roundRun<EngineWorld>(s); }
void BM_RawBullet_Round(benchmark::State& s) { roundRun<RawWorld>(s); }
void BM_Engine_Idle(benchmark::State& s) { idleRun<EngineWorld>(s, false); }
void BM_RawBullet_Idle(benchmark::State& s) { idleRun<RawWorld>(s, false); }
void BM_Engine_IdleMoving(benchmark::State& s) { idleRun<EngineWorld>(s, true); }
void BM_RawBullet_IdleMoving(benchmark::State& s) { idleRun<RawWorld>(s, true); }

}  // namespace

// A whole number of throws, 25 * 250 = 6250 steps, so that impact and settling weigh equally in
// each variant.
BENCHMARK(BM_Engine_Throw)->Iterations(25 * kThrowSteps);
BENCHMARK(BM_RawBullet_Throw)->Iterations(25 * kThrowSteps);
BENCHMARK(BM_Engine_ThrowMoving)->Iterations(25 * kThrowSteps);
BENCHMARK(BM_RawBullet_ThrowMoving)->Iterations(25 * kThrowSteps);
BENCHMARK(BM_Engine_Wall)->Iterations(25 * kThrowSteps);
BENCHMARK(BM_RawBullet_Wall)->Iterations(25 * kThrowSteps);
// Ten full rounds of 750 driving and 250 flight steps.
BENCHMARK(BM_Engine_Round)->Iterations(10 * 1000);
BENCHMARK(BM_RawBullet_Round)->Iterations(10 * 1000);
// No fixed count is needed: the settled scene has no phases to complete, so the library picks the
// iterations.
BENCHMARK(BM_Engine_Idle);
BENCHMARK(BM_RawBullet_Idle);
BENCHMARK(BM_Engine_IdleMoving);
BENCHMARK(BM_RawBullet_IdleMoving);

BENCHMARK_MAIN();
