// Market items and the purchase popup on a fixture shop: three items (the
// default car, a car of 500 gold framed by a camera two levels down, a hero
// with no camera), buttons that offer them, and the two popups.
#include <gtest/gtest.h>

#include "engine/data/log.h"
#include "engine/media/media.h"
#include "game/shop/market_item.h"
#include "game/shop/purchase_popup.h"
#include "shop_support.h"

using game::MarketItem;
using game::PurchasePopup;
using shoptest::Play;
using testsupport::TempDir;

namespace {

constexpr const char* kScene = "shop_market_scene.json";
// The popup's log line for a confirmation with no item behind it. The tests count it to tell a
// refused confirmation from a purchase.
constexpr const char* kNullItem = "market item in purchasepopup is null";

// The purchased list a test expects: the three default entries first, then `more` in the order
// given. Callers compare whole vectors, so order and repeats count: defaultsPlus({"car2", "car2"})
// has five entries.
std::vector<std::string> defaultsPlus(std::initializer_list<const char*> more) {
  std::vector<std::string> v{"level1", "char1", "car1"};
  v.insert(v.end(), more.begin(), more.end());
  return v;
}

}  // namespace

TEST(ShopMarket, ItemsReadOwnershipAndFindTheirCamerasWhenTheSceneStarts) {
  // Locals are destroyed in reverse order, so the Play goes first, while the log capture, the
  // directory and the key setting still exist. The other tests keep this order.
  coretest::CleanKeySetting keys;
  TempDir dir;
  engine::LogCapture log;
  Play p(dir, kScene);
  p.frames(1);
  struct Case {
    const char* path;
    bool owned;
    const char* camera;  // "" for none
  };
  // Car1 is owned through the default list, Car2 is not, and its camera sits under Model, so a
  // search of direct children alone would miss it. Char3 covers the item that has no camera.
  for (const Case& c : {Case{"/Market/Car1", true, "/Market/Car1/cam_Car1"},
                        Case{"/Market/Car2", false, "/Market/Car2/Model/cam_Car2"},
                        Case{"/Market/Char3", false, ""}}) {
    auto& item = p.component<MarketItem>(c.path);
    EXPECT_EQ(item.GetIsPurchased(), c.owned) << c.path;
    // Compared by address: the item must hold this very object, not just some camera.
    if (*c.camera)
      EXPECT_EQ(item.myVirtualCamera.get(), &p.obj(c.camera)) << c.path;
    else
      EXPECT_FALSE(item.myVirtualCamera) << c.path;
  }
  EXPECT_EQ(p.component<MarketItem>("/Market/Car2").GetMyInfo(), "A faster car");
  EXPECT_EQ(log.count("Char3 doesn't have virtual camera"), 1);
  EXPECT_EQ(log.count("Car1 doesn't have virtual camera") + log.count("Car2 doesn't have virtual camera"), 0);

  // The camera goes live when shown; the item without one does nothing.
  auto& car2 = p.component<MarketItem>("/Market/Car2");
  car2.SetVirtualCameraState(true);
  p.frames(1);
  EXPECT_TRUE(p.shown("/Market/Car2/Model/cam_Car2"));
  car2.SetVirtualCameraState(false);
  EXPECT_FALSE(p.shown("/Market/Car2/Model/cam_Car2"));
  // Neither call may fail without a camera, and the two together add one log line, taking the
  // count from 1 to 2.
  p.component<MarketItem>("/Market/Char3").SetVirtualCameraState(true);
  p.component<MarketItem>("/Market/Char3").InitVirtualCamera();
  EXPECT_EQ(log.count("Char3 doesn't have virtual camera"), 2);

  // Choosing sets the record's current item without asking about ownership;
  // Purchase marks the item only.
  car2.SetCurrentCar();
  p.component<MarketItem>("/Market/Char3").SetCurrentChar();
  // A car put through the level setter: the record takes "car1" as its current level, so the
  // method called decides which entry is written, not the kind of item.
  p.component<MarketItem>("/Market/Car1").SetCurrentLevel();
  EXPECT_EQ(p.record().GetCurrentCar(), "car2");
  EXPECT_EQ(p.record().GetCurrentChar(), "char3");
  EXPECT_EQ(p.record().GetCurrentLevel(), "car1");
  car2.Purchase();
  EXPECT_TRUE(car2.GetIsPurchased());
  EXPECT_EQ(p.record().GetPurchasedItemList(), defaultsPlus({}));
  EXPECT_EQ(p.rt->errorsCaught(), 0);
}

// The popup never compares gold with the price; the purchase is in the
// save file once the scene is left.
TEST(ShopMarket, ConfirmingTakesThePriceWhateverTheGoldAndTheNextRunSeesIt) {
  struct Case {
    int gold;
    int left;
  };
  // At a price of 500, 200 gold becomes -300, 500 becomes 0 and 10000 becomes 9500. INT_MIN + 100
  // would pass the lowest int, so the result stops at INT_MIN instead of wrapping.
  for (const Case& c : {Case{200, -300}, Case{500, 0}, Case{10000, 9500}, Case{INT_MIN + 100, INT_MIN}}) {
    coretest::CleanKeySetting keys;
    TempDir dir;
    {
      // This Play lives in its own block so that it is destroyed, and its scene left, before the
      // save file is read below.
      Play p(dir, kScene);
      p.frames(1);
      p.record().SetMoney(c.gold);
      auto& popup = p.component<PurchasePopup>("/PurchasePopup");
      bool itemShownDuringEvent = false;
      int raised = 0;
      // The handler notes whether the panel is visible while the event is being raised; after the
      // click it is too late to tell, as the panel is hidden by then.
      popup.OnItemPurchased.add([&](PurchasePopup& sender, const game::PurchaseEventArgs&) {
        EXPECT_EQ(&sender, &popup);
        ++raised;
        itemShownDuringEvent = p.shown("/Canvas/pnlPurchaseItem");
      });
      ASSERT_TRUE(p.click("/Canvas/pnlShop/btnOfferCar2"));
      EXPECT_TRUE(p.shown("/Canvas/pnlPurchaseItem"));
      EXPECT_EQ(p.text("/Canvas/pnlPurchaseItem/btnPurchase"), "500");
      EXPECT_FALSE(p.click("/Canvas/pnlShop/btnOfferChar3")) << "the open popup covers the shop";
      ASSERT_TRUE(p.click("/Canvas/pnlPurchaseItem/btnPurchase"));
      EXPECT_EQ(raised, 1);
      EXPECT_TRUE(itemShownDuringEvent) << "handlers run before the popup hides";
      EXPECT_FALSE(p.shown("/Canvas/pnlPurchaseItem"));
      EXPECT_FALSE(p.shown("/PurchasePopup"));
      EXPECT_FALSE(popup.marketItem);
      EXPECT_EQ(p.record().GetMoney(), c.left) << c.gold;
      EXPECT_TRUE(p.component<MarketItem>("/Market/Car2").GetIsPurchased());
      // A confirmed purchase adds the item to the record, which MarketItem::Purchase alone does
      // not do.
      EXPECT_EQ(p.record().GetPurchasedItemList(), defaultsPlus({"car2"}));
      EXPECT_EQ(p.rt->errorsCaught(), 0);
    }
    const game::PlayerData saved = coretest::fileRecord(dir.path());
    EXPECT_EQ(saved.GetMoney(), c.left);
    EXPECT_TRUE(saved.CheckIfItemPurchased("car2"));
    // A second run on the same directory: Car2 can be owned here only through what the first run
    // saved, and Char3 shows that the save did not mark everything.
    Play again(dir, kScene);
    again.frames(1);
    EXPECT_TRUE(again.component<MarketItem>("/Market/Car2").GetIsPurchased()) << "read at the next start";
    EXPECT_FALSE(again.component<MarketItem>("/Market/Char3").GetIsPurchased());
  }
}

// Owning an item does not block another offer of it: 200 - 500 - 500 leaves -800, and "car2" is
// appended once for each confirmation.
TEST(ShopMarket, BuyingTheSameItemTwiceTakesThePriceTwiceAndListsItTwice) {
  coretest::CleanKeySetting keys;
  TempDir dir;
  Play p(dir, kScene);
  p.frames(1);
  p.record().SetMoney(200);
  auto& popup = p.component<PurchasePopup>("/PurchasePopup");
  std::vector<std::string> heard;
  const int first = popup.OnItemPurchased.add([&](PurchasePopup&, const game::PurchaseEventArgs&) { heard.push_back("first"); });
  popup.OnItemPurchased.add([&](PurchasePopup&, const game::PurchaseEventArgs&) { heard.push_back("second"); });
  for (int round = 0; round < 2; ++round) {
    ASSERT_TRUE(p.click("/Canvas/pnlShop/btnOfferCar2")) << round;
    ASSERT_TRUE(p.click("/Canvas/pnlPurchaseItem/btnPurchase")) << round;
    // Removed after the first purchase, so the second reaches only the other handler. The repeat
    // in the last round uses an id already removed and must change nothing.
    popup.OnItemPurchased.remove(first);
  }
  EXPECT_EQ(p.record().GetMoney(), -800);
  EXPECT_EQ(p.record().GetPurchasedItemList(), defaultsPlus({"car2", "car2"}));
  EXPECT_EQ(heard, (std::vector<std::string>{"first", "second", "second"}));
}

TEST(ShopMarket, CancelClosesWhateverIsShownAndTheOfferWithIt) {
  struct Case {
    const char* what;
    const char* open;  // the button clicked first
    bool moneyToo;     // the caller shows the not-enough-gold popup over it
    const char* cancel;
  };
  // The third case lays the gold popup over an open offer, so the gold popup's cancel button has
  // to close both and drop the offer.
  const Case cases[] = {
      {"the item popup", "/Canvas/pnlShop/btnOfferCar2", false, "/Canvas/pnlPurchaseItem/btnCancelItem"},
      {"the gold popup", "/Canvas/pnlShop/btnNoGold", false, "/Canvas/pnlPurchaseMoney/btnCancelMoney"},
      {"both", "/Canvas/pnlShop/btnOfferChar3", true, "/Canvas/pnlPurchaseMoney/btnCancelMoney"},
  };
  for (const Case& c : cases) {
    coretest::CleanKeySetting keys;
    TempDir dir;
    engine::LogCapture log;
    Play p(dir, kScene);
    p.frames(1);
    // A cancelled offer of Car2 that could still be confirmed would show as 200 here.
    p.record().SetMoney(700);
    auto& popup = p.component<PurchasePopup>("/PurchasePopup");
    ASSERT_TRUE(p.click(c.open)) << c.what;
    if (c.moneyToo) popup.ShowPurchaseMoneyPopup();
    ASSERT_TRUE(p.click(c.cancel)) << c.what;
    EXPECT_FALSE(p.shown("/Canvas/pnlPurchaseItem")) << c.what;
    EXPECT_FALSE(p.shown("/Canvas/pnlPurchaseMoney")) << c.what;
    EXPECT_FALSE(p.shown("/PurchasePopup")) << c.what;
    EXPECT_FALSE(popup.marketItem) << c.what;
    // This click opens a new offer, which the direct cancel call below drops again before the
    // confirmation is tried.
    EXPECT_TRUE(p.click("/Canvas/pnlShop/btnOfferCar2")) << c.what << ": the shop is back in reach";
    popup.OnCancelButtonPressed();
    // What was on offer is gone: a confirmation now buys nothing.
    popup.OnPurchaseButtonPressed();
    // Exactly one line: the cancels log nothing, and the late confirmation is refused once.
    EXPECT_EQ(log.count(kNullItem), 1) << c.what;
    EXPECT_EQ(p.record().GetMoney(), 700) << c.what;
    EXPECT_EQ(p.record().GetPurchasedItemList(), defaultsPlus({})) << c.what;
  }
}

TEST(ShopMarket, ConfirmingWithNothingOnOfferLogsAndChangesNothing) {
  coretest::CleanKeySetting keys;
  TempDir dir;
  engine::LogCapture log;
  Play p(dir, kScene);
  p.frames(1);
  p.record().SetMoney(300);
  auto& popup = p.component<PurchasePopup>("/PurchasePopup");
  int raised = 0;
  popup.OnItemPurchased.add([&](PurchasePopup&, const game::PurchaseEventArgs&) { ++raised; });
  ASSERT_TRUE(p.click("/Canvas/pnlShop/btnConfirmNothing"));
  EXPECT_EQ(log.count(kNullItem), 1);
  EXPECT_EQ(raised, 0);
  EXPECT_EQ(p.record().GetMoney(), 300);
  EXPECT_EQ(p.record().GetPurchasedItemList(), defaultsPlus({}));
  EXPECT_TRUE(p.shown("/PurchasePopup")) << "the popup stays shown";
  EXPECT_EQ(p.rt->errorsCaught(), 0);

  // An offered item that is gone by the time of the confirmation is no item.
  ASSERT_TRUE(p.click("/Canvas/pnlShop/btnOfferCar2"));
  // The popup is still open on Car2 when the item is destroyed. Its reference must then read as
  // empty, so the confirmation takes the same path as having no offer, and the 500 gold is not
  // taken.
  p.rt->scene().destroy(p.obj("/Market/Car2"));
  p.frames(1);
  ASSERT_TRUE(p.click("/Canvas/pnlPurchaseItem/btnPurchase"));
  EXPECT_EQ(log.count(kNullItem), 2);
  EXPECT_EQ(p.record().GetMoney(), 300);
  // A refused confirmation hides nothing; the item popup stays up until it is cancelled.
  EXPECT_TRUE(p.shown("/Canvas/pnlPurchaseItem"));
}
