#include <gtest/gtest.h>

#include "engine/input/input.h"
#include "engine/runtime/runtime.h"
#include "engine/ui/ui.h"

using namespace engine;

namespace {

PointerEvent mouse(PointerEvent::Type t, float x, float y) {
  PointerEvent e;
  e.type = t;
  e.position = {x, y};
  return e;
}

PointerEvent finger(PointerEvent::Type t, int id, float x, float y) {
  PointerEvent e = mouse(t, x, y);
  e.id = id;
  e.touch = true;
  return e;
}

using T = PointerEvent::Type;

struct InputFixture : ::testing::Test {
  Runtime rt;
  Input& in = rt.input();
  InputFixture() {
    rt.newEmptyScene();
    rt.setScreenSize(540, 960);
  }
  // One frame with these events, as the window would push them.
  void frame(std::vector<PointerEvent> pointer = {}, std::vector<Key> down = {}, std::vector<Key> up = {},
             std::optional<glm::vec2> stick = {}, std::optional<bool> button = {}) {
    InputEvents e;
    e.pointer = std::move(pointer);
    e.keysDown = std::move(down);
    e.keysUp = std::move(up);
    e.stick = stick;
    e.stickTouch = button;
    in.push(e);
    rt.frame();
  }
  void expectPointer(bool down, bool held, bool up) {
    EXPECT_EQ(in.pointerDown(), down);
    EXPECT_EQ(in.pointerHeld(), held);
    EXPECT_EQ(in.pointerUp(), up);
  }
};

using InputState = InputFixture;

}  // namespace

TEST_F(InputState, PressAndReleaseWithinOneFrameSetBoth) {
  frame({mouse(T::Down, 10, 20), mouse(T::Up, 12, 22)});
  expectPointer(true, false, true);
  EXPECT_EQ(in.pointerPosition(), glm::vec2(12, 22));
  frame();
  expectPointer(false, false, false);

  frame({mouse(T::Down, 5, 5)});
  expectPointer(true, true, false);
  frame({mouse(T::Move, 6, 7)});
  expectPointer(false, true, false);
  EXPECT_EQ(in.pointerPosition(), glm::vec2(6, 7));
  // Released and pressed again in one frame: both flags, and down again.
  frame({mouse(T::Up, 6, 7), mouse(T::Down, 30, 40)});
  expectPointer(true, true, true);
  frame({mouse(T::Up, 30, 40)});
  expectPointer(false, false, true);
  // A stray release (the button went down outside the window) is no release.
  frame({mouse(T::Up, 1, 1)});
  expectPointer(false, false, false);

  // Keys alike: a tap within a frame is down and up, not held.
  frame({}, {Key::A}, {Key::A});
  EXPECT_TRUE(in.keyDown(Key::A));
  EXPECT_TRUE(in.keyUp(Key::A));
  EXPECT_FALSE(in.keyHeld(Key::A));
  frame({}, {Key::Backspace});
  EXPECT_TRUE(in.keyDown(Key::Backspace));
  EXPECT_TRUE(in.keyHeld(Key::Backspace));
  frame({}, {Key::Backspace});  // a repeat is not a new press
  EXPECT_FALSE(in.keyDown(Key::Backspace));
  EXPECT_TRUE(in.keyHeld(Key::Backspace));
  frame({}, {Key::Backspace}, {Key::Backspace});  // released and pressed again
  EXPECT_TRUE(in.keyDown(Key::Backspace));
  EXPECT_TRUE(in.keyUp(Key::Backspace));
  EXPECT_TRUE(in.keyHeld(Key::Backspace));
}

TEST_F(InputState, TouchCountCountsFingersOnly) {
  frame({mouse(T::Down, 100, 100)});
  EXPECT_EQ(in.touchCount(), 0);
  EXPECT_TRUE(in.pointerHeld());

  // Fingers while the mouse is down: counted, but the mouse stays primary.
  frame({finger(T::Down, 3, 200, 200), finger(T::Down, 4, 300, 300)});
  EXPECT_EQ(in.touchCount(), 2);
  EXPECT_FALSE(in.pointerDown());
  EXPECT_EQ(in.pointerPosition(), glm::vec2(100, 100));

  // The mouse lifts: the primary went up, though fingers are still down.
  frame({mouse(T::Up, 100, 100), finger(T::Up, 3, 200, 200)});
  EXPECT_TRUE(in.pointerUp());
  EXPECT_FALSE(in.pointerHeld());
  EXPECT_EQ(in.touchCount(), 2);  // finger 3 still counts in the frame it lifted
  frame();
  EXPECT_EQ(in.touchCount(), 1);

  // The next pointer down becomes the primary.
  frame({finger(T::Down, 5, 50, 60)});
  EXPECT_TRUE(in.pointerDown());
  EXPECT_EQ(in.pointerPosition(), glm::vec2(50, 60));
  EXPECT_EQ(in.touchCount(), 2);
  frame({finger(T::Move, 4, 310, 310)});  // not the primary: position stays
  EXPECT_EQ(in.pointerPosition(), glm::vec2(50, 60));

  // A tap shorter than a frame is still a touch in its frame.
  frame({finger(T::Up, 4, 0, 0), finger(T::Up, 5, 0, 0), finger(T::Down, 6, 9, 9), finger(T::Up, 6, 9, 9)});
  EXPECT_EQ(in.touchCount(), 3);
  frame();
  EXPECT_EQ(in.touchCount(), 0);
  EXPECT_FALSE(in.pointerHeld());
}

TEST_F(InputState, SpaceIsTheFingerAndArrowsMoveTheStick) {
  // The finger keys are a joystick's: the scene has one.
  rt.scene().createObject("Joystick").addComponent<Joystick>();
  frame({}, {Key::Space});
  expectPointer(true, true, false);
  EXPECT_EQ(in.pointerPosition(), glm::vec2(270, 480));
  EXPECT_TRUE(in.virtualStickTouched());
  EXPECT_EQ(in.touchCount(), 0);
  ASSERT_EQ(in.pointerEvents().size(), 1u);
  EXPECT_TRUE(in.pointerEvents()[0].virtualFinger);
  EXPECT_EQ(in.pointerEvents()[0].id, kVirtualFingerId);
  EXPECT_EQ(in.pointerEvents()[0].type, T::Down);

  // Arrows steer the stick and the axes; A/D only the axes.
  frame({}, {Key::Left, Key::Up});
  EXPECT_EQ(in.virtualStick(), glm::vec2(-1, 1));
  EXPECT_EQ(in.axisHorizontal(), -1.0f);
  EXPECT_EQ(in.axisVertical(), 1.0f);
  frame({}, {Key::D}, {Key::Left, Key::Up});
  EXPECT_EQ(in.virtualStick(), glm::vec2(0, 0));
  EXPECT_EQ(in.axisHorizontal(), 1.0f);
  frame({}, {}, {Key::D});

  // Arrows alone do not touch the stick; Space released lifts both.
  frame({}, {}, {Key::Space});
  expectPointer(false, false, true);
  EXPECT_FALSE(in.virtualStickTouched());
  frame({}, {Key::Right});
  EXPECT_EQ(in.virtualStick(), glm::vec2(1, 0));
  EXPECT_FALSE(in.virtualStickTouched());
  EXPECT_FALSE(in.pointerHeld());
  frame({}, {}, {Key::Right});

  // Space tapped within a frame: the finger went down and up.
  frame({}, {Key::Space}, {Key::Space});
  expectPointer(true, false, true);
  EXPECT_EQ(in.pointerEvents().size(), 2u);

  // The gamepad: stick and A button do the same; A holds the finger while
  // Space is let go.
  rt.setScreenSize(1080, 1920);
  frame({}, {Key::Space}, {}, glm::vec2(0.5f, -0.25f), true);
  EXPECT_EQ(in.pointerPosition(), glm::vec2(540, 960));
  EXPECT_EQ(in.virtualStick(), glm::vec2(0.5f, -0.25f));
  EXPECT_EQ(in.axisHorizontal(), 0.5f);
  frame({}, {}, {Key::Space});
  EXPECT_TRUE(in.virtualStickTouched());
  EXPECT_FALSE(in.pointerUp());
  frame({}, {Key::Left}, {}, {}, false);
  EXPECT_FALSE(in.virtualStickTouched());
  EXPECT_TRUE(in.pointerUp());
  EXPECT_EQ(in.virtualStick(), glm::vec2(-0.5f, -0.25f));
}

TEST(InputKeys, NamesRoundTrip) {
  for (int i = 1; i < static_cast<int>(Key::Count); ++i) {
    const Key k = static_cast<Key>(i);
    EXPECT_EQ(keyFromName(keyName(k)), k) << keyName(k);
  }
  EXPECT_EQ(keyFromName("SPACE"), Key::Space);
  EXPECT_EQ(keyFromName("F11"), Key::F11);
  EXPECT_EQ(keyFromName("num7"), Key::Num7);
  EXPECT_EQ(keyFromName("warp"), Key::Unknown);
}
