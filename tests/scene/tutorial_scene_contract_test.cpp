// The tutorial scene holds every name the tutorial's components and the
// car's own set-up look up there, and its layout lets the tutorial be
// played: the creep reaches the throw window and the top of the dial before
// the creep-out line, and a thrown hero comes down below the landing height.
// Checked as written (nothing awake yet) and live, for every car.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/data/log.h"
#include "engine/data/prefs.h"
#include "engine/media/clips.h"
#include "engine/media/media.h"
#include "engine/media/render.h"
#include "engine/physics/physics.h"
#include "engine/runtime/runtime.h"
#include "engine/scene/scene.h"
#include "engine/scene/scene_file.h"
#include "engine/ui/ui.h"
#include "game/app_support.h"
#include "game/car/car_controller.h"
#include "game/core/tuning.h"
#include "game/effects/screen_effect.h"
#include "game/menu/level_select.h"
#include "game/register.h"
#include "game/tutorial/arrow_move_tutorial.h"
#include "game/tutorial/car_tutorial.h"
#include "game/tutorial/tutorial_man_col_control.h"
#include "game/tutorial/tutorial_manager.h"
#include "support/temp_dir.h"

using engine::GameObject;
namespace tuning = game::tuning;

namespace {

engine::BoxCollider* triggerBox(const GameObject& o) {
  for (auto* b : o.getComponents<engine::BoxCollider>())
    if (b->isTrigger) return b;
  return nullptr;
}

// z range of a trigger box (no rotation in this scene).
std::pair<float, float> zRange(const GameObject& o) {
  auto* b = triggerBox(o);
  const float c = o.position().z + b->center.z, h = b->size.z * o.lossyScale().z / 2;
  return {c - h, c + h};
}

class TutorialScene : public ::testing::Test {
 protected:
  void SetUp() override {
    engine::RuntimeConfig cfg;
    cfg.assetDir = TOYLAUNCH_ASSET_DIR;
    cfg.dataDir = dir_.path();
    cfg.soundDir = TOYLAUNCH_SOUND_DIR;
    rt_ = std::make_unique<engine::Runtime>(cfg);
    game::bootGame(*rt_);
    rt_->setSceneTable(game::gameSceneTable());
  }
  void TearDown() override { rt_.reset(); }
  game::tutorialManager& manager() { return rt_->scene().find("TutorialManager").component<game::tutorialManager>(); }

  testsupport::TempDir dir_;
  std::unique_ptr<engine::Runtime> rt_;
};

TEST_F(TutorialScene, AsWrittenTheManagerTheCarAndTheAreasAreThere) {
  engine::Scene scene(rt_.get(), "tutorial", 2);
  engine::loadSceneInto(scene, std::filesystem::path(TOYLAUNCH_ASSET_DIR) / "scenes/tutorial.json", rt_->assets());
  auto& roots = scene.roots();
  auto index = [&](const std::string& n) {
    for (size_t i = 0; i < roots.size(); ++i)
      if (roots[i]->name() == n) return i;
    return roots.size();
  };
  // The car's set-up hides the object tagged "Man" and its carTutorial looks
  // the manager up: both come first.
  GameObject& seat = scene.findWithTag("Man");
  EXPECT_LT(index(seat.name()), index("Cars"));
  EXPECT_LT(index("TutorialManager"), index("Cars"));
  EXPECT_TRUE(seat.components().empty()) << "the stand-in is not a hero";
  EXPECT_TRUE(scene.findGameObjectsWithTag("SlowArea").empty()) << "the car's own slow area stays out";

  GameObject& cars = scene.find("Cars");
  auto& car = cars.component<game::carController>();
  EXPECT_TRUE(car.tutorial);
  EXPECT_FALSE(cars.component<game::carTutorial>().enabled()) << "the car's set-up switches it on";
  EXPECT_FALSE(cars.component<engine::Rigidbody>().isKinematic);
  EXPECT_EQ(cars.position(), tuning::vec(tuning::kTutorialCarReset));
  // What the car looks up by name at its set-up and when driving.
  for (const char* n : {"Breakable", "PanzerShot", "Joystick", "TutorialManager", "tut1", "tut2", "tutReset"})
    EXPECT_NE(scene.tryFind(n), nullptr) << n;
  EXPECT_NE(scene.findObjectOfType<game::ScreenEffect>(), nullptr);

  // Every field of the manager is set, the areas are where it expects them.
  auto& m = scene.find("TutorialManager").component<game::tutorialManager>();
  EXPECT_EQ(m.gameObject().getComponents<engine::AudioSource>().size(), 2u);
  ASSERT_EQ(m.ENG_Sounds.size(), game::tutorialManager::kClipCount);
  for (size_t i = 0; i < m.ENG_Sounds.size(); ++i) EXPECT_EQ(m.ENG_Sounds[i], game::tutorialManager::clipName(i));
  for (auto* r : {&m.movingArrow, &m.PE_Target, &m.BlackPanel, &m.car, &m.tutSlowArea, &m.tutReset, &m.angleBase,
                  &m.angleMove, &m.throwArrow, &m.wereWolf, &m.cam3, &m.cam4, &m.tutorialTarget})
    EXPECT_TRUE(*r);
  ASSERT_TRUE(m.txtTutText && m.txtAngleText);
  EXPECT_EQ(m.car.get(), &cars);
  EXPECT_EQ(m.tutSlowArea->name(), "tutSlowArea");
  EXPECT_EQ(m.tutReset->name(), "tutReset");
  EXPECT_EQ(m.tutorialTarget->name(), "tutTarget");
  EXPECT_NE(m.movingArrow->getComponent<game::arrowMoveTutorial>(), nullptr);
  EXPECT_NE(m.cam3->getComponent<engine::VirtualCamera>(), nullptr);
  // Shown by the sequence, so hidden in the file.
  for (auto* r : {&m.movingArrow, &m.PE_Target, &m.tutSlowArea, &m.angleBase, &m.angleMove, &m.throwArrow, &m.cam3,
                  &m.tutorialTarget})
    EXPECT_FALSE((*r)->activeSelf()) << (*r)->name();
  for (auto* r : {&m.tutSlowArea, &m.tutReset, &m.tutorialTarget}) EXPECT_NE(triggerBox(**r), nullptr);
  EXPECT_TRUE(m.txtAngleText->gameObject().isDescendantOf(*m.angleBase)) << "the reading comes and goes with the dial";
  bool surface = false;
  scene.visit([&](GameObject& o) {
    surface |= o.isDescendantOf(*m.tutSlowArea) && o.getComponent<engine::MeshRenderer>();
    return true;
  });
  EXPECT_TRUE(surface) << "the coloured area has a visible surface";

  // The thrown hero: its copies come out active, push their second child and
  // report the target from it.
  const GameObject& hero = *m.wereWolf;
  EXPECT_TRUE(hero.activeSelf());
  ASSERT_GE(hero.childCount(), 2u);
  EXPECT_NE(hero.child(1).getComponent<engine::Rigidbody>(), nullptr);
  EXPECT_NE(hero.child(1).getComponent<game::tutorialManColControl>(), nullptr);
}

TEST_F(TutorialScene, TheLayoutReachesTheWindowAndTheTopOfTheDialBeforeTheCreepOutLine) {
  rt_->loadSceneNow(2);
  auto& m = manager();
  m.tutSlowArea->setActive(true);
  const auto [slowNear, slowFar] = zRange(*m.tutSlowArea);
  // The car enters at the area's near end (towards +z) and creeps towards -z.
  const float creepToTop = tuning::kTutorialCreepSpeed *
                           static_cast<float>(tuning::kTutorialAngleDelay +
                                              tuning::kTutorialMaxAngle / tuning::kTutorialAngleStep *
                                                  tuning::kTutorialAnglePeriod);
  EXPECT_LT(slowNear, tuning::kTutorialCreepOutZ) << "the creep-out line lies inside the area";
  EXPECT_GT(slowFar - tuning::kTutorialCreepOutZ, creepToTop);
  EXPECT_LT(slowFar, tuning::kTutorialCarReset[2]) << "the reset point is outside the area";
  // The drive targets lie between the start and the area's reach.
  const auto [t1a, t1b] = zRange(rt_->scene().find("tut1"));
  const auto [t2a, t2b] = zRange(rt_->scene().find("tut2"));
  const auto [ra, rb] = zRange(*m.tutReset);
  EXPECT_GT(t1a, t2b);
  EXPECT_GT(t2a, rb) << "the reset zone lies past the arrow's target";
  EXPECT_LT(t1b, tuning::kTutorialCarReset[2]);
  // Past the table's end the floor is below the landing height, before the wall.
  const auto [wallA, wallB] = zRange(rt_->scene().find("colCrossWall"));
  auto& table = rt_->scene().find("table");
  const float tableEnd = table.position().z - table.getComponents<engine::BoxCollider>()[0]->size.z / 2;
  EXPECT_GT(tableEnd, wallB);
  EXPECT_LT(tableEnd, tuning::kTutorialCreepOutZ);
  EXPECT_LT(rt_->scene().find("colFloor").position().y + 2, tuning::kTutorialLandedY);
}

// Whether it is the first scene after start (no mode name yet) or comes
// after a wall game (the mode name stays "level1"), the car addresses no
// round controller here.
TEST_F(TutorialScene, StartsWithEveryCarWithoutALoggedErrorAndFindsItsClips) {
  const std::string before = game::levelSelect::currentLevel;
  for (int car = 0; car < 8; ++car) {
    engine::LogCapture log;
    game::levelSelect::currentLevel = car % 2 ? game::levelSelect::kWallLevel : "";
    rt_->prefs().setInt("car", car);
    rt_->loadSceneNow(2);
    rt_->runFor(5);
    for (auto& l : log.lines()) EXPECT_NE(l.level, engine::LogLevel::Error) << "car " << car << ": " << l.text;
    EXPECT_FALSE(log.containsSubstring("no sound")) << "the build makes every clip";
    EXPECT_EQ(rt_->errorsCaught(), 0);
    auto& m = manager();
    auto& cars = m.car->component<game::carController>();
    EXPECT_TRUE(cars.currentLevel.empty()) << "the car addresses no round controller";
    EXPECT_TRUE(m.car->component<game::carTutorial>().enabled());
    EXPECT_FALSE(rt_->scene().tryFindWithTag("Man")) << "the car hid the stand-in";
    EXPECT_EQ(m.txtTutText->text, "TAP ANYWHERE ON SCREEN TO STEER YOUR CAR");
    for (auto& clip : m.ENG_Sounds) EXPECT_GT(engine::clipLength(clip), 0.5) << clip;
  }
  game::levelSelect::currentLevel = before;
}

}  // namespace
