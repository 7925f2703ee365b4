// The game-over panel and the panels around it, the in-game pause and the
// keys of the game scene, played headless in both modes: a real game played
// by the autoplay bot to its last throw, then the player's clicks and keys.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <string>

#include <nlohmann/json.hpp>

#include "engine/data/files.h"
#include "engine/data/log.h"

#include "engine/media/media.h"
#include "game/app_support.h"
#include "game/bot/autoplay_bot.h"
#include "game/menu/level_select.h"
#include "game/round/round_controller.h"
#include "menu_support.h"

namespace {

using engine::SandboxConfig;
using menue2e::Menu;

enum class Mode { Wall, Bowling };
// Gives each mode the word that ends its test names, through the lambda at the suite's
// instantiation, so it must stay free of spaces and punctuation, as gtest accepts only letters,
// digits and underscores there.
const char* name(Mode m) { return m == Mode::Wall ? "wall" : "bowling"; }

// The game scene with the given stored progress, in one mode.
class GameScene : public Menu {
 public:
  // The mode is prepared first and `store` runs last, so a value a test writes there replaces
  // whatever the preparation put under the same key.
  GameScene(Mode mode, const std::function<void(engine::Prefs&)>& store = {})
      : Menu([&](engine::Prefs& p) {
          if (mode == Mode::Wall) game::prepareWallGame(p, 0, 0);
          else game::prepareBowlingGame(p, 0, 0);
          if (store) store(p);
        }) {}

  // One frame runs after the load, so the new scene has had a first update before a test looks at
  // it.
  void loadGame() {
    rt->loadSceneNow(1);
    rt->frame();
  }
  // Looked up afresh at each call because a scene load replaces the controller. Don't keep the
  // reference across a click that may load a scene; the result is dereferenced unchecked, so a
  // game scene has to be running.
  game::roundController& gm() const { return *game::currentRoundController(*rt); }
  game::levelSelect& ls() const { return rt->scene().find("LevelSelect").component<game::levelSelect>(); }
  // A path that isn't in the scene reads as not shown, so a false answer alone doesn't prove that
  // the object exists. textOf, in contrast, needs a path that does.
  bool shownObj(const std::string& path) const {
    auto* o = rt->scene().findPath(path);
    return o && o->activeInHierarchy();
  }
  std::string textOf(const std::string& path) const { return rt->scene().findPath(path)->component<engine::Text>().text; }

  // The bot plays the game's last throw (or frame); the panel is up and the
  // leaderboard has had the score. The bot then lets go of the input.
  // `load`: a new game scene first, or the one running.
  void playToGameOver(bool load = true) {
    if (load) loadGame();
    // Set after the load, since a new scene brings a new controller with its own count. It also
    // shortens the running game when `load` is false.
    gm().attempt = 1;
    rt->input().addSource(game::makeAutoplayBot({.seed = 3}));
    // gameOver alone is too early: the score's delayed call must have run as well, or the tests
    // would start clicking with it still pending. A failed ASSERT leaves only this helper, not the
    // test that called it.
    ASSERT_TRUE(runUntil([&] { return gm().gameOver && !gm().isInvoking("loadScoreToLeaderBoard"); }, 400))
        << "the game never ended";
    // Taken away before the extra second, so that from here on only the test's own clicks and keys
    // reach the panel.
    rt->input().clearSources();
    run(1.0);
    ASSERT_TRUE(shownObj("/Canvas/pnlGameOver"));
  }

  // The key goes down in one frame and up in the next, because push runs a frame after handing
  // over each set of events. Sent together, the two would land in the same frame.
  void press(engine::Key k) {
    engine::InputEvents e;
    e.keysDown = {k};
    push(e);
    engine::InputEvents up;
    up.keysUp = {k};
    push(up);
  }
  // Space held for a moment and let go, as a player taps it.
  void space() {
    // The key and the joystick's touch are sent together both ways, and 0.3 seconds pass after
    // each, so one call takes a little over 0.6 seconds of game time.
    engine::InputEvents down;
    down.keysDown = {engine::Key::Space};
    down.stickTouch = true;
    push(down);
    run(0.3);
    engine::InputEvents up;
    up.keysUp = {engine::Key::Space};
    up.stickTouch = false;
    push(up);
    run(0.3);
  }
  void push(const engine::InputEvents& e) {
    rt->input().push(e);
    rt->frame();
  }
  // Tests take this count just before a click and compare it afterwards: one more means a new
  // scene was loaded, the same number means the player stayed where they were.
  int loads() const { return rt->sceneLoads(); }
};

class BothModes : public ::testing::TestWithParam<Mode> {};
// Each test of the suite runs once per mode, under names such as
// GameOver/BothModes.MainMenuUsesNoCar/wall.
INSTANTIATE_TEST_SUITE_P(GameOver, BothModes, ::testing::Values(Mode::Wall, Mode::Bowling),
                         [](const auto& info) { return std::string(name(info.param)); });

// Level 1 is the wall game; level 0 and a level never stored both give bowling. Each mode has its
// own manager and pause button in the scene, and exactly one of each pair may be active.
TEST(GameSceneStart, TheStoredLevelStartsItsModeWithItsPauseButton) {
  struct Case {
    const char* what;
    std::optional<int> level;
    bool wall;
    const char* sound;  // stored, or never written
  };
  for (const Case& c : {Case{"level 1", 1, true, "Off"}, Case{"level 0", 0, false, nullptr},
                        Case{"no level", std::nullopt, false, "On"}}) {
    SCOPED_TRACE(c.what);
    Menu g([&](engine::Prefs& p) {
      // A key is written only when the case gives a value, which keeps "no level" a different case
      // from a stored 0.
      if (c.level) p.setInt("level", *c.level);
      if (c.sound) p.setString("Sound", c.sound);
    });
    g.rt->loadSceneNow(1);
    g.run(0.5);
    auto& sc = g.rt->scene();
    EXPECT_EQ(sc.find("LevelSelect").component<game::levelSelect>().currentLevel, c.wall ? "level1" : "level2");
    EXPECT_EQ(sc.findPath("/GamePlayManager")->activeSelf(), c.wall);
    EXPECT_EQ(sc.findPath("/GamePlayManagerBowling")->activeSelf(), !c.wall);
    EXPECT_EQ(sc.findPath("/Canvas/btnPause")->activeInHierarchy(), c.wall);
    EXPECT_EQ(sc.findPath("/Canvas/btnPauseBowling")->activeInHierarchy(), !c.wall);
    // A sound setting never written counts as on. The null check has to come first, as a
    // std::string can't be made from a null pointer.
    const bool off = c.sound && std::string(c.sound) == "Off";
    EXPECT_EQ(g.rt->media().globalVolume(), off ? 0.f : 1.f);
    EXPECT_EQ(sc.findPath("/Canvas/pnlPause/btnSoundOnOff")->component<engine::Image>().picture,
              off ? "sound_off" : "sound_on");
    // The price in this text is the one the car-for-gold test pays: 10000 buys a car and 9999 does
    // not.
    EXPECT_EQ(sc.findPath("/Canvas/pnlNotEnoughCarsBuyOne")->child(1).component<engine::Text>().text,
              "Not enough cars. Buy one for <color=#FFFF00>10.000 Gold</color>?");
    EXPECT_EQ(sc.findPath("/Canvas/pnlNotEnoughMoney")->child(1).component<engine::Text>().text,
              "Not enough <color=#FFFF00>Gold</color>. You can buy <color=#FFFF00>Gold</color> from Market.");
  }
}

// With one car the counter shows 1, play again stores 0 and the scene loads once more. With none,
// the click opens an offer instead: the video if one is ready, otherwise a car for gold.
TEST_P(BothModes, PlayAgainSpendsACarOrWithNoneLeftOffersAVideoOrACarForGold) {
  struct Case {
    const char* what;
    std::string cars;
    SandboxConfig::AdMode ad;
    const char* panel;  // shown instead of a reload, or none
    std::string counter, storedAfter;
  };
  for (const Case& c : {Case{"one car", "1", SandboxConfig::AdMode::Finished, nullptr, "1", "0"},
                        Case{"no car, a video ready", "0", SandboxConfig::AdMode::Finished,
                             "/Canvas/pnlNotEnoughCarsWatchVideo", "0", "0"},
                        Case{"no car, no video", "0", SandboxConfig::AdMode::NotReady,
                             "/Canvas/pnlNotEnoughCarsBuyOne", "0", "0"},
                        // set aside and read as none, the documented default
                        Case{"a stock that is no number", "two", SandboxConfig::AdMode::NotReady,
                             "/Canvas/pnlNotEnoughCarsBuyOne", "0", "two"}}) {
    SCOPED_TRACE(c.what);
    GameScene g(GetParam(), [&](engine::Prefs& p) { p.setString("DashP", c.cars); });
    g.rt->services().config().ad = c.ad;
    g.playToGameOver();
    EXPECT_EQ(g.textOf("/Canvas/pnlGameOver/imgCarAmount/txtCarAmount"), c.counter);
    // Read after playToGameOver, which loads the scene itself and would otherwise be counted.
    const int loads = g.loads();
    ASSERT_TRUE(g.click("ReplayCurrentLevel"));
    // The stock that is no number stays "two" in the store: it is shown as 0, but the refused
    // replay doesn't write that 0 back.
    EXPECT_EQ(g.stored("DashP"), c.storedAfter);
    if (c.panel) {
      EXPECT_EQ(g.loads(), loads) << "no car, no new game";
      EXPECT_TRUE(g.shownObj(c.panel));
      EXPECT_TRUE(g.gm().gameOver);
      // The panel is in front: Escape closes it and pauses nothing.
      g.press(engine::Key::Escape);
      EXPECT_FALSE(g.shownObj(c.panel));
      EXPECT_FALSE(g.shownObj("/Canvas/pnlPause"));
      EXPECT_TRUE(g.shownObj("/Canvas/pnlGameOver"));
    } else {
      EXPECT_EQ(g.loads(), loads + 1);
      EXPECT_FALSE(g.gm().gameOver) << "a new game of the same mode";
      EXPECT_EQ(g.ls().currentLevel, GetParam() == Mode::Wall ? "level1" : "level2");
    }
  }
}

// Unlike play again, leaving for the menu takes nothing: a stock of 4 is still 4 once the menu has
// loaded. No round is running by then, so the checks read the scene's name and the store, not
// gm().
TEST_P(BothModes, MainMenuUsesNoCar) {
  GameScene g(GetParam(), [](engine::Prefs& p) {
    Menu::returning(p);  // the menu's refill adds nothing
    p.setString("DashP", "4");
  });
  g.playToGameOver();
  ASSERT_TRUE(g.click("LoadMainMenu"));
  EXPECT_EQ(g.rt->scene().name(), "MainMenu");
  EXPECT_EQ(g.stored("DashP"), "4");
}

// The stock goes from 0 to 1 with the reward and is still 1 in the game that starts at once, so
// that game was free. The play again after it takes the car, from 1 to 0.
TEST_P(BothModes, TheNoCarVideoPaysACarAndAGameThatDoesNotSpendIt) {
  GameScene g(GetParam(), [](engine::Prefs& p) { p.setString("DashP", "0"); });
  g.playToGameOver();
  ASSERT_TRUE(g.click("ReplayCurrentLevel"));
  ASSERT_TRUE(g.click("ShowRewardedAD"));
  ASSERT_TRUE(g.runUntil([&] { return g.shownObj("/Canvas/pnlReward"); }, 10));
  EXPECT_FALSE(g.shownObj("/Canvas/pnlNotEnoughCarsWatchVideo"));
  EXPECT_FALSE(g.button("GetReward")) << "the car video pays a car only";
  const int loads = g.loads();
  ASSERT_TRUE(g.click("GetRewardCar"));
  EXPECT_EQ(g.stored("DashP"), "1");
  EXPECT_EQ(g.loads(), loads + 1) << "the game starts at once";
  EXPECT_FALSE(g.gm().gameOver);
  // The next game over: play again takes that car.
  g.playToGameOver(false);
  EXPECT_EQ(g.textOf("/Canvas/pnlGameOver/imgCarAmount/txtCarAmount"), "1");
  ASSERT_TRUE(g.click("ReplayCurrentLevel"));
  EXPECT_EQ(g.stored("DashP"), "0");
  EXPECT_EQ(g.loads(), loads + 2);
}

TEST_P(BothModes, ASkippedOrFailedVideoPaysNothingAndSaysSoInTheLog) {
  struct Case {
    SandboxConfig::AdMode ad;
    const char* line;
  };
  for (const Case& c : {Case{SandboxConfig::AdMode::Skipped, "The ad was skipped before reaching the end."},
                        Case{SandboxConfig::AdMode::Failed, "The ad failed to be shown."}}) {
    SCOPED_TRACE(c.line);
    GameScene g(GetParam(), [](engine::Prefs& p) {
      p.setString("DashP", "0");
      p.setString("DashM", "700");
    });
    g.rt->services().config().ad = SandboxConfig::AdMode::Finished;  // ready, so the offer shows
    g.playToGameOver();
    const std::string gold = g.stored("DashM");  // with the game's payout
    // Opened only after the game has been played, so the line waited for comes from the video.
    engine::LogCapture log;
    ASSERT_TRUE(g.click("ReplayCurrentLevel"));
    g.rt->services().config().ad = c.ad;
    const int loads = g.loads();
    ASSERT_TRUE(g.click("ShowRewardedAD"));
    ASSERT_TRUE(g.runUntil([&] { return log.contains(c.line); }, 10));
    // Another second passes after the log line, so that a reward panel that came up late would
    // still be caught.
    g.run(1);
    EXPECT_FALSE(g.shownObj("/Canvas/pnlReward"));
    EXPECT_FALSE(g.shownObj("/Canvas/pnlNotEnoughCarsWatchVideo"));
    EXPECT_TRUE(g.shownObj("/Canvas/pnlGameOver"));
    EXPECT_EQ(g.stored("DashP"), "0");
    EXPECT_EQ(g.stored("DashM"), gold);
    EXPECT_EQ(g.loads(), loads);
  }
}

TEST_P(BothModes, TheFreeGoldVideoAddsTenThousandToTheStoredGoldWhateverThePanelShowed) {
  GameScene g(GetParam(), [](engine::Prefs& p) { p.setString("DashP", "3"); });
  g.playToGameOver();
  // Gold earned elsewhere since the panel was drawn: the store is the truth.
  g.prefs().setString("DashM", "2500");
  // The store holds 2500 while the panel still shows an older amount. The reward must give 2500 +
  // 10000 = 12500; adding to the displayed number would give something else.
  ASSERT_TRUE(g.click("ShowPnlVide"));
  ASSERT_TRUE(g.click("ShowRewardedAD"));
  ASSERT_TRUE(g.runUntil([&] { return g.shownObj("/Canvas/pnlReward"); }, 10));
  EXPECT_FALSE(g.button("GetRewardCar")) << "the gold video pays gold only";
  const int loads = g.loads();
  ASSERT_TRUE(g.click("GetReward"));
  EXPECT_EQ(g.stored("DashM"), "12500");
  EXPECT_EQ(g.textOf("/Canvas/pnlGameOver/imgGoldAmount/txtGoldAmount"), "12500");
  EXPECT_FALSE(g.shownObj("/Canvas/pnlReward"));
  EXPECT_EQ(g.loads(), loads);
  EXPECT_EQ(g.stored("DashP"), "3");
}

TEST_P(BothModes, ACarForGoldLeavesTheGoldSpentTheCarStockedAndTheGameOverShown) {
  struct Case {
    const char* what;
    std::string gold;
    std::string goldAfter, carsAfter;
    bool notEnough;
  };
  for (const Case& c : {Case{"exactly the price", "10000", "0", "1", false},
                        Case{"one short", "9999", "9999", "0", true},
                        Case{"not a number", "lots", "lots", "0", true}}) {
    SCOPED_TRACE(c.what);
    GameScene g(GetParam(), [&](engine::Prefs& p) { p.setString("DashP", "0"); });
    // With a video ready, play again would offer that instead, and the panel with the BuyOneCar
    // button would not come up.
    g.rt->services().config().ad = SandboxConfig::AdMode::NotReady;
    g.playToGameOver();
    // Written after the game over, because the game's payout changes the stored gold and the cases
    // need exact amounts: 10000 leaves 0 and adds a car, 9999 leaves both as they were.
    g.prefs().setString("DashM", c.gold);
    ASSERT_TRUE(g.click("ReplayCurrentLevel"));
    const int loads = g.loads();
    ASSERT_TRUE(g.click("BuyOneCar"));
    EXPECT_FALSE(g.shownObj("/Canvas/pnlNotEnoughCarsBuyOne"));
    EXPECT_EQ(g.shownObj("/Canvas/pnlNotEnoughMoney"), c.notEnough);
    EXPECT_EQ(g.stored("DashM"), c.goldAfter);
    EXPECT_EQ(g.stored("DashP"), c.carsAfter);
    EXPECT_EQ(g.loads(), loads) << "buying a car starts no game";
    if (!c.notEnough) {
      EXPECT_EQ(g.textOf("/Canvas/pnlGameOver/imgCarAmount/txtCarAmount"), "1");
      EXPECT_EQ(g.textOf("/Canvas/pnlGameOver/imgGoldAmount/txtGoldAmount"), "0");
    } else {
      ASSERT_TRUE(g.click("OpenMarketPanel"));
      EXPECT_TRUE(g.shownObj("/Canvas/pnlMarket"));
      EXPECT_FALSE(g.shownObj("/Canvas/pnlNotEnoughMoney"));
    }
  }
}

TEST_P(BothModes, TheMarketSellsGoldThroughTheStoreOnly) {
  GameScene g(GetParam(), [](engine::Prefs& p) {
    p.setString("DashP", "2");
    p.setString("DashM", "500");
  });
  g.playToGameOver();
  // The gold must be a plain number here, as std::stoi throws on anything else. The pack is then
  // checked as this amount plus 50000, whatever the game paid out.
  const int before = std::stoi(g.stored("DashM"));  // with the game's payout
  ASSERT_TRUE(g.click("OpenMarketPanel"));
  ASSERT_TRUE(g.shownObj("/Canvas/pnlMarket"));
  EXPECT_FALSE(g.button("buyGold10K")) << "no button hands out gold";
  ASSERT_TRUE(g.click("buy50K"));
  ASSERT_TRUE(g.runUntil([&] { return g.shownObj("/Canvas/pnlBuySuccess"); }, 10));
  EXPECT_EQ(g.stored("DashM"), std::to_string(before + 50000));
  EXPECT_EQ(g.textOf("/Canvas/pnlGameOver/imgGoldAmount/txtGoldAmount"), std::to_string(before + 50000));
  EXPECT_FALSE(g.shownObj("/Canvas/pnlMarket"));
  ASSERT_TRUE(g.click("hidePnlBuySuccess"));
  EXPECT_TRUE(g.shownObj("/Canvas/pnlGameOver"));
}

TEST_P(BothModes, AFailedOrCancelledPackCreditsNothingAndThanksNobody) {
  for (const auto outcome : {engine::PurchaseOutcome::Fail, engine::PurchaseOutcome::Cancel}) {
    SCOPED_TRACE(outcome == engine::PurchaseOutcome::Fail ? "fail" : "cancel");
    GameScene g(GetParam(), [](engine::Prefs& p) {
      p.setString("DashP", "2");
      p.setString("DashM", "500");
    });
    g.rt->services().config().purchase = outcome;
    g.playToGameOver();
    const std::string gold = g.stored("DashM");  // with the game's payout
    const int loads = g.loads();
    ASSERT_TRUE(g.click("OpenMarketPanel"));
    ASSERT_TRUE(g.click("buy50K"));
    // A purchase that fails brings up nothing to wait for, so the test lets three seconds pass and
    // then checks that gold, cars and scene are unchanged.
    g.run(3);
    EXPECT_FALSE(g.shownObj("/Canvas/pnlBuySuccess"));
    EXPECT_EQ(g.stored("DashM"), gold);
    EXPECT_EQ(g.textOf("/Canvas/pnlGameOver/imgGoldAmount/txtGoldAmount"), gold);
    EXPECT_EQ(g.stored("DashP"), "2");
    EXPECT_EQ(g.loads(), loads);
    // The player can still leave the market and play on from the panel.
    if (g.shownObj("/Canvas/pnlMarket")) ASSERT_TRUE(g.click("HideMarket"));
    EXPECT_TRUE(g.shownObj("/Canvas/pnlGameOver"));
  }
}

TEST_P(BothModes, SpaceAtGameOverTouchesNoButton) {
  GameScene g(GetParam(), [](engine::Prefs& p) { p.setString("DashP", "3"); });
  g.playToGameOver();
  // Play again under the screen's centre, where Space's finger is: the
  // finger is the joystick's, whatever lies there.
  g.rt->scene().findPath("/Canvas/pnlGameOver/btnPlayAgain")->setLocalPosition({0, 0, 0});
  const int loads = g.loads();
  // Three taps, so that a button reacting only to a later press would show up too, as a spent car
  // or another load.
  for (int i = 0; i < 3; ++i) g.space();
  EXPECT_EQ(g.stored("DashP"), "3");
  EXPECT_EQ(g.loads(), loads);
  EXPECT_TRUE(g.shownObj("/Canvas/pnlGameOver"));
  EXPECT_FALSE(g.shownObj("/Canvas/pnlPause"));
}

TEST_P(BothModes, EscapeAndTheGamepadsStartPauseAndResume) {
  for (engine::Key key : {engine::Key::Escape, engine::Key::PadStart}) {
    SCOPED_TRACE(engine::keyName(key));
    GameScene g(GetParam());
    g.loadGame();
    // Waits for the moment before the drive, when the game accepts a tap. The state must still be
    // 0 after two paused seconds, and canPlay must hold again after resuming.
    ASSERT_TRUE(g.runUntil([&] { return g.gm().canPlay && g.gm().state == 0; }, 10));
    g.press(key);
    EXPECT_TRUE(g.shownObj("/Canvas/pnlPause"));
    EXPECT_TRUE(g.gm().paused);
    g.run(2);
    EXPECT_EQ(g.gm().state, 0) << "paused, the game waits";
    g.press(key);
    EXPECT_FALSE(g.shownObj("/Canvas/pnlPause"));
    EXPECT_FALSE(g.gm().paused);
    EXPECT_TRUE(g.gm().canPlay) << "the next tap starts the drive";
    EXPECT_EQ(g.rt->scene().findPath("/JoystickCanvas")->component<engine::Canvas>().sortingOrder, 1);
  }
}

TEST_P(BothModes, ThePausePanelsMenuButtonLoadsTheMenuAndItsSoundButtonSwitchesOffFirst) {
  GameScene g(GetParam());
  g.loadGame();
  ASSERT_TRUE(g.runUntil([&] { return g.gm().canPlay && g.gm().state == 0; }, 10));
  g.press(engine::Key::Escape);
  ASSERT_TRUE(g.click("toggleSound"));
  EXPECT_EQ(g.stored("Sound"), "Off") << "a fresh install's sound is on, so the first press turns it off";
  EXPECT_EQ(g.rt->media().globalVolume(), 0.f);
  EXPECT_EQ(g.ls().btnSoundOnOff->gameObject().component<engine::Image>().picture, g.ls().soundOFF);
  ASSERT_TRUE(g.click("toggleSound"));
  EXPECT_EQ(g.stored("Sound"), "On");
  EXPECT_EQ(g.rt->media().globalVolume(), 1.f);
  // The two modes' buttons call methods whose names differ in the first letter's case, so the
  // click has to name the right one.
  ASSERT_TRUE(g.click(GetParam() == Mode::Wall ? "LoadMainMenu" : "loadMainMenu"));
  g.run(0.5);
  EXPECT_EQ(g.rt->scene().name(), "MainMenu");
}

// The whole loop as typed: the menu's bot plays through the menu, the game,
// the game-over panel's buttons and the menu again.
TEST(GameLoop, ThreeGamesThroughTheMenuAndTheGameOverPanelSpendOneCarEach) {
  testsupport::TempDir dir;
  const auto report = dir / "report.json";
  // Runs the real program in a process of its own, with a fresh data folder and a fixed clock and
  // seed, so the car stock along the way can be compared with exact numbers.
  const std::string cmd = std::string(TOYLAUNCH_BINARY) + " --headless --quiet --data-dir " + (dir / "data").string() +
                          " --clock 2027-01-04T15:04:05 --seed 11 --scene MainMenu --autoplay --games 3 --report " +
                          report.string() + " > " + (dir / "out.txt").string() + " 2>&1";
  const int status = std::system(cmd.c_str());
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0) << engine::readFile(dir / "out.txt").value_or("");
  std::ifstream in(report);
  // Parsing is told not to throw: a missing or broken report gives a discarded value, which the
  // next check turns into a test failure.
  const auto r = nlohmann::json::parse(in, nullptr, false);
  ASSERT_FALSE(r.is_discarded());
  ASSERT_EQ(r["games"].size(), 3u);
  for (auto& g : r["games"]) EXPECT_EQ(g["throws"].size(), 5u) << "each game played to its end";
  // The loop's steps, with the car stock each left: the menu's start, play
  // again, back to the menu (no car) and the menu's start again.
  std::vector<std::pair<std::string, int>> loop;
  // Other menu events are skipped. Going to the main menu is entered as -1, which stands for no
  // stock to compare.
  for (auto& e : r["menu"]) {
    const std::string ev = e.value("event", "");
    if (ev == "start") loop.emplace_back(ev, e["carsLeft"].get<int>());
    if (ev == "playAgain") loop.emplace_back(ev, e["cars"].get<int>());
    if (ev == "mainMenu") loop.emplace_back(ev, -1);
  }
  // Three games leave 8, 7 and 6 cars, one spent on each, and the trip to the menu between the
  // last two costs none.
  EXPECT_EQ(loop, (std::vector<std::pair<std::string, int>>{{"start", 8}, {"playAgain", 7}, {"mainMenu", -1},
                                                             {"start", 6}}));
}

}  // namespace
