// The menu played with the keyboard: Enter presses the shown play or accept
// button, Left and Right the shown arrows, Escape the shown back or close
// button, each only as a click on it would (so nothing goes back during a
// showcase, when the back button is hidden), and the button a key would
// press is ringed.
#include <gtest/gtest.h>

#include "e2e/menu_support.h"

using engine::Key;
using menue2e::Menu;

namespace {

bool lit(const game::mainMenuManager::Obj& o) { return o && o->getComponent<engine::Button>()->highlighted(); }

TEST(MenuKeys, TheKeyboardPlaysThroughTheCarouselsOnlyByTheShownButtons) {
  Menu g(Menu::returning);
  g.load();
  g.run(2.0);  // the main screen's buttons have slid in
  auto& m = g.m();
  g.key(Key::Enter);  // play
  g.run(1.5);
  ASSERT_TRUE(Menu::shown(m.btnNextZone)) << "the level carousel is open";
  EXPECT_TRUE(lit(m.btnNextZone));
  EXPECT_TRUE(lit(m.btnPrevZone));
  g.key(Key::Right);
  EXPECT_EQ(m.levelIndex, 1);
  g.key(Key::Right);  // the arrow at the end cannot be pressed
  EXPECT_EQ(m.levelIndex, 1);
  g.key(Key::Left);
  EXPECT_EQ(m.levelIndex, 0);
  g.key(Key::Enter);  // the bowling level
  EXPECT_EQ(m.zone, "car");
  EXPECT_EQ(g.prefs().getInt("level", -1), 0);
  g.key(Key::Escape);
  EXPECT_EQ(m.zone, "level");
  g.key(Key::Enter);
  g.key(Key::Right);
  EXPECT_EQ(m.carIndex, 1);
  g.key(Key::Left);
  g.key(Key::Enter);  // car 0: the showcase
  g.run(1.0);
  EXPECT_FALSE(Menu::shown(m.btnPrevZone));
  g.key(Key::Escape);  // no back button is shown: nothing happens
  EXPECT_EQ(m.zone, "car");
  g.run(4.0);
  ASSERT_EQ(m.zone, "char");
  g.key(Key::Escape);
  EXPECT_EQ(m.zone, "car");
}

TEST(MenuKeys, EscapeClosesTheOpenPanelAndNotTheScreenUnderIt) {
  Menu g(Menu::returning);
  g.load();
  g.run(2.0);
  auto& m = g.m();
  ASSERT_TRUE(g.click("ShowSettingsPanel"));
  g.key(Key::Enter);  // the play button lies under the panel
  EXPECT_FALSE(Menu::shown(m.btnNextZone));
  g.key(Key::Escape);
  EXPECT_FALSE(Menu::shown(m.pnlSettings));
  EXPECT_TRUE(Menu::shown(m.btnPlay));
}

}  // namespace
