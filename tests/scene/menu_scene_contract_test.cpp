// The main menu scene holds everything the menu's code looks up: the objects
// found by name, the 2 + 8 + 12 cameras tagged "MainCamera", the eight cars
// and twelve heroes in carousel order with their animations and sounds, the
// thirteen hint pictures, the panels the menu writes into by child index, and
// a button binding on every button. Checked as written (nothing has run
// yet), and live: started as scene 0 for a first and a later visit.
#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <set>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/data/prefs.h"
#include "engine/media/clips.h"
#include "engine/media/media.h"
#include "engine/runtime/runtime.h"
#include "engine/scene/registry.h"
#include "engine/scene/scene.h"
#include "engine/scene/scene_file.h"
#include "engine/ui/ui.h"
#include "game/app_support.h"
#include "game/core/player_data_handler.h"
#include "game/menu/main_menu_manager.h"
#include "game/menu/ui_slide.h"
#include "game/register.h"
#include "game/text/localised_text_manager.h"
#include "scene/scene_contract_support.h"
#include "support/temp_dir.h"

using engine::GameObject;

namespace {

using scenecontract::kCars;
using scenecontract::kHeroes;

// The as-written checks and the language check both load from this path, so they judge the same
// file; the live tests go through the game's scene table instead.
std::filesystem::path menuFile() { return scenecontract::sceneFile("main_menu.json"); }

// Looks a component up by its registered type name instead of its C++ type, so a test can ask
// about a type whose header it does not include, such as "manCollisions". The name has to match
// the registered spelling exactly, since a name nothing matches gives false, just like an absent
// component.
bool hasComponentNamed(const GameObject& o, const std::string& type) {
  for (auto& c : o.components()) {
    const engine::TypeInfo* t = engine::registry().find(*c);
    // find() may return null for a component the registry does not know; such a component is
    // passed over, not treated as an error.
    if (t && t->name == type) return true;
  }
  return false;
}

// Each test gets its own runtime and its own copy of the scene, loaded from the file into a Scene
// that is never started. What the tests read is therefore the state the file gives: active flags,
// references and child order, before the menu's code has changed any of it.
class MenuSceneFile : public ::testing::Test {
 protected:
  // Runs once for the whole suite, ahead of the first SetUp, because the scene file is full of
  // game components and their types have to be registered before it is loaded.
  static void SetUpTestSuite() { game::registerGameComponents(); }
  void SetUp() override {
    // The data directory is the test's temporary one, so nothing saved by an earlier run or
    // another test can influence the result.
    const engine::RuntimeConfig cfg = scenecontract::runtimeConfig(dir_.path());
    rt_ = std::make_unique<engine::Runtime>(cfg);
    scene_ = std::make_unique<engine::Scene>(rt_.get(), "MainMenu", 0);
    engine::loadSceneInto(*scene_, menuFile(), rt_->assets());
    menu_ = scene_->find("MainMenuManager").getComponent<game::mainMenuManager>();
    // A fatal failure in SetUp makes gtest skip the test body, which is why the tests can use
    // menu_ without checking it again.
    ASSERT_NE(menu_, nullptr);
  }
  void TearDown() override {
    // The scene was given a raw pointer to the runtime, so it has to go first; the reverse order
    // would destroy it while that pointer dangles.
    scene_.reset();
    rt_.reset();
  }
  // Collects matching objects from a walk of the whole scene. The walk has to reach inactive
  // objects too: the camera test expects 22 matches, and all of those are switched off in the
  // file.
  std::vector<GameObject*> all(const std::function<bool(GameObject&)>& pick) {
    std::vector<GameObject*> out;
    scene_->visit([&](GameObject& o) {
      if (pick(o)) out.push_back(&o);
      return true;
    });
    return out;
  }

  testsupport::TempDir dir_;
  std::unique_ptr<engine::Runtime> rt_;
  std::unique_ptr<engine::Scene> scene_;
  // Borrowed from scene_, which owns the component, so it is valid only until TearDown resets the
  // scene.
  game::mainMenuManager* menu_ = nullptr;
};

TEST_F(MenuSceneFile, NamesFoundAtCreationAreActiveAndUnique) {
  for (const char* name : {"MainMenuManager", "Cars", "NewCharacters", "firstCam", "Music", "AllCanvas",
                           "PlayerDataHandler", "IAPManager"}) {
    // Counts all objects of that name instead of calling find(), which hands back a single object
    // and so could not reveal a duplicate.
    auto found = all([&](GameObject& o) { return o.name() == name; });
    ASSERT_EQ(found.size(), 1u) << name;
    EXPECT_TRUE(found[0]->activeInHierarchy()) << name;
  }
  GameObject& mm = scene_->find("MainMenuManager");
  EXPECT_TRUE(hasComponentNamed(mm, "LocalisedTextManager"));
  EXPECT_NE(mm.getComponent<engine::AudioSource>(), nullptr) << "the sound played when a hero is accepted";
  EXPECT_NE(scene_->find("PlayerDataHandler").getComponent<game::PlayerDataHandler>(), nullptr);
  EXPECT_TRUE(hasComponentNamed(scene_->find("IAPManager"), "IAPManager"));
  // Music starts from the menu's code (after the intro on a first visit).
  auto* music = scene_->find("Music").getComponent<engine::AudioSource>();
  ASSERT_NE(music, nullptr);
  EXPECT_FALSE(music->playOnAwake);
  EXPECT_TRUE(music->loop);
}

TEST_F(MenuSceneFile, CamerasTaggedMainCameraAreTheCarouselsOwnInOrder) {
  auto tagged = all([](GameObject& o) { return o.tag() == "MainCamera"; });
  // This total works together with the lists below. They must hold 2 + 8 + 12 = 22 different
  // objects, each with the tag, so if exactly 22 objects are tagged, the lists and the tagged set
  // are the same. A stray tagged camera would make it 23 and fail here.
  EXPECT_EQ(tagged.size(), 22u);
  struct Group {
    const char* name;
    const std::vector<game::mainMenuManager::Obj>& cams;
    size_t count;
  };
  std::set<GameObject*> seen;
  for (const Group& g : {Group{"levelCams", menu_->levelCams, 2}, Group{"carCams", menu_->carCams, 8},
                         Group{"charCams", menu_->charCams, 12}}) {
    // Fatal, because the loop below indexes up to the expected count and would run past the end of
    // a shorter list.
    ASSERT_EQ(g.cams.size(), g.count) << g.name;
    for (size_t i = 0; i < g.count; ++i) {
      GameObject* c = g.cams[i].get();
      ASSERT_NE(c, nullptr) << g.name << " " << i;
      EXPECT_EQ(c->tag(), "MainCamera") << c->path();
      EXPECT_NE(c->getComponent<engine::VirtualCamera>(), nullptr) << c->path();
      EXPECT_FALSE(c->activeSelf()) << c->path() << ": the menu shows one camera at a time";
      // insert() reports false in second when the object is already in the set. As the set spans
      // all three groups, a camera shared between two lists is caught as well as one repeated
      // within a list.
      EXPECT_TRUE(seen.insert(c).second) << c->path() << " is used twice";
    }
  }
  // The main screen's camera stays when the menu hides every tagged one.
  GameObject& first = scene_->find("firstCam");
  EXPECT_NE(first.tag(), "MainCamera");
  EXPECT_NE(first.getComponent<engine::VirtualCamera>(), nullptr);
  auto* video = first.getComponent<engine::VideoPlayer>();
  ASSERT_NE(video, nullptr);
  EXPECT_FALSE(video->enabled()) << "the menu enables the intro on the first visit only";
  EXPECT_TRUE(video->playOnAwake);
  EXPECT_LE(video->length, 11.0f) << "the interface shows after 11 s at the latest";
}

// The two rosters are built differently: a car carries its animator on its first child, a hero on
// its own object, while the sound sits on the top object in both. Animators are stored disabled.
// Names are compared index by index, so adding, removing or moving an entry means changing the
// roster in the support header too.
TEST_F(MenuSceneFile, CarsAndHeroesInCarouselOrderWithTheirShowcase) {
  GameObject& cars = scene_->find("Cars");
  ASSERT_EQ(cars.childCount(), kCars.size());
  for (size_t i = 0; i < kCars.size(); ++i) {
    GameObject& car = cars.child(i);
    EXPECT_EQ(car.name(), kCars[i]);
    EXPECT_TRUE(car.activeSelf());
    // Fatal, so that child(0) below is never asked of a car without children.
    ASSERT_GE(car.childCount(), 1u);
    auto* anim = car.child(0).getComponent<engine::Animator>();
    ASSERT_NE(anim, nullptr) << kCars[i] << ": the showcase animates the first child";
    EXPECT_FALSE(anim->enabled());
    auto* engineSound = car.getComponent<engine::AudioSource>();
    ASSERT_NE(engineSound, nullptr) << kCars[i];
    EXPECT_GT(engine::clipLength(engineSound->clip), 0) << kCars[i];
  }
  GameObject& heroes = scene_->find("NewCharacters");
  ASSERT_EQ(heroes.childCount(), kHeroes.size());
  for (size_t i = 0; i < kHeroes.size(); ++i) {
    GameObject& h = heroes.child(i);
    EXPECT_EQ(h.name(), kHeroes[i]);
    auto* anim = h.getComponent<engine::Animator>();
    ASSERT_NE(anim, nullptr) << kHeroes[i];
    EXPECT_FALSE(anim->enabled());
    auto* voice = h.getComponent<engine::AudioSource>();
    ASSERT_NE(voice, nullptr) << kHeroes[i];
    EXPECT_GT(engine::clipLength(voice->clip), 0) << kHeroes[i];
    // Accepting a hero grows it to its full size.
    EXPECT_LT(h.localScale().x, 1.0f) << kHeroes[i];
    // A showcase model: no rag doll bodies that would fall or reach for the game's objects.
    EXPECT_FALSE(hasComponentNamed(h, "manCollisions"));
  }
}

// Compares each reference with the name of the field that holds it. Checking for null alone would
// miss swapped references: if btnPrev pointed at the object btnNext, it would be set but fail on
// the name. Renaming an object in the scene therefore means renaming the field, and the reverse.
TEST_F(MenuSceneFile, ReferencesAreSetAndChildIndicesHoldWhatTheMenuWrites) {
  const std::vector<std::pair<const char*, const game::mainMenuManager::Obj*>> objects = {
      {"btnPrev", &menu_->btnPrev},         {"btnNext", &menu_->btnNext},
      {"btnUnlock", &menu_->btnUnlock},     {"btnNextZone", &menu_->btnNextZone},
      {"btnPrevZone", &menu_->btnPrevZone}, {"btnPlay", &menu_->btnPlay},
      {"txtLoading", &menu_->txtLoading},   {"pnlBuy", &menu_->pnlBuy},
      {"logo", &menu_->logo},               {"pnlRateUs", &menu_->pnlRateUs},
      {"btnAchivements", &menu_->btnAchivements}, {"btnLeaderBoard", &menu_->btnLeaderBoard},
      {"testbuton", &menu_->testbuton},     {"buttonBG", &menu_->buttonBG},
      {"btnSetttings", &menu_->btnSetttings}, {"btnCredits", &menu_->btnCredits},
      {"btnMarket", &menu_->btnMarket},     {"imgGold", &menu_->imgGold},
      {"imgPlayerCars", &menu_->imgPlayerCars}, {"pnlMarket", &menu_->pnlMarket},
      {"pnlHints", &menu_->pnlHints},       {"pnlCredits", &menu_->pnlCredits},
      {"pnlSettings", &menu_->pnlSettings}, {"pnlVideo", &menu_->pnlVideo},
      {"pnlNotEnoughCarsWatchVideo", &menu_->pnlNotEnoughCarsWatchVideo},
      {"pnlNotEnoughCarsBuyOne", &menu_->pnlNotEnoughCarsBuyOne}, {"pnlReward", &menu_->pnlReward},
      {"pnlNotEnoughMoney", &menu_->pnlNotEnoughMoney}, {"pnlLanguageSelect", &menu_->pnlLanguageSelect},
      {"AllCanvas", &menu_->AllCanvas},     {"pnlLearn", &menu_->pnlLearn},
      {"pnlBuySuccess", &menu_->pnlBuySuccess}, {"imgCarAmount", &menu_->imgCarAmount}};
  for (auto& [name, ref] : objects) {
    // Fatal, since the name check on the next line dereferences the reference.
    ASSERT_NE(ref->get(), nullptr) << name;
    EXPECT_EQ((*ref)->name(), name);
  }
  const std::vector<std::pair<const char*, const game::mainMenuManager::Txt*>> texts = {
      {"txtTitle", &menu_->txtTitle},   {"txtInfo", &menu_->txtInfo},       {"txtTitle2", &menu_->txtTitle2},
      {"txtInfo2", &menu_->txtInfo2},   {"txtMoney", &menu_->txtMoney},     {"txtBuyInfo", &menu_->txtBuyInfo},
      {"txtPlayerCars", &menu_->txtPlayerCars}, {"txtPlayerCarsMain", &menu_->txtPlayerCarsMain},
      {"txtHint", &menu_->txtHint},     {"txtVersion", &menu_->txtVersion}};
  for (auto& [name, ref] : texts) {
    ASSERT_NE(ref->get(), nullptr) << name;
    // These references point at text components, not objects, so the name comes from the object
    // that owns the component.
    EXPECT_EQ((*ref)->gameObject().name(), name);
  }
  ASSERT_NE(menu_->btnSoundOnOf.get(), nullptr);
  EXPECT_NE(menu_->btnSoundOnOf->gameObject().getComponent<engine::Image>(), nullptr);
  ASSERT_NE(menu_->btnQuality.get(), nullptr);
  auto* quality = menu_->btnQuality->gameObject().child(0).getComponent<engine::Text>();
  ASSERT_NE(quality, nullptr) << "the quality button's first child is its label";
  EXPECT_EQ(quality->text, "QUALITY : HIGH");
  EXPECT_NE(menu_->btnPlay->getComponent<engine::Image>(), nullptr) << "the fade colours the play button's picture";
  // Child indices count from 0, so this is the second child. Inserting another object ahead of it
  // in either panel would shift the text and fail here.
  for (auto* p : {&menu_->pnlNotEnoughCarsBuyOne, &menu_->pnlNotEnoughMoney})
    EXPECT_NE((*p)->child(1).getComponent<engine::Text>(), nullptr) << (*p)->name() << ": child 1 is its text";
  EXPECT_EQ(menu_->txtPlayerCarsMain->gameObject().parent(), menu_->imgCarAmount.get())
      << "the main screen's car counter is shown and hidden with its frame";
  EXPECT_TRUE(menu_->testbuton->isDescendantOf(*menu_->pnlCredits)) << "the hidden test button is on the credits";
  EXPECT_FALSE(menu_->testbuton->activeSelf());
  for (const std::string* pic : {&menu_->btnRace, &menu_->btnNextImg, &menu_->soundON, &menu_->soundOFF})
    EXPECT_FALSE(pic->empty());

  ASSERT_EQ(menu_->pnlHints->childCount(), 13u) << "13 hint pictures and nothing else";
  // The pictures have to run from Hint0 to Hint12 in child order, so a reordered pair fails even
  // though the count is still 13.
  for (size_t i = 0; i < 13; ++i) EXPECT_EQ(menu_->pnlHints->child(i).name(), "Hint" + std::to_string(i));

  // The panels wait, hidden, until an operation opens them.
  for (auto* p : {&menu_->pnlBuy, &menu_->pnlMarket, &menu_->pnlHints, &menu_->pnlCredits, &menu_->pnlSettings,
                  &menu_->pnlVideo, &menu_->pnlNotEnoughCarsWatchVideo, &menu_->pnlNotEnoughCarsBuyOne,
                  &menu_->pnlReward, &menu_->pnlNotEnoughMoney, &menu_->pnlLanguageSelect, &menu_->pnlLearn,
                  &menu_->pnlRateUs, &menu_->pnlBuySuccess, &menu_->txtLoading})
    EXPECT_FALSE((*p)->activeSelf()) << (*p)->name();
  // The credits' pages slide with UISlide.
  EXPECT_NE(menu_->pnlCredits->getComponentInChildren<game::UISlide>(true), nullptr);
}

TEST_F(MenuSceneFile, EveryButtonCallsSomething) {
  for (GameObject* o : all([](GameObject& g) { return g.getComponent<engine::Button>() != nullptr; })) {
    const auto& b = o->getComponent<engine::Button>()->onClick.bindings;
    EXPECT_FALSE(b.empty()) << o->path() << " is not bound";
    // A binding can be present while its target is unresolved, which the check for an empty list
    // does not notice.
    for (auto& binding : b) EXPECT_NE(binding.target.get(), nullptr) << o->path();
  }
}

TEST_F(MenuSceneFile, KeysReachTheMainButtonsAndEveryPanelCanBeLeftByBack) {
  using engine::KeyRole;
  // Reads the role from the button on the referenced object itself, not from its children.
  auto role = [](const engine::Ref<GameObject>& o) { return o->component<engine::Button>().keyRole; };
  EXPECT_EQ(role(menu_->btnPlay), KeyRole::Accept);
  EXPECT_EQ(role(menu_->btnNextZone), KeyRole::Accept);
  EXPECT_EQ(role(menu_->btnPrevZone), KeyRole::Back);
  EXPECT_EQ(role(menu_->btnPrev), KeyRole::Previous);
  EXPECT_EQ(role(menu_->btnNext), KeyRole::Next);
  auto roles = [](GameObject& panel) {
    // A multiset keeps repeats: a panel with two Back buttons counts 2 and fails, where a plain
    // set would fold them into one and pass.
    std::multiset<KeyRole> out;
    // The lambda calls itself, so it needs a named std::function to capture by reference. The walk
    // starts with the panel and takes in its descendants whether or not they are active, as the
    // panels are hidden in the file.
    std::function<void(GameObject&)> walk = [&](GameObject& o) {
      if (auto* b = o.getComponent<engine::Button>()) out.insert(b->keyRole);
      for (auto& c : o.children()) walk(*c);
    };
    walk(panel);
    return out;
  };
  // Every panel has one way out by Escape, except the two that ask for a
  // choice (the reward, and the language whose every button closes it).
  for (auto* p : {&menu_->pnlBuy, &menu_->pnlMarket, &menu_->pnlCredits, &menu_->pnlSettings, &menu_->pnlVideo,
                  &menu_->pnlNotEnoughCarsWatchVideo, &menu_->pnlNotEnoughCarsBuyOne, &menu_->pnlNotEnoughMoney,
                  &menu_->pnlLearn, &menu_->pnlRateUs}) {
    // Back has to appear exactly once, while Accept may be absent but not doubled.
    auto r = roles(**p);
    EXPECT_EQ(r.count(KeyRole::Back), 1u) << (*p)->name();
    EXPECT_LE(r.count(KeyRole::Accept), 1u) << (*p)->name();
  }
  for (auto* p : {&menu_->pnlReward, &menu_->pnlBuySuccess, &menu_->pnlLanguageSelect})
    EXPECT_EQ(roles(**p).count(KeyRole::Accept), 1u) << (*p)->name();
}

// Every interface text box has its text in all five languages, and every
// entry that is not read by index has its box, as the files and the scene
// name them.
TEST_F(MenuSceneFile, EveryTextBoxHasItsEntryInEachLanguageAndEveryEntryItsBox) {
  // The scene as written: the tables are read when the component wakes.
  engine::Runtime& rt = *rt_;
  // This loads a second copy, as the runtime's current scene. From here on objects come from
  // rt.scene(); scene_ and menu_ still refer to the fixture's own copy, which has not woken.
  rt.loadSceneFile(menuFile());
  auto* texts = rt.scene().find("MainMenuManager").getComponent<game::LocalisedTextManager>();
  ASSERT_NE(texts, nullptr);
  EXPECT_EQ(rt.errorsCaught(), 0);
  // ADD_FAILURE is not fatal, so one run lists every content error instead of stopping at the
  // first.
  for (const std::string& e : texts->contentErrors()) ADD_FAILURE() << e;
  int boxes = 0;
  for (size_t i = 0; i < texts->AllTextBox.size(); ++i) {
    // Not every index has a box, so an empty slot is skipped here.
    if (!texts->AllTextBox[i]) continue;
    ++boxes;
    // An entry that is read by index must not also have a box.
    EXPECT_FALSE(game::LocalisedTextManager::readByIndex(static_cast<int>(i))) << i;
  }
  // Without this count, a list whose slots were all empty would pass the loop having checked
  // nothing.
  EXPECT_GT(boxes, 0);
  // The English file, the translators' source, says what the game shows at
  // the read-by-index entries the component sets itself.
  std::ifstream in(std::filesystem::path(TOYLAUNCH_ASSET_DIR) / "text" / "menu_en.json");
  // A missing or malformed file makes parse() throw, which gtest reports as a failure of this
  // test.
  const nlohmann::json english = nlohmann::json::parse(in);
  for (const auto& e : english.at("entries")) {
    const int i = e.at("index").get<int>();
    if (game::LocalisedTextManager::readByIndex(i))
      EXPECT_EQ(e.at("text").get<std::string>(), texts->eng[static_cast<size_t>(i)]) << i;
  }
  // The read-by-index texts (hints, names, descriptions) are translated too.
  for (int lang = 0; lang < game::LocalisedTextManager::kLanguages; ++lang)
    for (int i = 0; i < game::LocalisedTextManager::kEntries; ++i)
      if (game::LocalisedTextManager::readByIndex(i))
        EXPECT_FALSE(texts->table(lang)[static_cast<size_t>(i)].empty()) << game::LocalisedTextManager::code(lang) << " " << i;
}

// The scene started as the game starts it: scene 0 of the table.
class MenuSceneLive : public ::testing::TestWithParam<bool> {};

TEST_P(MenuSceneLive, StartsWithoutErrorsAndFillsTheCarousels) {
  const bool firstVisit = GetParam();
  testsupport::TempDir dir;
  const engine::RuntimeConfig cfg = scenecontract::runtimeConfig(dir.path());
  engine::Runtime rt(cfg);
  game::bootGame(rt);
  rt.setSceneTable(game::gameSceneTable());
  // The temporary directory starts with no preferences, which stands for a first visit. A later
  // visit is set up by storing 0, and that has to happen before the scene loads and the menu
  // starts.
  if (!firstVisit) rt.prefs().setInt("FirstTime", 0);
  rt.loadSceneNow(0);
  rt.runFor(0.5);
  auto* menu = rt.scene().find("MainMenuManager").getComponent<game::mainMenuManager>();
  ASSERT_NE(menu, nullptr);
  EXPECT_EQ(menu->cars.size(), 8u);
  EXPECT_EQ(menu->chars.size(), 12u);
  EXPECT_EQ(menu->Hints.size(), 13u);
  // The scene's PlayerDataHandler has written the save file (the market
  // items' record) once the scene finished loading.
  EXPECT_TRUE(std::filesystem::exists(dir.path() / "PlayerData.json"));
  auto* video = rt.scene().find("firstCam").getComponent<engine::VideoPlayer>();
  // Half a second in, the intro must be running on a first visit and must not have started on a
  // later one.
  EXPECT_EQ(video->isPlaying(), firstVisit);
  // Together with the first half second this makes 12 s, one second beyond the 11 s limit on the
  // intro's length, so both kinds of visit should have settled on the same main screen.
  rt.runFor(11.5);
  EXPECT_EQ(rt.errorsCaught(), 0);
  EXPECT_FALSE(video->isPlaying());
  EXPECT_TRUE(menu->AllCanvas->activeInHierarchy());
  // The main screen is seen through firstCam: no carousel camera is live.
  auto* live = rt.media().liveCamera();
  ASSERT_NE(live, nullptr);
  EXPECT_EQ(live->gameObject().name(), "firstCam");
  // The buttons have slid in and the play button is opaque.
  EXPECT_EQ(menu->ColorVal, 255);
  // Compared exactly, because the fade has to finish at full opacity and not merely come near it;
  // the sliding position below gets a small tolerance.
  EXPECT_EQ(menu->btnPlay->getComponent<engine::Image>()->color.a, 1.0f);
  EXPECT_NEAR(menu->buttonBG->localPosition().y, -800, 1e-3);
}

// The lambda turns the parameter into a readable suffix, so the cases are reported as FirstVisit
// and LaterVisit instead of 0 and 1.
INSTANTIATE_TEST_SUITE_P(Visits, MenuSceneLive, ::testing::Values(true, false),
                         [](const auto& info) { return info.param ? "FirstVisit" : "LaterVisit"; });

}  // namespace
