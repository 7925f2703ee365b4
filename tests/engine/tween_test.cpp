/*
 * Runs tweens through a real Runtime, frame by frame, and checks where objects end, when
 * completions fire and what stops or holds a tween. Each test starts tweens through the runtime's
 * TweenSystem, lets game time pass with runFor or frame, then reads the objects and counters back.
 * Driver puts code inside an object's update, so tweens can be mixed with other movement or
 * started in the middle of a frame. Times such as 0.45 followed by 0.1 look just before and just
 * after an end at 0.5, so a tween that ends early fails as surely as one that never ends.
 */
#include <gtest/gtest.h>

#include <functional>

#include "engine/data/log.h"
#include "engine/runtime/runtime.h"
#include "engine/scene/math.h"
#include "engine/tween/tween.h"

using namespace engine;

namespace {

void expectVec(const glm::vec3& got, const glm::vec3& want, float tol = 1e-4f) {
  EXPECT_NEAR(got.x, want.x, tol);
  EXPECT_NEAR(got.y, want.y, tol);
  EXPECT_NEAR(got.z, want.z, tol);
}

// Same rotation, whichever sign the quaternion has.
void expectRot(const glm::quat& got, const glm::quat& want) { EXPECT_NEAR(std::abs(glm::dot(got, want)), 1.0f, 1e-5f); }

// Even speed lets a test work out the value part way through a tween, which the default easing
// would bend.
TweenParams linear(double time, double delay = 0) {
  TweenParams p;
  p.time = time;
  p.delay = delay;
  p.ease = "linear";
  return p;
}

// Runs a function once in its first update, and another every update.
struct Driver : Behaviour<Driver> {
  std::function<void(Driver&)> once;
  std::function<void(Driver&)> every;
  bool done = false;
  void update() override {
    if (!done && once) {
      // Set before the call, so a function that throws is not started again in the next frame.
      done = true;
      once(*this);
    }
    if (every) every(*this);
  }
};

// The order of the members matters: s is made from rt and o from s, and members are initialised in
// the order they are declared.
struct Fixture : ::testing::Test {
  Runtime rt;
  Scene& s = rt.newEmptyScene();
  GameObject& o = s.createObject("x");
  TweenSystem& tw = rt.tweens();
};

using Tween = Fixture;

}  // namespace

TEST_F(Tween, EveryKindEndsExactlyAtItsValue) {
  GameObject& parent = s.createObject("parent");
  parent.setPosition({100, 0, 0});
  struct Case {
    const char* what;
    std::function<void(GameObject&, TweenSystem&, TweenParams)> start;
    std::function<void(GameObject&)> check;
  };
  // The parent stands at x 100, so a mix-up of world and local space shows at once. "By" amounts
  // are added to the start value, for scale too: 1 + 450 = 451, not a product. A turn of 540
  // degrees must run its full length and still read back as 180. Targets of the "to" moves and
  // scales are compared exactly, the others within a tolerance.
  const std::vector<Case> cases = {
      {"moveTo world", [](GameObject& g, TweenSystem& t, TweenParams p) { t.moveTo(g, {3, 4, 5}, p); },
       [](GameObject& g) { EXPECT_EQ(g.position(), glm::vec3(3, 4, 5)); }},
      {"moveTo local",
       [](GameObject& g, TweenSystem& t, TweenParams p) {
         p.space = Space::Self;
         t.moveTo(g, {3, 4, 5}, p);
       },
       [](GameObject& g) {
         EXPECT_EQ(g.localPosition(), glm::vec3(3, 4, 5));
         expectVec(g.position(), {103, 4, 5});
       }},
      {"moveBy", [](GameObject& g, TweenSystem& t, TweenParams p) { t.moveBy(g, {0, 10, -2}, p); },
       [](GameObject& g) { expectVec(g.position(), {101, 12, -2}, 1e-5f); }},
      {"moveBy along own axes",
       [](GameObject& g, TweenSystem& t, TweenParams p) {
         g.setLocalEulerAngles({0, 90, 0});  // own +z is world +x
         p.space = Space::Self;
         t.moveBy(g, {0, 0, 4}, p);
       },
       [](GameObject& g) { expectVec(g.position(), {105, 2, 0}); }},
      {"scaleTo", [](GameObject& g, TweenSystem& t, TweenParams p) { t.scaleTo(g, {2, 3, 4}, p); },
       [](GameObject& g) { EXPECT_EQ(g.localScale(), glm::vec3(2, 3, 4)); }},
      {"scaleBy", [](GameObject& g, TweenSystem& t, TweenParams p) { t.scaleBy(g, {450, 0, 0}, p); },
       [](GameObject& g) { EXPECT_EQ(g.localScale(), glm::vec3(451, 1, 1)); }},
      {"rotateTo", [](GameObject& g, TweenSystem& t, TweenParams p) { t.rotateTo(g, {0, 180, 0}, p); },
       [](GameObject& g) { expectVec(g.eulerAngles(), {0, 180, 0}); }},
      {"rotateBy", [](GameObject& g, TweenSystem& t, TweenParams p) { t.rotateBy(g, {90, 0, 0}, p); },
       [](GameObject& g) { expectRot(g.rotation(), eulerToQuat({90, 0, 0})); }},
      {"rotateBy a turn and a half",
       [](GameObject& g, TweenSystem& t, TweenParams p) { t.rotateBy(g, {0, 540, 0}, p); },
       [](GameObject& g) { expectVec(g.eulerAngles(), {0, 180, 0}); }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    GameObject& g = s.createObject(c.what, &parent);
    // In world space this is (101, 2, 0), the start that the expected ends of the "by" cases are
    // counted from: moveBy with (0, 10, -2) gives (101, 12, -2).
    g.setLocalPosition({1, 2, 0});
    int completed = 0;
    // The callback counts in a local of this loop pass, so the tween has to finish before the pass
    // ends; the check that it is no longer tweening covers that.
    c.start(g, tw, TweenParams{}.in(0.5).then([&] { ++completed; }));
    rt.runFor(0.45);
    EXPECT_TRUE(tw.isTweening(g));
    EXPECT_EQ(completed, 0);
    rt.runFor(0.1);
    EXPECT_FALSE(tw.isTweening(g));
    EXPECT_EQ(completed, 1);
    c.check(g);
  }
}

TEST_F(Tween, ValueTweensReportEveryUpdateAndEndAtTheTarget) {
  std::vector<float> seen;
  glm::vec2 v2{0};
  glm::vec3 v3{0};
  tw.value(o, 2.0f, 7.0f, [&](float v) { seen.push_back(v); }, linear(0.5));
  tw.value(o, glm::vec2(0, 0), glm::vec2(2.5f, -800), [&](glm::vec2 v) { v2 = v; }, TweenParams{}.in(0.5).eased("easeOutCirc"));
  tw.value(o, glm::vec3(1), glm::vec3(0, 1.5f, 2.06f), [&](glm::vec3 v) { v3 = v; }, TweenParams{}.in(0.5));
  rt.runFor(1.0);
  // Half a second is 30 frames of 1/60 s, with at least one report in each.
  ASSERT_GE(seen.size(), 30u);
  for (size_t i = 1; i < seen.size(); ++i) EXPECT_GE(seen[i], seen[i - 1]);
  // The last report must be the target itself, not the nearest value the frame times happened to
  // reach.
  EXPECT_EQ(seen.back(), 7.0f);
  EXPECT_EQ(v2, glm::vec2(2.5f, -800));
  EXPECT_EQ(v3, glm::vec3(0, 1.5f, 2.06f));
  EXPECT_EQ(tw.count(), 0u);
}

// A tween and an invoke of the same length, made in the same update, end in
// the same frame; a tween made in an update has not moved by that frame's end.
TEST_F(Tween, CountsGameTimeLikeTheScheduler) {
  // -1 stands for "has not run". If neither callback ran, both would still be equal, so the test
  // also asks for a frame above 0.
  int64_t tweenFrame = -1, invokeFrame = -1;
  glm::vec3 afterFirstFrame{-1};
  auto& d = o.addComponent<Driver>();
  // Both are started inside one update so that they count from the same moment; started from
  // outside a frame, they would not show how a tween begun mid-frame is timed.
  d.once = [&](Driver& self) {
    tw.moveTo(o, {60, 0, 0}, TweenParams{}.in(1.0).eased("linear").then([&] { tweenFrame = rt.clock().frameCount(); }));
    self.invoke("same", 1.0, [&] { invokeFrame = rt.clock().frameCount(); });
  };
  rt.frame();
  afterFirstFrame = o.position();
  rt.runFor(1.1);
  EXPECT_EQ(afterFirstFrame, glm::vec3(0));
  EXPECT_GT(tweenFrame, 0);
  EXPECT_EQ(tweenFrame, invokeFrame);
}

// A punch has no target: it swings away and must leave exactly the value it found, whichever
// easing it is given. The three kinds run together on one object, and each may touch only its own
// property.
TEST_F(Tween, PunchesShakeAndEndAtTheirStartValue) {
  for (const char* ease : {kDefaultEase, "easeInOutElastic", "linear"}) {
    SCOPED_TRACE(ease);
    GameObject& g = s.createObject("slot");
    g.setPosition({1.5f, -2.25f, 3});
    // A scale of 0 on z cannot be restored by multiplying, so the punch has to work by adding.
    g.setLocalScale({1, 1, 0});
    g.setEulerAngles({0, 0, 17});
    const glm::vec3 pos = g.position();
    const glm::quat rot = g.rotation();
    tw.punchPosition(g, {25, 25, 25}, TweenParams{}.in(0.7).eased(ease));
    tw.punchScale(g, {5, 5, 5}, TweenParams{}.in(1.0).eased(ease).named("slotscale"));
    tw.punchRotation(g, {50, 50, 50}, TweenParams{}.in(1.0).eased(ease).named("slotrotation"));
    float maxMove = 0, maxScale = 0, minDot = 1;
    // 70 frames are about 1.17 s, past the end of the longest punch at 1 s. The extremes are
    // gathered on the way, since the end values alone would also fit a punch that never moved.
    for (int i = 0; i < 70; ++i) {
      rt.frame();
      maxMove = std::max(maxMove, glm::length(g.position() - pos));
      maxScale = std::max(maxScale, glm::length(g.localScale() - glm::vec3(1, 1, 0)));
      // q and -q are the same rotation, hence the absolute value; the dot product falls below 1 as
      // the object turns away from its start.
      minDot = std::min(minDot, std::abs(glm::dot(g.rotation(), rot)));
    }
    EXPECT_GT(maxMove, 5.0f);
    EXPECT_GT(maxScale, 1.0f);
    EXPECT_LT(minDot, 0.99f);
    EXPECT_FALSE(tw.isTweening(g));
    // Compared without tolerance: rounding left over from the added and removed offsets would pile
    // up over repeated punches.
    EXPECT_EQ(g.position(), pos);
    EXPECT_EQ(g.localScale(), glm::vec3(1, 1, 0));
    EXPECT_EQ(g.rotation(), rot);
  }
}

TEST_F(Tween, ByTweensComposeWithOtherMovement) {
  // Another component walks the object along x while two "by" tweens and a
  // scale punch run on it; all of it adds up.
  auto& d = o.addComponent<Driver>();
  int walks = 0;
  d.every = [&](Driver&) {
    o.translate({1, 0, 0}, Space::World);
    ++walks;
  };
  tw.moveBy(o, {0, 10, 0}, TweenParams{}.in(0.5));
  tw.moveBy(o, {0, 0, -4}, linear(0.25));
  tw.punchPosition(o, {0, 3, 0}, TweenParams{}.in(0.4));
  rt.runFor(1.0);
  // x comes only from the walking, y and z only from the two moves, and the punch leaves nothing
  // behind. A tween that wrote whole positions instead of adding its step would wipe out part of
  // the walk.
  expectVec(o.position(), {static_cast<float>(walks), 10, -4});

  // A spin of 1 degree a frame about own z, made in update, and a linear
  // quarter turn about own x over 30 frames: each frame adds its 3 degrees
  // to whatever the spin left.
  GameObject& spin = s.createObject("spin");
  auto& sd = spin.addComponent<Driver>();
  sd.every = [&](Driver&) { spin.rotate({0, 0, 1}, Space::Self); };
  tw.rotateBy(spin, {90, 0, 0}, TweenParams{}.in(0.5).eased("linear").inSpace(Space::Self));
  rt.runFor(0.5);
  EXPECT_FALSE(tw.isTweening(spin));
  glm::quat want(1, 0, 0, 0);
  // Turns about own axes multiply on the right, and their order counts: in each frame the spin
  // from update comes first, then the tween's 90 / 30 = 3 degrees. One turn of 30 degrees followed
  // by one of 90 would end elsewhere.
  for (int i = 0; i < 30; ++i) want = want * eulerToQuat({0, 0, 1}) * eulerToQuat({3, 0, 0});
  expectRot(spin.localRotation(), want);
}

TEST_F(Tween, PathsLoopAndPingPong) {
  const std::vector<glm::vec3> way = {{0, 0, 0}, {10, 0, 0}, {10, 0, -10}, {0, 0, -10}};
  // The wasp: along the way points forever, a pass every 2 s, facing ahead.
  GameObject& wasp = s.createObject("wasp");
  tw.moveAlongPath(wasp, way, TweenParams{}.in(2.0).eased("linear").looping(LoopType::Loop).facingPath(true));
  float nearest[4] = {1e9f, 1e9f, 1e9f, 1e9f};
  glm::vec3 last = wasp.position();
  // A pass of 2 s is 120 frames. Stopping one short keeps the jump from the last point back to the
  // first out of the direction check.
  for (int i = 0; i < 119; ++i) {
    rt.frame();
    const glm::vec3 now = wasp.position();
    for (int k = 0; k < 4; ++k) nearest[k] = std::min(nearest[k], glm::length(now - way[k]));
    // The first frame has no earlier step to compare with, and a step of almost no length has no
    // direction to normalise.
    if (i > 0 && glm::length(now - last) > 1e-3f) {
      // 0.8 is the cosine of about 37 degrees, which leaves room for the path bending between two
      // frames.
      EXPECT_GT(glm::dot(wasp.forward(), glm::normalize(now - last)), 0.8f) << "frame " << i;
    }
    last = now;
  }
  // A frame seldom falls exactly on a way point, so coming within 0.6 of it counts as passing
  // through.
  for (float d : nearest) EXPECT_LT(d, 0.6f);  // through every point
  rt.frame();  // 2 s: the second pass starts again at the first point
  expectVec(wasp.position(), way[0], 1e-3f);
  rt.runFor(1.0);
  EXPECT_TRUE(tw.isTweening(wasp));

  // Ping-pong: out to the last point in one pass, back to the first in the next.
  GameObject& pp = s.createObject("pp");
  tw.moveAlongPath(pp, way, TweenParams{}.in(1.0).eased("linear").looping(LoopType::PingPong));
  rt.runFor(1.0);
  expectVec(pp.position(), way.back(), 1e-3f);
  rt.runFor(0.5);
  // Half of the way back is the middle of the path, near the centre of the side from (10, 0, 0) to
  // (10, 0, -10).
  EXPECT_LT(glm::length(pp.position() - glm::vec3(10, 0, -5)), 1.5f);
  rt.runFor(0.5);
  expectVec(pp.position(), way[0], 1e-3f);

  // No loop: ends exactly at the last point.
  GameObject& once = s.createObject("once");
  int done = 0;
  tw.moveAlongPath(once, way, TweenParams{}.in(0.5).then([&] { ++done; }));
  rt.runFor(0.6);
  EXPECT_EQ(once.position(), way.back());
  EXPECT_EQ(done, 1);
}

TEST_F(Tween, PingPongByTweenGoesAndComesBackForever) {
  o.setPosition({0, 5, 0});
  tw.moveBy(o, {0, 15, 0}, TweenParams{}.in(1.0).eased("linear").looping(LoopType::PingPong));
  rt.runFor(1.0);
  expectVec(o.position(), {0, 20, 0});
  rt.runFor(1.0);
  expectVec(o.position(), {0, 5, 0});
  rt.runFor(0.5);
  // Halfway through the third pass, which goes up again: 5 + 15 / 2 = 12.5. One frame moves 15 /
  // 60 = 0.25, so the tolerance allows about one frame of difference.
  expectVec(o.position(), {0, 12.5f, 0}, 0.3f);
  EXPECT_TRUE(tw.isTweening(o));
}

TEST_F(Tween, DelayWaitsAndTakesTheStartValueWhenItEnds) {
  tw.moveTo(o, {10, 0, 0}, linear(0.5, 0.5));
  rt.runFor(0.25);
  EXPECT_EQ(o.position(), glm::vec3(0));
  o.setPosition({0, 4, 0});  // moved during the delay: the tween starts from here
  rt.runFor(0.25);
  rt.runFor(0.25);
  // Halfway from (0, 4, 0) to (10, 0, 0). One frame moves x by 10 / 30, about 0.33, so with a
  // tolerance of 0.2 the delay may not be a frame too long or too short.
  expectVec(o.position(), {5, 2, 0}, 0.2f);
  rt.runFor(0.25);
  EXPECT_EQ(o.position(), glm::vec3(10, 0, 0));
}

TEST_F(Tween, PauseResumeStopAndIsTweening) {
  GameObject& other = s.createObject("other");
  int completed = 0;
  tw.moveTo(o, {10, 0, 0}, TweenParams{}.in(1.0).eased("linear").then([&] { ++completed; }));
  EXPECT_TRUE(tw.isTweening(o));

  rt.runFor(0.5);
  const glm::vec3 half = o.position();
  tw.pause(o);
  rt.runFor(1.0);
  EXPECT_EQ(o.position(), half);
  EXPECT_TRUE(tw.isTweening(o));  // paused counts
  tw.resume(o);
  // Paused time does not count: 0.5 + 0.45 leaves the tween just short of its 1 s, though 1.95 s
  // of game time have gone by.
  rt.runFor(0.45);
  EXPECT_EQ(completed, 0);
  rt.runFor(0.1);
  EXPECT_EQ(completed, 1);
  EXPECT_EQ(o.position(), glm::vec3(10, 0, 0));

  tw.scaleTo(other, {3, 3, 3}, TweenParams{}.in(1.0).named("grow"));
  tw.moveTo(other, {0, 9, 0}, TweenParams{}.in(1.0).named("lift"));
  rt.runFor(0.2);
  // Only the named tween goes; "lift" keeps the object tweening. A stopped tween leaves its value
  // where it stood, neither jumping to the target nor going back.
  tw.stopByName(other, "grow");
  EXPECT_TRUE(tw.isTweening(other));
  const glm::vec3 scale = other.localScale();
  rt.runFor(0.1);
  EXPECT_EQ(other.localScale(), scale);
  tw.stop(other);
  EXPECT_FALSE(tw.isTweening(other));
  const glm::vec3 pos = other.position();
  rt.runFor(1.0);
  EXPECT_EQ(other.position(), pos);
  EXPECT_EQ(tw.count(), 0u);

  // An id stops a single tween, where stop with an object drops all that run on it.
  const TweenId id = tw.moveBy(o, {1, 0, 0}, linear(1.0));
  EXPECT_TRUE(tw.isRunning(id));
  tw.stop(id);
  EXPECT_FALSE(tw.isRunning(id));
  EXPECT_FALSE(tw.isTweening(o));
}

TEST_F(Tween, AnInactiveObjectWaits) {
  GameObject& parent = s.createObject("parent");
  GameObject& child = s.createObject("child", &parent);
  int completed = 0;
  tw.moveTo(child, {10, 0, 0}, TweenParams{}.in(1.0).eased("linear").then([&] { ++completed; }));
  rt.runFor(0.5);
  const glm::vec3 half = child.position();
  parent.setActive(false);  // inactive in the hierarchy
  // Twice the length of the tween, so one that kept counting while inactive would have completed
  // here or would jump to its end on waking.
  rt.runFor(2.0);
  EXPECT_EQ(child.position(), half);
  EXPECT_EQ(completed, 0);
  EXPECT_TRUE(tw.isTweening(child));
  parent.setActive(true);
  rt.runFor(0.45);
  EXPECT_EQ(completed, 0);
  rt.runFor(0.1);
  EXPECT_EQ(completed, 1);
  EXPECT_EQ(child.position(), glm::vec3(10, 0, 0));
}

TEST_F(Tween, ADestroyedObjectDropsItsTweens) {
  GameObject& parent = s.createObject("parent");
  GameObject& child = s.createObject("child", &parent);
  int completed = 0, updates = 0;
  // The tween sits on the child but only the parent is destroyed, so dropping tweens has to reach
  // down the hierarchy.
  tw.moveTo(child, {10, 0, 0}, TweenParams{}.in(0.5).then([&] { ++completed; }));
  tw.value(parent, 0.0f, 1.0f, [&](float) { ++updates; }, TweenParams{}.in(0.5).then([&] { ++completed; }));
  rt.runFor(0.1);
  const int updatesBefore = updates;
  // Without at least one update before the destroy, the later check that none followed would prove
  // nothing.
  EXPECT_GT(updatesBefore, 0);
  s.destroy(parent);
  // Requested now: the tweens end at once, their callbacks never run again.
  EXPECT_FALSE(tw.isTweening(parent));
  EXPECT_FALSE(tw.isTweening(child));
  rt.runFor(1.0);
  EXPECT_EQ(updates, updatesBefore);
  // Being destroyed is not completing: the "then" callbacks of both tweens stay silent.
  EXPECT_EQ(completed, 0);
  EXPECT_EQ(tw.count(), 0u);
  // A new object (maybe at the same address) starts with none.
  GameObject& fresh = s.createObject("fresh");
  EXPECT_FALSE(tw.isTweening(fresh));
}

TEST_F(Tween, CallbacksMayStartAndStopTweensOnTheSameObject) {
  std::vector<std::string> log;
  // A completion that chains the next move, and an update that stops its own
  // tween half way and starts another one in its place.
  tw.moveTo(o, {1, 0, 0}, TweenParams{}.in(0.25).then([&] {
    log.push_back("first done");
    // Started from the completion of the first move, at about 0.25 s, so it ends near 0.5 s: after
    // the first check at 0.3 s and before the second at 0.6 s.
    tw.moveTo(o, {2, 0, 0}, TweenParams{}.in(0.25).then([&] { log.push_back("second done"); }));
  }));
  GameObject& g = s.createObject("g");
  tw.value(g, 0.0f, 1.0f, [&](float v) {
    if (v < 0.5f) return;
    // Stops the tween whose callback is running right now, so the system must cope with its list
    // changing under it. The scaling started next ends near 0.75 s, and "scaled" may appear only
    // once: a further call of this callback would start it afresh.
    tw.stop(g);
    tw.scaleTo(g, {2, 2, 2}, TweenParams{}.in(0.25).then([&] { log.push_back("scaled"); }));
  }, linear(1.0));
  rt.runFor(0.3);
  EXPECT_EQ(log, std::vector<std::string>{"first done"});
  rt.runFor(0.3);
  EXPECT_EQ(log, (std::vector<std::string>{"first done", "second done"}));
  EXPECT_EQ(o.position(), glm::vec3(2, 0, 0));
  rt.runFor(0.5);
  EXPECT_EQ(log, (std::vector<std::string>{"first done", "second done", "scaled"}));
  EXPECT_EQ(g.localScale(), glm::vec3(2, 2, 2));
  EXPECT_EQ(tw.count(), 0u);
}

TEST_F(Tween, AThrowingCallbackIsLoggedAndTheTweenGoesOn) {
  LogCapture cap;
  int calls = 0;
  tw.value(o, 0.0f, 1.0f, [&](float) {
    ++calls;
    throw std::runtime_error("mover broke");
  }, TweenParams{}.in(0.5).named("slide"));
  tw.moveTo(o, {3, 0, 0}, TweenParams{}.in(0.5));
  rt.runFor(0.6);
  // The callback throws on every call and is still called each frame for the whole half second,
  // while the move on the same object arrives undisturbed.
  EXPECT_GE(calls, 30);
  EXPECT_EQ(o.position(), glm::vec3(3, 0, 0));
  EXPECT_TRUE(cap.containsSubstring("error in tween \"slide\" update on /x: mover broke"));
  int lines = 0;
  for (const auto& l : cap.lines()) lines += l.text.find("mover broke") != std::string::npos;
  // Of at least 30 identical errors only three reach the log, enough to notice without drowning
  // the other lines.
  EXPECT_EQ(lines, 3);  // not once a frame
}

TEST_F(Tween, BadArgumentsAreLoggedNotFatal) {
  LogCapture cap;
  tw.moveTo(o, {1, 0, 0}, TweenParams{}.in(0.2).eased("easeOutWobble"));
  // An empty path starts nothing and returns 0 in place of a tween's id.
  EXPECT_EQ(tw.moveAlongPath(o, {}, {}), 0u);
  rt.runFor(0.3);
  // The move with the unknown easing still runs its time and lands on the target; only a log line
  // tells of the bad name.
  EXPECT_EQ(o.position(), glm::vec3(1, 0, 0));
  EXPECT_TRUE(cap.containsSubstring("unknown easing \"easeOutWobble\""));
  EXPECT_TRUE(cap.containsSubstring("given no points"));
  // Zero time: there at once.
  tw.scaleTo(o, {2, 2, 2}, TweenParams{}.in(0));
  // Even a tween of no length is applied by the frame, so one has to pass before the scale is
  // read.
  rt.frame();
  EXPECT_EQ(o.localScale(), glm::vec3(2, 2, 2));
}
