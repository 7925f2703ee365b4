// The mode switch of the game scene, pause, the joystick's modes, stored
// indices that name nothing, the game-service reports and the round events.
#include <gtest/gtest.h>

#include <optional>

#include "engine/data/log.h"
#include "engine/scene/errors.h"
#include "engine/platform/services.h"
#include "engine/scene/scene.h"
#include "game/car/car_controller.h"
#include "game/core/pref_keys.h"
#include "game/hero/man_controller.h"
#include "game/report.h"
#include "game/services/gpgs_ids.h"
#include "game/services/play_games.h"
#include "wall_fixture.h"

using wallfixture::Room;

// Loading the scene turns the stored number into a mode: 1 gives the wall, 0 or no value the other
// level. Any other number leaves the mode as it was, which is why 7 appears twice, once after
// "level1" and once with no mode set.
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
    if (c.level) room.rt->prefs().setInt("level", *c.level);
    else room.rt->prefs().deleteKey("level");
    // Must be set before the load, because the load reads it as the mode to keep.
    game::levelSelect::currentLevel = c.before;
    room.load();
    EXPECT_EQ(game::levelSelect::currentLevel, c.after);
    EXPECT_EQ(room.rt->scene().findPath("/GameManager")->activeSelf(), c.wallOn);
    // The button is hidden only in "level2". With no mode at all, as in the last case, the wall is
    // off but the button still shows.
    EXPECT_EQ(room.shown("/Canvas/btnPause"), c.after != "level2");
  }
  // The mode is static, so it is cleared for the tests that follow.
  game::levelSelect::currentLevel.clear();
}

// One car lets the scene load again and is used up, from 1 to 0. With none left nothing loads, and
// the count stays at 0 and does not go negative.
TEST(LevelSelect, PlayingAgainNeedsACar) {
  for (int cars : {1, 0}) {
    Room room;
    room.load();
    game::GamePrefs(room.rt->prefs(), game::PrefReader::LevelSelect).setNumber(game::PrefKeys::DashP, cars);
    // Loading the room already counted as a load, so the test compares with the number at this
    // point.
    const int loads = room.rt->sceneLoads();
    room.object("LevelSelect").component<game::levelSelect>().ReplayCurrentLevel();
    // The count is read after a full frame, which gives the requested load time to happen.
    room.rt->frame();
    EXPECT_EQ(room.rt->sceneLoads(), loads + (cars > 0 ? 1 : 0)) << cars << " cars";
    EXPECT_EQ(game::GamePrefs(room.rt->prefs(), game::PrefReader::LevelSelect).getNumber(game::PrefKeys::DashP),
              cars > 0 ? cars - 1 : 0);
  }
}

TEST(Pause, TheButtonTogglesThePanelAndTheJoysticksLayer) {
  Room room;
  room.load();
  room.rt->runFor(3.2);
  auto& gm = room.gm();
  auto& layer = room.object("JoystickCanvas").component<engine::Canvas>();
  // Despite its name, this call on a running game opens the panel and pauses.
  gm.carCont->HidePausePanel();
  EXPECT_TRUE(gm.paused);
  EXPECT_FALSE(gm.canPlay);
  EXPECT_TRUE(room.shown("/Canvas/pnlPause"));
  // A canvas with a lower sorting order is drawn beneath the others, so -1 puts the stick behind
  // the panel and 1 brings it back to the front.
  EXPECT_EQ(layer.sortingOrder, -1);
  gm.gamePlayPause();
  EXPECT_FALSE(gm.paused);
  EXPECT_TRUE(gm.canPlay);
  EXPECT_FALSE(room.shown("/Canvas/pnlPause"));
  EXPECT_EQ(layer.sortingOrder, 1);
  // Resume only hides the panel and lets taps through.
  gm.gamePlayPause();
  // Resuming is not the opposite of pausing: paused stays true and the stick stays on its lower
  // layer. Code that needs to know whether taps count must look at canPlay, not at paused.
  gm.gamePlayResume();
  EXPECT_TRUE(gm.paused);
  EXPECT_TRUE(gm.canPlay);
  EXPECT_FALSE(room.shown("/Canvas/pnlPause"));
  EXPECT_EQ(layer.sortingOrder, -1);
}

// The static mode fixes the stick at one place and makes both of its pictures, the base and the
// child on it, white at 155/255, about 61% opaque. For the dynamic mode only the flag is checked.
TEST(Joystick, TheStaticModePlacesAndTintsTheStick) {
  Room room;
  room.load();
  auto& gm = room.gm();
  auto& base = room.object("Base");
  gm.ControllerStaticJostick();
  EXPECT_FALSE(gm.analogJoystick->dynamic);
  EXPECT_EQ(glm::vec2(base.localPosition()), glm::vec2(600, -1000));
  for (auto* o : {&base, &base.child(0)}) {
    auto& img = o->component<engine::Image>();
    EXPECT_TRUE(img.enabled());
    EXPECT_EQ(img.color, engine::Color(1, 1, 1, 155.0f / 255.0f));
  }
  gm.ControllerDynamicJostick();
  EXPECT_TRUE(gm.analogJoystick->dynamic);
}

TEST(StoredChoices, IndicesThatNameNoCarOrHeroFallBackToTheFirst) {
  // 42 lies past the last car and -3 below the first hero, so both ends of the range are covered.
  Room room({}, 42, -3);
  engine::LogCapture log;
  room.load();
  EXPECT_EQ(room.gm().carCont->selectedCar->name(), "Ford_Mustang");
  EXPECT_EQ(room.gm().manCont->activeMan->name(), "Werewolf(Clone)");
  // The fallback is not silent: the log names the preference and the value it held. It is a
  // warning only, as the runtime catches no error.
  EXPECT_TRUE(log.containsSubstring("preference \"car\" = 42"));
  EXPECT_TRUE(log.containsSubstring("preference \"char\" = -3"));
  EXPECT_EQ(room.rt->errorsCaught(), 0);
}

namespace {
// Every constant under its own name, with some replaced.
nlohmann::json idTable(const nlohmann::json& changes = nlohmann::json::object()) {
  nlohmann::json ids = nlohmann::json::object();
  for (auto name : game::GPGSIds::names) ids[std::string(name)] = std::string(name);
  // Replaces entries that exist and adds those that do not, so one call can give a constant
  // another id or slip in a name that is no constant.
  ids.update(changes);
  return ids;
}
}  // namespace

// Two constants get ids that differ from their names and one keeps its own, so the test can tell a
// looked-up id from a constant passed straight through.
TEST(GameService, ReportsGoOutUnderTheRuntimesIds) {
  engine::Runtime rt;
  game::PlayGames::connect(rt, game::GameServiceIds::fromJson(
                                   idTable({{"achievement_old_wall", "CgkI-old-wall"},
                                            {"leaderboard_hit_the_wall", "CgkI-board"}}),
                                   "ids.json"));
  game::PlayGames::IncrementAchivement(rt, game::GPGSIds::achievement_old_wall, 1);
  game::PlayGames::UnlockAchivement(rt, game::GPGSIds::achievement_luck_strike);
  // Too large for 32 bits, so a score cut down on the way would show. A double still holds it
  // exactly, being below 2^53.
  game::PlayGames::addScore(rt, game::GPGSIds::leaderboard_hit_the_wall, 1234567890123LL);
  const auto& r = rt.services().games().requests();
  ASSERT_EQ(r.size(), 3u);
  EXPECT_EQ(r[0].kind, "increment");
  EXPECT_EQ(r[0].id, "CgkI-old-wall");
  EXPECT_EQ(r[0].value, 1);
  EXPECT_EQ(r[1].kind, "unlock");
  EXPECT_EQ(r[1].id, "achievement_luck_strike");
  EXPECT_EQ(r[1].value, 100.0);
  EXPECT_EQ(r[2].kind, "score");
  EXPECT_EQ(r[2].id, "CgkI-board");
  EXPECT_EQ(r[2].value, 1234567890123.0);
  // The table is read once: a second one would change ids under a running game.
  EXPECT_THROW(game::PlayGames::connect(rt, game::GameServiceIds::fromJson(idTable(), "again.json")),
               std::logic_error);
}

TEST(GameService, TheShippedTableHasEveryConstantOnce) {
  const auto ids = game::GameServiceIds::fromFile(std::filesystem::path(TOYLAUNCH_ASSET_DIR) /
                                                  game::GameServiceIds::kFile);
  // An assertion and not an expectation, since with a wrong size the checks below would say
  // little.
  ASSERT_EQ(ids.all().size(), game::GPGSIds::names.size());
  EXPECT_EQ(game::GPGSIds::names.size(), 37u);
  // The ids the stored achievements and the reports go by.
  for (auto name : game::GPGSIds::names) EXPECT_EQ(ids[name], name);
}

// The cases are a wrong top level, an unknown name, an id that is not a string, an empty id and a
// constant left out. Only part of each message is compared, so its ending may change.
TEST(GameService, ABadTableIsRefusedNamingTheFileAndTheEntry) {
  nlohmann::json noOldWall = idTable();
  noOldWall.erase("achievement_old_wall");
  const std::vector<std::pair<nlohmann::json, std::string>> cases = {
      {nlohmann::json::array(), "ids.json: /: game service ids must be a JSON object"},
      {idTable({{"achievement_nonsense", "x"}}), "ids.json: /achievement_nonsense: not a game service constant"},
      {idTable({{"achievement_luck_strike", 5}}), "ids.json: /achievement_luck_strike: the id must be a non-empty"},
      {idTable({{"achievement_luck_strike", ""}}), "ids.json: /achievement_luck_strike: the id must be a non-empty"},
      {noOldWall, "ids.json: /achievement_old_wall: missing"},
  };
  for (const auto& [table, message] : cases) {
    try {
      game::GameServiceIds::fromJson(table, "ids.json");
      ADD_FAILURE() << "accepted: " << message;
    } catch (const engine::ContentError& e) {
      EXPECT_NE(std::string(e.what()).find(message), std::string::npos) << e.what();
    }
  }
  // The folder does not exist either, so the read must fail, and the error has to name the whole
  // path.
  const auto nowhere = std::filesystem::temp_directory_path() / "toylaunch-no-such-folder" / "game_services.json";
  try {
    game::GameServiceIds::fromFile(nowhere);
    ADD_FAILURE() << "a missing file was accepted";
  } catch (const engine::ContentError& e) {
    EXPECT_NE(std::string(e.what()).find(nowhere.string()), std::string::npos) << e.what();
  }
}

// No connect here on purpose. The report must neither throw nor reach the service, and a single
// report gives a single warning.
TEST(GameService, ARuntimeWithoutIdsDropsReportsWithAWarning) {
  engine::Runtime rt;
  engine::LogCapture log;
  game::PlayGames::UnlockAchivement(rt, game::GPGSIds::achievement_luck_strike);
  EXPECT_TRUE(rt.services().games().requests().empty());
  EXPECT_EQ(log.count("no game service: reports are dropped"), 1);
}

TEST(RoundEvents, TheReportAndOtherListenersHearTheSameThrows) {
  Room room;
  room.load();
  auto& events = *game::RoundEvents::of(*room.rt);
  std::vector<int> heard;
  // Held in an optional so that the test can destroy it halfway, while the room and its events
  // live on.
  std::optional<game::GameReport> report(std::in_place, *room.rt, 1);
  // Opens the game that the following throws are filed under.
  report->beginGame();
  const int sub = events.subscribeThrowSummary(
      [&](const game::gamePlayManager&, const game::ThrowRecord& t) { heard.push_back(t.roundScore); });
  int overs = 0;
  const int overSub =
      events.subscribeGameOver([&](const game::gamePlayManager&, const game::GameOverRecord&) { ++overs; });
  events.throwSummed(room.gm(), game::ThrowRecord{.roundScore = 10});
  // From here on only the report hears throws. The 20 must land there and not in the list, which
  // keeps its single 10.
  events.unsubscribe(sub);
  events.throwSummed(room.gm(), game::ThrowRecord{.roundScore = 20});
  events.gameOver(room.gm(), game::GameOverRecord{.totalScore = 30});
  EXPECT_EQ(heard, std::vector<int>{10});
  EXPECT_EQ(overs, 1);
  ASSERT_EQ(report->games().size(), 1u);
  ASSERT_EQ(report->games()[0].throws.size(), 2u);
  EXPECT_EQ(report->games()[0].throws[1].roundScore, 20);
  EXPECT_TRUE(report->games()[0].over);
  // A report that is gone no longer listens.
  report.reset();
  // The report took itself off the events when it was destroyed. Had it not, these two calls would
  // reach a dead object. The other listener still hears the second end, so its count goes to 2.
  events.throwSummed(room.gm(), game::ThrowRecord{});
  events.gameOver(room.gm(), game::GameOverRecord{});
  EXPECT_EQ(overs, 2);
  // The listener refers to a local that is destroyed before the room, so it must not stay
  // subscribed past the end of the test.
  events.unsubscribe(overSub);
}
