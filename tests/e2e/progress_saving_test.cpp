// What the player earned survives a preference store that misbehaves: gold
// stored in another form, a disk that fills during a game; and a run whose
// scene or store failed says so in its exit status.
#include <gtest/gtest.h>
#include <sqlite3.h>
#include <sys/wait.h>

#include <cstdlib>
#include <nlohmann/json.hpp>

#include "engine/data/files.h"
#include "engine/data/log.h"
#include "game/bot/autoplay_bot.h"
#include "game/report.h"
#include "wall_support.h"

using walle2e::Game;

namespace {

struct Exit {
  int status = -1;
  std::string err;
};

Exit runGame(const std::string& env, const std::string& args, const testsupport::TempDir& dir) {
  const auto err = dir / "stderr.txt";
  const std::string cmd = env + " " + TOYLAUNCH_BINARY + " --headless --quiet --data-dir " + dir.path().string() + " " +
                          args + " > /dev/null 2> " + err.string();
  const int rc = std::system(cmd.c_str());
  Exit r;
  r.status = WIFEXITED(rc) ? WEXITSTATUS(rc) : -1;
  r.err = engine::readFile(err).value_or("");
  return r;
}

}  // namespace

// Gold kept as an int (an older build, a hand edit) is the player's gold: the
// payout goes on top of it instead of replacing it.
TEST(ProgressSaving, GoldStoredAsAnIntIsPaidOnto) {
  Game g;
  g.rt->prefs().setInt(game::PrefKeys::DashM, 5000);
  g.rt->prefs().setFloat(game::PrefKeys::RecordP, 1.0e6f);
  game::GameReport report(*g.rt, 5);
  g.rt->input().addSource(game::makeAutoplayBot({}));
  ASSERT_EQ(g.playGames(1).finished, 1);
  const auto& played = report.games().at(0);
  ASSERT_TRUE(played.over);
  EXPECT_EQ(g.prefs().getNumber(game::PrefKeys::DashM), 5000 + played.result.payout);
  EXPECT_EQ(g.gm().txtGolds->text, std::to_string(5000 + played.result.payout));
  EXPECT_EQ(g.prefs().getNumber(game::PrefKeys::RecordP), 1000000);
}

// The disk fills before the game is over: the game still ends, the payout
// and the record are kept in memory and shown, and the first chance after
// space is back (a pause here) writes them.
TEST(ProgressSaving, AGameOnAFullDiskEndsAndItsPayoutIsSavedOnceSpaceIsBack) {
  Game g;
  g.prefs().setNumber(game::PrefKeys::DashM, 700);
  g.rt->prefs().injectWriteFault(SQLITE_FULL);
  game::GameReport report(*g.rt, 5);
  g.rt->input().addSource(game::makeAutoplayBot({}));
  engine::LogCapture log;
  ASSERT_EQ(g.playGames(1).finished, 1);
  const auto& played = report.games().at(0);
  ASSERT_TRUE(played.over);
  EXPECT_TRUE(g.gm().gameOver);
  EXPECT_TRUE(g.shown("pnlGameOver"));
  EXPECT_EQ(g.rt->errorsCaught(), 0);
  const int gold = 700 + played.result.payout;
  EXPECT_EQ(g.prefs().getNumber(game::PrefKeys::DashM), gold);
  EXPECT_EQ(g.gm().txtGolds->text, std::to_string(gold));
  EXPECT_GT(g.rt->prefs().pendingWrites(), 0u);
  EXPECT_EQ(g.rt->prefs().writeProblem(), "disk full");
  EXPECT_TRUE(log.containsSubstring("database or disk is full"));
  {
    engine::Prefs disk(g.rt->prefs().file());
    EXPECT_EQ(disk.getString(game::PrefKeys::DashM), "700");
  }
  g.rt->prefs().injectWriteFault(0);
  g.rt->setPaused(true);
  EXPECT_EQ(g.rt->prefs().pendingWrites(), 0u);
  engine::Prefs disk(g.rt->prefs().file());
  EXPECT_EQ(disk.getString(game::PrefKeys::DashM), std::to_string(gold));
  EXPECT_EQ(disk.getString(game::PrefKeys::RecordP), std::to_string(played.result.record));
}

// The executable on a disk that never frees up: the game is played to its
// end and reported, and the run fails with a line that says what was lost.
TEST(ProgressSaving, ARunThatCouldNotSaveExitsNonZero) {
  testsupport::TempDir dir;
  const auto report = dir / "report.json";
  const Exit r = runGame("TOYLAUNCH_PREFS_WRITE_FAULT=full", "--autoplay --games 1 --seed 5 --report " + report.string(), dir);
  EXPECT_EQ(r.status, 8) << r.err;
  EXPECT_NE(r.err.find("the preference store refused"), std::string::npos) << r.err;
  EXPECT_NE(r.err.find("(disk full)"), std::string::npos) << r.err;
  const auto j = nlohmann::json::parse(engine::readFile(report).value_or("{}"));
  ASSERT_EQ(j["games"].size(), 1u) << j.dump();
  EXPECT_TRUE(j["games"][0]["finished"].get<bool>()) << j.dump();
  EXPECT_GT(j["games"][0]["payout"].get<int>(), 0);

  testsupport::TempDir fine;
  EXPECT_EQ(runGame("", "--autoplay --games 1 --seed 5", fine).status, 0);
}

// A scene that leaves a reference the code needs null: the error names the
// field, its component and its object, and the run fails.
TEST(ProgressSaving, ANullReferenceInTheSceneIsNamedAndFailsTheRun) {
  const std::string scene = std::string(TOYLAUNCH_FIXTURE_DIR) + "/null_reference_scene.json";
  const std::string named = "reference not set: field \"BasketGameManager\" of levelSelect on /LevelSelect";
  {
    Game g;  // the wall level chosen: the level select switches on its basket game
    engine::LogCapture log;
    g.rt->loadSceneFile(scene);
    g.rt->frame();
    EXPECT_TRUE(log.containsSubstring(named)) << (log.lines().empty() ? "" : log.lines()[0].text);
    EXPECT_EQ(g.rt->errorsCaught(), 1);
  }
  testsupport::TempDir dir;
  const Exit r = runGame("", "--scene " + scene + " --level wall --seconds 0.5", dir);
  EXPECT_EQ(r.status, 3) << r.err;
  EXPECT_NE(r.err.find(named), std::string::npos) << r.err;
  EXPECT_NE(r.err.find("the scene logged 1 error"), std::string::npos) << r.err;
}

// A data folder whose disk is full at start: nothing can be saved, so the
// run stops at once with status 8, naming the folder, and leaves no file
// of a store it could not make.
TEST(ProgressSaving, AFullDiskAtStartNamesTheFolderAndLeavesNothing) {
  testsupport::TempDir dir;
  const auto data = dir / "data";
  std::filesystem::create_directories(data);
  const auto err = dir / "stderr.txt";
  const std::string cmd = std::string("TOYLAUNCH_PREFS_WRITE_FAULT=full-at-open ") + TOYLAUNCH_BINARY +
                          " --headless --quiet --seconds 1 --data-dir " + data.string() + " > /dev/null 2> " +
                          err.string();
  const int rc = std::system(cmd.c_str());
  ASSERT_TRUE(WIFEXITED(rc));
  EXPECT_EQ(WEXITSTATUS(rc), 8);
  const std::string out = engine::readFile(err).value_or("");
  EXPECT_NE(out.find("the data folder " + data.string() + " cannot be written: its disk is full or it is read-only"),
            std::string::npos)
      << out;
  EXPECT_TRUE(std::filesystem::is_empty(data));
}
