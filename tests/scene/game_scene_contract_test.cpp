// The game scene holds everything the game's components look up: names,
// tags, child indices and the components on them. The file is checked twice:
// as written (nothing has run yet, so what is looked up at creation must be
// active here), and live, started in the wall mode with every car and hero.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <set>
#include <string>
#include <vector>

#include "engine/data/prefs.h"
#include "engine/media/media.h"
#include "engine/media/render.h"
#include "engine/physics/physics.h"
#include "engine/runtime/runtime.h"
#include "engine/scene/scene.h"
#include "engine/scene/scene_file.h"
#include "engine/ui/ui.h"
#include "game/bowling/bowling_pin_collisions.h"
#include "game/bowling/game_play_manager_bowling.h"
#include "game/car/car_controller.h"
#include "game/core/tuning.h"
#include "game/effects/activate_puff.h"
#include "game/effects/generic_move.h"
#include "game/effects/generic_turn.h"
#include "game/effects/screen_effect.h"
#include "game/hero/man_collisions.h"
#include "game/hero/man_controller.h"
#include "game/menu/level_select.h"
#include "game/register.h"
#include "game/round/game_play_manager.h"
#include "scene/scene_contract_support.h"
#include "support/temp_dir.h"

using engine::GameObject;

namespace {

using scenecontract::kCars;
using scenecontract::kHeroes;

std::filesystem::path gameFile() { return scenecontract::sceneFile("game.json"); }

// The scene as the file has it: built, nothing awake yet.
class GameSceneFile : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { game::registerGameComponents(); }
  void SetUp() override {
    const engine::RuntimeConfig cfg = scenecontract::runtimeConfig(dir_.path());
    rt_ = std::make_unique<engine::Runtime>(cfg);
    scene_ = std::make_unique<engine::Scene>(rt_.get(), "game", 1);
    engine::loadSceneInto(*scene_, gameFile(), rt_->assets());
  }
  void TearDown() override {
    scene_.reset();
    rt_.reset();
  }

  GameObject& find(const std::string& name) { return scene_->find(name); }
  // With activeOnly the whole parent chain counts, since activeInHierarchy is asked and not
  // activeSelf. Without it inactive objects are returned as well, which is how the switched-off
  // backup shelf gets counted.
  std::vector<GameObject*> allNamed(const std::string& name, bool activeOnly) {
    std::vector<GameObject*> out;
    scene_->visit([&](GameObject& o) {
      if (o.name() == name && (!activeOnly || o.activeInHierarchy())) out.push_back(&o);
      return true;
    });
    return out;
  }
  // Does not filter on activity, so it also finds objects that start switched off, such as the
  // GameManager. Callers that need active objects check that themselves.
  std::vector<GameObject*> allTagged(const std::string& tag) {
    std::vector<GameObject*> out;
    scene_->visit([&](GameObject& o) {
      if (o.tag() == tag) out.push_back(&o);
      return true;
    });
    return out;
  }
  // An object that is not a root gets roots.size(), one past the last valid index. A nested
  // LevelSelect therefore fails the comparison with "Cars", because no root index is greater than
  // that.
  size_t rootIndex(const GameObject& o) {
    auto& roots = scene_->roots();
    for (size_t i = 0; i < roots.size(); ++i)
      if (roots[i].get() == &o) return i;
    return roots.size();
  }

  testsupport::TempDir dir_;
  std::unique_ptr<engine::Runtime> rt_;
  std::unique_ptr<engine::Scene> scene_;
};

int countNamed(const GameObject& root, const std::string& name) {
  int n = root.name() == name;
  for (auto& ch : root.children()) n += countNamed(*ch, name);
  return n;
}

// Each box sets just one of the two flags, so true needs at least two boxes: one that blocks and
// one that reports overlaps. An object without boxes gives false.
bool hasSolidAndTriggerBox(const GameObject& o) {
  bool solid = false, trigger = false;
  for (auto* b : o.getComponents<engine::BoxCollider>()) (b->isTrigger ? trigger : solid) = true;
  return solid && trigger;
}

// Relative order is what counts here; other roots may stand between these three.
TEST_F(GameSceneFile, TopLevelOrderIsHeroThenLevelSelectThenCars) {
  GameObject& hero = scene_->findWithTag("Man");
  ASSERT_EQ(hero.parent(), nullptr);
  EXPECT_LT(rootIndex(hero), rootIndex(find("LevelSelect")));
  EXPECT_LT(rootIndex(find("LevelSelect")), rootIndex(find("Cars")));
}

TEST_F(GameSceneFile, NamesLookedUpAtCreationAreActiveAndUnique) {
  // Found by name when the round controller, the car, the hero, the impact
  // handling and the store code are created.
  const std::vector<std::string> unique = {
      "Colliders",     "Canvas",      "txtStartText", "angleText",  "angleMove",    "Cars",
      "angleBase",     "pnlGameOver", "txtScore",     "txtCar",     "AllPowerUps",  "txtSummary",
      "pnlSummary",    "txtNotif",    "pnlPause",     "Joystick",   "jetPackNozzle", "RocketEffect",
      "Magnet",        "sideParticles", "Speedlines", "Breakable",  "PanzerShot",   "LevelSelect",
      "Shelves_Open",  "PE_CarBrokenGlass", "BreakablesMan", "BreakablesCar"};
  for (auto& n : unique) EXPECT_EQ(allNamed(n, true).size(), 1u) << n;
  // Looked up again later, when inactive objects may have been switched on
  // (the menu's and the store's objects): no inactive namesake either.
  for (const char* n : {"Canvas", "txtScore", "txtCar", "Joystick", "Cars", "AllPowerUps", "Magnet", "LevelSelect"})
    EXPECT_EQ(allNamed(n, false).size(), 1u) << n;
  // the baskets the level cameras look at
  EXPECT_NE(scene_->tryFind("100"), nullptr);
  EXPECT_NE(scene_->tryFind("400"), nullptr);
}

TEST_F(GameSceneFile, TagsAndWhatTheTaggedObjectsCarry) {
  struct Want {
    const char* tag;
    size_t atLeast;
    bool exactly;
  };
  for (const Want& w : {Want{"Man", 1, true}, Want{"GameManager", 1, true}, Want{"PE", 1, true},
                        Want{"PU_Gold", 10, false}, Want{"PU_JetPack", 2, false}, Want{"PU_Rocket", 2, false},
                        Want{"PU_Life", 2, false}, Want{"PU_Mine", 2, false}, Want{"PU_Obstacle", 1, true},
                        Want{"SlowArea", 2, true}, Want{"BreakableCar", 2, false}, Want{"BreakableMan", 1, false},
                        Want{"WaspPath", 2, false}, Want{"Net", 2, false}}) {
    auto found = allTagged(w.tag);
    if (w.exactly)
      EXPECT_EQ(found.size(), w.atLeast) << w.tag;
    else
      EXPECT_GE(found.size(), w.atLeast) << w.tag;
  }
  // The bowling train's wagons share the hero's breakable tag; the wall
  // controller must not collect them, so they wait inactive (checked with
  // the bowling content below).
  auto wallOnly = [](std::vector<GameObject*> v) {
    std::erase_if(v, [](GameObject* o) { return o->path().rfind("/train/", 0) == 0; });
    return v;
  };
  // Collected by tag when the round controller is created: active then.
  for (const char* t : {"PU_Gold", "PU_JetPack", "PU_Rocket", "PU_Life", "PU_Obstacle", "BreakableCar",
                        "BreakableMan", "WaspPath", "Man", "PE"})
    for (GameObject* o : wallOnly(allTagged(t))) EXPECT_TRUE(o->activeInHierarchy()) << t << " " << o->path();

  GameObject& gm = *allTagged("GameManager").front();
  EXPECT_FALSE(gm.activeSelf()) << "switched on by the level select";
  EXPECT_NE(gm.getComponent<game::gamePlayManager>(), nullptr);

  for (GameObject* coin : allTagged("PU_Gold")) {
    EXPECT_NE(coin->getComponent<engine::BoxCollider>(), nullptr) << coin->path();
    EXPECT_NE(coin->getComponent<game::genericMove>(), nullptr) << coin->path();
    ASSERT_GE(coin->childCount(), 1u) << coin->path();
  }
  for (const char* t : {"PU_JetPack", "PU_Rocket", "PU_Life"})
    for (GameObject* o : allTagged(t)) EXPECT_NE(o->getComponent<engine::BoxCollider>(), nullptr) << o->path();
  for (const char* t : {"BreakableCar", "BreakableMan"})
    for (GameObject* o : wallOnly(allTagged(t))) {
      EXPECT_GE(o->childCount(), 1u) << o->path();
      EXPECT_GE(o->getComponents<engine::AudioSource>().size(), 2u) << o->path();
      EXPECT_NE(o->getComponent<engine::BoxCollider>(), nullptr) << o->path();
    }
  for (GameObject* web : allTagged("Net")) {
    auto* box = web->getComponent<engine::BoxCollider>();
    ASSERT_NE(box, nullptr) << web->path();
    EXPECT_TRUE(box->isTrigger);
  }
  GameObject& wasp = scene_->findWithTag("PU_Obstacle");
  ASSERT_GE(wasp.childCount(), 3u);
  EXPECT_NE(wasp.child(2).getComponent<engine::Animator>(), nullptr);
  EXPECT_NE(wasp.getComponent<engine::Collider>(), nullptr);
  EXPECT_TRUE(wasp.getComponent<engine::Collider>() && !wasp.getComponent<engine::Collider>()->isTrigger)
      << "the hero collides with the wasp";
  for (GameObject* area : allTagged("SlowArea")) {
    auto* slow = area->getComponent<engine::BoxCollider>();
    ASSERT_NE(slow, nullptr) << area->path();
    EXPECT_TRUE(slow->isTrigger) << area->path();
  }
}

TEST_F(GameSceneFile, PowerUpsAndEffectsByChildIndex) {
  GameObject& all = find("AllPowerUps");
  // An exact count, unlike most others here: these objects are addressed by position, so inserting
  // one in the middle would shift every later one to a different index.
  ASSERT_EQ(all.childCount(), 18u);
  for (size_t i = 0; i < 18; ++i) {
    GameObject& p = all.child(i);
    EXPECT_NE(p.getComponent<game::genericTurn>(), nullptr) << p.path();
    ASSERT_GE(p.childCount(), 1u) << p.path();
    EXPECT_NE(p.child(0).getComponent<engine::MeshRenderer>(), nullptr) << p.path();
  }
  // Positions 11 and 15 must be mines. The path to the web is two levels down, mine, child 0,
  // child 0, which is why both levels are asserted before the tag is read.
  for (size_t i : {11u, 15u}) {
    GameObject& mine = all.child(i);
    EXPECT_EQ(mine.tag(), "PU_Mine") << i;
    ASSERT_GE(mine.childCount(), 2u);
    ASSERT_GE(mine.child(0).childCount(), 1u);
    EXPECT_EQ(mine.child(0).child(0).tag(), "Net");
  }
  GameObject& pe = scene_->findWithTag("PE");
  // Children 0 to 13 must each be a particle system. More children may follow, as long as they
  // come after these and do not move the indices.
  ASSERT_GE(pe.childCount(), 14u);
  for (size_t i = 0; i < 14; ++i) EXPECT_NE(pe.child(i).getComponent<engine::ParticleSystem>(), nullptr) << i;
  for (const char* n : {"RocketEffect", "Breakable", "PanzerShot", "PE_CarBrokenGlass", "Speedlines"})
    EXPECT_NE(find(n).getComponent<engine::ParticleSystem>(), nullptr) << n;
  GameObject& side = find("sideParticles");
  ASSERT_GE(side.childCount(), 2u);
  EXPECT_NE(side.child(0).getComponent<engine::ParticleSystem>(), nullptr);
  EXPECT_NE(side.child(1).getComponent<engine::ParticleSystem>(), nullptr);
  EXPECT_NE(find("jetPackNozzle").getComponent<engine::AudioSource>(), nullptr);
  GameObject& magnet = find("Magnet");
  EXPECT_NE(magnet.getComponent<engine::Rigidbody>(), nullptr);
  auto* reach = magnet.getComponent<engine::Collider>();
  ASSERT_NE(reach, nullptr);
  EXPECT_TRUE(reach->isTrigger);
}

TEST_F(GameSceneFile, ShelvesAndTheirTwin) {
  auto shelves = allNamed("Shelves_Open", false);
  ASSERT_EQ(shelves.size(), 2u);
  GameObject* backup = scene_->findPath("/GamePlayManager")->getComponent<game::gamePlayManager>()->backupShelf.get();
  ASSERT_NE(backup, nullptr);
  EXPECT_EQ(backup->name(), "Shelves_Open");
  EXPECT_FALSE(backup->activeSelf());
  for (GameObject* shelf : shelves) {
    SCOPED_TRACE(shelf == backup ? "backup shelf" : "shelf");
    ASSERT_GE(shelf->childCount(), 10u);
    for (size_t i : {1u, 3u, 5u, 8u}) EXPECT_NE(shelf->child(i).getComponent<game::genericMove>(), nullptr) << i;
    std::set<std::string> points;
    int baskets = 0;
    for (auto& ch : shelf->children()) {
      GameObject& b = *ch;
      if (b.tag() != "Score") continue;
      ++baskets;
      points.insert(b.name());
      EXPECT_TRUE(!b.name().empty() && std::all_of(b.name().begin(), b.name().end(), ::isdigit)) << b.name();
      auto* box = b.getComponent<engine::BoxCollider>();
      ASSERT_NE(box, nullptr) << b.path();
      EXPECT_TRUE(box->isTrigger);
      EXPECT_NE(b.getComponent<engine::AudioSource>(), nullptr);
      ASSERT_GE(b.childCount(), 2u);
      GameObject& figure = b.child(1);
      EXPECT_NE(figure.getComponent<engine::Animator>(), nullptr) << figure.path();
      EXPECT_NE(figure.getComponent<engine::AudioSource>(), nullptr) << figure.path();
      EXPECT_NE(figure.getComponent<game::ActivatePuff>(), nullptr) << figure.path();
      // The anchor is found by name while this shelf is the active one.
      GameObject* anchor = shelf->findChild("Anchor_" + figure.name());
      ASSERT_NE(anchor, nullptr) << figure.name();
      EXPECT_EQ(countNamed(*shelf, anchor->name()), 1) << "a second anchor would take the figure somewhere else: " << anchor->name();
      // Moving the figure under its anchor keeps its pose: same place as
      // the basket, no turn of its own.
      EXPECT_NEAR(glm::length(anchor->position() - b.position()), 0.0f, 1e-4f) << figure.name();
    }
    EXPECT_EQ(baskets, 10);
    EXPECT_TRUE(points.count("100") && points.count("400"));
  }
}

TEST_F(GameSceneFile, CarsInCarouselOrder) {
  GameObject& cars = find("Cars");
  // A lower bound, so further children may follow the cars, but the first eight places belong to
  // them in list order.
  ASSERT_GE(cars.childCount(), kCars.size());
  for (size_t i = 0; i < kCars.size(); ++i) {
    GameObject& m = cars.child(i);
    EXPECT_EQ(m.name(), kCars[i]);
    ASSERT_GE(m.childCount(), 6u) << m.name();
    EXPECT_NE(m.child(5).getComponent<engine::ParticleSystem>(), nullptr) << m.name() << ": exhaust";
  }
  auto* body = cars.getComponent<engine::Rigidbody>();
  ASSERT_NE(body, nullptr);
  EXPECT_TRUE(body->isKinematic) << "parked until the start tap";
  // The order of the two box components matters, not just their presence: index 0 is the solid
  // body and index 1 the breaker. Swapping them in the scene file would fail these checks even
  // with the same settings.
  auto boxes = cars.getComponents<engine::BoxCollider>();
  ASSERT_EQ(boxes.size(), 2u);
  EXPECT_FALSE(boxes[0]->isTrigger);
  EXPECT_FALSE(boxes[1]->enabled()) << "the panzer's breaker is off until it drives";
  EXPECT_NE(cars.getComponent<engine::AudioSource>(), nullptr);
  auto* car = cars.getComponent<game::carController>();
  ASSERT_NE(car, nullptr);
  // Compares the reference with the actual component, so a link to some other object does not
  // pass. Nothing has been started, which means the link has to come from the scene file.
  EXPECT_EQ(car->gameManager.get(), scene_->findPath("/GamePlayManager")->getComponent<game::gamePlayManager>());
  EXPECT_NE(car->cam2.get(), nullptr);
  EXPECT_NE(car->PE_CarBrokenGlass.get(), nullptr);
}

TEST_F(GameSceneFile, HeroObjectAndItsTwelveBodies) {
  GameObject& hero = scene_->findWithTag("Man");
  auto* man = hero.getComponent<game::manController>();
  ASSERT_NE(man, nullptr);
  EXPECT_GE(hero.getComponents<engine::AudioSource>().size(), 10u);
  EXPECT_NE(man->cam3.get(), nullptr);
  EXPECT_NE(man->cam4.get(), nullptr);
  ASSERT_EQ(man->chars.size(), kHeroes.size());
  // Walks the hero's prefab list in step with kHeroes. Each body has exactly six parts with a
  // rigidbody, and part 1 also carries manCollisions, the component type from which playThrow
  // reads the flight time.
  for (size_t i = 0; i < kHeroes.size(); ++i) {
    GameObject* body = man->chars[i].get();
    ASSERT_NE(body, nullptr) << i;
    EXPECT_EQ(body->name(), kHeroes[i]);
    ASSERT_EQ(body->childCount(), 6u) << body->name();
    for (size_t k = 0; k < 6; ++k)
      EXPECT_NE(body->child(k).getComponent<engine::Rigidbody>(), nullptr) << body->name() << " part " << k;
    EXPECT_NE(body->child(1).getComponent<game::manCollisions>(), nullptr) << body->name();
    EXPECT_NE(body->child(1).getComponent<engine::Collider>(), nullptr) << body->name();
  }
}

TEST_F(GameSceneFile, RoomGeometryAndPlayArea) {
  for (const char* n : {"colFloor", "colCeeling", "colCrossWall", "sofa", "table", "lamp"}) {
    auto found = allNamed(n, true);
    ASSERT_FALSE(found.empty()) << n;
    for (GameObject* o : found) {
      EXPECT_EQ(o->tag(), "Ground") << o->path();
      EXPECT_TRUE(hasSolidAndTriggerBox(*o)) << o->path();
    }
  }
  // Everything the hero should reach lies inside the flight's bounds.
  for (GameObject* b : allTagged("Score")) {
    glm::vec3 p = b->position();
    EXPECT_LT(std::abs(p.x), 73.0f) << b->path();
    EXPECT_GT(p.z, -172.0f) << b->path();
    EXPECT_GT(p.y, 0.0f) << b->path();
  }
  // The car starts on the track, behind the breakables and the slow area.
  glm::vec3 slow = scene_->findWithTag("SlowArea").position();
  EXPECT_LT(slow.z, 68.0f);
  // where the round controller puts it back each round
  const glm::vec3 start = game::tuning::vec(game::tuning::kCarStart);
  EXPECT_NEAR(glm::length(find("Cars").position() - start), 0.0f, 1e-3f);
  auto* gm = scene_->findPath("/GamePlayManager")->getComponent<game::gamePlayManager>();
  EXPECT_NEAR(glm::length(gm->carResetPosition - start), 0.0f, 1e-3f);
}

// Everything the bowling controller, the car and the hero look up in that
// mode, as the file has it when the level select switches the mode on.
TEST_F(GameSceneFile, BowlingContent) {
  GameObject* holder = scene_->findPath("/GamePlayManagerBowling");
  ASSERT_NE(holder, nullptr);
  EXPECT_FALSE(holder->activeSelf()) << "switched on by the level select";
  auto* gm = holder->getComponent<game::gamePlayManagerBowling>();
  ASSERT_NE(gm, nullptr);
  EXPECT_EQ(find("LevelSelect").component<game::levelSelect>().BowlingGameManager.get(), holder);
  EXPECT_EQ(find("Cars").component<game::carController>().gameManagerBowling.get(), gm);

  for (const char* n : {"BowlingStartPoint", "BowlingLookPoint1", "BowlingLookPoint2", "Shelves_Open",
                        "BreakablesMan", "BreakablesCar", "pnlPause"})
    EXPECT_EQ(allNamed(n, true).size(), 1u) << n;
  for (auto* cam : {gm->cam0.get(), gm->cam1.get(), gm->cam2.get(), gm->cam3.get(), gm->cam4.get()})
    EXPECT_NE(cam, nullptr);
  for (GameObject* o : {gm->imgCarAmount.get(), gm->imgGoldAmount.get(), gm->btnPause.get()}) ASSERT_NE(o, nullptr);
  EXPECT_EQ(gm->btnPause.get(), find("LevelSelect").component<game::levelSelect>().btnPause2.get());
  EXPECT_NE(gm->txtGolds.get(), nullptr);

  // The start is on the bowling half, on its own slow area's line.
  const glm::vec3 start = find("BowlingStartPoint").position();
  EXPECT_LT(start.x, -4.0f);
  int bowlingAreas = 0;
  for (GameObject* area : allTagged("SlowArea")) bowlingAreas += std::abs(area->position().x - start.x) < 5.0f;
  EXPECT_EQ(bowlingAreas, 1);
  // The lane and the approach come into the world with the controller: in
  // the wall mode they are not there at all.
  bool laneFloor = false;
  for (GameObject* o : allTagged("BowlingFloor"))
    laneFloor |= o->getComponent<engine::BoxCollider>() != nullptr && o->parent() == holder;
  EXPECT_TRUE(laneFloor);
  for (GameObject* area : allTagged("SlowArea")) {
    if (area->position().x < -4.0f) {
      EXPECT_EQ(area->parent(), holder) << area->path();
    }
  }

  // Ten pins under BowlingPins, switched on by the controller.
  GameObject* rack = gm->BowlingPins.get();
  ASSERT_NE(rack, nullptr);
  EXPECT_FALSE(rack->activeSelf());
  auto pins = allTagged("Pin");
  ASSERT_EQ(pins.size(), 10u);
  for (GameObject* pin : pins) {
    EXPECT_EQ(pin->parent(), rack) << pin->path();
    EXPECT_NE(pin->getComponent<engine::CapsuleCollider>(), nullptr) << pin->path();
    auto* body = pin->getComponent<engine::Rigidbody>();
    ASSERT_NE(body, nullptr) << pin->path();
    EXPECT_FALSE(body->isKinematic) << pin->path();
    EXPECT_NE(pin->getComponent<engine::AudioSource>(), nullptr) << pin->path();
    EXPECT_NE(pin->getComponent<game::BowlingPinCollisions>(), nullptr) << pin->path();
  }

  // The train: four breakables as children 0 to 3, each its own look and box.
  GameObject* train = gm->train.get();
  ASSERT_NE(train, nullptr);
  EXPECT_FALSE(train->activeSelf()) << "the wall controller must not collect its wagons";
  ASSERT_GE(train->childCount(), 4u);
  for (size_t i = 0; i < 4; ++i) {
    GameObject& w = train->child(i);
    EXPECT_EQ(w.tag(), "BreakableMan") << w.path();
    EXPECT_NE(w.getComponent<engine::MeshRenderer>(), nullptr) << w.path();
    auto* box = w.getComponent<engine::BoxCollider>();
    ASSERT_NE(box, nullptr) << w.path();
    EXPECT_TRUE(box->isTrigger) << w.path();
    EXPECT_GE(w.getComponents<engine::AudioSource>().size(), 2u) << w.path();
  }

  // The second object of each pick-up tag, beside the first.
  for (const char* t : {"PU_JetPack", "PU_Life", "PU_Rocket", "PU_Mine"}) EXPECT_GE(allTagged(t).size(), 2u) << t;

  // The pause panel's bowling card calls this controller: its resume is the
  // toggle (the panel-only hide would leave the next start tap refused) and
  // the hide goes before the menu.
  GameObject* card = gm->pauseCard.get();
  ASSERT_NE(card, nullptr);
  EXPECT_EQ(card->parent(), &find("pnlPause"));
  auto opsOf = [&](const char* button) {
    std::vector<std::string> ops;
    GameObject* b = nullptr;
    for (auto& ch : card->children())
      if (ch->name() == button) b = ch.get();
    if (!b) return ops;
    for (auto& bind : b->component<engine::Button>().onClick.bindings) {
      EXPECT_EQ(bind.target.get(), gm) << button;
      ops.push_back(bind.op);
    }
    return ops;
  };
  EXPECT_EQ(opsOf("btnResume"), std::vector<std::string>{"gamePlayPause"});
  EXPECT_EQ(opsOf("btnMenu"), (std::vector<std::string>{"hidePausePanel", "loadMainMenu"}));
  EXPECT_EQ(opsOf("btnRestart"), std::vector<std::string>{"resetGame"});
}

TEST_F(GameSceneFile, InterfaceByChildIndex) {
  GameObject& summary = find("pnlSummary");
  ASSERT_GE(summary.childCount(), 5u);
  for (size_t i = 0; i < 5; ++i) {
    ASSERT_GE(summary.child(i).childCount(), 1u) << i;
    EXPECT_NE(summary.child(i).child(0).getComponent<engine::Text>(), nullptr) << i;
  }
  EXPECT_NE(find("pnlGameOver").child(0).getComponent<engine::Text>(), nullptr);
  EXPECT_GE(find("Canvas").childCount(), 3u);
  auto* gm = scene_->findPath("/GamePlayManager")->getComponent<game::gamePlayManager>();
  for (GameObject* counter : {gm->imgCarAmount.get(), gm->imgGoldAmount.get()}) {
    ASSERT_NE(counter, nullptr);
    EXPECT_NE(counter->child(0).getComponent<engine::Text>(), nullptr) << counter->path();
  }
  EXPECT_NE(gm->analogJoystick.get(), nullptr);
  EXPECT_NE(gm->joystickCanvas.get() ? gm->joystickCanvas->getComponent<engine::Canvas>() : nullptr, nullptr);
  for (auto* cam : {gm->cam0.get(), gm->cam1.get()}) EXPECT_NE(cam, nullptr);
  EXPECT_NE(gm->CandleWall.get(), nullptr);
  EXPECT_NE(gm->btnPause.get(), nullptr);
  EXPECT_NE(gm->txtGolds.get(), nullptr);
  GameObject& stick = find("Joystick");
  EXPECT_NE(stick.getComponent<engine::Joystick>(), nullptr);
  ASSERT_GE(stick.childCount(), 1u);
  ASSERT_GE(stick.child(0).childCount(), 1u);
  EXPECT_NE(stick.child(0).getComponent<engine::Image>(), nullptr);
  EXPECT_NE(stick.child(0).child(0).getComponent<engine::Image>(), nullptr);
  for (int i = 0; i < 5; ++i) {
    EXPECT_EQ(allNamed("cam" + std::to_string(i), false).size(), 1u) << "cam" << i;
    GameObject* cam = scene_->findPath("/cam" + std::to_string(i));
    ASSERT_NE(cam, nullptr) << i;
    EXPECT_NE(cam->getComponent<engine::VirtualCamera>(), nullptr) << i;
  }
  // The screen effect's slots are free at the start: images without a picture.
  auto effects = scene_->findObjectsOfType<game::ScreenEffect>(true);
  ASSERT_EQ(effects.size(), 1u);
  int slots = 0;
  for (auto& ch : effects[0]->gameObject().children()) {
    // every child is a slot the effect may fill
    auto* img = ch->getComponent<engine::Image>();
    ASSERT_NE(img, nullptr) << ch->path();
    ++slots;
    EXPECT_TRUE(img->picture.empty()) << ch->path();
  }
  EXPECT_GE(slots, 2);
}

// ---------------------------------------------------------------------------
// Live: the wall mode started with each car and each hero.

struct Choice {
  // Both members are indices into the lists at the top and are written to the preferences
  // unchanged, so they must stay in the ranges 0 to 7 and 0 to 11.
  int car;
  int hero;
};

class GameSceneLive : public ::testing::TestWithParam<Choice> {
 protected:
  // Repeated here because each suite has its own setup, and this one must also work when it is run
  // alone with a filter.
  static void SetUpTestSuite() { game::registerGameComponents(); }
};

TEST_P(GameSceneLive, StartsTheWallModeWithTheChosenCarAndHero) {
  const Choice c = GetParam();
  testsupport::TempDir dir;
  const engine::RuntimeConfig cfg = scenecontract::runtimeConfig(dir.path());
  engine::Runtime rt(cfg);
  rt.prefs().setInt("level", 1);
  rt.prefs().setInt("car", c.car);
  rt.prefs().setInt("char", c.hero);
  rt.loadSceneFile(gameFile(), "game", 1);
  rt.runFor(3.5);
  EXPECT_EQ(rt.errorsCaught(), 0);

  engine::Scene& s = rt.scene();
  GameObject& cars = s.find("Cars");
  for (size_t i = 0; i < kCars.size(); ++i)
    EXPECT_EQ(cars.child(i).activeSelf(), static_cast<int>(i) == c.car) << kCars[i];
  GameObject* gmObj = s.tryFindWithTag("GameManager");
  ASSERT_NE(gmObj, nullptr) << "the level select switched the round controller on";
  auto* gm = gmObj->getComponent<game::gamePlayManager>();
  EXPECT_TRUE(gm->canPlay) << "the car camera has taken over";
  EXPECT_EQ(gm->attempt, kHeroes[c.hero] == "Legoman" ? 7 : 5);

  // The body was made from the chosen prefab, under the (now hidden) hero.
  auto heroes = s.findObjectsOfType<game::manController>(true);
  ASSERT_EQ(heroes.size(), 1u);
  GameObject& hero = heroes[0]->gameObject();
  EXPECT_FALSE(hero.activeSelf());
  ASSERT_NE(heroes[0]->activeMan.get(), nullptr);
  EXPECT_EQ(heroes[0]->activeMan->name(), kHeroes[c.hero] + "(Clone)");
  EXPECT_TRUE(heroes[0]->activeMan->isDescendantOf(hero));

  // The level is laid out: ten coins, the breakables on the track.
  int coins = 0;
  for (GameObject* coin : s.findGameObjectsWithTag("PU_Gold")) coins += coin->activeInHierarchy() ? 1 : 0;
  EXPECT_EQ(coins, 10);
  auto* live = rt.media().liveCamera();
  ASSERT_NE(live, nullptr);
  EXPECT_EQ(live->gameObject().name(), "cam2");
}

// Twelve pairs cover all twelve heroes and all eight cars without running the 96 combinations. The
// first eight pair equal indices; heroes 8 to 11 reuse cars 0, 3, 5 and 6.
INSTANTIATE_TEST_SUITE_P(EveryCarAndHero, GameSceneLive,
                         ::testing::Values(Choice{0, 0}, Choice{1, 1}, Choice{2, 2}, Choice{3, 3}, Choice{4, 4},
                                           Choice{5, 5}, Choice{6, 6}, Choice{7, 7}, Choice{0, 8}, Choice{3, 9},
                                           Choice{5, 10}, Choice{6, 11}),
                         [](const auto& info) {
                           // Test names must be unique and made of letters, digits and
                           // underscores, which the two lists satisfy. Choice{0, 0} becomes
                           // "Ford_Mustang_Werewolf".
                           return kCars[info.param.car] + "_" + kHeroes[info.param.hero];
                         });

}  // namespace

// ---------------------------------------------------------------------------
// The flight the room's numbers make: a throw played by the autoplay bot with
// a fixed hold in the slow area.

#include "engine/data/random.h"
#include "engine/input/input.h"
#include "game/bot/autoplay_bot.h"

namespace {

struct Flight {
  double flyTime = 0;
  bool reachedShelves = false;
  int baskets = 0;
  float peakY = 0;
  // Starts far above any position in the room so that the first sample replaces it. If the hero
  // never flies it stays there and reachedShelves comes out false.
  float minZ = 1e9f;
  float angle = 0;
  float carSpeed = 0;
  float throwZ = 0;
  bool ceiling = false;
};

// The ceiling's underside; a torso this close has scraped along it.
constexpr float kCeiling = 100.0f;

Flight playThrow(int car, int hero, double hold, bool steer, uint64_t seed) {
  testsupport::TempDir dir;
  const engine::RuntimeConfig cfg = scenecontract::runtimeConfig(dir.path());
  engine::Runtime rt(cfg);
  rt.prefs().setInt("level", 1);
  rt.prefs().setInt("car", car);
  rt.prefs().setInt("char", hero);
  engine::Random::seed(seed);
  game::BotStyle style;
  style.holdTime = hold;
  style.steer = steer;
  style.summaryWait = -1;
  style.seed = seed;
  rt.input().addSource(game::makeAutoplayBot(style));
  rt.loadSceneFile(gameFile(), "game", 1);
  Flight f;
  game::gamePlayManager* gm = nullptr;
  bool flying = false;
  for (int i = 0; i < 60 * 60; ++i) {
    rt.frame();
    if (!gm)
      if (auto* o = rt.scene().tryFindWithTag("GameManager")) gm = o->getComponent<game::gamePlayManager>();
    if (!gm) continue;
    if (gm->state == 3) {
      auto* man = gm->manCont.get();
      if (man && man->torso) {
        if (!flying) {
          f.angle = gm->throwAngle;
          f.carSpeed = man->CarSpeed;
          f.throwZ = man->torso->position().z;
        }
        flying = true;
        glm::vec3 p = man->torso->position();
        f.peakY = std::max(f.peakY, p.y);
        if (p.y >= kCeiling - 2.0f) f.ceiling = true;
        f.minZ = std::min(f.minZ, p.z);
        if (auto* mc = man->torso->getComponent<game::manCollisions>()) f.flyTime = mc->flyTime;
      }
    }
    if (flying && gm->state == 4) {
      f.baskets = gm->scoreCount;
      break;
    }
  }
  f.reachedShelves = f.minZ <= -118.0f;
  return f;
}

// The room's numbers make a skill curve: letting go early falls short, a good
// hold reaches the shelves, the sweet spot knocks several figures down, a
// hold to the limit scrapes along the ceiling and still gets there, and the
// perks that touch the launch move the spot.
TEST(GameSceneFlight, HoldTimeDecidesHowFarTheHeroFlies) {
  game::registerGameComponents();
  // Positions in kCars and kHeroes, so they have to follow if those lists are reordered.
  const int mustang = 0, lotus = 4, golfCart = 5, anadol = 6, werewolf = 0;

  // Steering is off and the seed is 1 in all of these throws, which leaves the hold time and the
  // car as the only differences between the results.
  Flight early = playThrow(mustang, werewolf, 1.0, false, 1);
  EXPECT_FALSE(early.reachedShelves);
  EXPECT_LT(early.flyTime, 4.0);
  EXPECT_FALSE(playThrow(mustang, werewolf, 1.25, false, 1).reachedShelves);

  Flight good = playThrow(mustang, werewolf, 1.5, false, 1);
  EXPECT_TRUE(good.reachedShelves);
  EXPECT_FALSE(good.ceiling);

  Flight sweet = playThrow(mustang, werewolf, 1.75, false, 1);
  EXPECT_TRUE(sweet.reachedShelves);
  EXPECT_GE(sweet.baskets, 2);
  EXPECT_GT(sweet.flyTime, 2.5);
  EXPECT_LT(sweet.flyTime, 8.0);

  // Too long: along the ceiling, and on to the shelves all the same.
  Flight steep = playThrow(mustang, werewolf, 3.5, false, 1);
  EXPECT_TRUE(steep.ceiling);
  EXPECT_TRUE(steep.reachedShelves);
  EXPECT_GE(steep.baskets, 1);

  // The fast car gets there with a hold too short for the others, the
  // doubled throw with a shorter one still; the golf cart's slow angle
  // needs a longer hold.
  EXPECT_TRUE(playThrow(lotus, werewolf, 1.25, false, 1).reachedShelves);
  EXPECT_TRUE(playThrow(anadol, werewolf, 1.0, false, 1).reachedShelves);
  EXPECT_FALSE(playThrow(golfCart, werewolf, 1.5, false, 1).reachedShelves);
}

// Prints the tuning table of tools/scenegen/README.md (not a check):
//   TABLE_HERO=n TABLE_STEER=1 scene_tests --gtest_also_run_disabled_tests --gtest_filter='*TuningTable*'
TEST(GameSceneFlight, DISABLED_TuningTable) {
  game::registerGameComponents();
  // Without the variable, or with text that is not a number, the hero is 0. For TABLE_STEER only
  // its presence counts, so even TABLE_STEER=0 turns steering on.
  const char* env = std::getenv("TABLE_HERO");
  const int hero = env ? std::atoi(env) : 0;
  const bool steer = std::getenv("TABLE_STEER") != nullptr;
  // Four cars, eight hold times and eight seeds make 256 complete rounds, each with its own
  // runtime.
  for (int car : {0, 4, 5, 6})
    for (double hold : {1.0, 1.25, 1.5, 1.75, 2.0, 2.5, 3.0, 3.5}) {
      int wall = 0, baskets = 0, several = 0;
      double fly = 0;
      const int seeds = 8;
      for (int seed = 1; seed <= seeds; ++seed) {
        Flight f = playThrow(car, hero, hold, steer, seed);
        // The bool adds 0 or 1, so wall is the number of throws out of eight that reached the
        // shelves; several counts those with two or more baskets in the same way.
        wall += f.reachedShelves;
        baskets += f.baskets;
        several += f.baskets >= 2;
        fly += f.flyTime;
      }
      // Flight time and baskets are averages, the other two are counts. The cast avoids integer
      // division: 13 baskets over 8 throws print as 1.6 and not as 1.
      printf("%-12s hold %.2f: fly %4.1f s, wall %d/%d, baskets %.1f, 2+ %d\n", kCars[car].c_str(), hold,
             fly / seeds, wall, seeds, baskets / double(seeds), several);
    }
}

}  // namespace
