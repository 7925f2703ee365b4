// The summary of every throw: how fly time, gold, breakables and baskets add
// up to the round score, and how the game score turns into gold.
#include <cmath>

#include "engine/runtime/runtime.h"
#include "engine/tween/tween.h"
#include "game/car/car_controller.h"
#include "game/hero/man_controller.h"
#include "game/round/game_play_manager.h"
#include "game/services/gpgs_ids.h"
#include "game/services/play_games.h"

namespace game {

// Every term is in points: one unit of fly time is worth 100, or 1000 with flytimeX10, a coin 200
// and a broken object 100. With a basketScore of 500, 2 baskets, 3.5 of fly time, 4 gold and 3
// broken the result is 500 + 350 + 800 + 300 = 1950. scoreX2 doubles the whole sum, giving 3900.
float gamePlayManager::roundScoreOf(float basketScore, int baskets, float flyTime, int gold, int broken,
                                    bool flytimeX10, bool scoreX2) {
  // Without a basket nothing else counts, however long the flight.
  if (baskets <= 0) return 0;
  const float f = flytimeX10 ? 1000.0f : 100.0f;
  float round = basketScore + flyTime * f + static_cast<float>(gold * 200) + static_cast<float>(broken * 100);
  if (scoreX2) round *= 2;
  return round;
}

void gamePlayManager::showSummary() {
  btnPause->setActive(true);
  analogJoystick->setEnabled(false);
  txtStartText->setActive(false);
  carCont->gameObject().setActive(false);
  state = 4;
  pnlSummary->setActive(true);

  const auto& perks = manCont->perks;
  totalGoldCoins += goldCoinsCollected;
  // A throw without a basket keeps the plain score here for the last row and the record, and
  // totalScore stays as it was.
  float round = score;
  if (scoreCount > 0) {
    round = roundScoreOf(score, scoreCount, manFlyTime, goldCoinsCollected, brokenObjCount, perks.flytimeX10,
                         perks.scoreX2);
    // The fraction is dropped toward zero, so the running total stays whole.
    totalScore += static_cast<int>(std::trunc(round));
  }

  const SummaryRow rows[5] = {
      {"FLY TIME X " + std::to_string(static_cast<int>(manFlyTime)), 0.5, 0.0, 0.7},
      {"GOLD X " + std::to_string(goldCoinsCollected), 0.7, 0.5, 1.2},
      {"MULTIPLY X " + std::to_string(scoreCount), 1.3, 0.7, 1.7},
      {"BROKEN X " + std::to_string(brokenObjCount), 2.1, 0.9, 2.1},
      {"FINAL SCORE X " + std::to_string(static_cast<int>(std::trunc(round))), 2.5, 1.2, 2.5},
  };
  showSummaryRows(rows);

  txtScore->text = std::to_string(totalScore);
  if (newShelfOpened) {
    txtScore->text += "\nALL CLEAR BONUS!! \n 20.000 POINTS";
    // Cleared once shown, so the next summary doesn't repeat the bonus line.
    newShelfOpened = false;
  }
  // Integer division on the total that already includes this round: 1950 gives 19 coins.
  totalGoldCoins += totalScore / 100;

  if (scoreCount > 0) {
    txtSummary->text = "TOTAL SCORE : " + std::to_string(totalScore);
  } else {
    txtSummary->text = "FAIL!";
    PlayGames::IncrementAchivement(runtime(), GPGSIds::achievement_failure_is_an_option, 1);
    PlayGames::IncrementAchivement(runtime(), GPGSIds::achievement_failure_is_a_real_option, 1);
  }

  // The record is sent before the counters below are cleared, and after both additions to
  // totalGoldCoins.
  if (auto* events = RoundEvents::of(runtime())) {
    events->throwSummed(*this, ThrowRecord{manFlyTime, goldCoinsCollected, scoreCount, brokenObjCount,
                                           static_cast<int>(std::trunc(round)), totalScore, totalGoldCoins});
  }

  brokenObjCount = 0;
  // Tested before manFlyTime is reset; exactly 30 does not unlock it.
  if (manFlyTime > 30) PlayGames::UnlockAchivement(runtime(), GPGSIds::achievement_defy_gravity);
  manFlyTime = 0;
  goldCoinsCollected = 0;
  if (attempt == 0) pnlSummary->setActive(false);
}

void gamePlayManager::loadScoreToLeaderBoard() {
  PlayGames::addScore(runtime(), GPGSIds::leaderboard_hit_the_wall, static_cast<int64_t>(totalScore));
}

}  // namespace game
