// UISlide: one child shown at a time, the first from the start; the advance
// waits for a drag that lasts longer than minDraggingTime and stops at the
// last item.
#include <gtest/gtest.h>

#include "engine/runtime/runtime.h"
#include "game/menu/ui_slide.h"

using namespace engine;
using game::UISlide;

namespace {

// Runs a UISlide in frames of 0.1 s and reads which child pages are active. The pages exist before
// the component starts in the first frame, and the tests set the dragging flag by hand instead of
// moving a pointer. Each frame with the flag set adds to draggingTime, which returns to 0 when the
// slide advances.
constexpr double kFrame = 0.1;

class Slide : public ::testing::Test {
 protected:
  Runtime rt;
  Scene& s = rt.newEmptyScene();

  UISlide& slide(int items) {
    GameObject& o = s.createObject("Pages");
    for (int i = 0; i < items; ++i) {
      GameObject& c = s.createObject("Page" + std::to_string(i));
      c.setParent(&o);
    }
    return o.addComponent<UISlide>();
  }
  std::vector<bool> shown(const UISlide& u) {
    std::vector<bool> v;
    for (auto& c : u.gameObject().children()) v.push_back(c->activeSelf());
    return v;
  }
};

TEST_F(Slide, StartShowsOnlyTheFirstItemAndNothingAdvancesWithoutADrag) {
  UISlide& u = slide(3);
  rt.frame(kFrame);
  EXPECT_EQ(u.items.size(), 3u);
  EXPECT_EQ(shown(u), (std::vector<bool>{true, false, false}));
  for (int i = 0; i < 30; ++i) rt.frame(kFrame);
  EXPECT_EQ(u.activeButtonIndex, 0);
  EXPECT_EQ(u.draggingTime, 0);
}

TEST_F(Slide, ADragLongerThanTheThresholdStepsOnAndStopsAtTheLastItem) {
  UISlide& u = slide(3);
  // 0.25 lies between two and three frames of dragging, so rounding in the summed time cannot
  // change which frame advances.
  u.minDraggingTime = 0.25f;
  rt.frame(kFrame);
  u.dragging = true;
  rt.frame(kFrame);
  rt.frame(kFrame);
  EXPECT_EQ(u.activeButtonIndex, 0) << "0.2 s of dragging is not past 0.25 s";
  rt.frame(kFrame);
  EXPECT_EQ(u.activeButtonIndex, 1);
  EXPECT_EQ(shown(u), (std::vector<bool>{false, true, false}));
  EXPECT_EQ(u.draggingTime, 0);
  // Two seconds is time for several more advances, but only the one from index 1 to 2 remains.
  for (int i = 0; i < 20; ++i) rt.frame(kFrame);
  EXPECT_EQ(u.activeButtonIndex, 2);
  EXPECT_EQ(shown(u), (std::vector<bool>{false, false, true}));
  // Letting go resets the time held.
  u.dragging = false;
  rt.frame(kFrame);
  EXPECT_EQ(u.draggingTime, 0);
}

TEST_F(Slide, AnEmptySlideStartsAndDragsWithoutAnItem) {
  UISlide& u = slide(0);
  // Two seconds of dragging with no pages must leave the index at 0.
  u.dragging = true;
  for (int i = 0; i < 20; ++i) rt.frame(kFrame);
  EXPECT_TRUE(u.items.empty());
  EXPECT_EQ(u.activeButtonIndex, 0);
}

}  // namespace
