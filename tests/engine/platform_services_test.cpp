// The sandbox store, ads and game service: results later, on the main thread,
// also after a scene change; achievements and scores kept in SQLite.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "engine/data/log.h"
#include "engine/platform/services.h"
#include "engine/runtime/runtime.h"

using namespace engine;
namespace fs = std::filesystem;

namespace {

// A directory path unique to this process and instance, through the process id and a running
// counter. The constructor only clears leftovers and does not create the directory. Declare it
// before any Runtime that uses it, so that it is destroyed last and the files are removed after
// the Runtime has gone.
struct TempDir {
  fs::path path;
  TempDir() {
    static int n = 0;
    path = fs::temp_directory_path() / ("toylaunch_services_" + std::to_string(::getpid()) + "_" + std::to_string(n++));
    fs::remove_all(path);
  }
  ~TempDir() { fs::remove_all(path); }
};

}  // namespace

TEST(PlatformServices, ResultsArriveInALaterFrameAfterTheLatency) {
  Runtime rt;
  rt.newEmptyScene();
  Services& sv = rt.services();
  sv.config().latency = 0;
  int delivered = 0;
  sv.post(0, [&] { ++delivered; });
  sv.post(0.5, [&] { ++delivered; });
  EXPECT_EQ(delivered, 0);  // never inside the request
  rt.frame();
  EXPECT_EQ(delivered, 1);
  // One frame plus 0.4 s is still short of the 0.5 s delay; the next 0.2 s goes past it.
  rt.runFor(0.4);
  EXPECT_EQ(delivered, 1);
  rt.runFor(0.2);
  EXPECT_EQ(delivered, 2);

  // A callback that fails is logged; the others still run.
  sv.post(0, [] { throw std::runtime_error("boom"); });
  // Queued behind the throwing callback and due in the same frame, so a count of 3 shows that the
  // exception did not stop the rest.
  sv.post(0, [&] { ++delivered; });
  LogCapture log;
  rt.frame();
  EXPECT_EQ(delivered, 3);
  EXPECT_EQ(rt.errorsCaught(), 1);
  EXPECT_TRUE(log.containsSubstring("service callback"));
}

TEST(PlatformServices, ACallbackReachesItsCallerAfterTheSceneChanged) {
  Runtime rt;
  rt.newEmptyScene("MainMenu");
  Services& sv = rt.services();
  // Long enough that both answers are still pending when the single frame below ends and the scene
  // is replaced.
  sv.config().latency = 0.3;
  std::vector<std::string> got;
  sv.store().initialize({"gold10k", "gold50k"}, [&](bool ok) { got.push_back(ok ? "init" : "init failed"); });
  sv.ads().show("rewardedVideo", [&](AdResult r) { got.push_back(r == AdResult::Finished ? "ad finished" : "ad other"); });
  rt.frame();
  rt.newEmptyScene("game");
  rt.runFor(3.0);
  EXPECT_EQ(got, (std::vector<std::string>{"init", "ad finished"}));
}

TEST(PlatformServices, PurchaseOutcomes) {
  struct Case {
    PurchaseOutcome outcome;
    std::string product;
    bool success;
    std::string reason;
  };
  // The last row asks for an id that differs from the registered "gold10k" only in case: ids match
  // exactly, and an unknown product fails even though the configured outcome is Complete.
  const std::vector<Case> cases = {
      {PurchaseOutcome::Complete, "gold50k", true, ""},
      {PurchaseOutcome::Fail, "gold50k", false, "PurchaseFailed"},
      {PurchaseOutcome::Cancel, "gold50k", false, "UserCancelled"},
      {PurchaseOutcome::Complete, "GOLD10K", false, "ProductUnavailable"},
  };
  for (const Case& c : cases) {
    Runtime rt;
    rt.newEmptyScene();
    Store& store = rt.services().store();
    rt.services().config().purchase = c.outcome;
    // Stays empty until the callback runs, which tells "no answer yet" apart from a failed
    // purchase.
    std::optional<PurchaseResult> early;
    // Requested ahead of initialize on purpose; the refusal still comes through the callback, and
    // the initialize that follows does not rescue it.
    store.purchase("gold50k", [&](const PurchaseResult& r) { early = r; });
    store.initialize({"gold10k", "gold50k", "gold100k", "gold1mil"}, nullptr);
    EXPECT_FALSE(store.isInitialized());
    rt.runFor(1.0);
    ASSERT_TRUE(early);
    EXPECT_EQ(early->failureReason, "PurchasingUnavailable");  // asked before the store was up
    ASSERT_TRUE(store.isInitialized());
    EXPECT_EQ(store.productAvailable(c.product), c.reason != "ProductUnavailable") << c.product;

    std::optional<PurchaseResult> got;
    store.purchase(c.product, [&](const PurchaseResult& r) { got = r; });
    rt.frame();
    EXPECT_FALSE(got);
    rt.runFor(1.0);
    ASSERT_TRUE(got) << c.product;
    EXPECT_EQ(got->productId, c.product);
    EXPECT_EQ(got->success, c.success) << c.reason;
    EXPECT_EQ(got->failureReason, c.reason);
  }
}

TEST(PlatformServices, AdModes) {
  using M = SandboxConfig::AdMode;
  struct Case {
    M mode;
    bool ready;
    AdResult result;
  };
  // Failed and NotReady both report AdResult::Failed; what separates them is isReady, which is
  // true for an ad that then fails.
  for (const Case& c : {Case{M::Finished, true, AdResult::Finished}, Case{M::Skipped, true, AdResult::Skipped},
                        Case{M::Failed, true, AdResult::Failed}, Case{M::NotReady, false, AdResult::Failed}}) {
    Runtime rt;
    rt.newEmptyScene();
    Ads& ads = rt.services().ads();
    rt.services().config().ad = c.mode;
    EXPECT_EQ(ads.isReady("rewardedVideo"), c.ready);
    std::vector<AdResult> got;
    ads.show("rewardedVideo", [&](AdResult r) { got.push_back(r); });
    // Just the two modes that put an ad on screen count as showing; the other two still answer the
    // callback once.
    EXPECT_EQ(ads.showing(), c.mode == M::Finished || c.mode == M::Skipped);
    rt.runFor(5.0);
    EXPECT_FALSE(ads.showing());
    ASSERT_EQ(got.size(), 1u);
    EXPECT_EQ(got[0], c.result);
  }
  // The viewer closes the placeholder early.
  Runtime rt;
  rt.newEmptyScene();
  Ads& ads = rt.services().ads();
  std::vector<AdResult> got;
  ads.show("rewardedVideo", [&](AdResult r) { got.push_back(r); });
  rt.runFor(0.5);
  ads.skip();
  // Runs well past the skip, so a late Finished for the same ad would show up as a second entry.
  rt.runFor(5.0);
  EXPECT_EQ(got, (std::vector<AdResult>{AdResult::Skipped}));
}

TEST(PlatformServices, GameServiceKeepsProgressAndBestScoresAcrossRuntimes) {
  TempDir dir;
  // The quote and SQL text would break a statement built by joining strings; the id has to be
  // stored as plain data, and is read back below with its progress of 50.
  const std::string tricky = "achievement_x'); DROP TABLE achievements; --";
  {
    // This Runtime ends with the block, so what the second one reads can only have come from the
    // files in dir.
    RuntimeConfig cfg;
    cfg.dataDir = dir.path;
    Runtime rt(cfg);
    rt.newEmptyScene();
    GameService& g = rt.services().games();
    std::vector<bool> results;
    auto note = [&](bool ok) { results.push_back(ok); };
    g.reportProgress("achievement_wall_crusher", 100, note);  // before sign-in: fails, stores nothing
    g.authenticate(note);
    // Sign-in answers later, so time must pass before the reports below are accepted.
    rt.runFor(1.0);
    ASSERT_TRUE(g.isAuthenticated());
    g.reportProgress("achievement_wall_crusher", 100, note);
    g.reportProgress("achievement_wall_crusher", 40, note);  // progress never goes back
    g.incrementAchievement("achievement_coin_collector", 1, note);
    g.incrementAchievement("achievement_coin_collector", 2, note);
    g.reportScore("leaderboard_hit_the_wall", 1200, note);
    g.reportScore("leaderboard_hit_the_wall", 300, note);  // posted unchanged, the best stays
    g.reportProgress(tricky, 50, note);
    g.showAchievementsUI();
    EXPECT_EQ(g.screen(), GameService::Screen::Achievements);
    rt.runFor(1.0);
    // Nine answers in request order: the refused report, the sign-in, then seven accepted reports.
    // Opening the achievements screen takes no callback.
    EXPECT_EQ(results, (std::vector<bool>{false, true, true, true, true, true, true, true, true}));
    // One more than the answers, since the screen request is logged too. The refused report is
    // also logged, at index 0, so index 7 is the second score, kept as the 300 that was sent.
    ASSERT_EQ(g.requests().size(), 10u);
    EXPECT_EQ(g.requests()[0].kind, "unlock");
    EXPECT_EQ(g.requests()[1].kind, "authenticate");
    EXPECT_EQ(g.requests()[4].kind, "increment");
    EXPECT_EQ(g.requests()[7].kind, "score");
    EXPECT_EQ(g.requests()[7].value, 300);
    EXPECT_EQ(g.requests()[9].kind, "show_achievements");
  }
  EXPECT_TRUE(fs::exists(dir.path / "gameservice.sqlite3"));
  RuntimeConfig cfg;
  cfg.dataDir = dir.path;
  Runtime rt(cfg);
  Services& sv = rt.services();
  EXPECT_EQ(sv.achievementProgress("achievement_wall_crusher"), 100);
  // Increments add up, 1 + 2 = 3, while reported progress keeps the larger of 100 and 40.
  EXPECT_EQ(sv.achievementProgress("achievement_coin_collector"), 3);
  EXPECT_EQ(sv.achievementProgress(tricky), 50);
  EXPECT_EQ(sv.achievementProgress("achievement_never"), 0);
  EXPECT_EQ(sv.bestScore("leaderboard_hit_the_wall"), 1200);
  // The request log belongs to one run and starts empty, unlike progress and scores.
  EXPECT_TRUE(sv.games().requests().empty());
}

TEST(PlatformServices, AnUnreadableDatabaseIsLoggedAndLeftAlone) {
  TempDir dir;
  // TempDir only names the directory, so it must be made before a file can be written there.
  fs::create_directories(dir.path);
  const fs::path file = dir.path / "gameservice.sqlite3";
  const std::string junk(4096, 'x');
  // The temporary stream closes at the end of this statement, so the junk is on disk before the
  // Runtime starts.
  std::ofstream(file) << junk;
  // Capturing starts before the Runtime is built, so a complaint logged during its construction is
  // caught as well.
  LogCapture log;
  RuntimeConfig cfg;
  cfg.dataDir = dir.path;
  Runtime rt(cfg);
  rt.newEmptyScene();
  GameService& g = rt.services().games();
  g.authenticate(nullptr);
  rt.runFor(1.0);
  g.reportScore("leaderboard_roll_the_doll", 90, nullptr);
  // Read with no frame in between: the best score is updated within reportScore itself, and only
  // the answer to the caller comes later.
  EXPECT_EQ(rt.services().bestScore("leaderboard_roll_the_doll"), 90);  // kept in memory for the run
  EXPECT_TRUE(log.containsSubstring("cannot be used"));
  std::ifstream in(file);
  std::string back((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  // Compares the whole content, so any attempt to repair, replace or truncate the file would fail
  // here.
  EXPECT_EQ(back, junk);
}
