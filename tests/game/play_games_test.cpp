// PlayGames as the game uses it: reports are passed on as they are made
// (nothing remembered, nothing filtered), and the service is told the titles
// and step counts shipped beside the ids.
#include <gtest/gtest.h>

#include <fstream>

#include "engine/platform/services.h"
#include "engine/runtime/runtime.h"
#include "engine/scene/errors.h"
#include "game/services/play_games.h"
#include "support/temp_dir.h"

using game::GPGSIds;
using game::PlayGames;

namespace {

// Maps every constant to itself, so a test can look for a request or an entry by the constant's
// plain name.
nlohmann::json plainIds() {
  nlohmann::json ids = nlohmann::json::object();
  for (auto name : GPGSIds::names) ids[std::string(name)] = std::string(name);
  return ids;
}

}  // namespace

TEST(PlayGamesReports, RepeatsAndLowerScoresArePassedOnUnchanged) {
  engine::Runtime rt;
  rt.newEmptyScene();
  PlayGames::connect(rt, game::GameServiceIds::fromJson(plainIds(), "ids.json"));
  engine::GameService& g = rt.services().games();
  g.authenticate(nullptr);
  rt.runFor(0.5);
  // Whatever was recorded up to the end of the sign-in is left out, so the count of four below
  // covers only the reports made here.
  const size_t before = g.requests().size();
  // The same unlock goes out twice, half a second apart. Both must show up in the log, as
  // PlayGames does not remember the first.
  PlayGames::UnlockAchivement(rt, GPGSIds::achievement_spider_sense);
  rt.runFor(0.5);
  PlayGames::UnlockAchivement(rt, GPGSIds::achievement_spider_sense);
  PlayGames::addScore(rt, GPGSIds::leaderboard_hit_the_wall, 900);
  PlayGames::addScore(rt, GPGSIds::leaderboard_hit_the_wall, 40);
  rt.runFor(0.5);
  const std::vector<engine::GameRequest> made(g.requests().begin() + static_cast<long>(before), g.requests().end());
  ASSERT_EQ(made.size(), 4u);
  for (int i : {0, 1}) {
    EXPECT_EQ(made[i].kind, "unlock");
    EXPECT_EQ(made[i].id, "achievement_spider_sense");
    EXPECT_EQ(made[i].value, 100.0);
  }
  EXPECT_EQ(made[3].kind, "score");
  EXPECT_EQ(made[3].value, 40) << "the lower score goes out as it is";
  // Keeping the best is the service's work: it holds on to 900 although 40 came later, and its
  // list has both scores.
  EXPECT_EQ(rt.services().bestScore("leaderboard_hit_the_wall"), 900);
  EXPECT_EQ(rt.services().topScores("leaderboard_hit_the_wall", 5).size(), 2u);
}

TEST(PlayGamesTitles, TheShippedTitlesReachTheServiceUnderTheIds) {
  engine::Runtime rt;
  PlayGames::connect(rt, game::GameServiceIds::fromFile(std::filesystem::path(TOYLAUNCH_ASSET_DIR) /
                                                        game::GameServiceIds::kFile));
  const auto& achievements = rt.services().achievementCatalog();
  const auto& boards = rt.services().leaderboardCatalog();
  // The two catalogues together must account for every constant, so none can be dropped or listed
  // twice without upsetting the sum.
  EXPECT_EQ(achievements.size() + boards.size(), GPGSIds::names.size());
  for (const auto& a : achievements) EXPECT_FALSE(a.title.empty()) << a.id;
  // An id that is not in the catalogue gives an empty entry and not an error.
  auto achievement = [&](const std::string& id) {
    for (const auto& a : achievements)
      if (a.id == id) return a;
    return engine::ServiceAchievement{};
  };
  // Achievements advanced by steps have a count, the unlocked ones none.
  EXPECT_GT(achievement("achievement_coin_collector").steps, 0);
  EXPECT_GT(achievement("achievement_maj_striker").steps, 0);
  EXPECT_EQ(achievement("achievement_spider_sense").steps, 0);
  // Stops the test here if the size is wrong, since the lines below index the list without a
  // check.
  ASSERT_EQ(boards.size(), 2u);
  EXPECT_EQ(boards[0].id, "leaderboard_roll_the_doll");
  EXPECT_EQ(boards[0].title, "Roll the Doll");
  EXPECT_EQ(boards[1].title, "Hit the Wall");
}

// The ids file is good in every case, so a refusal can only come from the titles beside it. Each
// message gives the path of the entry inside the JSON. A step count must be a whole number above
// zero, so 0 and 2.5 both fail, and a leaderboard may not have one at all, not even a valid 3.
TEST(PlayGamesTitles, ABadTitlesFileIsRefusedNamingTheFileAndTheEntry) {
  const std::vector<std::pair<std::string, std::string>> cases = {
      {R"([])", "/: game service titles must be a JSON object"},
      {R"({"achievement_nonsense": {"title": "X"}})", "/achievement_nonsense: not a game service constant"},
      {R"({"achievement_striker": "Striker"})", "/achievement_striker: must be an object"},
      {R"({"achievement_striker": {"description": "no title"}})", "/achievement_striker/title: missing"},
      {R"({"achievement_striker": {"title": 5}})", "/achievement_striker/title: must be a string"},
      {R"({"achievement_old_wall": {"title": "Old", "steps": 0}})", "/achievement_old_wall/steps: must be a whole number"},
      {R"({"achievement_old_wall": {"title": "Old", "steps": 2.5}})", "/achievement_old_wall/steps: must be a whole number"},
      {R"({"leaderboard_hit_the_wall": {"title": "Wall", "steps": 3}})", "/leaderboard_hit_the_wall/steps: a leaderboard"},
      {R"({"achievement_striker": {"title": "S", "icon": "x"}})", "/achievement_striker/icon: unknown field"},
  };
  for (const auto& [content, message] : cases) {
    testsupport::TempDir dir;
    // Each stream is a temporary that closes at the end of its statement, so both files are
    // complete on disk before they are read.
    std::ofstream(dir / "game_services.json") << plainIds().dump();
    std::ofstream(dir / game::GameServiceIds::kTitlesFile) << content;
    try {
      // Only the path of the ids is passed. The titles are picked up from the same folder under
      // their fixed name.
      game::GameServiceIds::fromFile(dir / "game_services.json");
      // Reached only if nothing was thrown. It records a failure without leaving the loop, so the
      // remaining cases still run.
      ADD_FAILURE() << "accepted: " << content;
    } catch (const engine::ContentError& e) {
      const std::string what = e.what();
      EXPECT_NE(what.find((dir / game::GameServiceIds::kTitlesFile).string()), std::string::npos) << what;
      EXPECT_NE(what.find(message), std::string::npos) << what;
    }
  }
  // Without the titles file the ids alone do: the screens name entries after their ids.
  testsupport::TempDir dir;
  std::ofstream(dir / "game_services.json") << plainIds().dump();
  const auto ids = game::GameServiceIds::fromFile(dir / "game_services.json");
  // The entry itself is still there, only its title is empty, so index 0 is valid even without a
  // titles file.
  EXPECT_TRUE(ids.titles()[0].title.empty());
}
