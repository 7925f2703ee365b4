// The menu's slides and fades, played on the real menu scene: the
// main-screen buttons slide in a second after the menu starts while the play
// button fades in one step a frame, Space and Backspace bring them in and
// take them out, and the carousels' select and back buttons slide to their
// places. A fade stops at its end: the play button never flashes.
#include <gtest/gtest.h>

#include "e2e/menu_support.h"
#include "engine/input/input.h"
#include "engine/ui/ui.h"

using menue2e::Menu;

namespace {

glm::vec2 at(const engine::Ref<engine::GameObject>& o) {
  const glm::vec3 p = o->localPosition();
  return {p.x, p.y};
}

float playAlpha(const Menu& menu) { return menu.m().btnPlay->component<engine::Image>().color.a; }

class MenuAnimations : public ::testing::Test {
 protected:
  void SetUp() override {
    menu.load();
    // Up to the slide-in a second after the start.
    menu.run(0.99);
    ASSERT_EQ(menu.m().ColorVal, 0);
  }
  // Frames of 1/60 s: the fade steps once a frame.
  void frames(int n) {
    for (int i = 0; i < n; ++i) menu.rt->frame();
  }
  Menu menu{Menu::returning};
};

TEST_F(MenuAnimations, ButtonsSlideInAndThePlayButtonFadesInOverFiftyOneFrames) {
  auto& m = menu.m();
  // Where the scene leaves them: out of sight, where the slide-out puts them.
  EXPECT_EQ(at(m.buttonBG), glm::vec2(2.5f, -1100));
  EXPECT_EQ(playAlpha(menu), 0.0f);
  int steps = 0;
  while (m.ColorVal < 255 && steps < 100) {
    frames(1);
    ++steps;
  }
  // The first step may fall in the frame the slide-in starts.
  EXPECT_GE(steps, 50);
  EXPECT_LE(steps, 52);
  EXPECT_FALSE(m.isInvoking("FadeInBtnPlay"));
  EXPECT_EQ(playAlpha(menu), 1.0f);
  menu.run(0.5);
  const std::vector<std::pair<const engine::Ref<engine::GameObject>*, glm::vec2>> in = {
      {&m.buttonBG, {2.5f, -800}}, {&m.logo, {1.5f, 800}}, {&m.btnAchivements, {155, -460}},
      {&m.btnLeaderBoard, {-146, -453}}, {&m.imgCarAmount, {2, 490}}};
  for (auto& [obj, target] : in) {
    EXPECT_NEAR(at(*obj).x, target.x, 1e-3) << (*obj)->name();
    EXPECT_NEAR(at(*obj).y, target.y, 1e-3) << (*obj)->name();
  }
}

TEST_F(MenuAnimations, FadesStopAtTheirEndsSoSpaceOnAnOpaqueButtonChangesNothing) {
  auto& m = menu.m();
  menu.run(2);
  ASSERT_EQ(m.ColorVal, 255);
  // Space brings the buttons in again: the button stays opaque, frame after frame.
  menu.key(engine::Key::Space);
  for (int i = 0; i < 60; ++i) {
    frames(1);
    ASSERT_EQ(m.ColorVal, 255) << "frame " << i;
  }
  EXPECT_FALSE(m.isInvoking("FadeInBtnPlay"));
  EXPECT_NEAR(at(m.buttonBG).y, -800, 1e-3);
  // Backspace twice: the second fade-out starts at 0 and stays there.
  menu.key(engine::Key::Backspace);
  menu.run(1.5);
  ASSERT_EQ(m.ColorVal, 0);
  EXPECT_NEAR(at(m.buttonBG).y, -1100, 1e-3);
  menu.key(engine::Key::Backspace);
  for (int i = 0; i < 60; ++i) {
    frames(1);
    ASSERT_EQ(m.ColorVal, 0) << "frame " << i;
  }
  EXPECT_EQ(playAlpha(menu), 0.0f);
}

TEST_F(MenuAnimations, SlidingOutBeforeTheFadeInEndsFadesDownFromWhereItGot) {
  auto& m = menu.m();
  frames(20);
  const int reached = m.ColorVal;
  ASSERT_GT(reached, 50);
  ASSERT_LT(reached, 255);
  // Out while the slide-in of every piece still runs: the later slide wins.
  menu.key(engine::Key::Backspace);
  EXPECT_LT(m.ColorVal, reached);
  EXPECT_EQ(m.ColorVal % 5, 0);
  EXPECT_FALSE(m.isInvoking("FadeInBtnPlay"));
  int steps = 1;
  while (m.ColorVal > 0 && steps < 100) {
    frames(1);
    ++steps;
  }
  EXPECT_EQ(steps, reached / 5);
  menu.run(0.5);
  EXPECT_NEAR(at(m.buttonBG).y, -1100, 1e-3);
  EXPECT_NEAR(at(m.logo).y, 1100, 1e-3);
  EXPECT_NEAR(at(m.btnAchivements).x, -180, 1e-3);
  EXPECT_NEAR(at(m.imgCarAmount).y, -210, 1e-3);
}

TEST_F(MenuAnimations, TheCarouselsSelectAndBackButtonsSlideToTheirPlaces) {
  auto& m = menu.m();
  menu.run(1);
  EXPECT_EQ(at(m.btnNextZone), glm::vec2(300, 192));
  ASSERT_TRUE(menu.click("toggleNextPrevButtons", 1.5));
  EXPECT_EQ(m.zone, "level");
  EXPECT_NEAR(at(m.btnNextZone).x, -181.5f, 1e-3) << "not -180";
  EXPECT_NEAR(at(m.btnNextZone).y, 192, 1e-3);
  EXPECT_NEAR(at(m.btnPrevZone).x, 180, 1e-3);
  // Accepting a car takes them out for the showcase.
  ASSERT_TRUE(menu.click("accept", 0.5));
  ASSERT_TRUE(menu.click("accept", 0.6));
  EXPECT_NEAR(at(m.btnNextZone).x, 300, 1e-3);
  EXPECT_NEAR(at(m.btnPrevZone).x, -200, 1e-3);
}

}  // namespace
