// The desktop window's own paths: a gamepad through SDL itself (a virtual
// game controller plugged into a visible window while the game scene runs,
// driving, steering, aiming and throwing with its stick and A button, then
// pulled out), and the 3D view's render scale.
#include <gtest/gtest.h>

#include <SDL.h>

#include <functional>

#include "e2e/wall_support.h"
#include "engine/front/render_scale.h"
#include "render/render_support.h"

using namespace engine;
using namespace render_support;

namespace {

// The X server moves the real focus as windows come and go (tests run side
// by side); a lost focus would pause the game under the test.
int dropFocusEvents(void*, SDL_Event* e) {
  const bool focus = e->type == SDL_WINDOWEVENT &&
                     (e->window.event == SDL_WINDOWEVENT_FOCUS_LOST || e->window.event == SDL_WINDOWEVENT_FOCUS_GAINED);
  return focus ? 0 : 1;
}

}  // namespace

TEST(RenderWindow, AVirtualPadPluggedInDrivesAimsAndThrowsAndPulledOutLetsGo) {
  REQUIRE_DISPLAY();
  walle2e::Game g;
  g.load();
  // SDL drops a pad's events while its window has no focus, and tests side
  // by side move the focus.
  SDL_SetHint(SDL_HINT_JOYSTICK_ALLOW_BACKGROUND_EVENTS, "1");
  Front front(*g.rt, visibleWindow());
  SDL_SetEventFilter(dropFocusEvents, nullptr);
  // A frame as the window runs it: SDL's events first (the pad's included),
  // then the game's fixed step; every tenth one drawn.
  int frames = 0;
  auto step = [&] {
    front.pumpEvents();
    g.rt->frame();
    if (++frames % 10 == 0) front.render();
  };
  auto runUntil = [&](const std::function<bool()>& pred, double seconds) {
    const double end = g.now() + seconds;
    while (!pred() && g.now() < end) step();
    return pred();
  };
  ASSERT_TRUE(runUntil([&] { return g.gm().canPlay && g.gm().state == 0; }, 10)) << "the game never took a tap";

  const int device = SDL_JoystickAttachVirtual(SDL_JOYSTICK_TYPE_GAMECONTROLLER, SDL_CONTROLLER_AXIS_MAX,
                                               SDL_CONTROLLER_BUTTON_MAX, 0);
  ASSERT_GE(device, 0) << SDL_GetError();
  SDL_Joystick* pad = SDL_JoystickOpen(device);
  ASSERT_NE(pad, nullptr) << SDL_GetError();
  step();
  EXPECT_EQ(front.controllers(), 1) << "the plugged-in pad was not opened as a game controller";

  // Hold A: the finger on the joystick, the car drives.
  SDL_JoystickSetVirtualButton(pad, SDL_CONTROLLER_BUTTON_A, SDL_PRESSED);
  ASSERT_TRUE(runUntil([&] { return g.gm().state == 1; }, 2)) << "holding A did not start the drive";
  EXPECT_TRUE(g.rt->input().virtualStickTouched());

  // The left stick all the way left steers.
  SDL_JoystickSetVirtualAxis(pad, SDL_CONTROLLER_AXIS_LEFTX, SDL_JOYSTICK_AXIS_MIN);
  step();
  step();
  EXPECT_LT(g.rt->input().virtualStick().x, -0.9f);
  SDL_JoystickSetVirtualAxis(pad, SDL_CONTROLLER_AXIS_LEFTX, 0);
  step();
  step();
  EXPECT_NEAR(g.rt->input().virtualStick().x, 0, 0.05f);

  // Keep holding into the slow area to raise the angle; letting go throws.
  ASSERT_TRUE(runUntil([&] { return g.gm().state == 2; }, 20)) << "never reached the slow area";
  ASSERT_TRUE(runUntil([&] { return g.gm().throwAngle > 20 || g.gm().state != 2; }, 3));
  ASSERT_EQ(g.gm().state, 2);
  SDL_JoystickSetVirtualButton(pad, SDL_CONTROLLER_BUTTON_A, SDL_RELEASED);
  ASSERT_TRUE(runUntil([&] { return g.gm().state == 3; }, 1)) << "releasing A did not throw";
  EXPECT_TRUE(g.car().launchedWithFinger) << "thrown by the slow area's end, not by letting go";
  EXPECT_GT(g.hero().throwAngle, 20);

  // Pulled out with the stick pushed: the stick lets go with it.
  SDL_JoystickSetVirtualAxis(pad, SDL_CONTROLLER_AXIS_LEFTY, SDL_JOYSTICK_AXIS_MAX);
  step();
  step();
  EXPECT_LT(g.rt->input().virtualStick().y, -0.9f) << "stick down (SDL's +y) is the joystick's down";
  SDL_JoystickClose(pad);
  ASSERT_EQ(SDL_JoystickDetachVirtual(device), 0) << SDL_GetError();
  step();
  step();
  EXPECT_EQ(front.controllers(), 0);
  EXPECT_EQ(g.rt->input().virtualStick(), glm::vec2(0));
  EXPECT_FALSE(g.rt->input().virtualStickTouched());
  SDL_SetEventFilter(nullptr, nullptr);
  SDL_ResetHint(SDL_HINT_JOYSTICK_ALLOW_BACKGROUND_EVENTS);
}

// The 3D view's scale, fed with frame times as a window would measure them.
TEST(RenderScale, FollowsTheFrameTimeOnlyWhileFramesRunLate) {
  using engine::front::RenderScaleControl;
  RenderScaleControl c;
  c.setFollow(16.7, 0.6f);
  EXPECT_EQ(c.scale(), 1);
  // The first frames make their shaders: slow, and no reason to blur.
  for (int i = 0; i < 30; ++i) EXPECT_EQ(c.frameShown(80), 1);
  // Frames on time, and a lone hitch among them: full size throughout.
  for (int i = 0; i < 200; ++i) EXPECT_EQ(c.frameShown(i % 40 == 0 ? 60 : 8), 1) << "frame " << i;

  // Late frames whose work goes with the pixels (22.6 ms at full size, as a
  // big window on a software renderer): smaller, until they are on time.
  auto frameAt = [](float s) { return 2.5 + 20.1 * s * s; };
  int late = 0;
  for (int i = 0; i < 300; ++i) {
    const double ms = frameAt(c.scale());
    if (i >= 60 && ms > 16.7) ++late;
    c.frameShown(ms);
  }
  EXPECT_LT(c.scale(), 1);
  EXPECT_GE(c.scale(), 0.6f);
  EXPECT_EQ(late, 0) << "settled at a scale whose frames still run late";
  EXPECT_GT(frameAt(c.scale() + RenderScaleControl::kStep), 16.7 * 0.8) << "settled lower than it had to";

  // Room again (a quieter scene): back up to full size.
  for (int i = 0; i < 400; ++i) c.frameShown(6);
  EXPECT_EQ(c.scale(), 1);

  // Never below its least scale, however slow.
  auto slowAt = [](float s) { return 10 + 90.0 * s * s; };
  for (int i = 0; i < 400; ++i) c.frameShown(slowAt(c.scale()));
  EXPECT_FLOAT_EQ(c.scale(), 0.6f);

  // Frames slow whatever the view's size (a busy machine): a step down that
  // does not make them faster is taken back, and not tried again at once.
  RenderScaleControl busy;
  busy.setFollow(16.7, 0.6f);
  float lowest = 1;
  int full = 0;
  for (int i = 0; i < 600; ++i) {
    busy.frameShown(30);
    lowest = std::min(lowest, busy.scale());
    full += busy.scale() == 1;
  }
  EXPECT_LT(lowest, 1) << "never tried a smaller view";
  EXPECT_EQ(busy.scale(), 1) << "kept a smaller view that did not help";
  EXPECT_GT(full, 550) << "tried smaller views again and again";

  // A fixed scale (Low) ignores the times and is clamped.
  c.setFixed(0.75f);
  for (int i = 0; i < 100; ++i) EXPECT_FLOAT_EQ(c.frameShown(i < 50 ? 100 : 2), 0.75f);
  c.setFixed(0.01f);
  EXPECT_FLOAT_EQ(c.scale(), RenderScaleControl::kMinScale);
  c.setFixed(std::nanf(""));
  EXPECT_FLOAT_EQ(c.scale(), 1);
  c.setFollow(16.7, 0.6f);
  EXPECT_FLOAT_EQ(c.scale(), 1) << "following starts at full size";

  // Only full size or half: a big window's frames go to half and stay
  // there; small ones stay at full size.
  RenderScaleControl two;
  two.setFollow(16.7, 0.5f, 1, true);
  for (int i = 0; i < 300; ++i) {
    two.frameShown(frameAt(two.scale()));
    ASSERT_TRUE(two.scale() == 1 || two.scale() == 0.5f) << two.scale();
  }
  EXPECT_FLOAT_EQ(two.scale(), 0.5f);
  for (int i = 0; i < 300; ++i) two.frameShown(5);
  EXPECT_EQ(two.scale(), 1) << "a small window's frames at half size have room for full size";
  // Room at half size by the estimate, late at full size again: up and
  // straight down once, then it stays down for a while.
  RenderScaleControl bounce;
  bounce.setFollow(16.7, 0.5f, 1, true);
  auto bouncing = [](float s) { return s < 1 ? 5.5 : 19.0; };
  int changes = 0;
  float last = 1;
  for (int i = 0; i < 400; ++i) {
    bounce.frameShown(bouncing(bounce.scale()));
    changes += bounce.scale() != last;
    last = bounce.scale();
  }
  EXPECT_LE(changes, 3) << "the view went up and down";
  for (int i = 0; i < 300; ++i) two.frameShown(10);
  EXPECT_EQ(two.scale(), 1) << "frames on time stay at full size";

  // Settling sooner (a software renderer's window, which leaves out the
  // frames that make shaders itself): a big window's late frames go to
  // half size within their first third of a second, and a small window's
  // stay at full size.
  RenderScaleControl soon, small;
  soon.setFollow(16.7, 0.5f, 1, true, 8);
  small.setFollow(16.7, 0.5f, 1, true, 8);
  for (int i = 0; i < 21; ++i) {
    soon.frameShown(frameAt(soon.scale()));
    small.frameShown(6);
  }
  EXPECT_FLOAT_EQ(soon.scale(), 0.5f);
  for (int i = 0; i < 300; ++i) {
    soon.frameShown(frameAt(soon.scale()));
    small.frameShown(6);
  }
  EXPECT_FLOAT_EQ(soon.scale(), 0.5f) << "the smaller view made the frames faster: it stays";
  EXPECT_EQ(small.scale(), 1);
}
