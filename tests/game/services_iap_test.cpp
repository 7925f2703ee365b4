// Gold packs: one store connection and one listener for the run, the pack's
// gold credited to the controller of the scene now loaded, straight to the
// stored total when there is none (its success panel at the next menu or
// game scene), and nothing for an unknown product or a failed purchase.
#include <gtest/gtest.h>

#include <fstream>

#include "engine/data/log.h"
#include "engine/data/prefs.h"
#include "engine/platform/services.h"
#include "engine/runtime/runtime.h"
#include "engine/scene/scene.h"
#include "engine/ui/ui.h"
#include "game/menu/level_select.h"
#include "game/register.h"
#include "game/services/iap_manager.h"
#include "support/temp_dir.h"

using namespace engine;
using game::IAPManager;

namespace {

// The game scene as far as its gold packs go: the level-select controller
// with its gold counter, market and success panel, and the store component.
constexpr const char* kGameScene = R"({
  "name": "packsGame",
  "objects": [
    {"name": "Canvas", "components": [{"type": "Canvas"}], "children": [
      {"name": "txtGold", "components": [{"type": "Text", "text": "0"}]},
      {"name": "pnlMarket", "children": [
        {"name": "btnGold50k", "components": [{"type": "Button",
          "onClick": [{"target": "/IAPManager", "component": "IAPManager", "op": "buy50K"}]}]}
      ]},
      {"name": "pnlBuySuccess", "active": false}
    ]},
    {"name": "LevelSelect", "components": [{"type": "levelSelect", "txtMoney": "/Canvas/txtGold",
      "pnlMarket": "/Canvas/pnlMarket", "pnlBuySuccess": "/Canvas/pnlBuySuccess"}]},
    {"name": "IAPManager", "components": [{"type": "IAPManager", "LevelSelect": "/LevelSelect", "inGame": true}]}
  ]
})";
// A scene with neither controller (the tutorial, say), with and without a
// store component of its own.
constexpr const char* kBareScene = R"({"name": "bare", "objects": [{"name": "Light"}]})";
constexpr const char* kBareSceneWithStore = R"({"name": "bareStore", "objects": [
  {"name": "IAPManager", "components": [{"type": "IAPManager"}]}]})";

constexpr double kLatency = 0.3;  // the sandbox's default answer time

class Packs : public ::testing::Test {
 protected:
  void SetUp() override {
    game::registerGameComponents();
    write("game.json", kGameScene);
    write("bare.json", kBareScene);
    write("bareStore.json", kBareSceneWithStore);
  }
  void write(const std::string& name, const char* text) { std::ofstream(dir / name) << text; }
  void load(Runtime& r, const std::string& name) { r.loadSceneFile(dir / name); }
  std::string gold(Runtime& r) { return r.prefs().getString("DashM", "(absent)"); }
  GameObject& obj(Runtime& r, const std::string& path) { return *r.scene().findPath(path); }
  IAPManager& store(Runtime& r) { return *r.scene().findObjectOfType<IAPManager>(); }

  testsupport::TempDir dir;
  LogCapture log;
};

TEST_F(Packs, AButtonPressedBeforeTheStoreIsReadyOnlyLogs) {
  Runtime rt;
  load(rt, "game.json");
  EXPECT_FALSE(store(rt).IsInitialized());
  obj(rt, "/Canvas/pnlMarket/btnGold50k").getComponent<Button>()->click();
  EXPECT_TRUE(log.contains("BuyProductID FAIL. Not initialized."));
  store(rt).RestorePurchases();
  EXPECT_TRUE(log.contains("RestorePurchases FAIL. Not initialized."));
  rt.runFor(2);
  EXPECT_EQ(gold(rt), "(absent)");
  EXPECT_TRUE(obj(rt, "/Canvas/pnlMarket").activeSelf());
  EXPECT_FALSE(obj(rt, "/Canvas/pnlBuySuccess").activeSelf());
}

TEST_F(Packs, APackInTheGameSceneAddsToTheStoredGoldNotToTheCopyOnScreen) {
  Runtime rt;
  rt.prefs().setString("DashM", "1234");
  load(rt, "game.json");
  rt.runFor(kLatency + 0.1);
  ASSERT_TRUE(store(rt).IsInitialized());
  EXPECT_EQ(log.count("OnInitialized: PASS"), 1);
  auto& menu = *obj(rt, "/LevelSelect").getComponent<game::levelSelect>();
  menu.playerMoney = 777777;  // a stale copy must not be what is credited
  obj(rt, "/Canvas/pnlMarket/btnGold50k").getComponent<Button>()->click();
  EXPECT_TRUE(log.contains("Purchasing product asychronously: 'gold50k'"));
  rt.runFor(kLatency + 0.1);
  EXPECT_TRUE(log.contains("ProcessPurchase: PASS. Product: 'gold50k'"));
  EXPECT_EQ(gold(rt), "51234");
  EXPECT_EQ(obj(rt, "/Canvas/txtGold").getComponent<Text>()->text, "51234");
  EXPECT_FALSE(obj(rt, "/Canvas/pnlMarket").activeSelf());
  EXPECT_TRUE(obj(rt, "/Canvas/pnlBuySuccess").activeSelf());
}

TEST_F(Packs, UnknownProductsAndFailedPurchasesChangeNoGold) {
  struct Case {
    const char* what;
    PurchaseOutcome outcome;
    std::string product;
    const char* line;
  };
  const Case cases[] = {
      {"failed", PurchaseOutcome::Fail, "gold10k", "OnPurchaseFailed: FAIL. Product: 'gold10k', PurchaseFailureReason: PurchaseFailed"},
      {"cancelled", PurchaseOutcome::Cancel, "gold1mil",
       "OnPurchaseFailed: FAIL. Product: 'gold1mil', PurchaseFailureReason: UserCancelled"},
      {"upper case", PurchaseOutcome::Complete, "GOLD10K",
       "BuyProductID: FAIL. Not purchasing product, either is not found or is not available for purchase"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    log.clear();
    Runtime rt;
    rt.services().config().purchase = c.outcome;
    rt.prefs().setString("DashM", "500");
    load(rt, "game.json");
    rt.runFor(kLatency + 0.1);
    store(rt).BuyProductID(c.product);
    rt.runFor(kLatency + 0.1);
    EXPECT_TRUE(log.contains(c.line));
    EXPECT_EQ(gold(rt), "500");
    EXPECT_FALSE(obj(rt, "/Canvas/pnlBuySuccess").activeSelf());
  }
  // A store that delivers an id differing only in case: no credit, yet
  // answered complete so that it is not delivered again.
  Runtime rt;
  rt.prefs().setString("DashM", "500");
  load(rt, "game.json");
  EXPECT_EQ(IAPManager::ProcessPurchase(rt, "GOLD10K"), IAPManager::PurchaseProcessingResult::Complete);
  EXPECT_TRUE(log.contains("ProcessPurchase: FAIL. Unrecognized product: 'GOLD10K'"));
  EXPECT_EQ(gold(rt), "500");
  EXPECT_EQ(IAPManager::pendingSuccessPanels(rt), 0);
}

TEST_F(Packs, TheConnectionOutlivesItsSceneAndAPackBoughtThereReachesTheNextSceneOnce) {
  Runtime rt;
  rt.prefs().setString("DashM", "100");
  load(rt, "game.json");
  rt.runFor(kLatency + 0.1);
  store(rt).buy100K();
  // The player leaves for a scene with no controller before the store answers.
  load(rt, "bareStore.json");
  EXPECT_TRUE(store(rt).IsInitialized()) << "the connection is the run's, not the scene's";
  rt.runFor(kLatency + 0.1);
  EXPECT_EQ(log.count("OnInitialized: PASS"), 1) << "no second initialisation";
  EXPECT_EQ(gold(rt), "100100");
  EXPECT_TRUE(log.containsSubstring("100000 gold of 'gold100k' added to DashM"));
  EXPECT_EQ(IAPManager::pendingSuccessPanels(rt), 1);
  load(rt, "bare.json");
  EXPECT_EQ(IAPManager::pendingSuccessPanels(rt), 1) << "still no controller to show it";
  // The next game scene shows the panel once, after its own start, with the gold it holds.
  load(rt, "game.json");
  rt.frame();
  EXPECT_TRUE(obj(rt, "/Canvas/pnlBuySuccess").activeSelf());
  EXPECT_EQ(obj(rt, "/Canvas/txtGold").getComponent<Text>()->text, "100100");
  EXPECT_EQ(IAPManager::pendingSuccessPanels(rt), 0);
  load(rt, "game.json");
  rt.frame();
  EXPECT_FALSE(obj(rt, "/Canvas/pnlBuySuccess").activeSelf());
  EXPECT_EQ(gold(rt), "100100") << "credited once";
}

TEST_F(Packs, AFailedInitialisationIsTriedAgainAtTheNextSceneAndAGoneRuntimeLeavesNoConnection) {
  {
    Runtime rt;
    rt.services().config().storeInitializes = false;
    load(rt, "game.json");
    rt.runFor(kLatency + 0.1);
    EXPECT_TRUE(log.contains("OnInitializeFailed InitializationFailureReason:PurchasingUnavailable"));
    EXPECT_FALSE(store(rt).IsInitialized());
    rt.services().config().storeInitializes = true;
    load(rt, "game.json");
    rt.runFor(kLatency + 0.1);
    EXPECT_TRUE(store(rt).IsInitialized());
    store(rt).RestorePurchases();
    EXPECT_TRUE(log.containsSubstring("RestorePurchases FAIL. Not supported on this platform. Current = "));
  }
  // The class-wide connection belonged to the runtime that has gone.
  Runtime next;
  load(next, "game.json");
  EXPECT_FALSE(store(next).IsInitialized());
  store(next).buy10K();
  EXPECT_TRUE(log.contains("BuyProductID FAIL. Not initialized."));
}

TEST_F(Packs, SumsStayWithin32Bits) {
  Runtime rt;
  rt.prefs().setString("DashM", "2147000000");
  load(rt, "bare.json");
  IAPManager::ProcessPurchase(rt, "gold1mil");
  EXPECT_EQ(gold(rt), "2147483647");
}

}  // namespace
