// What the hero's torso does to the pick-ups and hazards it meets, and what
// they do to the flight, the round and the feedback. The handler and its
// collaborators sit under a switched-off holder, wired by hand, so that each
// contact is exactly one call and nothing else in the scene moves.
#include <gtest/gtest.h>

#include <algorithm>

#include "engine/media/media.h"
#include "engine/media/render.h"
#include "engine/physics/physics.h"
#include "engine/platform/services.h"
#include "engine/runtime/runtime.h"
#include "engine/scene/contact.h"
#include "engine/scene/registry.h"
#include "engine/ui/ui.h"
#include "game/effects/activate_puff.h"
#include "game/effects/generic_move.h"
#include "game/effects/register_effects.h"
#include "game/effects/screen_effect.h"
#include "game/hero/man_collisions.h"
#include "game/hero/man_controller.h"
#include "game/menu/level_select.h"
#include "game/round/game_play_manager.h"
#include "game/services/gpgs_ids.h"
#include "game/services/play_games.h"

using namespace engine;
using namespace game;

namespace {

// One frame is 0.02 s, so every frame count below turns into time by dividing by 50: 150 frames
// are 3 s, 250 frames are 5 s.
constexpr double kStep = 0.02;

// The raw pointers own nothing: the objects and components belong to the scene, and the scene to
// rt, so they stay good until the fixture goes. SetUp runs anew for each test, so counters,
// requests and effects start fresh every time.
class Flight : public ::testing::Test {
 protected:
  // Keep this order. Members are initialised as declared, and s is made from rt, then off from s.
  Runtime rt;
  Scene& s = rt.newEmptyScene();
  GameObject& off = s.createObject("offstage");
  gamePlayManager* gm = nullptr;
  manController* man = nullptr;
  manCollisions* col = nullptr;
  GameObject* torso = nullptr;
  ScreenEffect* fx = nullptr;
  // The index is the effect's number. The tests below rely on 1 for the wasp, 3 for gold, 7 for
  // the web, 8 for the extra life and 10 for the breakable figure.
  std::vector<ParticleSystem*> pes;
  VirtualCamera* follow = nullptr;
  // The same object as man->magnet. Whether it is active is the whole state of the magnet here,
  // which the web test flips by hand.
  GameObject* magnetObj = nullptr;

  Text& text(const char* name) { return s.createObject(name).addComponent<Text>(); }

  // Order matters: the service ids are connected before any contact can report, and the holder is
  // switched off before the manager and the hero are put under it, so neither is ever added to a
  // live branch.
  void SetUp() override {
    registerEffectsComponents(registry());
    levelSelect::currentLevel = levelSelect::kWallLevel;
    PlayGames::connect(rt, GameServiceIds::fromFile(std::filesystem::path(TOYLAUNCH_ASSET_DIR) /
                                                    GameServiceIds::kFile));
    off.setActive(false);

    auto& gmObj = s.createObject("GamePlayManager", &off);
    gm = &gmObj.addComponent<gamePlayManager>();
    gm->txtNotif = &text("txtNotif");
    gm->txtCar = &text("txtCar");
    gm->txtScore = &text("txtScore");

    auto& manObj = s.createObject("Man", &off);
    man = &manObj.addComponent<manController>();
    auto& nozzle = s.createObject("jetPackNozzle");
    nozzle.addComponent<AudioSource>();
    nozzle.setActive(false);
    man->jetpackNozzle = &nozzle;
    auto& cam3 = s.createObject("cam3");
    follow = &cam3.addComponent<VirtualCamera>();
    auto& cam4 = s.createObject("cam4");
    cam4.addComponent<VirtualCamera>();
    cam4.setActive(false);
    man->cam3 = &cam3;
    man->cam4 = &cam4;
    magnetObj = &s.createObject("Magnet");
    magnetObj->setActive(false);
    man->magnet = magnetObj;
    for (int i = 0; i < 10; ++i) manObj.addComponent<AudioSource>();

    auto& body = s.createObject("Werewolf(Clone)", &manObj);
    s.createObject("head", &body);
    torso = &s.createObject("torso", &body);
    auto& rb = torso->addComponent<Rigidbody>();
    // The knight test compares against exactly this velocity to show that a web left the flight
    // alone. Change both together.
    rb.setVelocity({0, 5, -40});
    col = &torso->addComponent<manCollisions>();
    man->activeMan = &body;
    man->torso = torso;

    auto& canvas = s.createObject("Canvas");
    canvas.addComponent<Canvas>();
    auto& fxObj = s.createObject("ScreenEffects", &canvas);
    fx = &fxObj.addComponent<ScreenEffect>();
    fx->goldSprite = "fx_gold";
    fx->mineSprite = "fx_web";
    fx->jetpackSprite = "fx_jetpack";
    fx->lifeSprite = "fx_life";
    fx->rocketSprite = "fx_rocket";
    fx->basketSprite = "fx_basket";
    fx->breakEffect = "fx_break";
    for (int i = 0; i < 4; ++i) s.createObject("slot" + std::to_string(i), &fxObj).addComponent<Image>();

    auto& pe = s.createObject("ParticleEffects");
    pe.setTag("PE");
    // The hit effects, and the shared puff of fallen figures at 13.
    for (int i = 0; i < 14; ++i) pes.push_back(&s.createObject("PE_" + std::to_string(i), &pe).addComponent<ParticleSystem>());

    col->gameManager = gm;
    col->manCont = man;
    col->screenEffect = fx;
    col->vc = follow;
    col->vc2 = cam4.getComponent<VirtualCamera>();
    // The handler gets only the first kEffects systems. pes is indexed without a check, so
    // kEffects must not grow past the fourteen made above.
    for (size_t i = 0; i < manCollisions::kEffects; ++i) col->PEs.emplace_back(pes[i]);
    col->onEnable();  // the flight's counters, as at the throw

    rt.frame(kStep);  // the screen effect builds its pool
  }
  // The level name is static and outlives the fixture, so a value left behind would leak into the
  // next test of the same process.
  void TearDown() override {
    levelSelect::currentLevel.clear();
  }

  void steps(int n) {
    for (int i = 0; i < n; ++i) rt.frame(kStep);
  }
  // A pick-up as the level places it: a trigger box, a visible child 0 and a sound.
  GameObject& pickup(const std::string& tag, glm::vec3 at = {30, 40, -20}) {
    // The pick-up stands at the scene's root, outside the switched-off holder, so it is active and
    // its sounds can play. It carries two sources, because a test checks that a contact plays just
    // one of them.
    GameObject& o = s.createObject(tag);
    o.setTag(tag);
    o.setPosition(at);
    auto& box = o.addComponent<BoxCollider>();
    box.isTrigger = true;
    GameObject& look = s.createObject("look", &o);
    look.addComponent<MeshRenderer>();
    s.createObject("part", &look).addComponent<MeshRenderer>();
    o.addComponent<AudioSource>().clip = "coin";
    o.addComponent<AudioSource>().clip = "break";
    return o;
  }
  // Calls the handler directly, so neither distance nor the state of the box matters: even a
  // disarmed pick-up can be entered again this way. Only the two objects of the contact are filled
  // in.
  void enter(GameObject& o) {
    Contact c;
    c.other = &o;
    c.self = torso;
    col->onTriggerEnter(c);
  }
  // The wasp is met as a solid body, so it goes through the collision callback and not the trigger
  // one.
  void hitWasp(GameObject& o) {
    Contact c;
    c.other = &o;
    c.self = torso;
    col->onCollisionEnter(c);
  }
  bool shown(const std::string& picture) const {
    // The picture alone is not enough: a slot may still hold the name of a flash while its image
    // is switched off, and that does not count as shown.
    for (auto& slot : *fx->effectSlot)
      if (slot->picture == picture && slot->enabled()) return true;
    return false;
  }
  // Requests of this kind for this constant, under the runtime's id for it.
  int reports(const std::string& kind, std::string_view name) {
    // The table pointer is followed without a check, which relies on the connect in SetUp. The
    // count covers all requests since the runtime began, so a test with several rounds must
    // compare differences.
    const std::string& id = (*PlayGames::ids(rt))[name];
    const auto& all = rt.services().games().requests();
    return static_cast<int>(
        std::count_if(all.begin(), all.end(), [&](const GameRequest& r) { return r.kind == kind && r.id == id; }));
  }
  static bool armed(GameObject& o) { return o.getComponent<BoxCollider>()->enabled(); }
  std::string notif() const { return gm->txtNotif->text; }
};

// The rows share one flight, so the expected totals run on from row to row. Each contact must
// raise its own counter and leave the other two as they were.
TEST_F(Flight, EachPickupGivesItsOwnReward) {
  struct Case {
    const char* tag;
    size_t effect;        // the hit effect played at the pick-up
    const char* picture;  // the screen flash
    const char* notif;
    bool disarmed;
  };
  const Case cases[] = {
      {"PU_Gold", 3, "fx_gold", "", true},
      {"PU_Life", 8, "fx_life", "EXTRA LIFE!!", true},
      {"BreakableMan", 10, "fx_break", "", false},
  };
  int gold = 0, lives = gm->attempt, broken = 0;
  for (const Case& c : cases) {
    GameObject& o = pickup(c.tag, {12, 34, -56});
    // Clears the message of the row before. Otherwise the breakable figure, which expects none,
    // would still find "EXTRA LIFE!!".
    gm->txtNotif->text.clear();
    // Comparing serials proves exactly one new play, where a look at isPlaying could not tell one
    // play from two.
    const uint64_t before = pes[c.effect]->playSerial();
    enter(o);
    SCOPED_TRACE(c.tag);
    EXPECT_EQ(pes[c.effect]->playSerial(), before + 1);
    EXPECT_EQ(pes[c.effect]->gameObject().position(), glm::vec3(12, 34, -56));
    EXPECT_TRUE(shown(c.picture));
    EXPECT_EQ(notif(), c.notif);
    EXPECT_EQ(!armed(o), c.disarmed);
    const auto sounds = o.getComponents<AudioSource>();
    // The sum of 1 means that one of the two sources played once, whichever it was. Two sounds at
    // once would give 2.
    EXPECT_EQ(sounds[0]->playSerial() + sounds[1]->playSerial(), 1u);
    const std::string tag = c.tag;
    if (tag == "PU_Gold") ++gold;
    if (tag == "PU_Life") ++lives;
    if (tag == "BreakableMan") ++broken;
    EXPECT_EQ(col->goldCoins, gold);
    EXPECT_EQ(gm->attempt, lives);
    EXPECT_EQ(gm->txtCar->text, tag == "PU_Life" ? std::to_string(lives) : gm->txtCar->text);
    EXPECT_EQ(gm->brokenObjCount, broken);
    // 1.2 s pass before the next row, so that its contact does not fall on top of this one.
    steps(60);
  }
  EXPECT_EQ(reports("increment", GPGSIds::achievement_coin_collector), 1);
  EXPECT_EQ(reports("increment", GPGSIds::achievement_scratch_body_paint), 1);
  EXPECT_EQ(reports("increment", GPGSIds::achievement_thrashed_hood), 1);
}

// Doubling touches the coins only: three pick-ups pay 3 without the perk and 6 with it, while the
// achievement advances by 3 both times.
TEST_F(Flight, ACoinIsTakenOnceAndPaysDoubleForThePirate) {
  for (bool pirate : {false, true}) {
    man->perks.goldX2 = pirate;
    // Starts a new flight and sets its coins back to 0. Without it the second round would end at 3
    // + 6 = 9 and not at 6.
    col->onEnable();
    const int before = reports("increment", GPGSIds::achievement_coin_collector);
    for (int i = 0; i < 3; ++i) {
      GameObject& coin = pickup("PU_Gold");
      auto& mv = coin.addComponent<genericMove>();
      // The coin is already on its way to a target. Taking it must stop the mover as well as hide
      // the look and disarm the box.
      mv.targeted = true;
      enter(coin);
      EXPECT_FALSE(coin.child(0).activeSelf());
      EXPECT_FALSE(mv.enabled());
      EXPECT_FALSE(armed(coin));
    }
    EXPECT_EQ(col->goldCoins, pirate ? 6 : 3);
    EXPECT_EQ(reports("increment", GPGSIds::achievement_coin_collector) - before, 3);
    // The coin jolts the live camera briefly.
    EXPECT_FLOAT_EQ(follow->noiseAmplitudeGain, 0.6f);
    // 11 frames are 0.22 s, by which time the jolt must be over. The second round also needs the
    // gain back at 0 to prove its own jolt.
    steps(11);
    EXPECT_FLOAT_EQ(follow->noiseAmplitudeGain, 0);
  }
}

TEST_F(Flight, JetpackAndRocketExcludeEachOtherWithinAFlight) {
  // Jetpack first: on for 3 s, rockets ignored.
  GameObject& pack = pickup("PU_JetPack");
  enter(pack);
  EXPECT_TRUE(col->jetPackOn);
  EXPECT_FLOAT_EQ(man->modifier, manController::kJetpackSteer);
  EXPECT_TRUE(man->jetpackNozzle->activeSelf());
  EXPECT_EQ(notif(), "JETPACK !!");
  EXPECT_TRUE(shown("fx_jetpack"));
  EXPECT_FALSE(armed(pack));
  GameObject& r1 = pickup("PU_Rocket");
  enter(r1);
  EXPECT_FALSE(col->gotRocket);
  EXPECT_FALSE(man->rocket1);
  EXPECT_TRUE(armed(r1));
  // 2.98 s: the jetpack must still steer here, and the single frame after it completes the 3 s.
  // The pair pins the end to one frame.
  steps(149);
  EXPECT_FLOAT_EQ(man->modifier, manController::kJetpackSteer);
  steps(1);  // 3 s
  EXPECT_FLOAT_EQ(man->modifier, manController::kSteer);
  EXPECT_FALSE(man->jetpackNozzle->activeSelf());

  // The next flight: rocket first, jetpacks ignored.
  col->onEnable();
  GameObject& r2 = pickup("PU_Rocket");
  enter(r2);
  EXPECT_TRUE(col->gotRocket);
  EXPECT_TRUE(man->rocket1);
  EXPECT_EQ(notif(), "SECOND BOOST!!");
  EXPECT_TRUE(shown("fx_rocket"));
  EXPECT_FALSE(armed(r2));
  EXPECT_FLOAT_EQ(follow->noiseAmplitudeGain, 1.5f);
  GameObject& pack2 = pickup("PU_JetPack");
  enter(pack2);
  EXPECT_FALSE(col->jetPackOn);
  EXPECT_FLOAT_EQ(man->modifier, manController::kSteer);
  EXPECT_TRUE(armed(pack2));
  // After 1 s both the boost flag and the shake are back to rest.
  steps(50);
  EXPECT_FALSE(man->rocket1);
  EXPECT_FLOAT_EQ(follow->noiseAmplitudeGain, 0);
}

// Unlike the other pick-ups, the web stays armed, so the same object can be entered six times and
// each entry must count and stop the hero.
TEST_F(Flight, AWebCatchesTheHeroAndEveryEntryCountsAgain) {
  GameObject& web = pickup("Net");
  auto* rb = torso->getComponent<Rigidbody>();
  for (int entry = 1; entry <= 6; ++entry) {
    enter(web);
    EXPECT_EQ(col->webStop, entry);
    EXPECT_TRUE(col->stopTime);
    EXPECT_EQ(rb->velocity(), glm::vec3(0));
    EXPECT_TRUE(armed(web));
    // Gives the hero speed again, or the next entry would find him at rest and the check for zero
    // would prove nothing.
    rb->setVelocity({0, 0, -30});
  }
  EXPECT_EQ(notif(), "Caught In the WEB!!");
  EXPECT_TRUE(shown("fx_web"));
  EXPECT_EQ(pes[7]->gameObject().position(), web.position());
  EXPECT_FLOAT_EQ(follow->noiseAmplitudeGain, 3);
  EXPECT_TRUE(col->isInvoking("endMan"));
  // The spider achievement at the fifth catch only.
  EXPECT_EQ(reports("unlock", GPGSIds::achievement_spider_sense), 1);
  // 0.4 s, enough for the strong shake of the catch to end.
  steps(20);
  EXPECT_FLOAT_EQ(follow->noiseAmplitudeGain, 0);
}

// The web has no sound of its own. The source sits two levels up, on the mine, so the handler has
// to climb past the spider to find it.
TEST_F(Flight, AWebBelowItsSpiderSoundsFromItsMine) {
  GameObject& mine = s.createObject("PU_Mine1");
  auto& sound = mine.addComponent<AudioSource>();
  sound.clip = "web";
  GameObject& spider = s.createObject("Spider", &mine);
  GameObject& web = s.createObject("Web", &spider);
  web.setTag("Net");
  enter(web);
  EXPECT_TRUE(sound.isPlaying());
  EXPECT_EQ(col->webStop, 1);
}

TEST_F(Flight, AKnightPassesWebsUntouched) {
  man->perks.ignoreMine = true;
  GameObject& web = pickup("Net");
  auto* rb = torso->getComponent<Rigidbody>();
  // Five entries, since the fifth is the one that would unlock the achievement if catches were
  // still counted.
  for (int i = 0; i < 5; ++i) enter(web);
  EXPECT_EQ(col->webStop, 0);
  EXPECT_FALSE(col->stopTime);
  EXPECT_EQ(notif(), "");
  EXPECT_FALSE(col->isInvoking("endMan"));
  EXPECT_EQ(rb->velocity(), glm::vec3(0, 5, -40));
  EXPECT_FALSE(shown("fx_web"));
  EXPECT_EQ(reports("unlock", GPGSIds::achievement_spider_sense), 0);
}

// The magnet decides, not the catch itself: the same web is entered twice, and only the second
// time, with the magnet on, do the coins stop. That includes the one on its own path.
TEST_F(Flight, AWebCaughtUnderTheMagnetStopsEveryCoin) {
  std::vector<genericMove*> movers;
  for (int i = 0; i < 3; ++i) {
    GameObject& coin = pickup("PU_Gold", {10.0f * i, 50, 0});
    auto& mv = coin.addComponent<genericMove>();
    mv.targeted = i != 2;
    mv.oneShot = i == 2;  // one coin on its own path
    movers.push_back(&mv);
    // The coins are never touched themselves, so the handler has to reach them without a contact.
    // The manager's list holds every coin of the round.
    gm->goldCoins.emplace_back(&coin);
  }
  GameObject& web = pickup("Net");
  enter(web);  // magnet off: the coins keep moving
  for (auto* mv : movers) EXPECT_TRUE(mv->enabled());
  magnetObj->setActive(true);
  enter(web);
  for (auto* mv : movers) EXPECT_FALSE(mv->enabled());
}

TEST_F(Flight, TheWaspShakesAndNotifiesButChangesNothingElse) {
  torso->setPosition({5, 6, -7});
  GameObject& wasp = s.createObject("Wasp");
  wasp.setTag("PU_Obstacle");
  const int attempts = gm->attempt;
  hitWasp(wasp);
  EXPECT_EQ(notif(), "HIT THE WASP!!");
  // The effect appears at the torso, not at the wasp, which was left at its default place. The
  // web's effect, by contrast, goes to the web.
  EXPECT_EQ(pes[1]->gameObject().position(), glm::vec3(5, 6, -7));
  EXPECT_TRUE(pes[1]->isPlaying());
  EXPECT_FLOAT_EQ(follow->noiseAmplitudeGain, 2.5f);
  EXPECT_FALSE(col->isInvoking("endMan"));
  EXPECT_EQ(gm->attempt, attempts);
  EXPECT_EQ(gm->score, 0);
  // 14 frames are 0.28 s and still shake, 16 are 0.32 s and do not. The end lies between, with a
  // little room for rounding in the timer.
  steps(14);
  EXPECT_FLOAT_EQ(follow->noiseAmplitudeGain, 2.5f);
  steps(2);
  EXPECT_FLOAT_EQ(follow->noiseAmplitudeGain, 0);
}

TEST_F(Flight, TheTenthFigureOpensANewShelfOnceWithTheBonus) {
  // Both shelves bear the same name on purpose: the lookup by name must give the active one, so
  // after the swap it has to find the backup.
  GameObject& shelf = s.createObject("Shelves_Open");
  GameObject& backup = s.createObject("Shelves_Open");
  backup.setActive(false);
  gm->backupShelf = &backup;
  gm->totalScore = 1234;
  std::vector<GameObject*> baskets;
  for (int i = 0; i < 11; ++i) {
    GameObject& basket = s.createObject("100", &shelf);
    basket.setTag("Score");
    basket.addComponent<BoxCollider>().isTrigger = true;
    s.createObject("base", &basket);
    GameObject& figure = s.createObject("guy" + std::to_string(i), &basket);
    figure.addComponent<ActivatePuff>().setEnabled(false);
    // Each figure has an anchor at the scene's root that is tied to it only by name, "Anchor_"
    // plus the figure's own.
    s.createObject("Anchor_guy" + std::to_string(i));
    baskets.push_back(&basket);
  }
  for (int i = 0; i < 10; ++i) enter(*baskets[i]);
  EXPECT_EQ(gm->fallenGuys, 10);
  EXPECT_TRUE(gm->isInvoking("OpenNewShelf"));
  // An eleventh figure falls while the new shelf is already due. It still counts, but must not
  // bring a second shelf or a second bonus: the total further down grows by 20000 once.
  enter(*baskets[10]);
  EXPECT_EQ(gm->fallenGuys, 11);
  steps(249);
  EXPECT_TRUE(shelf.activeSelf());
  steps(1);  // 5 s after the tenth
  EXPECT_FALSE(gm->isInvoking("OpenNewShelf"));
  EXPECT_FALSE(shelf.activeSelf());
  EXPECT_TRUE(backup.activeSelf());
  EXPECT_EQ(&s.find("Shelves_Open"), &backup);
  EXPECT_EQ(gm->fallenGuys, 0);
  EXPECT_EQ(gm->totalScore, 1234 + 20000);
  EXPECT_EQ(gm->txtScore->text, "21234");
  EXPECT_TRUE(gm->newShelfOpened);
  // Only the first five baskets of a round count towards the score.
  EXPECT_FLOAT_EQ(gm->score, 100 + 200 + 300 + 400 + 500);
}

// The hero flies towards smaller z, so a power-up is behind him when its z is greater than his.
TEST_F(Flight, PowerUpsBehindTheHeroFadeAndComeBackAtTheEnd) {
  std::vector<GameObject*> all;
  for (int i = 0; i < 18; ++i) {
    GameObject& pu = pickup("PU_Any", {0, 40, 10.0f - 8.0f * i});
    all.push_back(&pu);
    col->allPowerUps.emplace_back(&pu);
  }
  // Besides returning the state of the outer mesh, this checks that the nested one agrees, so each
  // call covers both.
  auto visible = [&](int i) {
    const bool look = all[i]->child(0).getComponent<MeshRenderer>()->enabled();
    EXPECT_EQ(all[i]->child(0).child(0).getComponent<MeshRenderer>()->enabled(), look) << "the whole look goes";
    return look;
  };
  torso->setPosition({0, 40, -30});  // past z 10, 2, ..., -22; not yet -30 and beyond
  col->CheckPowerUpPosition();
  // With the torso at z -30, indices 0 to 4 (z 10 to -22) are hidden. Index 5 stands at 10 - 40 =
  // -30, level with the hero, and stays visible.
  for (int i = 0; i < 18; ++i) EXPECT_EQ(visible(i), i >= 5) << i;
  // Fading is only for the eye: the boxes of hidden power-ups stay enabled.
  for (int i = 0; i < 18; ++i) EXPECT_TRUE(armed(*all[i])) << i;
  col->ResetPowerUps();
  for (int i = 0; i < 18; ++i) EXPECT_TRUE(visible(i)) << i;
}

}  // namespace
