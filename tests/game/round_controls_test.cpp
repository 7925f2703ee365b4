// The mode switch of the game scene, pause, the joystick's modes, stored
// indices that name nothing, and the game-service reports.
#include <gtest/gtest.h>

#include "engine/data/log.h"
#include "engine/platform/services.h"
#include "engine/scene/scene.h"
#include "game/car/car_controller.h"
#include "game/core/pref_keys.h"
#include "game/hero/man_controller.h"
#include "game/services/gpgs_ids.h"
#include "wall_fixture.h"

using wallfixture::Room;

// Each case gets its own Room, but currentLevel is static and outlives it, so the value left by
// the case before must be overwritten ahead of load. For example, level 0 with "level1" before
// ends in "level2", the wall's GameManager stays inactive and the pause button is hidden.
TEST(LevelSelect, TheStoredLevelPicksTheMode) {
  struct Case {
    std::optional<int> level;
    std::string before, after;
    bool wallOn;
  };
  const Case cases[] = {
      {1, "", "level1", true},
      {0, "level1", "level2", false},
      {std::nullopt, "level1", "level2", false},  // absent reads as 0
      {7, "level1", "level1", true},               // anything else keeps the last mode
      {7, "", "", false},
  };
  for (const auto& c : cases) {
    Room room;
    // The Room constructor prepares the preferences, so the level is written after it and before
    // load, where it takes effect.
    if (c.level) room.rt->prefs().setInt("level", *c.level);
    else room.rt->prefs().deleteKey("level");
    game::levelSelect::currentLevel = c.before;
    room.load();
    EXPECT_EQ(game::levelSelect::currentLevel, c.after);
    EXPECT_EQ(room.rt->scene().findPath("/GameManager")->activeSelf(), c.wallOn);
    // The button depends only on "level2": the last case ends with an empty level, the wall off
    // and the button still shown.
    EXPECT_EQ(room.shown("/Canvas/btnPause"), c.after != "level2");
  }
  // Cleared so that a later test does not inherit the last case's mode.
  game::levelSelect::currentLevel.clear();
}

// A replay costs one car. With 1 stored there is one more scene load and 0 left; with 0 stored
// nothing loads and the count stays at 0 rather than going negative.
TEST(LevelSelect, PlayingAgainNeedsACar) {
  for (int cars : {1, 0}) {
    Room room;
    room.load();
    game::GamePrefs(room.rt->prefs(), game::PrefReader::LevelSelect).setNumber(game::PrefKeys::DashP, cars);
    const int loads = room.rt->sceneLoads();
    room.object("LevelSelect").component<game::levelSelect>().ReplayCurrentLevel();
    // The load count is compared after a full frame, so a reload that is carried out during the
    // frame is counted too.
    room.rt->frame();
    EXPECT_EQ(room.rt->sceneLoads(), loads + (cars > 0 ? 1 : 0)) << cars << " cars";
    EXPECT_EQ(game::GamePrefs(room.rt->prefs(), game::PrefReader::LevelSelect).getNumber(game::PrefKeys::DashP),
              cars > 0 ? cars - 1 : 0);
  }
}

TEST(Pause, TheButtonTogglesThePanelAndTheJoysticksLayer) {
  Room room;
  room.load();
  // Past the three-second opening wait, so canPlay is already true and the pause has something to
  // switch off.
  room.rt->runFor(3.2);
  auto& gm = room.gm();
  auto& layer = room.object("JoystickCanvas").component<engine::Canvas>();
  // Despite its name this call pauses when the game is running, and the panel appears.
  gm.carCont->HidePausePanel();
  EXPECT_TRUE(gm.paused);
  EXPECT_FALSE(gm.canPlay);
  EXPECT_TRUE(room.shown("/Canvas/pnlPause"));
  EXPECT_EQ(layer.sortingOrder, -1);
  gm.gamePlayPause();
  EXPECT_FALSE(gm.paused);
  EXPECT_TRUE(gm.canPlay);
  EXPECT_FALSE(room.shown("/Canvas/pnlPause"));
  EXPECT_EQ(layer.sortingOrder, 1);
  // Resume only hides the panel and lets taps through.
  gm.gamePlayPause();
  // Unlike a second gamePlayPause, this leaves paused set and the joystick's layer at -1.
  gm.gamePlayResume();
  EXPECT_TRUE(gm.paused);
  EXPECT_TRUE(gm.canPlay);
  EXPECT_FALSE(room.shown("/Canvas/pnlPause"));
  EXPECT_EQ(layer.sortingOrder, -1);
}

TEST(Joystick, TheStaticModePlacesAndTintsTheStick) {
  Room room;
  room.load();
  auto& gm = room.gm();
  auto& base = room.object("Base");
  gm.ControllerStaticJostick();
  EXPECT_FALSE(gm.analogJoystick->dynamic);
  EXPECT_EQ(glm::vec2(base.localPosition()), glm::vec2(600, -1000));
  // The stick is two images, the base and its first child, and both must be enabled and get the
  // same alpha of 155/255, about 0.61.
  for (auto* o : {&base, &base.child(0)}) {
    auto& img = o->component<engine::Image>();
    EXPECT_TRUE(img.enabled());
    EXPECT_EQ(img.color, engine::Color(1, 1, 1, 155.0f / 255.0f));
  }
  gm.ControllerDynamicJostick();
  EXPECT_TRUE(gm.analogJoystick->dynamic);
}

TEST(StoredChoices, IndicesThatNameNoCarOrHeroFallBackToTheFirst) {
  Room room({}, 42, -3);
  // The capture starts before load because the warnings about both indices are raised there.
  engine::LogCapture log;
  room.load();
  EXPECT_EQ(room.gm().carCont->selectedCar->name(), "Ford_Mustang");
  EXPECT_EQ(room.gm().manCont->activeMan->name(), "Werewolf(Clone)");
  EXPECT_TRUE(log.containsSubstring("preference \"car\" = 42"));
  EXPECT_TRUE(log.containsSubstring("preference \"char\" = -3"));
  // The fallback has to be a checked choice: an exception caught by the runtime would show up
  // here.
  EXPECT_EQ(room.rt->errorsCaught(), 0);
}

TEST(GameService, ReportsGoOutUnderTheConfiguredIds) {
  Room room;
  room.load();
  // The ids are static strings shared by all tests, hence a reset before configuring and another
  // at the end.
  game::GPGSIds::resetToDefaults();
  const nlohmann::json ids = {{"achievement_old_wall", "CgkI-old-wall"},
                              {"leaderboard_hit_the_wall", "CgkI-board"},
                              {"achievement_nonsense", "x"},
                              {"achievement_luck_strike", 5}};
  engine::LogCapture log;
  // The result counts accepted entries: 2 of the 4. The unknown key and the number 5 are each
  // logged and skipped, so achievement_luck_strike keeps its default id below.
  EXPECT_EQ(game::GPGSIds::configure(ids, "ids.json"), 2);
  EXPECT_TRUE(log.containsSubstring("ids.json: \"achievement_nonsense\" is not a game service id"));
  EXPECT_TRUE(log.containsSubstring("ids.json: \"achievement_luck_strike\" must be a non-empty string"));
  game::PlayGames::IncrementAchivement(game::GPGSIds::achievement_old_wall, 1);
  game::PlayGames::UnlockAchivement(game::GPGSIds::achievement_luck_strike);
  // The score is too large for 32 bits but below 2^53, so it survives the conversion to the
  // request's floating-point value exactly.
  game::PlayGames::addScore(game::GPGSIds::leaderboard_hit_the_wall, 1234567890123LL);
  const auto& reqs = room.rt->services().games().requests();
  ASSERT_GE(reqs.size(), 3u);
  // Loading may already have made requests, so only the last three are examined, in the order they
  // were sent.
  const auto* r = &reqs[reqs.size() - 3];
  EXPECT_EQ(r[0].kind, "increment");
  EXPECT_EQ(r[0].id, "CgkI-old-wall");
  EXPECT_EQ(r[0].value, 1);
  EXPECT_EQ(r[1].kind, "unlock");
  EXPECT_EQ(r[1].id, "achievement_luck_strike");
  EXPECT_EQ(r[1].value, 100.0);
  EXPECT_EQ(r[2].kind, "score");
  EXPECT_EQ(r[2].id, "CgkI-board");
  EXPECT_EQ(r[2].value, 1234567890123.0);
  game::GPGSIds::resetToDefaults();
  EXPECT_EQ(game::GPGSIds::achievement_old_wall, "achievement_old_wall");
  EXPECT_EQ(game::GPGSIds::names().size(), 37u);
}

TEST(GameService, WithoutAServiceReportsAreDroppedQuietly) {
  game::PlayGames::setRuntime(nullptr);
  engine::LogCapture log;
  game::PlayGames::UnlockAchivement(game::GPGSIds::achievement_luck_strike);
  game::PlayGames::IncrementAchivement(game::GPGSIds::achievement_old_wall, 1);
  // Two reports are dropped but the message appears once.
  EXPECT_EQ(log.count("no game service: reports are dropped"), 1);
}
