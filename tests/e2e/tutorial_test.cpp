// The tutorial played whole, headless, as a player (the bot or a scripted
// finger) plays it, judged by what the player sees and hears: the
// instruction text, the spoken clip, where the car and the thrown hero are,
// and the scene it ends in.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>

#include "e2e/tutorial_support.h"
#include "engine/data/prefs.h"
#include "engine/physics/physics.h"
#include "game/bot/tutorial_bot.h"
#include "game/core/tuning.h"
#include "game/tutorial/tutorial_man_controller.h"

namespace {

using tute2e::Tutorial;
namespace tuning = game::tuning;

constexpr const char* kDrive = "DRIVE TO COLORED AREA";
constexpr const char* kRelease = "RELEASE YOUR FINGER TO THROW";
constexpr const char* kInAir = "YOU CAN CONTROL YOUR TOY EVEN IN AIR";
constexpr const char* kTryTarget = "NOW, TRY TO HIT THE TARGET ON THE WALL";
constexpr const char* kLast = "WELL DONE! NOW YOU KNOW EVERYTHING TO PLAY THE GAME";

bool noErrors(const engine::LogCapture& log) {
  for (auto& l : log.lines())
    if (l.level == engine::LogLevel::Error) return false;
  return true;
}

// Drives the car with the finger held until it creeps in the coloured area.
void driveIntoSlowArea(Tutorial& t) {
  ASSERT_TRUE(t.runUntil([&] { return t.shownText() == kDrive && t.car().canMove; }, 60));
  t.finger(true);
  ASSERT_TRUE(t.runUntil([&] { return t.tm().inSlowArea; }, 20));
}

// The first drives: to "tut1", to the arrow over "tut2", then parked until
// the tutorial asks for the coloured area.
void firstDrives(Tutorial& t) {
  t.listen();
  t.load();
  ASSERT_TRUE(t.runUntil([&] { return !t.shownText().empty(); }, 10));
  t.finger(true);
  ASSERT_TRUE(t.runUntil([&] { return t.shownText() == "NOW, DRIVE TO THE ARROW"; }, 10));
  // The arrow lies towards -x: the stick to the right.
  while (t.inTutorial() && t.shownText() == "NOW, DRIVE TO THE ARROW" && t.now() < 40) {
    const float dx = t.tm().movingArrow->position().x - t.carAt().x;
    t.stick(std::clamp(-dx / 3.0f, -1.0f, 1.0f));
    t.rt->frame();
  }
  t.stick(0);
  t.finger(false);
  ASSERT_EQ(t.shownText(), "WELL DONE!");
}

struct FrameCase {
  const char* name;
  double frameTime;
};

class TutorialAtRefresh : public ::testing::TestWithParam<FrameCase> {};

// The bot follows the instructions to the game scene at any refresh; the
// creep and the dial go at a 60 Hz display's rates, so the window opens
// about 12 units into the area whatever the frame time.
TEST_P(TutorialAtRefresh, TheBotFinishesAndTheWindowOpensAtTheSameCreep) {
  engine::LogCapture log;
  Tutorial t(GetParam().frameTime);
  t.rt->input().addSource(game::makeTutorialBot());
  t.listen();
  t.load();
  float entryZ = 0, windowZ = 0;
  double throwAt = -1, hitAt = -1, loadedAt = -1;
  int throws = 0;
  const int loads = t.rt->sceneLoads();
  while (t.now() < 200 && t.rt->sceneLoads() == loads) {
    const bool wasInArea = t.tm().inSlowArea;
    const bool wasOpen = t.tm().releaseYouFinger;
    const int thrown = t.tm().throws();
    const bool hit = t.tm().targetHit();
    t.rt->frame();
    if (t.rt->sceneLoads() != loads) {
      loadedAt = t.now();
      break;
    }
    auto& m = t.tm();
    if (!wasInArea && m.inSlowArea && throws == 0) entryZ = t.carAt().z;
    if (!wasOpen && m.releaseYouFinger && throws == 0) windowZ = t.carAt().z;
    if (m.throws() != thrown && (throws = m.throws()) == 1) throwAt = t.now();
    if (!hit && m.targetHit()) hitAt = t.now();
  }
  ASSERT_GT(loadedAt, 0) << "the tutorial never ended";
  EXPECT_EQ(t.rt->scene().name(), "game");
  EXPECT_TRUE(noErrors(log));
  EXPECT_EQ(t.rt->errorsCaught(), 0);
  EXPECT_FALSE(log.containsSubstring("tutorial: no sound"));

  // Entry is where the car met the area; 1 s of waiting, then 30 degrees
  // at 20 steps of 10/60 a second: 10 s of creep at 1.2 a second.
  EXPECT_NEAR(entryZ - windowZ, 12.0f, 0.15f) << "entered at " << entryZ;
  EXPECT_EQ(throws, 2);

  // Spoken 4 s after the practice throw, never after the real shot.
  EXPECT_EQ(t.timesSaid(kInAir), 1);
  for (auto& s : t.said)
    if (s.text == kInAir) {
      EXPECT_NEAR(s.at - throwAt, 4.0, 2 * GetParam().frameTime + 1e-6);
      EXPECT_EQ(s.clip, "tutorial_en_08");
    }
  EXPECT_EQ(t.timesSaid(kLast), 1);
  EXPECT_EQ(t.said.back().text, kLast) << "the last message stands until the game scene";
  EXPECT_EQ(t.said.back().clip, "tutorial_en_11");
  EXPECT_NEAR(loadedAt - hitAt, 6.0, GetParam().frameTime + 1e-6);

  // The tutorial chooses nothing and spends nothing.
  EXPECT_FALSE(t.rt->prefs().hasKey("char"));
  EXPECT_FALSE(t.rt->prefs().hasKey("DashP"));
  const auto& run = game::tutorialManager::lastRun(*t.rt);
  EXPECT_TRUE(run.completed);
  EXPECT_EQ(run.throws, 2);
  EXPECT_NEAR(run.endTime - run.startTime, loadedAt - GetParam().frameTime, 0.05);
}

INSTANTIATE_TEST_SUITE_P(Refresh, TutorialAtRefresh,
                         ::testing::Values(FrameCase{"Hz144", 1.0 / 144}, FrameCase{"Hz60", 1.0 / 60},
                                           FrameCase{"Hz30", 1.0 / 30}),
                         [](const auto& info) { return std::string(info.param.name); });

// Lifting the finger before 30 degrees does nothing; the window opens at the
// first step in [30, 31] and stays open after the dial wraps from 65 to 0,
// and a throw at 0 degrees pushes straight along -z.
TEST(TutorialThrow, TheWindowOpensAtThirtyAndStaysOpenAfterTheWrap) {
  Tutorial t;
  firstDrives(t);
  driveIntoSlowArea(t);
  auto& m = t.tm();
  ASSERT_TRUE(t.runUntil([&] { return m.throwAngle >= 20; }, 15));
  t.finger(false);
  t.runFor(0.2);
  EXPECT_FALSE(m.temp) << "let go at " << m.throwAngle << " degrees threw the hero";
  EXPECT_TRUE(m.inSlowArea);
  EXPECT_FALSE(m.releaseYouFinger);
  t.finger(true);

  ASSERT_TRUE(t.runUntil([&] { return m.releaseYouFinger; }, 15));
  EXPECT_GE(m.throwAngle, 30.0f);
  EXPECT_LE(m.throwAngle, 30.0f + tuning::kTutorialAngleStep);
  EXPECT_EQ(t.shownText(), kRelease);

  // Hold on past the top of the dial: it starts again at 0, still open.
  ASSERT_TRUE(t.runUntil([&] { return m.throwAngle == 0.0f && m.inSlowArea; }, 30));
  EXPECT_TRUE(m.releaseYouFinger);
  EXPECT_FALSE(m.angleMove->activeSelf() == false);
  const float startZ = t.carAt().z;
  t.finger(false);
  t.rt->frame();
  ASSERT_TRUE(m.temp) << "no throw after the wrap";
  auto& flight = m.temp->component<game::tutorialManController>();
  EXPECT_EQ(flight.throwAngle, 0.0f);
  EXPECT_FALSE(m.angleBase->activeSelf());
  EXPECT_EQ(t.carAt(), tuning::vec(tuning::kTutorialCarReset)) << "the car goes back after the throw";

  // No upward part: the torso only falls (it starts resting on the track)
  // while the push carries it along -z.
  auto& torso = m.temp->child(1);
  const float y0 = torso.position().y, z0 = torso.position().z;
  float highest = y0;
  while (flight.launching) {
    t.rt->frame();
    highest = std::max(highest, torso.position().y);
  }
  EXPECT_LT(highest, y0 + 0.05f);
  EXPECT_LT(torso.position().z, z0 - 5.0f);
  EXPECT_NEAR(z0, startZ + tuning::kTutorialHeroFromCar[2], 0.5f);
}

// Creeping through without a throw ends at the creep-out line: the car goes
// back to the reset point and the tutorial asks for the area again.
TEST(TutorialThrow, CreepingOutResetsTheCarAndRepeatsTheDrive) {
  Tutorial t;
  firstDrives(t);
  driveIntoSlowArea(t);
  auto& m = t.tm();
  const int asked = t.timesSaid(kDrive);
  float lastZ = t.carAt().z;
  while (m.inSlowArea && t.now() < 120) {
    lastZ = t.carAt().z;
    t.rt->frame();
  }
  ASSERT_FALSE(m.inSlowArea);
  EXPECT_LE(lastZ, tuning::kTutorialCreepOutZ + 0.05f);
  EXPECT_GT(lastZ, tuning::kTutorialCreepOutZ);
  EXPECT_EQ(t.shownText(), kDrive);
  EXPECT_FALSE(m.temp);
  EXPECT_FALSE(m.inSlowArea);
  EXPECT_FALSE(m.releaseYouFinger);
  EXPECT_FALSE(m.angleBase->activeSelf());
  EXPECT_EQ(m.throwAngle, 0.0f);
  EXPECT_FALSE(m.isInvoking("angleRising"));
  const glm::vec3 at = t.carAt(), reset = tuning::vec(tuning::kTutorialCarReset);
  EXPECT_EQ(at.x, reset.x);
  EXPECT_EQ(at.z, reset.z);
  EXPECT_NEAR(at.y, reset.y, 0.05f);
  EXPECT_TRUE(t.car().canMove);
  EXPECT_FALSE(m.car->component<engine::Rigidbody>().isKinematic);
  t.rt->frame();
  EXPECT_EQ(t.timesSaid(kDrive), asked + 1) << "spoken again";
}

// A real shot that misses asks for another; one that hangs above the floor
// ends at the flight limit as if it had landed.
TEST(TutorialThrow, AMissedShotIsAskedForAgainAndAHangingHeroTimesOut) {
  Tutorial t;
  t.rt->input().addSource(game::makeTutorialBot());
  t.listen();
  t.load();
  auto& m = t.tm();
  ASSERT_TRUE(t.runUntil([&] { return m.realShot; }, 80));
  // The target moves out of reach: the hero cannot hit it this time.
  const glm::vec3 target = m.tutorialTarget->position();
  m.tutorialTarget->setPosition(target + glm::vec3(300, 0, 0));
  ASSERT_TRUE(t.runUntil([&] { return m.throws() == 2; }, 60));
  ASSERT_TRUE(t.runUntil([&] { return t.timesSaid(kTryTarget) == 2; }, 30));
  EXPECT_FALSE(m.targetHit());
  EXPECT_EQ(t.timesSaid(kInAir), 1);

  // The next hero is held in the air where it was thrown.
  ASSERT_TRUE(t.runUntil([&] { return m.throws() == 3; }, 60));
  const double thrownAt = t.now();
  for (auto& part : m.temp->children())
    if (auto* b = part->getComponent<engine::Rigidbody>()) b->setKinematic(true);
  ASSERT_TRUE(t.runUntil([&] { return !m.cam3->activeSelf(); }, 30));
  EXPECT_NEAR(t.now() - thrownAt, tuning::kTutorialFlightLimit + 2.0, 0.05);
  EXPECT_FALSE(m.temp->activeSelf());
  ASSERT_TRUE(t.runUntil([&] { return t.timesSaid(kTryTarget) == 3; }, 5));

  // Back in reach, the next shot ends the tutorial.
  m.tutorialTarget->setPosition(target);
  ASSERT_TRUE(t.runUntil([&] { return !t.inTutorial(); }, 80));
  EXPECT_EQ(t.rt->scene().name(), "game");
}

// Bad content: a missing clip costs its speech and one warning; a scene
// without an object the tutorial names is refused with the file and place.
TEST(TutorialContent, MissingOrBrokenClipsAreOneWarningAndTheTutorialStillPlays) {
  testsupport::TempDir sounds;
  namespace fs = std::filesystem;
  for (auto& e : fs::directory_iterator(TOYLAUNCH_SOUND_DIR))
    if (e.path().filename() != "tutorial_en_05.wav" && e.path().filename() != "tutorial_en_07.wav")
      fs::copy_file(e.path(), sounds / e.path().filename().string());
  std::ofstream(sounds / "tutorial_en_07.wav") << "not a sound";
  engine::LogCapture log;
  Tutorial t(1.0 / 60, sounds.path());
  t.rt->input().addSource(game::makeTutorialBot());
  t.listen();
  t.load();
  EXPECT_TRUE(log.containsSubstring("tutorial_en_07.wav is not a RIFF WAVE file; left out"));
  int warnings = 0;
  for (auto& l : log.lines())
    if (l.text.find("tutorial: no sound") != std::string::npos) {
      ++warnings;
      EXPECT_NE(l.text.find("tutorial_en_05, tutorial_en_07"), std::string::npos) << l.text;
      EXPECT_NE(l.text.find(sounds.path().string()), std::string::npos) << l.text;
    }
  EXPECT_EQ(warnings, 1);
  ASSERT_TRUE(t.runUntil([&] { return !t.inTutorial(); }, 200));
  EXPECT_EQ(t.rt->scene().name(), "game");
  EXPECT_GE(t.timesSaid("TIME SLOWED DOWN, ANGLE IS RISING"), 1) << "the silent lines still show";
  EXPECT_TRUE(noErrors(log));
  EXPECT_FALSE(log.containsSubstring("unknown sound clip")) << "named once, not again at each line";
}

TEST(TutorialContent, ASceneWithoutAnObjectItNamesIsRefusedWithTheFileAndPlace) {
  namespace fs = std::filesystem;
  testsupport::TempDir assets;
  fs::copy(TOYLAUNCH_ASSET_DIR, assets.path(), fs::copy_options::recursive);
  const fs::path scene = assets / "scenes/tutorial.json";
  auto j = nlohmann::json::parse(std::ifstream(scene));
  auto& objs = j["objects"];
  for (auto it = objs.begin(); it != objs.end(); ++it)
    if ((*it)["name"] == "movingArrow") {
      objs.erase(it);
      break;
    }
  std::ofstream(scene) << j.dump(1);
  Tutorial t(1.0 / 60, TOYLAUNCH_SOUND_DIR, assets.path());
  try {
    t.load();
    FAIL() << "a tutorial without its arrow loaded";
  } catch (const std::exception& e) {
    const std::string what = e.what();
    EXPECT_NE(what.find("tutorial.json"), std::string::npos) << what;
    EXPECT_NE(what.find("movingArrow"), std::string::npos) << what;
  }
}

}  // namespace

namespace {

// A new player's run written as a script (the keyboard's Space as the
// finger): every instruction comes in its order, the early let-go throws
// nothing, and the run ends in the game scene.
TEST(TutorialScript, ANewPlayersScriptedRunHearsEveryLineInOrderAndEndsInTheGame) {
  Tutorial t;
  std::ifstream in(std::string(TOYLAUNCH_FIXTURE_DIR) + "/tutorial_player.script");
  t.script({std::istreambuf_iterator<char>(in), {}});
  t.listen();
  t.load();
  ASSERT_TRUE(t.runUntil([&] { return !t.inTutorial(); }, 70));
  EXPECT_EQ(t.rt->scene().name(), "game");
  std::vector<std::string> heard;
  for (auto& s : t.said)
    if (heard.empty() || heard.back() != s.text) heard.push_back(s.text);
  const std::vector<std::string> expected = {"TAP ANYWHERE ON SCREEN TO STEER YOUR CAR",
                                             "NOW, DRIVE TO THE ARROW",
                                             "WELL DONE!",
                                             "NOW, HOW TO THROW YOUR HERO",
                                             kDrive,
                                             "TIME SLOWED DOWN, ANGLE IS RISING",
                                             "NOW, WAIT FOR THE RIGHT ANGLE",
                                             kRelease,
                                             kInAir,
                                             kTryTarget,
                                             "TIME SLOWED DOWN, ANGLE IS RISING",
                                             "NOW, WAIT FOR THE RIGHT ANGLE",
                                             kRelease,
                                             kLast};
  EXPECT_EQ(heard, expected);
  EXPECT_EQ(game::tutorialManager::lastRun(*t.rt).throws, 2) << "the let-go at 12 degrees threw nothing";
}

}  // namespace
