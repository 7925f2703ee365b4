// Whole wall games played by the autoplay bot on the real level: the game
// over, the payout and the record the player is shown, the report of the
// run, and playing again.
#include <gtest/gtest.h>

#include "engine/data/files.h"
#include "game/bot/autoplay_bot.h"
#include "game/menu/level_select.h"
#include "game/report.h"
#include "wall_support.h"

using walle2e::Game;

namespace {

struct Played {
  int throws = 0;
  game::GameOverRecord over;
  std::vector<game::ThrowRecord> summaries;
};

}  // namespace

class WallGame : public ::testing::TestWithParam<int> {};

TEST_P(WallGame, TheBotPlaysEveryAttemptAndTheLastThrowIsPaid) {
  const int hero = GetParam();
  Game g(0, hero);
  auto prefs = g.prefs();
  prefs.setNumber(game::PrefKeys::DashM, 500);
  prefs.setNumber(game::PrefKeys::RecordP, 10);
  prefs.setNumber(game::PrefKeys::DashP, 4);
  game::GameReport report(*g.rt, 5);
  g.rt->input().addSource(game::makeAutoplayBot({}));
  const auto result = g.playGames(1);
  ASSERT_EQ(result.finished, 1);
  auto& gm = g.gm();
  const auto& played = report.games().at(0);
  ASSERT_TRUE(played.over);
  // Every attempt is a throw: five (seven for BlockMan) and one per extra life.
  EXPECT_EQ(played.throws.size(), static_cast<size_t>((hero == 4 ? 7 : 5) + result.extraLives));
  EXPECT_TRUE(gm.gameOver);
  EXPECT_EQ(gm.attempt, 0);
  // The game-over figures hold the whole game, the last throw included.
  const auto& last = played.throws.back();
  EXPECT_EQ(gm.totalScore, last.totalScore);
  EXPECT_EQ(gm.totalGoldCoins, last.goldTotal);
  EXPECT_EQ(prefs.getNumber(game::PrefKeys::DashM), 500 + last.goldTotal);
  EXPECT_EQ(prefs.getNumber(game::PrefKeys::RecordP), std::max(10, last.totalScore));
  EXPECT_EQ(played.result.payout, last.goldTotal);
  EXPECT_EQ(g.text("txtFinal"), "Score : <color=#ffff00>" + std::to_string(last.totalScore) +
                                    "</color> \n Record <color=#ffff00>" + std::to_string(std::max(10, last.totalScore)) +
                                    "</color> \n Gold Earned : <color=#ffff00>" + std::to_string(last.goldTotal) +
                                    "</color>");
  EXPECT_TRUE(g.shown("pnlGameOver"));
  EXPECT_FALSE(g.shown("pnlSummary"));
  EXPECT_EQ(g.text("txtCar"), "0");
  // Every attempt counts towards the three attempt achievements; the
  // leaderboard gets the game's score once.
  EXPECT_EQ(g.requestsOf("increment", "achievement_old_wall"), static_cast<int>(played.throws.size()));
  EXPECT_EQ(g.requestsOf("score", "leaderboard_hit_the_wall"), 1);
  const auto j = report.toJson();
  ASSERT_EQ(j["games"].size(), 1u);
  const auto& jg = j["games"][0];
  EXPECT_EQ(jg["mode"], "wall");
  EXPECT_EQ(jg["hero"], hero);
  EXPECT_EQ(jg["totalScore"], last.totalScore);
  EXPECT_EQ(jg["payout"], last.goldTotal);
  EXPECT_EQ(jg["leaderboard"][0]["board"], "leaderboard_hit_the_wall");
  EXPECT_EQ(jg["leaderboard"][0]["score"], last.totalScore);
  EXPECT_GT(jg["gameTime"].get<double>(), 20.0);
  for (const char* key : {"flyTime", "gold", "multiplier", "broken", "roundScore", "totalScore", "goldTotal"})
    EXPECT_TRUE(jg["throws"][0].contains(key)) << key;
}

INSTANTIATE_TEST_SUITE_P(Heroes, WallGame, ::testing::Values(0, 4));  // Werewolf, BlockMan with 7 attempts

TEST(WallGames, PlayingAgainCostsACarAndStartsAFreshGame) {
  Game g(2, 1);
  auto prefs = g.prefs();
  prefs.setNumber(game::PrefKeys::DashP, 3);
  game::GameReport report(*g.rt, 9);
  g.rt->input().addSource(game::makeAutoplayBot({}));
  const auto result = g.playGames(2);
  ASSERT_EQ(result.finished, 2);
  EXPECT_EQ(prefs.getNumber(game::PrefKeys::DashP), 2);
  EXPECT_EQ(g.rt->sceneLoads(), 2);
  ASSERT_EQ(report.games().size(), 2u);
  size_t throws = 0;
  for (auto& game : report.games()) {
    throws += game.throws.size();
    EXPECT_TRUE(game.over);
    EXPECT_EQ(game.car, 2);
    EXPECT_EQ(game.hero, 1);
  }
  EXPECT_EQ(throws, static_cast<size_t>(2 * 5 + result.extraLives));
  // The second game starts from nothing; the stored gold holds both payouts.
  EXPECT_EQ(report.games()[1].throws[0].totalScore, report.games()[1].throws[0].roundScore);
  EXPECT_EQ(prefs.getNumber(game::PrefKeys::DashM),
            report.games()[0].result.payout + report.games()[1].result.payout);
  testsupport::TempDir out;
  ASSERT_TRUE(report.write(out / "report.json"));
  const auto j = nlohmann::json::parse(*engine::readFile(out / "report.json"));
  EXPECT_EQ(j["seed"], 9);
  EXPECT_EQ(j["games"].size(), 2u);
}

// Every hero the bot throws lands and lies still before its summary shows,
// in one piece: the torso is held where it landed and what hangs from it
// settles on the floor, however the landing left it (a leg under it, an arm
// pointing down into the floor).
TEST(WallGames, EveryLandedHeroLiesStillInOnePieceBeforeItsSummary) {
  for (int hero = 0; hero < 12; ++hero) {
    Game g(0, hero, 10 + static_cast<uint64_t>(hero));
    g.rt->input().addSource(game::makeAutoplayBot(game::BotStyle{}));
    g.load();
    for (int landing = 0, flight = 0; landing < 2 && flight < 5; ++flight) {
      ASSERT_TRUE(g.runUntil([&] { return g.gm().state == 3 && g.hero().torso; }, 90)) << "hero " << hero;
      engine::GameObject* torso = g.hero().torso.get();
      const auto flying = [&] { return g.gm().state == 3 && g.hero().torso.get() == torso; };
      g.rt->runFor(0.2);
      // Where each joint holds its part, seen from the body it hangs from,
      // taken in the air (where the joints are closed).
      struct Held {
        engine::GameObject* part;
        const engine::Joint* joint;
        glm::vec3 onOther;
        float gap() const {
          const glm::mat4& other = joint->connectedBody->gameObject().localToWorld();
          return glm::length(glm::vec3(part->localToWorld() * glm::vec4(joint->anchor, 1)) -
                             glm::vec3(other * glm::vec4(onOther, 1)));
        }
      };
      std::vector<Held> joints;
      if (flying())
        for (auto& part : torso->parent()->children())
          if (auto* j = part->getComponent<engine::Joint>(); j && j->connectedBody)
            joints.push_back({part.get(), j,
                              glm::vec3(glm::inverse(j->connectedBody->gameObject().localToWorld()) *
                                        part->localToWorld() * glm::vec4(j->anchor, 1))});
      ASSERT_TRUE(g.runUntil([&] { return !flying() || torso->getComponent<engine::Rigidbody>()->isKinematic; }, 20));
      if (!flying()) {  // ended without coming down on the floor (a bound)
        ASSERT_TRUE(g.runUntil([&] { return g.gm().state != 3; }, 20));
        continue;
      }
      ++landing;
      const double held = g.now();
      double lastMoving = held;
      std::string mover;
      float widest = 0;
      while (flying()) {
        for (auto& part : torso->parent()->children()) {
          auto* rb = part->getComponent<engine::Rigidbody>();
          if (!rb || part.get() == torso) continue;
          if (rb->speed() > 0.3f || glm::length(rb->angularVelocity()) > 1.0f) {
            lastMoving = g.now();
            mover = part->name();
          }
          // A hard landing drives a limb into the floor for a moment.
          if (g.now() - held > 1) {
            EXPECT_GT(part->position().y, 0.0f) << "hero " << hero << " " << part->name() << " in the floor";
          }
        }
        widest = 0;  // as the summary comes
        for (const Held& h : joints) widest = std::max(widest, h.gap());
        g.rt->frame();
      }
      EXPECT_LT(lastMoving - held, 3.5) << "hero " << hero << " landing " << landing << ": " << mover
                                        << " still moving when the summary came";
      // The parts give a little at their joints where the floor is in the
      // way (up to about 0.4 here), and come off nowhere: joints that let go
      // from the moment of landing leave limbs 0.6 and more away.
      EXPECT_LT(widest, 0.55f) << "hero " << hero << " landing " << landing;
      ASSERT_TRUE(g.runUntil([&] { return g.gm().state != 3; }, 20));
    }
  }
}
