// A game scene whose list of hero bodies is shorter than the chosen hero, or
// empty: the throw flies the first body there is with a warning, or logs an
// error naming the object and the field; never a bad reference.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "engine/data/log.h"
#include "engine/scene/errors.h"
#include "wall_support.h"

namespace {
// Plays the real game scene, its hero list replaced by `chars`, until the
// throw; returns whether the hero flew.
bool throwWith(const std::string& chars, int hero) {
  testsupport::TempDir dir;
  const auto assets = dir / "assets";
  std::filesystem::copy(TOYLAUNCH_ASSET_DIR, assets, std::filesystem::copy_options::recursive);
  std::ifstream in(assets / "scenes" / "game.json");
  std::stringstream ss;
  ss << in.rdbuf();
  std::string scene = ss.str();
  const size_t at = scene.find("\"chars\": [");
  EXPECT_NE(at, std::string::npos);
  scene.replace(at, scene.find(']', at) + 1 - at, "\"chars\": " + chars);
  std::ofstream(assets / "scenes" / "game.json") << scene;

  engine::RuntimeConfig cfg;
  cfg.assetDir = assets;
  cfg.dataDir = dir / "data";
  engine::Runtime rt(cfg);
  game::bootGame(rt);
  rt.setSceneTable(game::gameSceneTable());
  game::prepareWallGame(rt.prefs(), 0, hero);
  rt.loadSceneNow(1);
  rt.input().addSource(engine::makeScriptSourceFromText("3.5 click 50% 40%\n"));
  auto state = [&] { return rt.scene().findWithTag("GameManager").component<game::gamePlayManager>().state; };
  const bool thrown = rt.runUntil([&] { return state() == 3; }, 30);
  const bool flew = thrown && rt.scene().findWithTag("GameManager").component<game::gamePlayManager>().manCont->activeMan;
  return flew;
}
}  // namespace

TEST(HeroList, AShortListFliesTheFirstBodyAndAnEmptyOneIsAClearError) {
  {
    engine::LogCapture log;
    EXPECT_TRUE(throwWith(R"(["prefab:Werewolf", "prefab:Medusa", "prefab:Minotaur"])", 11));
    EXPECT_TRUE(log.containsSubstring("preference \"char\" = 11 names no hero of the 3 in field \"chars\""));
    EXPECT_TRUE(log.containsSubstring("using hero 0"));
  }
  {
    // The error ends the hero's switching on; the game goes on without a hero.
    engine::LogCapture log;
    EXPECT_FALSE(throwWith("[]", 11));
    EXPECT_TRUE(log.containsSubstring(
        "object \"/Hero\": field \"chars\" holds no hero body (0 entries), so hero 11 cannot be thrown"));
  }
}
