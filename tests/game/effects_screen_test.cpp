// The screen-effect flash: a pool of image slots, random-then-scan, a fixed
// show time per slot, and a dropped request when the pool is full.
#include <gtest/gtest.h>

#include <cmath>
#include <set>

#include "engine/data/log.h"
#include "engine/data/random.h"
#include "engine/input/input.h"
#include "engine/runtime/runtime.h"
#include "engine/tween/tween.h"
#include "engine/ui/ui.h"
#include "game/effects/screen_effect.h"

using namespace engine;
using game::ScreenEffect;

namespace {

// Drives one ScreenEffect through a Runtime of its own and reads the result off the slot images:
// picture, enabled flag, scale and angles. Slots have to be added before the first frame, because
// the pool is collected when the component starts in that frame. After that a test calls a Show
// method and moves time on with steps, 0.02 s a frame, so show times turn into frame counts.
constexpr double kStep = 0.02;

class Flash : public ::testing::Test {
 protected:
  Runtime rt;
  // Members are initialised in the order they are declared, so the runtime has to stay above the
  // scene, and the scene above the objects created from it.
  Scene& s = rt.newEmptyScene();
  GameObject& canvas = s.createObject("Canvas");
  GameObject& host = s.createObject("ScreenEffects", &canvas);
  ScreenEffect& fx = host.addComponent<ScreenEffect>();
  std::vector<Image*> slots;

  void SetUp() override {
    canvas.addComponent<Canvas>();
    fx.goldSprite = "fx_gold";
    fx.mineSprite = "fx_web";
    fx.jetpackSprite = "fx_jetpack";
    fx.lifeSprite = "fx_life";
    fx.rocketSprite = "fx_rocket";
    fx.basketSprite = "fx_basket";
    fx.breakEffect = "fx_break";
    fx.effectShowTime = 1;
  }
  // Call it before the first frame. The default empty picture makes a free slot, while a given
  // picture makes one that stays taken, since no request put it there and none will clear it.
  Image& addSlot(const std::string& picture = "") {
    GameObject& o = s.createObject("slot" + std::to_string(slots.size()), &host);
    auto& img = o.addComponent<Image>();
    img.picture = picture;
    slots.push_back(&img);
    return img;
  }
  void steps(int n) {
    for (int i = 0; i < n; ++i) rt.frame(kStep);
  }
  // The picture alone decides whether a slot is taken; the enabled flag does not, as the slot
  // holding "stuck" is hidden and still busy.
  static bool busy(const Image& i) { return !i.picture.empty(); }
  // Brings an angle from 0 to 360 into -180 to 180, so 330 reads as -30 and 29 stays 29.
  static float signedDeg(float a) { return a >= 180 ? a - 360 : a; }
  // Largest distance of the slot's scale from the rest scale over one show.
  float peakScaleDeviation(const Image& slot) {
    float peak = 0;
    // Fifty frames are 1 s, the show time set in SetUp. The peak is the largest value sampled at a
    // frame, so two shows compare fairly only because both are sampled at the same offsets.
    for (int i = 0; i < 50; ++i) {
      steps(1);
      peak = std::max(peak, glm::length(slot.gameObject().localScale() - glm::vec3(1, 1, 0)));
    }
    return peak;
  }
};

TEST_F(Flash, PoolIsTheChildImagesInOrderHiddenAtStart) {
  addSlot();
  s.createObject("label", &host);  // no image: not a slot
  addSlot();
  addSlot("stuck");                 // already has a picture: never free
  steps(1);
  ASSERT_EQ(fx.effectSlot->size(), 3u);
  for (size_t i = 0; i < 3; ++i) {
    EXPECT_EQ(fx.effectSlot->at(i).get(), slots[i]);
    EXPECT_FALSE(slots[i]->enabled());
  }

  LogCapture log;
  for (int i = 0; i < 40; ++i) {
    fx.ShowGoldEffect();
    fx.ShowBreakEffect();
    fx.ShowLifeEffect();  // the third request in one frame finds no free slot
    EXPECT_TRUE(busy(*slots[0]) && busy(*slots[1]));
    EXPECT_EQ(slots[2]->picture, "stuck");
    EXPECT_FALSE(slots[2]->enabled());
    // 51 frames are 1.02 s, just past the 1 s show time, so both slots are free again for the next
    // round and each round logs one warning.
    steps(51);
  }
  EXPECT_EQ(log.count("not enough effect slot"), 40);
}

TEST_F(Flash, EachOperationShowsItsPicture) {
  Image& slot = addSlot();
  steps(1);
  const std::pair<void (ScreenEffect::*)(), const char*> cases[] = {
      {&ScreenEffect::ShowGoldEffect, "fx_gold"},       {&ScreenEffect::ShowMineEffect, "fx_web"},
      {&ScreenEffect::ShowJetpackEffect, "fx_jetpack"}, {&ScreenEffect::ShowLifeEffect, "fx_life"},
      {&ScreenEffect::ShowRocketEffect, "fx_rocket"},   {&ScreenEffect::ShowBasketEffect, "fx_basket"},
      {&ScreenEffect::ShowBreakEffect, "fx_break"},
  };
  // All cases share a single slot, so each picture must have run out before the next operation is
  // called.
  for (auto& [op, picture] : cases) {
    (fx.*op)();
    EXPECT_EQ(slot.picture, picture);
    EXPECT_TRUE(slot.enabled()) << picture;
    steps(51);
    EXPECT_FALSE(busy(slot)) << picture;
  }
}

TEST_F(Flash, OneSlotShowsTheFirstOfTwoRequestsAndWarnsForTheSecond) {
  Image& slot = addSlot();
  steps(1);
  LogCapture log;
  fx.ShowGoldEffect();
  steps(10);
  fx.ShowRocketEffect();
  EXPECT_EQ(slot.picture, "fx_gold");
  EXPECT_EQ(log.count("not enough effect slot"), 1);
  // This is 1.4 s after the first request. A queued second picture would have started at about 1 s
  // and still be showing now.
  steps(60);
  // Dropped, not queued: the slot comes free and stays free.
  EXPECT_FALSE(busy(slot));
  EXPECT_FALSE(slot.enabled());
}

TEST_F(Flash, ASlotIsFreeExactlyTheShowTimeAfterItWasTaken) {
  Image& slot = addSlot();
  fx.effectShowTime = 0.5;
  steps(5);  // t = 0.1
  fx.ShowJetpackEffect();
  EXPECT_TRUE(slot.enabled());
  // Taken at 0.1 s for 0.5 s, the slot is due at 0.6 s: 24 frames stop one frame short of that and
  // the next one reaches it.
  steps(24);  // t = 0.58
  EXPECT_EQ(slot.picture, "fx_jetpack");
  EXPECT_TRUE(slot.enabled());
  steps(1);  // t = 0.6
  EXPECT_FALSE(busy(slot));
  EXPECT_FALSE(slot.enabled());
  // The punches are over and left the rest pose behind.
  EXPECT_EQ(slot.gameObject().localScale(), glm::vec3(1, 1, 0));
  EXPECT_NEAR(slot.gameObject().localEulerAngles().x, 0, 1e-3);
}

TEST_F(Flash, ThreeRequestsInOneFrameTakeThreeSlots) {
  for (int i = 0; i < 3; ++i) addSlot();
  steps(1);
  LogCapture log;
  fx.ShowGoldEffect();
  fx.ShowBasketEffect();
  fx.ShowBreakEffect();
  // Which slot gets which picture is random, so the pictures are compared without regard to order.
  std::multiset<std::string> shown;
  for (Image* i : slots) shown.insert(i->picture);
  EXPECT_EQ(shown, (std::multiset<std::string>{"fx_gold", "fx_basket", "fx_break"}));
  EXPECT_EQ(log.count("not enough effect slot"), 0);
}

TEST_F(Flash, ADrawnFreeSlotPunchesByTwoAndAScannedOneByFive) {
  // Slots 1 and 2 stay busy, so only slot 0 is free: a draw of 0 takes it
  // directly, any other draw falls back to the scan, which finds it.
  addSlot();
  addSlot("busy");
  addSlot("busy");
  steps(1);
  float drawnPeak = -1, scannedPeak = -1;
  // -1 marks a path not seen yet; seeds are tried until both the direct draw and the scan have
  // been measured.
  for (uint64_t seed = 1; seed < 40 && (drawnPeak < 0 || scannedPeak < 0); ++seed) {
    // Seeding twice lets the test look ahead: the first draw after seeding is read here, then the
    // same seed makes the effect repeat it. This holds only while the slot choice is the effect's
    // first use of the random source.
    Random::seed(seed);
    const int draw = Random::range(0, 3);
    Random::seed(seed);
    fx.ShowGoldEffect();
    ASSERT_TRUE(busy(*slots[0]));
    (draw == 0 ? drawnPeak : scannedPeak) = peakScaleDeviation(*slots[0]);
    // The measurement took exactly the show time; these extra frames make sure slot 0 is free
    // before the next seed.
    steps(5);
  }
  ASSERT_GT(drawnPeak, 0);
  ASSERT_GT(scannedPeak, 0);
  // Both punches follow the same curve at the same sample times, so the ratio of their peaks is
  // that of their strengths, whatever the curve looks like.
  EXPECT_NEAR(scannedPeak / drawnPeak, 5.0f / 2.0f, 1e-3);
}

TEST_F(Flash, TheTiltIsAWholeNumberOfDegreesFromMinus30To29) {
  Image& slot = addSlot();
  steps(1);
  Random::seed(7);
  std::set<int> tilts;
  for (int i = 0; i < 1500; ++i) {
    fx.ShowGoldEffect();
    const glm::vec3 e = slot.gameObject().localEulerAngles();
    const float z = signedDeg(e.z);
    EXPECT_NEAR(z, std::round(z), 1e-3);
    EXPECT_NEAR(e.x, 0, 1e-3);
    tilts.insert(static_cast<int>(std::lround(z)));
    // No frame runs inside this loop, so the punches have not moved anything yet and the scale
    // must still be the rest scale.
    EXPECT_EQ(slot.gameObject().localScale(), glm::vec3(1, 1, 0));
    slot.picture.clear();          // free it at once for the next draw
  }
  EXPECT_EQ(*tilts.begin(), -30);
  EXPECT_EQ(*tilts.rbegin(), 29);
  // -30 to 29 holds 60 whole numbers, so this count together with the two ends shows that no tilt
  // is left out.
  EXPECT_EQ(tilts.size(), 60u);
}

TEST_F(Flash, NoSlotsShowsNothingAndKeyAIsTheBreakShortcut) {
  steps(1);
  LogCapture log;
  fx.ShowGoldEffect();
  EXPECT_EQ(log.count("not enough effect slot"), 1);
  EXPECT_EQ(rt.errorsCaught(), 0);

  // The first runtime has already started with an empty pool, so the shortcut is tried in a fresh
  // one whose slot exists before its first frame.
  Runtime r2;
  Scene& s2 = r2.newEmptyScene();
  GameObject& h2 = s2.createObject("fx");
  auto& fx2 = h2.addComponent<ScreenEffect>();
  fx2.breakEffect = "fx_break";
  auto& img = s2.createObject("slot", &h2).addComponent<Image>();
  r2.frame(kStep);
  InputEvents press;
  press.keysDown.push_back(Key::A);
  r2.input().push(press);
  r2.frame(kStep);
  EXPECT_EQ(img.picture, "fx_break");
}

}  // namespace
