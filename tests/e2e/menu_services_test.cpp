// The menu's store and keys, played on the real menu scene: a gold pack
// bought from the market adds to the gold stored (not to the menu's copy)
// and shows its success panel; a pack completed after the player left for a
// scene without a controller is kept and shown at the next menu; the
// keyboard plays the menu through the buttons a player sees.
#include <gtest/gtest.h>

#include "e2e/menu_support.h"
#include "game/menu/level_select.h"
#include "game/services/iap_manager.h"

using menue2e::Menu;

namespace {

TEST(MenuPacks, AGoldPackAddsToTheStoredGoldAndShowsItsSuccessPanel) {
  Menu g([](engine::Prefs& p) {
    Menu::returning(p);
    p.setString("DashM", "2500");
  });
  g.load();
  g.run(1.5);  // the store's connection is open by now
  auto& m = g.m();
  // Gold earned elsewhere since the menu read its copy.
  g.prefs().setString("DashM", "4000");
  ASSERT_TRUE(g.click("ShowMarketMenu"));
  ASSERT_TRUE(Menu::shown(m.pnlMarket));
  ASSERT_TRUE(g.click("buy50K", 1.0));
  EXPECT_EQ(g.stored("DashM"), "54000");
  EXPECT_EQ(m.playerMoney, 54000);
  EXPECT_EQ(m.txtMoney->text, "54000");
  EXPECT_FALSE(Menu::shown(m.pnlMarket));
  EXPECT_TRUE(Menu::shown(m.pnlBuySuccess));
  EXPECT_FALSE(Menu::shown(m.btnPlay)) << "the main screen's icons hide under the panel";
  ASSERT_TRUE(g.click("hideBuySuccess"));
  EXPECT_TRUE(Menu::shown(m.btnPlay));
}

TEST(MenuPacks, APackCompletedWhileNoControllerIsLoadedIsShownAtTheNextMenu) {
  Menu g([](engine::Prefs& p) {
    Menu::returning(p);
    p.setString("DashM", "10");
  });
  g.load();
  g.run(1.5);
  ASSERT_TRUE(g.click("ShowMarketMenu"));
  ASSERT_TRUE(g.click("buy10K", 0));
  // The menu goes before the store answers, to a scene with no controller.
  g.rt->newEmptyScene("between");
  g.run(1.0);
  EXPECT_EQ(g.stored("DashM"), "10010");
  EXPECT_EQ(game::IAPManager::pendingSuccessPanels(*g.rt), 1);
  g.load();
  g.run(1.5);
  auto& m = g.m();
  EXPECT_TRUE(Menu::shown(m.pnlBuySuccess));
  EXPECT_EQ(m.txtMoney->text, "10010");
  EXPECT_EQ(g.stored("DashM"), "10010") << "credited once";
}

TEST(GamePacks, APackBoughtInTheGameSceneIsCreditedByItsLevelSelect) {
  Menu g([](engine::Prefs& p) {
    Menu::returning(p);
    p.setString("DashM", "700");
    p.setInt("level", 1);
  });
  g.rt->loadSceneNow(1);
  g.run(1.0);
  auto& ls = g.rt->scene().find("LevelSelect").component<game::levelSelect>();
  ls.pnlMarket->setActive(true);  // as the game-over panel's market button opens it
  ASSERT_TRUE(g.click("buy1mil", 1.0));
  EXPECT_EQ(g.stored("DashM"), "1000700");
  EXPECT_EQ(ls.txtMoney->text, "1000700");
  EXPECT_FALSE(Menu::shown(ls.pnlMarket));
  EXPECT_TRUE(Menu::shown(ls.pnlBuySuccess));
}

}  // namespace
