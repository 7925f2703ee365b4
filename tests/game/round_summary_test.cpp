// The summary of a throw and the end of a game: how a flight's figures add
// up, and what the player is paid and shown when the last attempt is gone.
#include <gtest/gtest.h>

#include "engine/data/log.h"
#include "engine/input/input.h"
#include "engine/platform/services.h"
#include "engine/scene/scene.h"
#include "game/car/car_controller.h"
#include "game/core/pref_keys.h"
#include "game/hero/man_controller.h"
#include "wall_fixture.h"

using wallfixture::Room;

namespace {

// The defaults describe a throw that hit nothing, lasted no time and collected nothing. Tests fill
// the fields by position, so their order matters.
struct Flight {
  std::vector<int> baskets;  // points of each basket hit
  float flyTime = 0;
  int gold = 0;
  int broken = 0;
};

// Ends a flight as the hero's handler does: figures written, then resetCar.
void endFlight(game::gamePlayManager& gm, const Flight& f) {
  // Baskets go in order because the multiplier grows with each one: 100 then 400 gives 100 + 2 x
  // 400 = 900, while the reverse order would give 600.
  for (int b : f.baskets) gm.addScore(b);
  gm.brokenObjCount = f.broken;
  gm.manFlyTime = f.flyTime;
  gm.goldCoinsCollected = f.gold;
  // State 3 is the one a real throw leaves behind. Setting it here lets resetCar close the flight
  // without driving or throwing.
  gm.state = 3;
  gm.resetCar();
}

class Summary : public ::testing::Test {
 protected:
  // The extra 3.2 seconds pass the opening wait, so a test can go straight to its first flight.
  void SetUp() override {
    room.load();
    room.rt->runFor(3.2);
  }
  // The label is the row's first child; the row object itself carries no text.
  std::string row(int i) { return room.object("row" + std::to_string(i)).child(0).component<engine::Text>().text; }
  Room room;
};

}  // namespace

// The plain case is 100 for the basket, 250 for 2.5 s, 2 x 200 for gold and 100 for the breakable:
// 850. scoreX2 doubles the whole sum to 1700, while flytimeX10 raises only the time part to 2500,
// giving 3100.
TEST_F(Summary, OneBasketAfterTwoAndAHalfSecondsWithTwoCoinsAndABreakable) {
  struct Case {
    bool scoreX2, flytimeX10;
    int round;
  };
  for (const Case c : {Case{false, false, 850}, Case{true, false, 1700}, Case{false, true, 3100}}) {
    // A fresh Room for each case, since totalScore and totalGoldCoins add up over the throws of
    // one game.
    Room r;
    r.load();
    auto& gm = r.gm();
    gm.manCont->perks.scoreX2 = c.scoreX2;
    gm.manCont->perks.flytimeX10 = c.flytimeX10;
    endFlight(gm, {{100}, 2.5f, 2, 1});
    EXPECT_EQ(gm.state, 4);
    EXPECT_EQ(gm.totalScore, c.round);
    EXPECT_EQ(r.txt("txtScore").text, std::to_string(c.round));
    EXPECT_EQ(r.txt("txtSummary").text, "TOTAL SCORE : " + std::to_string(c.round));
    EXPECT_EQ(r.object("row4").child(0).component<engine::Text>().text, "FINAL SCORE X " + std::to_string(c.round));
    // The two coins plus a hundredth of the score, rounded down: 10, 19 and 33 for the three
    // cases.
    EXPECT_EQ(gm.totalGoldCoins, 2 + c.round / 100);
  }
}

// Only the label drops the fraction: the row shows 2 seconds, yet the score counts all 2.9 of them
// as 290 points.
TEST_F(Summary, RowsNameTheFiguresAndTheFlyTimeIsTruncated) {
  auto& gm = room.gm();
  endFlight(gm, {{100, 400}, 2.9f, 3, 2});
  EXPECT_EQ(row(0), "FLY TIME X 2");
  EXPECT_EQ(row(1), "GOLD X 3");
  EXPECT_EQ(row(2), "MULTIPLY X 2");
  EXPECT_EQ(row(3), "BROKEN X 2");
  // 100 + 2 x 400 + 290 + 600 + 200
  EXPECT_EQ(row(4), "FINAL SCORE X 1990");
  for (int i = 0; i < 5; ++i) EXPECT_TRUE(room.shown("/Canvas/pnlSummary/row" + std::to_string(i)));
  EXPECT_TRUE(room.shown("/Canvas/btnPause"));
  EXPECT_FALSE(gm.carCont->gameObject().activeSelf());
  // resetCar clears the figures once they are used, otherwise the next flight would be paid for
  // them again.
  EXPECT_EQ(gm.brokenObjCount, 0);
  EXPECT_EQ(gm.manFlyTime, 0);
  EXPECT_EQ(gm.goldCoinsCollected, 0);
}

// Without a basket the nine seconds, the coins and the breakables earn no points, but the coins
// are still paid. Gold goes from 2 to 8: 4 coins and a hundredth of the unchanged 200.
TEST_F(Summary, AThrowWithoutABasketFailsButKeepsItsGold) {
  auto& gm = room.gm();
  endFlight(gm, {{100}, 1.0f, 0, 0});  // 200 so far
  const int before = gm.totalScore;
  const int goldBefore = gm.totalGoldCoins;
  // Remembering the count keeps the first throw's requests out of the search below.
  const size_t requests = room.rt->services().games().requests().size();
  // Long enough for the summary to hide by itself, so the second flight starts from a new round.
  room.rt->runFor(3.5);
  endFlight(gm, {{}, 9.0f, 4, 3});
  EXPECT_EQ(gm.totalScore, before);
  EXPECT_EQ(room.txt("txtSummary").text, "FAIL!");
  EXPECT_EQ(row(4), "FINAL SCORE X 0");
  EXPECT_EQ(gm.totalGoldCoins, goldBefore + 4 + before / 100);
  std::vector<std::string> failures;
  const auto& reqs = room.rt->services().games().requests();
  for (size_t i = requests; i < reqs.size(); ++i)
    if (reqs[i].id.rfind("achievement_failure", 0) == 0) failures.push_back(reqs[i].id);
  // A single failed throw unlocks both achievements, in this order.
  EXPECT_EQ(failures, (std::vector<std::string>{"achievement_failure_is_an_option",
                                                "achievement_failure_is_a_real_option"}));
}

// The share is taken from the running total and not from the throw, so the same throw pays more
// later in a game. The multiplier starts again at 1 for the second flight, which makes it 1900 +
// 100.
TEST_F(Summary, GoldGrowsByAHundredthOfTheWholeGameScore) {
  auto& gm = room.gm();
  // 1000 and then 2000: 10 gold, then 30 (a hundredth of 3000).
  endFlight(gm, {{900}, 1.0f, 0, 0});
  EXPECT_EQ(gm.totalGoldCoins, 10);
  room.rt->runFor(3.5);
  endFlight(gm, {{1900}, 1.0f, 0, 0});
  EXPECT_EQ(gm.totalScore, 3000);
  EXPECT_EQ(gm.totalGoldCoins, 40);
}

// The limit is strict: exactly 30 seconds does not unlock it and 30.1 does. Neither flight hits a
// basket, so none is needed.
TEST_F(Summary, DefyGravityNeedsMoreThanThirtySeconds) {
  auto& gm = room.gm();
  auto unlocked = [&] {
    for (auto& r : room.rt->services().games().requests())
      if (r.id == "achievement_defy_gravity") return true;
    return false;
  };
  endFlight(gm, {{}, 30.0f, 0, 0});
  EXPECT_FALSE(unlocked());
  room.rt->runFor(3.5);
  endFlight(gm, {{}, 30.1f, 0, 0});
  EXPECT_TRUE(unlocked());
}

// The nth basket of a flight adds n times its points up to the fifth: 100, then 200, 300, 400 and
// 500 more, 1500 in all.
TEST_F(Summary, TheBasketMultiplierAndItsNotifications) {
  auto& gm = room.gm();
  const struct {
    int score;
    const char* notif;
    const char* achievement;
  } steps[] = {
      {100, nullptr, nullptr},
      {300, "2 X SCORE!!", "achievement_another_brick_in_the_wall"},
      {600, "3 X SCORE!!", "achievement_wall_crusher"},
      {1000, "4 X SCORE!!", "achievement_fly_on_the_wall"},
      {1500, "5 X SCORE !!! OHA LAN!", "achievement_luck_strike"},
      {1500, nullptr, nullptr},  // the sixth basket counts for nothing
  };
  auto& notif = room.txt("txtNotif");
  for (size_t i = 0; i < std::size(steps); ++i) {
    const size_t before = room.rt->services().games().requests().size();
    // No time passes between baskets, so the previous text would still be there. Emptying it shows
    // whether this basket wrote one.
    notif.text = "";
    gm.addScore(100);
    EXPECT_FLOAT_EQ(gm.score, steps[i].score) << "basket " << i + 1;
    EXPECT_EQ(notif.text, steps[i].notif ? steps[i].notif : "") << "basket " << i + 1;
    const auto& reqs = room.rt->services().games().requests();
    if (steps[i].achievement) {
      // Exactly one new request, so an achievement is not sent again with the next basket.
      ASSERT_EQ(reqs.size(), before + 1);
      EXPECT_EQ(reqs.back().id, steps[i].achievement);
      EXPECT_EQ(reqs.back().kind, "unlock");
    } else {
      EXPECT_EQ(reqs.size(), before);
    }
  }
  // The sixth basket adds no points but is still counted, and the summary row shows that count.
  EXPECT_EQ(gm.scoreCount, 6);
  gm.manFlyTime = 1;
  gm.state = 3;
  gm.resetCar();
  EXPECT_EQ(row(2), "MULTIPLY X 6");
}

// The second notification does not restart the clock. The first one's two seconds end at 2.0, so
// by 2.1 the text shown since 1.5 is gone as well, well before its own end at 3.5.
TEST_F(Summary, ANotificationIsHiddenWhenTheEarlierOnesDelayEnds) {
  auto& gm = room.gm();
  gm.showNotif("JETPACK !!", 2);
  room.rt->runFor(1.5);
  gm.showNotif("EXTRA LIFE!!", 2);
  room.rt->runFor(0.6);
  EXPECT_FALSE(room.shown("/Canvas/txtNotif"));
  EXPECT_EQ(room.txt("txtNotif").text, "");
}

TEST_F(Summary, ATouchEndsTheSummaryAndTheCarIsBackAtTheStartInTheSameFrame) {
  auto& gm = room.gm();
  endFlight(gm, {{100}, 1.0f, 0, 0});
  room.rt->runFor(0.5);
  engine::InputEvents tap;
  tap.pointer.push_back({engine::PointerEvent::Type::Down, 0, {270, 400}, false});
  room.rt->input().push(tap);
  // One frame must do the whole change: hide the summary, bring the car back and open the next
  // round.
  room.rt->frame();
  EXPECT_EQ(gm.state, 0);
  EXPECT_FALSE(room.shown("/Canvas/pnlSummary"));
  // The timed hide has to be cancelled, or it would still fire during the round that the touch has
  // started.
  EXPECT_FALSE(gm.isInvoking("hideSummary"));
  EXPECT_TRUE(gm.carCont->gameObject().activeSelf());
  EXPECT_EQ(gm.carCont->gameObject().position(), gm.carResetPosition);
  EXPECT_TRUE(room.shown("/Canvas/txtStartText"));
  // Both are back at zero, so the next flight's first basket counts once again.
  EXPECT_EQ(gm.scoreCount, 0);
  EXPECT_EQ(gm.score, 0);
}

TEST_F(Summary, WithoutATouchTheSummaryHidesAfterThreeSeconds) {
  auto& gm = room.gm();
  endFlight(gm, {{100}, 1.0f, 0, 0});
  // Checked on both sides of the three seconds: at 2.9 the summary is still up, at 3.1 the round
  // is open.
  room.rt->runFor(2.9);
  EXPECT_EQ(gm.state, 4);
  room.rt->runFor(0.2);
  EXPECT_EQ(gm.state, 0);
  EXPECT_EQ(room.txt("txtSummary").text, "");
}

// --- the end of a game -------------------------------------------------------------

class GameOver : public ::testing::Test {
 protected:
  // Takes a Room that is not yet loaded, so a test can store gold, cars or a record first. The
  // failing ASSERT here leaves only this function, which is why callers check gameOver again
  // themselves.
  void play(Room& room, int attempts, const Flight& last) {
    room.load();
    room.rt->runFor(3.2);
    auto& gm = room.gm();
    for (int i = 0; i < attempts - 1; ++i) {
      endFlight(gm, {{100}, 1.0f, 1, 0});  // 100 + 100 + 200: 400 points, 1 coin each
      room.rt->runFor(3.5);
      // Guards against a game that ends too early, which would make the last flight land in a
      // finished game.
      ASSERT_FALSE(gm.gameOver) << "after attempt " << i + 1;
    }
    endFlight(gm, last);
  }
};

TEST_F(GameOver, TheLastThrowReachesThePayoutTheRecordAndThePanel) {
  Room room;
  // The stored values go in before play loads the scene, so the round starts from them.
  game::GamePrefs prefs(room.rt->prefs(), game::PrefReader::RoundController);
  prefs.setNumber(game::PrefKeys::DashM, 1000);
  prefs.setNumber(game::PrefKeys::RecordP, 500);
  prefs.setNumber(game::PrefKeys::DashP, 3);
  play(room, 5, {{400}, 2.0f, 5, 1});
  auto& gm = room.gm();
  // Four throws of 400, then 400 + 200 + 1000 + 100 = 1700.
  ASSERT_TRUE(gm.gameOver);
  EXPECT_EQ(gm.totalScore, 4 * 400 + 1700);
  // Gold: 1 coin and a hundredth of the game score so far after each throw.
  int gold = 0, total = 0;
  // The throws pay 5, 9, 13 and 17 gold, 44 together. The last adds 5 coins and 33 for a total of
  // 3300, so 82 is earned and 1082 stored.
  for (int t : {400, 400, 400, 400}) {
    total += t;
    gold += 1 + total / 100;
  }
  total += 1700;
  gold += 5 + total / 100;
  EXPECT_EQ(gm.totalGoldCoins, gold);
  // Gold is added to what was stored, while the record is replaced because 3300 beats 500.
  EXPECT_EQ(prefs.getNumber(game::PrefKeys::DashM), 1000 + gold);
  EXPECT_EQ(prefs.getNumber(game::PrefKeys::RecordP), total);
  EXPECT_EQ(room.txt("txtFinal").text, "Score : <color=#ffff00>" + std::to_string(total) +
                                           "</color> \n Record <color=#ffff00>" + std::to_string(total) +
                                           "</color> \n Gold Earned : <color=#ffff00>" + std::to_string(gold) +
                                           "</color>");
  EXPECT_EQ(room.txt("txtGolds").text, std::to_string(1000 + gold));
  EXPECT_EQ(room.object("imgGoldAmount").child(0).component<engine::Text>().text, std::to_string(1000 + gold));
  EXPECT_EQ(room.object("imgCarAmount").child(0).component<engine::Text>().text, "3");
  EXPECT_TRUE(room.shown("/Canvas/pnlGameOver"));
  EXPECT_TRUE(room.shown("/Canvas/imgCarAmount"));
  EXPECT_FALSE(room.shown("/Canvas/pnlSummary"));
  EXPECT_EQ(room.txt("txtCar").text, "0");
  // The leaderboard gets the same score three seconds later, once.
  auto posts = [&] {
    std::vector<int64_t> out;
    for (auto& r : room.rt->services().games().requests())
      if (r.kind == "score") out.push_back(static_cast<int64_t>(r.value));
    return out;
  };
  // Nothing may be posted at the moment the game ends; comparing the whole list afterwards also
  // rules out a second post.
  EXPECT_TRUE(posts().empty());
  room.rt->runFor(3.1);
  EXPECT_EQ(posts(), std::vector<int64_t>{total});
  // No more starts: taps after the game is over do nothing.
  room.rt->input().addSource(engine::makeScriptSourceFromText("+0.5 click 50% 50%\n+1 click 50% 50%\n"));
  room.rt->runFor(2);
  // State 5 is where a finished game stays, so the taps neither restart the drive nor close the
  // panel.
  EXPECT_EQ(gm.state, 5);
  EXPECT_TRUE(room.shown("/Canvas/pnlGameOver"));
  EXPECT_FALSE(gm.carCont->gameObject().activeSelf());
}

TEST_F(GameOver, ALowerGameKeepsTheRecordAndTheBonusLinesStayOnTheScore) {
  Room room;
  game::GamePrefs prefs(room.rt->prefs());
  prefs.setNumber(game::PrefKeys::RecordP, 99999999);
  room.load();
  room.rt->runFor(3.2);
  auto& gm = room.gm();
  for (int i = 0; i < 4; ++i) {
    // Four empty throws use up attempts without adding points, which leaves only the bonus and the
    // last flight in the total.
    endFlight(gm, {{}, 1.0f, 0, 0});
    room.rt->runFor(3.5);
  }
  // Ten figures down in the last flight: the fresh shelf's bonus comes
  // before the flight ends.
  gm.OpenNewShelf();
  // The flight brings 100 + 100. The score's first line changes to 20200 while the bonus lines
  // under it are kept.
  endFlight(gm, {{100}, 1.0f, 0, 0});
  ASSERT_TRUE(gm.gameOver);
  EXPECT_EQ(gm.totalScore, 20000 + 200);
  EXPECT_EQ(room.txt("txtScore").text, "20200\nALL CLEAR BONUS!! \n 20.000 POINTS");
  EXPECT_EQ(prefs.getNumber(game::PrefKeys::RecordP), 99999999);
  EXPECT_EQ(gm.personalRecord, "99999999");
  room.rt->runFor(3.5);
  // The bonus lines are not cleared by a timer either.
  EXPECT_EQ(room.txt("txtScore").text, "20200\nALL CLEAR BONUS!! \n 20.000 POINTS");
}

// The tenth figure falls late in the last flight, so its fresh shelf is due
// after the flight has ended: the bonus still belongs to this game's panel,
// record and leaderboard, and is added once.
TEST_F(GameOver, AShelfClearedInTheLastFlightPaysItsBonusIntoTheGameOver) {
  Room room;
  game::GamePrefs prefs(room.rt->prefs());
  room.load();
  room.rt->runFor(3.2);
  auto& gm = room.gm();
  for (int i = 0; i < 4; ++i) {
    endFlight(gm, {{}, 1.0f, 0, 0});
    room.rt->runFor(3.5);
  }
  // Due in five seconds, but the flight ends at once, so the bonus is still pending when the game
  // is closed.
  gm.invoke("OpenNewShelf", 5, [&gm] { gm.OpenNewShelf(); });
  endFlight(gm, {{100}, 1.0f, 0, 0});
  ASSERT_TRUE(gm.gameOver);
  EXPECT_EQ(gm.totalScore, 20200);
  EXPECT_EQ(prefs.getNumber(game::PrefKeys::RecordP), 20200);
  EXPECT_NE(room.txt("txtFinal").text.find("<color=#ffff00>20200</color>"), std::string::npos)
      << room.txt("txtFinal").text;
  EXPECT_EQ(room.txt("txtScore").text, "20200\nALL CLEAR BONUS!! \n 20.000 POINTS");
  // Runs beyond the five seconds: the delayed call must not add another 20000.
  room.rt->runFor(6);
  EXPECT_EQ(gm.totalScore, 20200);
  // Stays at -1 if no score was posted, which would fail the comparison.
  int64_t posted = -1;
  for (auto& r : room.rt->services().games().requests())
    if (r.kind == "score") posted = static_cast<int64_t>(r.value);
  EXPECT_EQ(posted, 20200);
}

// Hero 4 has the extraLife perk and gets two attempts more than the usual five. play also checks
// that the game is not over after the sixth.
TEST_F(GameOver, BlockManPlaysSevenAttempts) {
  Room room({}, 0, 4);
  play(room, 7, {{}, 1.0f, 0, 0});
  EXPECT_TRUE(room.gm().gameOver);
  EXPECT_TRUE(room.gm().manCont->perks.extraLife);
}

TEST_F(GameOver, ADamagedGoldValueReadsAsNoneAndIsReplaced) {
  Room room;
  // Text is stored where a number is expected. It counts as 0, so the value saved at the end is
  // exactly this game's gold: 44 from the first four throws and 2 + 16 from the last.
  room.rt->prefs().setString("DashM", "lots");
  engine::LogCapture log;
  play(room, 5, {{}, 1.0f, 2, 0});
  EXPECT_EQ(game::GamePrefs(room.rt->prefs()).getNumber(game::PrefKeys::DashM), room.gm().totalGoldCoins);
  EXPECT_TRUE(log.containsSubstring("DashM"));
}
