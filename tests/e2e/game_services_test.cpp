// The game service as a player meets it, on the real scenes: signed in when
// the menu or the game starts, so that what is earned is kept; the menu's
// awards and ranking buttons open the service's screens with the stored
// figures; and the development overlay (F10) signing in and out.
#include <gtest/gtest.h>

#include <algorithm>

#include "e2e/menu_support.h"
#include "engine/ui/overlay.h"
#include "game/services/main_gui.h"

using game::GPGSIds;
using game::PlayGames;
using menue2e::Menu;

namespace {

engine::Overlay& overlay(Menu& g) { return *g.rt->system<engine::Overlay>(); }

const engine::OverlayItem* item(Menu& g, const std::string& text) {
  for (const engine::OverlayItem& i : overlay(g).items())
    if (i.text == text) return &i;
  return nullptr;
}

// Clicks the overlay's button with this text, where it is drawn.
bool clickOverlay(Menu& g, const std::string& text) {
  const engine::OverlayItem* b = item(g, text);
  if (!b || b->kind != engine::OverlayItem::Kind::Button) return false;
  g.clickAt({b->rect.x + b->rect.width * 0.5f, g.rt->screenHeight() - (b->rect.y + b->rect.height * 0.5f)});
  return true;
}

// The texts drawn after `from` up to (not including) `to`.
std::vector<std::string> between(Menu& g, const std::string& from, const std::string& to) {
  const auto t = overlay(g).texts();
  auto a = std::find(t.begin(), t.end(), from), b = std::find(t.begin(), t.end(), to);
  if (a == t.end() || b == t.end() || b < a) return {};
  return {a + 1, b};
}

void returningWithSignIn(engine::Prefs& p) { Menu::returning(p); }

}  // namespace

TEST(GameServices, TheMenuAndTheGameSceneSignInWhenTheyStartAndWhatIsEarnedIsKept) {
  Menu g(returningWithSignIn);
  engine::GameService& games = g.rt->services().games();
  auto signIns = [&] {
    return std::count_if(games.requests().begin(), games.requests().end(),
                         [](const engine::GameRequest& r) { return r.kind == "authenticate"; });
  };
  g.load();
  EXPECT_FALSE(games.isAuthenticated());
  g.run(1.0);
  EXPECT_TRUE(games.initialized());
  EXPECT_TRUE(games.activated());
  EXPECT_TRUE(games.isAuthenticated());
  EXPECT_EQ(signIns(), 1);

  // Signed out in between, the game scene signs in again at its start.
  games.signOut();
  g.prefs().setInt("level", 1);
  g.rt->loadSceneNow(1);
  g.run(1.0);
  EXPECT_TRUE(games.isAuthenticated());
  EXPECT_EQ(signIns(), 2);
  PlayGames::IncrementAchivement(*g.rt, GPGSIds::achievement_used_car, 1);
  g.run(0.5);
  EXPECT_EQ(g.rt->services().achievementProgress("achievement_used_car"), 1);
}

TEST(GameServices, TheMenusButtonsOpenTheServiceScreensWithTheStoredFigures) {
  Menu g(returningWithSignIn);
  g.load();
  g.run(1.5);
  PlayGames::UnlockAchivement(*g.rt, GPGSIds::achievement_golden_magneto);
  PlayGames::IncrementAchivement(*g.rt, GPGSIds::achievement_coin_collector, 3);
  for (int64_t score : {1200, 300, 5000}) PlayGames::addScore(*g.rt, GPGSIds::leaderboard_hit_the_wall, score);
  PlayGames::addScore(*g.rt, GPGSIds::leaderboard_roll_the_doll, 77);
  g.run(0.5);
  EXPECT_TRUE(overlay(g).items().empty()) << "nothing is drawn over the menu unasked";

  ASSERT_TRUE(g.click("ShowAchivement"));
  EXPECT_EQ(g.rt->services().games().screen(), engine::GameService::Screen::Achievements);
  // What is earned comes first: the unlocked, then the one under way.
  const auto t = overlay(g).texts();
  ASSERT_GE(t.size(), 8u);
  EXPECT_EQ(t[0], "Achievements");
  EXPECT_EQ(t[1], "1 of 35 unlocked");
  EXPECT_EQ(std::vector<std::string>(t.begin() + 2, t.begin() + 8),
            (std::vector<std::string>{"Golden Magneto", "Buy the fourth hero", "Unlocked", "Coin Collector", "Collect 1,000 gold coins",
                                      "3 / 1000"}));
  ASSERT_TRUE(clickOverlay(g, "Close"));
  g.run(0.2);
  EXPECT_EQ(g.rt->services().games().screen(), engine::GameService::Screen::None);
  EXPECT_TRUE(overlay(g).items().empty());

  ASSERT_TRUE(g.click("ShowLeaderBoard"));
  const std::string me = g.rt->services().games().userName();
  // The boards in the service's order, each best first.
  EXPECT_EQ(between(g, "Roll the Doll", "Hit the Wall"), (std::vector<std::string>{"1.", me, "77"}));
  const auto wall = overlay(g).texts();
  const auto from = std::find(wall.begin(), wall.end(), "Hit the Wall");
  ASSERT_NE(from, wall.end());
  EXPECT_EQ(std::vector<std::string>(from + 1, std::find(from, wall.end(), "Close")),
            (std::vector<std::string>{"1.", me, "5,000", "2.", me, "1,200", "3.", me, "300"}));
  g.key(engine::Key::Escape);
  EXPECT_EQ(g.rt->services().games().screen(), engine::GameService::Screen::None);
}

TEST(GameServices, TheDevelopmentOverlaySignsOutAndInAndShowsOnlyTheStatusWhileWaiting) {
  Menu g(returningWithSignIn);
  g.load();
  g.run(1.5);
  auto& gui = g.rt->scene().find("DevOverlay").component<game::MainGui>();
  engine::GameService& games = g.rt->services().games();
  ASSERT_TRUE(games.isAuthenticated());
  EXPECT_TRUE(overlay(g).items().empty()) << "off until F10";

  g.key(engine::Key::F10);
  g.run(0.1);
  EXPECT_EQ(overlay(g).texts(), (std::vector<std::string>{"Ready", "No image available", "Sign Out"}));
  const engine::OverlayItem* button = item(g, "Sign Out");
  const engine::OverlayItem* noPicture = item(g, "No image available");
  const float h = static_cast<float>(g.rt->screenHeight());
  EXPECT_EQ(overlay(g).items()[0].fontSize, static_cast<int>(0.05f * h));
  EXPECT_FLOAT_EQ(button->rect.y, 0.1f * h);
  EXPECT_GE(noPicture->rect.y, button->rect.y + button->rect.height) << "below the button";

  ASSERT_TRUE(clickOverlay(g, "Sign Out"));
  EXPECT_FALSE(games.isAuthenticated());
  g.run(0.1);
  EXPECT_EQ(overlay(g).texts(), (std::vector<std::string>{"Signing out.", "Authenticate"}));

  ASSERT_TRUE(clickOverlay(g, "Authenticate"));
  EXPECT_TRUE(gui.mWaitingForAuth);
  g.rt->frame();
  EXPECT_EQ(overlay(g).texts(), std::vector<std::string>{"Authenticating..."}) << "no button while signing in";
  // The answer comes in a later frame; the frame it comes in greets the player.
  ASSERT_TRUE(g.runUntil([&] { return !gui.mWaitingForAuth; }, 2.0));
  EXPECT_EQ(overlay(g).texts().at(0), "Welcome " + games.userName());
  EXPECT_TRUE(games.isAuthenticated());
  g.rt->frame();
  EXPECT_EQ(overlay(g).texts(), (std::vector<std::string>{"Ready", "No image available", "Sign Out"}));

  g.key(engine::Key::F10);
  EXPECT_TRUE(overlay(g).items().empty());
}

TEST(GameServices, AFailedSignInLeavesTheOverlayOfferingItAgain) {
  Menu g(returningWithSignIn);
  g.rt->services().config().signInSucceeds = false;
  g.load();
  g.run(1.5);
  engine::GameService& games = g.rt->services().games();
  EXPECT_FALSE(games.isAuthenticated()) << "the scene's own sign-in failed, silently";
  g.key(engine::Key::F10);
  ASSERT_TRUE(clickOverlay(g, "Authenticate"));
  g.run(1.0);
  EXPECT_EQ(overlay(g).texts(), (std::vector<std::string>{"Authentication failed.", "Authenticate"}));
  // Reports while signed out fail on the service and keep nothing.
  PlayGames::UnlockAchivement(*g.rt, GPGSIds::achievement_spider_sense);
  g.run(0.5);
  EXPECT_EQ(g.rt->services().achievementProgress("achievement_spider_sense"), 0);
}
