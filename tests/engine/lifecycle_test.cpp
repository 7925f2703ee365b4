// The order in which the runtime calls components is part of the game's
// contract: scenes are authored so that look-ups made in awake find what
// they need. These tests pin that order down.
#include <gtest/gtest.h>

#include <fstream>

#include "engine/data/log.h"
#include "engine/runtime/runtime.h"
#include "engine/scene/scene_file.h"
#include "support/probe.h"
#include "support/temp_dir.h"

using namespace engine;
using testing_support::journal;
using testing_support::Probe;

namespace {

// The journal lives outside the fixture and outlasts each test, so it is emptied in SetUp; the
// runtime is new for every test.
class Lifecycle : public ::testing::Test {
 protected:
  void SetUp() override {
    testing_support::registerProbe();
    journal().clear();
  }
  Runtime rt;
};

// Activates another object from inside its own awake.
struct Activator : Behaviour<Activator> {
  // Must be set before awake runs, so the owner has to be inactive when this component is added.
  Ref<GameObject> other;
  void awake() override {
    journal().push_back("activator.awake");
    // The other object's awake and onEnable run inside this call, so their journal entries land
    // between the two written here.
    other->setActive(true);
    journal().push_back("activator.awake.done");
  }
};

struct SelfDestroyer : Behaviour<SelfDestroyer> {
  int updates = 0;
  void update() override {
    ++updates;
    // This only marks the object. It stays usable for the rest of the frame, which is why the next
    // line may still ask it for its state.
    scene().destroy(gameObject());
    journal().push_back(gameObject().destroyRequested() ? "requested" : "not requested");
  }
};

}  // namespace

TEST_F(Lifecycle, LoadRunsAwakeThenEnablePerComponentDepthFirstThenSceneLoadedThenStart) {
  // A probe without a label logs under its object's name. Child B comes before sibling C because
  // the walk goes depth first. "Off" is inactive and logs nothing at all, while C's switched-off
  // component still gets awake but neither onEnable nor start.
  const auto json = nlohmann::json::parse(R"({"objects": [
    {"name": "A", "components": [{"type": "Probe", "label": "A1"}, {"type": "Probe", "label": "A2"}],
     "children": [{"name": "B", "components": [{"type": "Probe"}]},
                  {"name": "Off", "active": false, "components": [{"type": "Probe"}]}]},
    {"name": "C", "components": [{"type": "Probe", "enabled": false}]}]})");
  auto sc = std::make_unique<Scene>(&rt, "s");
  // Subscribed before the load, since the notice belongs to the load and its place in the journal
  // is part of what is checked.
  rt.subscribeSceneLoaded([](Scene&) { journal().push_back("sceneLoaded"); });
  // loadSceneFile would read from disk; write the JSON to a temporary file.
  const auto file = std::filesystem::temp_directory_path() / "lifecycle_scene.json";
  std::ofstream(file) << json.dump();
  rt.loadSceneFile(file);
  rt.frame();
  const std::vector<std::string> expected = {
      "A1.awake", "A1.onEnable", "A2.awake", "A2.onEnable", "B.awake", "B.onEnable", "C.awake",
      "sceneLoaded", "A1.start", "A2.start", "B.start"};
  EXPECT_EQ(journal(), expected);
}

TEST_F(Lifecycle, InactiveObjectAwakesWhenFirstActivatedAndStartsBeforeItsFirstUpdate) {
  Scene& s = rt.newEmptyScene();
  GameObject& o = s.createObject("late");
  // Has to come before addComponent: on an active object the probe's awake would run at once and
  // there would be no first activation left to test.
  o.setActive(false);
  auto& p = o.addComponent<Probe>();
  // Off unless asked for, which keeps update and fixedUpdate entries out of the other tests'
  // journals.
  p.logUpdates = true;
  rt.frame();
  EXPECT_TRUE(journal().empty());
  o.setActive(true);
  // Both calls happen inside setActive, without waiting for a frame; only start is left for the
  // next one.
  EXPECT_EQ(journal(), (std::vector<std::string>{"late.awake", "late.onEnable"}));
  journal().clear();
  rt.frame();  // 33.3 ms of game time: one fixed step is due, and start comes before it
  EXPECT_EQ(journal(), (std::vector<std::string>{"late.start", "late.fixedUpdate", "late.update"}));
}

TEST_F(Lifecycle, ComponentSwitchedOffAndOnAndObjectsActivatedInsideAwake) {
  Scene& s = rt.newEmptyScene();
  GameObject& hidden = s.createObject("hidden");
  hidden.setActive(false);
  hidden.addComponent<Probe>();
  GameObject& a = s.createObject("activator");
  a.setActive(false);
  // The reference is filled in after the component is added. That works because the object is
  // still inactive, so awake has not yet used it.
  a.addComponent<Activator>().other = &hidden;
  a.setActive(true);
  EXPECT_EQ(journal(), (std::vector<std::string>{"activator.awake", "hidden.awake", "hidden.onEnable",
                                                 "activator.awake.done"}));
  journal().clear();
  auto& p = hidden.component<Probe>();
  p.setEnabled(false);
  // Switching off twice must log one onDisable. Switching on again gives onEnable but no second
  // awake, and deactivating the object disables its enabled component, so three entries result.
  p.setEnabled(false);
  p.setEnabled(true);
  hidden.setActive(false);
  EXPECT_EQ(journal(), (std::vector<std::string>{"hidden.onDisable", "hidden.onEnable", "hidden.onDisable"}));
}

TEST_F(Lifecycle, DestructionRequestedNowTakesEffectAtFrameEnd) {
  Scene& s = rt.newEmptyScene();
  GameObject& o = s.createObject("doomed");
  o.addComponent<SelfDestroyer>();
  o.addComponent<Probe>();
  GameObject& child = s.createObject("child", &o);
  child.addComponent<Probe>();
  Ref<GameObject> ref(&o);
  Ref<Probe> childProbe(child.getComponent<Probe>());
  // Drops the awake and onEnable entries of the set-up, leaving only what the frame itself does.
  journal().clear();
  rt.frame();
  EXPECT_FALSE(ref);
  EXPECT_FALSE(childProbe);
  // The request is made during update, after both starts. At frame end the whole subtree is
  // disabled first, parent before child, and only then destroyed, child before parent, so no
  // onDestroy runs while part of the subtree is still enabled.
  const std::vector<std::string> expected = {"doomed.start", "child.start", "requested", "doomed.onDisable", "child.onDisable", "child.onDestroy",
                                             "doomed.onDestroy"};
  EXPECT_EQ(journal(), expected);
  // A reference to a destroyed object tests false and throws when followed, instead of leading to
  // freed memory.
  EXPECT_THROW((void)ref->name(), MissingReference);
  EXPECT_EQ(rt.errorsCaught(), 0);
}

TEST_F(Lifecycle, AddComponentRunsAwakeAndOnEnableBeforeItReturns) {
  Scene& s = rt.newEmptyScene();
  GameObject& o = s.createObject("x");
  o.addComponent<Probe>();
  EXPECT_EQ(journal(), (std::vector<std::string>{"x.awake", "x.onEnable"}));
}

TEST_F(Lifecycle, FindReturnsTheActiveOneOfTwinsAfterASwap) {
  Scene& s = rt.newEmptyScene();
  GameObject& first = s.createObject("Shelves_Open");
  GameObject& twin = s.createObject("Shelves_Open");
  twin.setActive(false);
  EXPECT_EQ(&s.find("Shelves_Open"), &first);
  first.setActive(false);
  twin.setActive(true);
  // The first twin still exists and was created earlier, so creation order alone would give the
  // wrong answer; being active decides.
  EXPECT_EQ(&s.find("Shelves_Open"), &twin);
  try {
    (void)s.find("Nope");
    FAIL();
  } catch (const LookupError& e) {
    EXPECT_NE(std::string(e.what()).find("\"Nope\""), std::string::npos);
  }
  EXPECT_THROW((void)s.findWithTag("Missing"), LookupError);
  // The object has no children, so an index past the end is reported as a failed look-up.
  EXPECT_THROW((void)first.child(3), LookupError);
}

TEST_F(Lifecycle, InstantiateCopiesActiveFlagsOrderAndRemapsInternalReferences) {
  Scene& s = rt.newEmptyScene();
  GameObject& root = s.createObject("Doll");
  GameObject& head = s.createObject("Head", &root);
  GameObject& arm = s.createObject("Arm", &root);
  arm.setActive(false);
  auto& p = root.addComponent<Probe>();
  p.target = &head;
  GameObject& outside = s.createObject("Outside");
  // One target lies inside the copied tree and one outside, to show that references held in a list
  // are treated one by one.
  p.targets = {Ref<GameObject>(&arm), Ref<GameObject>(&outside)};
  GameObject& copy = s.instantiate(root);
  EXPECT_EQ(copy.name(), "Doll(Clone)");
  ASSERT_EQ(copy.childCount(), 2u);
  EXPECT_EQ(copy.child(0).name(), "Head");
  EXPECT_FALSE(copy.child(1).activeSelf());
  auto& cp = copy.component<Probe>();
  // References into the original tree must lead to the matching object in the copy, or the clone
  // would drive the original's parts. The one to an outside object is kept as it is.
  EXPECT_EQ(cp.target.get(), &copy.child(0));
  EXPECT_EQ(cp.targets[0].get(), &copy.child(1));
  EXPECT_EQ(cp.targets[1].get(), &outside);
}

// A scene asked for while another runs (a menu button) that cannot be built
// is logged naming the scene and its file; the running scene carries on and
// no component error is counted against it. A good one still loads.
TEST(SceneLoadWhileRunning, ASceneThatCannotLoadIsLoggedAndTheRunningOneStays) {
  // This test does not use the fixture, so it registers the probe type itself.
  testing_support::registerProbe();
  testsupport::TempDir dir;
  std::filesystem::create_directories(dir / "scenes");
  std::ofstream(dir / "scenes" / "here.json") << R"({"objects": [{"name": "Here"}]})";
  std::ofstream(dir / "scenes" / "broken.json") << R"({"objects": [{"name": )";
  std::ofstream(dir / "scenes" / "refused.json") << R"({"objects": [{"name": "X", "components": [{"type": "NoSuch"}]}]})";
  RuntimeConfig cfg;
  cfg.assetDir = dir.path();
  Runtime rt(cfg);
  // Scenes are asked for by their position in this table. The three bad ones fail in different
  // ways: no file, JSON cut short, and a component type nobody registered.
  rt.setSceneTable({{"here", "here.json"}, {"missing", "missing.json"}, {"broken", "broken.json"},
                    {"refused", "refused.json"}});
  rt.loadSceneNow(0);
  const struct {
    int index;
    const char* name;
    const char* file;
  } cases[] = {{1, "missing", "missing.json"}, {2, "broken", "broken.json"}, {3, "refused", "refused.json"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // A new capture for each case, so the count of one line below covers this failure alone.
    LogCapture log;
    rt.loadScene(c.index);
    // Asking for a scene only queues it; the attempt and its failure belong to the frame, which
    // must not let the error out.
    ASSERT_NO_THROW(rt.frame());
    EXPECT_EQ(rt.scene().name(), "here");
    EXPECT_TRUE(rt.scene().tryFind("Here"));
    EXPECT_EQ(rt.errorsCaught(), 0);
    const std::string start = std::string("cannot load scene \"") + c.name + "\" from " +
                              (dir / "scenes" / c.file).string() + ": ";
    ASSERT_EQ(log.lines().size(), 1u);
    EXPECT_EQ(log.lines()[0].text.rfind(start, 0), 0u) << log.lines()[0].text;
    EXPECT_TRUE(log.containsSubstring("; scene \"here\" keeps running"));
    rt.frame();
  }
  rt.loadScene(0);
  rt.frame();
  // The first load and this one. The three failed attempts are not counted.
  EXPECT_EQ(rt.sceneLoads(), 2);
  // At start there is no scene to keep: loading at once still throws.
  EXPECT_THROW(rt.loadSceneNow(1), ContentError);
}
