// The main menu played headless on the shipped scene: a new player's first
// visit from the intro to the game, the carousels' rules, the car stock's
// refill, buying with gold, the videos, the settings, and bad stored data.
#include <gtest/gtest.h>

#include "engine/data/log.h"
#include "game/bot/tutorial_bot.h"
#include "game/core/pref_keys.h"
#include "game/report.h"
#include "menu_support.h"

using menue2e::Menu;

// No preferences are prepared here, so the values checked right after the load are the ones the
// menu's own first start writes.
TEST(MenuFirstStart, ANewPlayerSeesTheIntroThenPlaysThroughTheCarouselsToTheGame) {
  engine::LogCapture log;
  Menu g;
  g.load();
  auto& m = g.m();
  EXPECT_EQ(g.stored("FirstTime"), "<absent>");  // an int; the string read misses it
  EXPECT_EQ(g.prefs().getInt("FirstTime", -1), 0);
  // These keys hold text, not ints, so the defaults are compared as the string "0".
  for (const char* key : {"DashM", "DashC", "DashCh", "DashL"}) EXPECT_EQ(g.stored(key), "0") << key;
  EXPECT_EQ(g.stored("TimesPlayed"), "1");
  EXPECT_EQ(g.stored("DashP"), "9");
  EXPECT_EQ(g.stored("LastLogin"), menue2e::kNow);
  EXPECT_EQ(m.firstTime, 1);
  EXPECT_TRUE(m.VideoIsPlaying);
  EXPECT_FALSE(Menu::shown(m.AllCanvas));

  // A click anywhere ends the intro; the 11 s call still comes and changes nothing.
  g.run(2);
  g.clickAt({270, 480});
  EXPECT_FALSE(m.VideoIsPlaying);
  EXPECT_TRUE(Menu::shown(m.AllCanvas));
  g.run(10);
  EXPECT_TRUE(Menu::shown(m.AllCanvas));
  EXPECT_EQ(m.txtMoney->text, "0");
  EXPECT_EQ(m.txtPlayerCarsMain->text, "9");

  ASSERT_TRUE(g.click("toggleNextPrevButtons", 1.2));
  EXPECT_TRUE(Menu::shown(m.btnPrev));
  EXPECT_EQ(m.txtTitle->text, "Roll the doll!");
  ASSERT_TRUE(g.click("nextZone"));
  EXPECT_EQ(m.txtTitle->text, "Hit the wall!");
  EXPECT_TRUE(Menu::shown(m.btnUnlock));  // the wall level is for sale
  EXPECT_FALSE(Menu::shown(m.btnNextZone));
  // The wall level is not owned, so the flow steps back to level 0 before accepting. The accept
  // then writes that index to "level".
  ASSERT_TRUE(g.click("prevZone"));
  ASSERT_TRUE(g.click("accept"));
  EXPECT_EQ(g.prefs().getInt("level", -1), 0);
  EXPECT_EQ(m.zone, "car");
  EXPECT_EQ(m.txtTitle2->text, "Mastang");
  // An accepted car is shown off before the hero carousel takes over, hence the longer wait before
  // the zone is checked.
  ASSERT_TRUE(g.click("accept", 5));
  EXPECT_EQ(m.zone, "char");
  EXPECT_EQ(g.prefs().getInt("car", -1), 0);
  EXPECT_EQ(m.txtTitle2->text, "Werewolf");
  ASSERT_TRUE(g.click("accept", 2));
  // The first accepted hero offers the tutorial instead of starting the game.
  EXPECT_TRUE(Menu::shown(m.pnlLearn));
  // Offering the tutorial uses no car. The stock falls from 9 to 8 only when SkipTutorialLoadGame
  // starts the game, which is also when "char" is written.
  EXPECT_EQ(g.stored("DashP"), "9");

  ASSERT_TRUE(g.click("SkipTutorialLoadGame", 0.5));
  EXPECT_TRUE(Menu::shown(m.txtLoading));
  EXPECT_TRUE(Menu::shown(m.pnlHints));
  EXPECT_EQ(g.stored("DashP"), "8");
  EXPECT_EQ(g.prefs().getInt("char", -1), 0);
  EXPECT_TRUE(g.unlocked().empty());  // no car-use achievements after the learn panel
  g.run(3);
  // Build index 1 is the game scene; 0 is the menu and 2 the tutorial.
  EXPECT_EQ(g.rt->scene().buildIndex(), 1);
  EXPECT_EQ(g.rt->errorsCaught(), 0);
}

// Runs the same steps twice, once with the usual scene table and once with a tutorial entry whose
// file is not installed. In both runs the stock and the hero must stay as they were, because the
// tutorial is not a paid game.
TEST(MenuFirstStart, TheLearnPanelsTutorialEndsInTheGameOrStaysWhenItIsNotInstalled) {
  for (bool installed : {true, false}) {
    engine::LogCapture log;
    Menu g;
    // All three entries stay in their places, so the build indices 0, 1 and 2 keep their meaning
    // and only the tutorial's file differs.
    if (!installed) g.rt->setSceneTable({{"MainMenu", "main_menu.json"}, {"game", "game.json"}, {"tutorial", "no_tutorial.json"}});
    g.load();
    auto& m = g.m();
    // Ending the video and setting the zone by hand skips the carousels: accept() acts on the
    // current zone, and in "char" a new player gets the learn panel.
    m.EndVideo();
    m.zone = "char";
    m.accept();
    g.run(2);
    ASSERT_TRUE(Menu::shown(m.pnlLearn));
    ASSERT_TRUE(g.click("loadTutorial", 0.5));
    if (installed) {
      ASSERT_EQ(g.rt->scene().buildIndex(), 2);
      // Played to its end, the tutorial hands over to the game scene.
      g.rt->input().addSource(game::makeTutorialBot());
      // The bot needs game time to play the tutorial through; 200 is the limit after which the
      // wait counts as failed.
      ASSERT_TRUE(g.rt->runUntil([&] { return g.rt->scene().buildIndex() == 1; }, 200));
    } else {
      EXPECT_TRUE(log.containsSubstring("the tutorial scene is not installed"));
      EXPECT_EQ(g.rt->scene().buildIndex(), 0);
      EXPECT_TRUE(Menu::shown(g.m().pnlLearn));
    }
    // No car is used and no hero written either way.
    EXPECT_EQ(g.stored("DashP"), "9");
    // The default of -1 tells a key that was never written from a stored hero 0.
    EXPECT_EQ(g.prefs().getInt("char", -1), -1);
    EXPECT_EQ(g.rt->errorsCaught(), 0);
  }
}

TEST(MenuFirstStart, TheRatePanelShowsOnTheSixthEleventhAndTwentyFirstVisitsOnly) {
  // The menu counts the visit as it starts, so the sixth visit begins with 5 stored and ends with
  // 6. The values next to 5, 10 and 20 check that the panel shows on the exact count, not from it
  // onwards.
  for (int before : {0, 4, 5, 6, 10, 11, 19, 20, 21}) {
    Menu g([&](engine::Prefs& p) {
      Menu::returning(p);
      p.setString("TimesPlayed", std::to_string(before));
    });
    g.load();
    g.run(0.1);
    EXPECT_EQ(Menu::shown(g.m().pnlRateUs), before == 5 || before == 10 || before == 20) << before;
    EXPECT_EQ(g.stored("TimesPlayed"), std::to_string(before + 1));
    // One of the three visits is enough to try the button: it opens the store page, closes the
    // panel and brings the play button back.
    if (before == 5) {
      ASSERT_TRUE(g.click("RateGame"));
      EXPECT_EQ(g.rt->openedUrls(), std::vector<std::string>{"market://details?id=" TOYLAUNCH_APP_ID});
      EXPECT_FALSE(Menu::shown(g.m().pnlRateUs));
      EXPECT_TRUE(Menu::shown(g.m().btnPlay));
    }
  }
}

// One stored state of the car stock and what the menu must make of it at its start. A null pointer
// leaves the key unwritten, which is a different case from a value that cannot be read.
struct RefillCase {
  const char* what;
  const char* lastLogin;  // nullptr: absent
  const char* cars;       // nullptr: absent
  int expected;
  // Whether the log must say that the stored time is not a date and time.
  bool warns;
};

// The stock becomes the stored cars plus the whole hours since the last login, at most 9. The
// clock stands at 15:04:05 on 4 January 2027, so a login at 12:05:05 is 2 h 59 min ago and gives 3
// + 2 = 5.
TEST(MenuRefill, WholeHoursAwayAddCarsUpToNineAndTheMinutesAreLost) {
  // Slashed dates are read month first: "1/4/2027" is midnight of 4 January, 15 hours ago, which
  // fills the stock to 9. "31/12/2026" has no month 31, so it counts as now and adds nothing. A
  // login later than now takes no cars away.
  const RefillCase cases[] = {
      {"2 h 59 min with 3", "2027-01-04T12:05:05", "3", 5, false},
      {"1 day 3 h with 0", "2027-01-03T12:04:05", "0", 9, false},
      {"45 min with 4", "2027-01-04T14:19:05", "4", 4, false},
      {"a clock set back", "2027-01-05T15:04:05", "2", 2, false},
      {"a stock above 9, no time", menue2e::kNow, "12", 9, false},
      {"the culture's general form, 2 h", "1/4/2027 1:04:05 PM", "3", 5, false},
      {"the culture's date alone", "1/4/2027", "3", 9, false},
      {"a fresh store", nullptr, nullptr, 9, false},
      {"garbage counts as now", "yesterday-ish", "3", 3, true},
      {"a culture's day-first form", "31/12/2026 10:00:00", "3", 3, true},
      {"a stock of 99", menue2e::kNow, "99", 9, false},
  };
  for (const auto& c : cases) {
    engine::LogCapture log;
    // FirstTime is set so that this is not taken for a first visit; the other keys are written
    // only when the case gives them.
    Menu g([&](engine::Prefs& p) {
      p.setInt("FirstTime", 0);
      if (c.lastLogin) p.setString("LastLogin", c.lastLogin);
      if (c.cars) p.setString("DashP", c.cars);
    });
    g.load();
    // The count in memory and the stored one must agree, since the next start reads the stored
    // one.
    EXPECT_EQ(g.m().playerCars, c.expected) << c.what;
    EXPECT_EQ(g.stored("DashP"), std::to_string(c.expected)) << c.what;
    // "Now" is written back as ISO local time, whatever was there.
    EXPECT_EQ(g.stored("LastLogin"), menue2e::kNow) << c.what;
    // Compared both ways, so a warning about a readable or an absent time fails the case too.
    EXPECT_EQ(log.containsSubstring("is not a date and time"), c.warns) << c.what;
    EXPECT_EQ(g.rt->errorsCaught(), 0) << c.what;
  }
}

TEST(MenuRefill, TheClockRunsOnFromTheGivenMomentAndAStoredTimeReplays) {
  Menu g([](engine::Prefs& p) { p.setInt("FirstTime", 0); });
  g.run(3725);  // one hour, two minutes and five seconds of game time
  // The clock advances with the game time that is run, so an exact time can be expected: 15:04:05
  // plus 1:02:05 is 16:06:10.
  EXPECT_EQ(g.rt->wallClock().now().iso(), "2027-01-04T16:06:10");
}

TEST(MenuBadData, UnreadableGoldIsSetAsideAndReadsAsNone) {
  engine::LogCapture log;
  Menu g([](engine::Prefs& p) {
    Menu::returning(p);
    // Gold is stored as text, so a value that is no number can get into the store.
    p.setString("DashM", "abc");
  });
  g.load();
  EXPECT_EQ(g.m().playerMoney, 0);
  EXPECT_EQ(g.m().txtMoney->text, "0");
  bool keptAside = false;
  // Only the beginning of the new key is fixed, so all keys are searched for one that starts this
  // way and still holds the old text.
  for (auto& k : g.prefs().keys()) keptAside |= k.rfind("DashM.unreadable-", 0) == 0 && g.stored(k) == "abc";
  EXPECT_TRUE(keptAside);
  // The first purchase writes over the key, not over the value set aside.
  g.m().buyGold10K();
  EXPECT_EQ(g.stored("DashM"), "10000");
  EXPECT_EQ(g.rt->errorsCaught(), 0);
}

namespace {
// A returning player in the car carousel with this much gold.
void toCars(Menu& g) {
  g.load();
  // The main buttons begin to slide in one second after the menu starts, so the clock is run past
  // that before the first click.
  g.run(1.5);
  ASSERT_TRUE(g.click("toggleNextPrevButtons", 1.2));
  ASSERT_TRUE(g.click("accept"));
  ASSERT_EQ(g.m().zone, "car");
}
}  // namespace

TEST(MenuBuying, AtExactlyThePriceTheHeroIsBoughtAndOneGoldShortNothingChanges) {
  // The two amounts lie on either side of the limit: 15000 - 15000 leaves 0 and buys, while 14999
  // must be refused.
  for (int gold : {15000, 14999}) {
    Menu g([&](engine::Prefs& p) {
      Menu::returning(p);
      p.setString("DashM", std::to_string(gold));
    });
    toCars(g);
    ASSERT_TRUE(g.click("accept", 5));
    auto& m = g.m();
    ASSERT_EQ(m.zone, "char");
    // The carousel starts at hero 0, so four steps reach hero 4, which is not owned.
    for (int i = 0; i < 4; ++i) ASSERT_TRUE(g.click("nextZone", 0.2));
    ASSERT_EQ(m.charIndex, 4);
    ASSERT_TRUE(g.click("showBuyPanel", 0.2));
    EXPECT_EQ(m.txtBuyInfo->text, "Buy new HERO for <color=#FFFF00>15000 gold?</color>");
    ASSERT_TRUE(g.click("buyItem", 0.2));
    EXPECT_FALSE(Menu::shown(m.pnlBuy));
    if (gold == 15000) {
      EXPECT_EQ(g.stored("DashM"), "0");
      // With no "DashCh" stored, hero 0 counts as owned, so the first purchase writes "0|4" and
      // not just "4".
      EXPECT_EQ(g.stored("DashCh"), "0|4");
      EXPECT_EQ(m.txtMoney->text, "0");
      EXPECT_TRUE(Menu::shown(m.btnNextZone));
      EXPECT_FALSE(Menu::shown(m.btnUnlock));
      EXPECT_EQ(g.unlocked(), std::vector<std::string>{"achievement_unlock_first_hero"});
    } else {
      EXPECT_TRUE(Menu::shown(m.pnlNotEnoughMoney));
      EXPECT_EQ(g.stored("DashM"), "14999");
      // A refused purchase must not even create the list of owned heroes.
      EXPECT_FALSE(g.prefs().hasKey("DashCh"));
      EXPECT_TRUE(Menu::shown(m.btnUnlock));
      EXPECT_TRUE(g.unlocked().empty());
    }
  }
}

TEST(MenuBuying, CarAchievementsComeInOrderAndTheOwnedListGrowsInOrderOfPurchase) {
  Menu g([](engine::Prefs& p) {
    Menu::returning(p);
    p.setString("DashM", "100000");
  });
  toCars(g);
  auto& m = g.m();
  // The index is set directly instead of stepping there. buyItem() buys for the current zone,
  // which toCars() has left at "car".
  m.carIndex = 3;
  m.buyItem();
  m.carIndex = 1;
  m.buyItem();
  // Purchases are appended, not sorted: car 3 was bought before car 1.
  EXPECT_EQ(g.stored("DashC"), "0|3|1");
  EXPECT_EQ(g.stored("DashM"), std::to_string(100000 - 12000 - 1000));
  m.carIndex = 2;
  m.buyItem();
  m.carIndex = 4;
  m.buyItem();
  // Four purchases give six reports. The first-car achievement appears four times, so the list
  // keeps repeats, and the order is part of the check.
  const std::vector<std::string> expected = {
      "achievement_unlock_first_car", "achievement_panzer_faut", "achievement_unlock_first_car",
      "achievement_unlock_first_car", "achievement_petrol_head", "achievement_unlock_first_car"};
  EXPECT_EQ(g.unlocked(), expected);
}

TEST(MenuCarousel, ArrowsFollowTheEntryRuleAndStepsStopAtTheEnds) {
  Menu g([](engine::Prefs& p) {
    Menu::returning(p);
    p.setString("DashC", "0|2|5");
    p.setString("DashCh", "0| 3|04|11");
  });
  g.load();
  g.run(1.5);
  auto& m = g.m();
  auto interactable = [](const engine::Ref<engine::GameObject>& o) { return o->component<engine::Button>().interactable; };
  ASSERT_TRUE(g.click("toggleNextPrevButtons", 1.2));
  // Set before the carousel is entered, because entering it is what decides which arrows can be
  // used. Car 7 is the last, so only the way back is open.
  m.carIndex = 7;
  ASSERT_TRUE(g.click("accept"));
  EXPECT_FALSE(interactable(m.btnNext));
  EXPECT_TRUE(interactable(m.btnPrev));
  EXPECT_FALSE(g.click("nextZone"));  // the arrow is there but not interactable
  // Seven steps lead from car 7 to car 0; the other two must change nothing.
  for (int i = 0; i < 9; ++i) m.prevZone();
  EXPECT_EQ(m.carIndex, 0);
  EXPECT_FALSE(interactable(m.btnPrev));
  EXPECT_TRUE(interactable(m.btnNext));
  // Owned by exact text: "0|2|5" owns 0, 2 and 5 and nothing else.
  for (int i = 0; i < 8; ++i) EXPECT_EQ(m.IsCarBought(std::to_string(i)), i == 0 || i == 2 || i == 5) << i;
  EXPECT_FALSE(m.IsCharBought("3"));   // stored " 3"
  EXPECT_FALSE(m.IsCharBought("4"));   // stored "04"
  EXPECT_TRUE(m.IsCharBought("11"));
  // Back to the levels keeps the car index; entering again applies the rule.
  ASSERT_TRUE(g.click("decline"));
  EXPECT_EQ(m.zone, "level");
  EXPECT_FALSE(interactable(m.btnPrev));
  // Only two levels exist, so the second step forward has to stay at 1.
  m.LevelCamForward();
  m.LevelCamForward();
  EXPECT_EQ(m.levelIndex, 1);
  // Hero 11 is the last one, so entering the hero carousel there must switch the next arrow off,
  // as it did for the last car.
  m.charIndex = 11;
  m.AcceptCar();
  EXPECT_FALSE(interactable(m.btnNext));
  EXPECT_EQ(g.rt->errorsCaught(), 0);
}

TEST(MenuCarousel, AcceptingALevelWritesItsIndex) {
  for (int level : {0, 1}) {
    Menu g([](engine::Prefs& p) {
      Menu::returning(p);
      // Both levels are owned here; an unowned one shows the unlock button in place of the button
      // that accepts.
      p.setString("DashL", "0|1");
    });
    g.load();
    g.run(1.5);
    ASSERT_TRUE(g.click("toggleNextPrevButtons", 1.2));
    if (level == 1) ASSERT_TRUE(g.click("nextZone"));
    ASSERT_TRUE(g.click("accept"));
    EXPECT_EQ(g.prefs().getInt("level", -1), level);
  }
}

TEST(MenuCars, WithNoCarLeftPlayOffersOneForGoldAndTooLittleGoldSaysSo) {
  Menu g([](engine::Prefs& p) {
    Menu::returning(p);
    // No cars and one gold less than the 10,000 a car costs, so both shortages are met one after
    // the other.
    p.setString("DashP", "0");
    p.setString("DashM", "9999");
  });
  g.load();
  g.run(1.5);
  auto& m = g.m();
  ASSERT_TRUE(g.click("toggleNextPrevButtons", 1.2));
  EXPECT_TRUE(Menu::shown(m.pnlNotEnoughCarsBuyOne));
  // The carousel must not open behind the offer.
  EXPECT_FALSE(Menu::shown(m.btnPrev));
  EXPECT_EQ(m.pnlNotEnoughCarsBuyOne->child(1).component<engine::Text>().text,
            "Not enough cars. Buy one for <color=#FFFF00>10.000 Gold</color>?");
  ASSERT_TRUE(g.click("BuyOneCar"));
  EXPECT_TRUE(Menu::shown(m.pnlNotEnoughMoney));
  EXPECT_FALSE(Menu::shown(m.pnlNotEnoughCarsBuyOne));
  // The failed purchase leaves stock and gold as they were.
  EXPECT_EQ(g.stored("DashP"), "0");
  EXPECT_EQ(g.stored("DashM"), "9999");
}

TEST(MenuVideos, AFinishedVideoRewardsAndASkippedOneLeavesTheIconsHidden) {
  // The same offer is played with both outcomes; only a finished video may lead to the reward
  // panel.
  for (auto mode : {engine::SandboxConfig::AdMode::Finished, engine::SandboxConfig::AdMode::Skipped}) {
    Menu g(Menu::returning);
    g.rt->services().config().ad = mode;
    g.load();
    g.run(1.5);
    auto& m = g.m();
    // The offer of the not-enough-cars panel hides the icons; only a reward
    // panel closing shows them again.
    m.ShowPnlWatchVideo();
    EXPECT_FALSE(Menu::shown(m.btnPlay));
    ASSERT_TRUE(g.click("ShowRewardedAD", 4));
    EXPECT_FALSE(Menu::shown(m.pnlNotEnoughCarsWatchVideo));
    if (mode == engine::SandboxConfig::AdMode::Finished) {
      ASSERT_TRUE(Menu::shown(m.pnlReward));
      ASSERT_TRUE(g.click("GetRewardCar"));
      // A reward may lift the stock above the 9 at which the hourly refill stops: 9 + 1 = 10. The
      // cap is applied again when the menu next starts.
      EXPECT_EQ(g.stored("DashP"), "10");
      EXPECT_EQ(m.txtPlayerCarsMain->text, "10");
    } else {
      EXPECT_FALSE(Menu::shown(m.pnlReward));
      EXPECT_FALSE(Menu::shown(m.btnPlay));
      EXPECT_EQ(g.stored("DashP"), "9");
    }
  }
  // A video still playing when the player has left the menu ends into no menu.
  {
    Menu g(Menu::returning);
    g.load();
    g.run(1.5);
    ASSERT_TRUE(g.click("ShowPnlVide"));
    // No time is run after this click, so the video is still playing when the scene changes.
    ASSERT_TRUE(g.click("ShowRewardedAD", 0));
    g.rt->loadSceneNow(1);
    g.run(4);
    EXPECT_EQ(g.rt->errorsCaught(), 0);
    // The default covers a key that was never written; either way no gold may have been paid.
    EXPECT_EQ(g.prefs().getString("DashM", "0"), "0");
  }
  // The main screen's own offer: a finished video's gold.
  Menu g(Menu::returning);
  g.load();
  g.run(1.5);
  ASSERT_TRUE(g.click("ShowPnlVide"));
  ASSERT_TRUE(g.click("ShowRewardedAD", 4));
  ASSERT_TRUE(g.click("GetReward"));
  // This offer pays gold and not a car: 10000 on top of nothing, stored and shown at once.
  EXPECT_EQ(g.stored("DashM"), "10000");
  EXPECT_EQ(g.m().txtMoney->text, "10000");
}

TEST(MenuSettings, FreshSettingsTheQualityButtonTwiceAndTheFifthCreditsOpening) {
  Menu g(Menu::returning);
  g.load();
  g.run(1.5);
  auto& m = g.m();
  EXPECT_EQ(g.rt->qualityLevel(), 5);
  ASSERT_TRUE(g.click("ShowSettingsPanel"));
  EXPECT_EQ(m.btnSoundOnOf->gameObject().component<engine::Image>().picture, m.soundON);
  // A reference to the live text, so the checks after each click see the new label without looking
  // it up again.
  auto& label = m.btnQuality->gameObject().child(0).component<engine::Text>().text;
  EXPECT_EQ(label, "QUALITY : HIGH");
  ASSERT_TRUE(g.click("ToggleQuality"));
  EXPECT_EQ(label, "QUALITY : LOW");
  EXPECT_EQ(g.stored("Quality"), "Low");
  EXPECT_EQ(g.rt->qualityLevel(), 5);  // until the menu starts again
  ASSERT_TRUE(g.click("ToggleQuality"));
  EXPECT_EQ(label, "QUALITY : HIGH");
  EXPECT_EQ(g.stored("Quality"), "High");
  ASSERT_TRUE(g.click("ToggleSoundOnOff"));
  EXPECT_EQ(g.stored("Sound"), "Off");
  // Switching the sound off acts at once, unlike the quality, which waits for the next start of
  // the menu.
  EXPECT_EQ(g.rt->media().globalVolume(), 0.f);
  ASSERT_TRUE(g.click("HideSettingsPanel"));
  // Openings of the credits are counted: testbuton stays hidden for the first four and appears on
  // the fifth. The sixth opening below checks that it then stays.
  for (int i = 1; i <= 5; ++i) {
    ASSERT_TRUE(g.click("ShowCreditsPanel")) << i;
    EXPECT_EQ(Menu::shown(m.testbuton), i == 5) << i;
    ASSERT_TRUE(g.click("HideCreditsPanel")) << i;
  }
  ASSERT_TRUE(g.click("ShowCreditsPanel"));
  EXPECT_TRUE(Menu::shown(m.testbuton));
  ASSERT_TRUE(g.click("HideCreditsPanel"));
  // The service's own screens.
  ASSERT_TRUE(g.click("ShowAchivement"));
  EXPECT_EQ(g.rt->services().games().screen(), engine::GameService::Screen::Achievements);
  // Closed through the service, so that the leaderboard button is clicked with no screen open.
  g.rt->services().games().closeScreen();
  ASSERT_TRUE(g.click("ShowLeaderBoard"));
  EXPECT_EQ(g.rt->services().games().screen(), engine::GameService::Screen::Leaderboards);
}

// The counterpart of the toggle test above: the stored word takes effect when the menu starts,
// giving level 4 instead of 5.
TEST(MenuSettings, LowQualityStoredStartsTheMenuAtLevelFour) {
  Menu g([](engine::Prefs& p) {
    Menu::returning(p);
    p.setString("Quality", "Low");
  });
  g.load();
  EXPECT_EQ(g.rt->qualityLevel(), 4);
}

// The chosen mode outlives the game scene; the menu loaded after a wall game
// is no game of the report's.
TEST(MenuReport, TheMenuAfterAWallGameIsNoGameAndItsEventsAreListed) {
  Menu g(Menu::returning);
  // Created before the first scene is loaded, so it follows both the wall game and the menu after
  // it.
  game::GameReport report(*g.rt, 7);
  game::prepareWallGame(g.prefs(), 0, 0);
  g.rt->loadSceneNow(1);
  g.run(1);
  g.load();
  g.run(1.5);
  g.m().buyGold10K();
  // The wall game is the single entry; returning to the menu must not add a second, although the
  // preferences still name the wall mode.
  EXPECT_EQ(report.games().size(), 1u);
  const auto j = report.toJson();
  // The gold pack bought after the game is listed under "menu", apart from the games.
  ASSERT_EQ(j["menu"].size(), 1u) << j.dump();
  EXPECT_EQ(j["menu"][0]["event"], "pack");
  EXPECT_EQ(j["menu"][0]["gold"], 10000);
}
