/*
 * Turns a set of options into the JSON of a whole scene and runs it in a real engine runtime from
 * a temporary folder. Small helpers each build one JSON object, scene() gathers them into one
 * list, and Room writes that list to disk before it boots the runtime on the folder. Objects refer
 * to each other by name, tag and path, so renaming one means changing the paths that mention it.
 * The Room constructor does not itself ask for the scene: call load() first, then the accessors,
 * which search the current scene on each call.
 */
#pragma once
// A small wall-mode room for the round's rules: every name, tag and child
// the round controller, the car and the hero look up, a straight track with
// a slow area, a shelf of two baskets and a floor. Built as a scene file in
// memory and loaded through the ordinary scene loader, so that it also
// proves the components' scene fields.
//
// The hero bodies are six loose spheres (no joints): enough to fly, land and
// meet the baskets.
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/data/prefs.h"
#include "engine/runtime/runtime.h"
#include "game/app_support.h"
#include "game/menu/level_select.h"
#include "game/round/game_play_manager.h"
#include "game/services/gpgs_ids.h"

namespace wallfixture {

using J = nlohmann::json;

// What a test may vary; the rest of the room is fixed in scene(). slowFrom has to be the larger z,
// because the slow area's length is slowFrom - slowTo.
struct Options {
  // The slow area along the track, z from..to (the car drives towards -z).
  float slowFrom = 62, slowTo = -45;
  // Baskets on the shelf: name (points) and position.
  struct Basket {
    // Also goes into the names of the basket's figure and anchors: "100" gives Fig100, Fig100b,
    // Anchor_Fig100 and Anchor_Fig100b. Two baskets with one name would share all of these.
    std::string name;
    glm::vec3 at;
  };
  // Both default baskets stand at z -60, past the track's end at -50, one 10 units above the
  // other.
  std::vector<Basket> baskets = {{"100", {36, 20, -60}}, {"400", {36, 30, -60}}};
  float carDrag = 0.4f;
  // Mass and drag are set on each of the six spheres, so a whole body weighs 6 by default.
  float heroMass = 1.0f;
  float heroDrag = 0.1f;
  glm::vec3 gravity{0, -9.81f, 0};
};

inline J vec(const glm::vec3& v) { return J::array({v.x, v.y, v.z}); }

// Keys in extra are copied over the object one by one, so a "name" in extra would replace the
// first argument.
inline J node(const std::string& name, J extra = J::object()) {
  J o = {{"name", name}};
  for (auto& [k, v] : extra.items()) o[k] = v;
  return o;
}

inline J text(const std::string& name, const std::string& t = "") {
  // J::array is spelled out because nlohmann reads a brace list of string-led pairs as an object;
  // this keeps "components" a list even with a single entry.
  return node(name, {{"components", J::array({{{"type", "Text"}, {"text", t}}})}});
}

// Components are set after extra is merged, so any "components" passed in extra are replaced by
// the one ParticleSystem. Pass other keys only, such as a tag or children.
inline J particles(const std::string& name, J extra = J::object()) {
  J o = node(name, std::move(extra));
  o["components"] = J::array({{{"type", "ParticleSystem"}}});
  return o;
}

// Part 0 is the head-high sphere at y 0.8, part 1 the torso at the centre, and the other four sit
// at y -0.6, even ones at x 0.5 and odd ones at x -0.5.
inline J body(const std::string& name, const Options& opt) {
  J parts = J::array();
  for (int i = 0; i < 6; ++i) {
    J comps = J::array({{{"type", "Rigidbody"}, {"mass", opt.heroMass}, {"drag", opt.heroDrag}},
                        {{"type", "SphereCollider"}, {"radius", 0.4}}});
    // Just the torso gets manCollisions, so one part in each body carries that component.
    if (i == 1) comps.push_back({{"type", "manCollisions"}});
    const float y = i == 0 ? 0.8f : i == 1 ? 0.0f : -0.6f;
    const float x = i < 2 ? 0.0f : (i % 2 ? -0.5f : 0.5f);
    parts.push_back(node(i == 1 ? "Torso" : "Part" + std::to_string(i),
                         {{"position", vec({x, y, 0})}, {"components", comps}}));
  }
  return node(name, {{"children", parts}});
}

// The order matters: scene() fills the Man's chars list in this order. The list is built on the
// first call and shared after that.
inline const std::vector<std::string>& bodyNames() {
  static const std::vector<std::string> n = {"Werewolf", "Medusa", "Minotaur",  "Asimo",     "Legoman",
                                             "Knight",   "Pirate", "Voodoo",    "Ra",        "Scarecrow",
                                             "Janissary", "Oilwrestler"};
  return n;
}

// Objects are listed in the order they are pushed, and a path may point forward: LevelSelect names
// /GameManager, which is pushed last.
inline J scene(const Options& opt = {}) {
  J objects = J::array();
  objects.push_back(node("Physics", {{"components", J::array({{{"type", "PhysicsSettings"},
                                                                 {"gravity", vec(opt.gravity)}}})}}));

  // The hero's bodies live in an inactive shelf of templates.
  J bodies = J::array();
  J chars = J::array();
  // One loop makes both the bodies and their paths, for example "/Bodies/Medusa", so the two lists
  // cannot drift apart.
  for (auto& n : bodyNames()) {
    bodies.push_back(body(n, opt));
    chars.push_back("/Bodies/" + n);
  }
  objects.push_back(node("Bodies", {{"active", false}, {"children", bodies}}));

  // Cameras first: the hero's set-up hangs the speed lines under cam3.
  for (int i = 0; i < 5; ++i) {
    // The loop index becomes the name that the paths /cam0 to /cam4 rely on. Cam2 has priority 10,
    // the others 11.
    J cam = node("cam" + std::to_string(i), {{"position", vec({36, 20, 100})},
                                             {"components", J::array({{{"type", "VirtualCamera"},
                                                                       {"priority", i == 2 ? 10 : 11}}})}});
    // Cam3 and cam4, the two given to the hero's controller, start switched off.
    if (i >= 3) cam["active"] = false;
    objects.push_back(cam);
  }
  objects.push_back(node("jetPackNozzle", {{"components", J::array({{{"type", "AudioSource"}, {"loop", true}}})}}));
  objects.push_back(particles("RocketEffect"));
  objects.push_back(node("Magnet", {{"components", J::array({{{"type", "magnet"}}})}}));
  objects.push_back(node("sideParticles", {{"children", J::array({particles("right"), particles("left")})}}));
  objects.push_back(node("Speedlines"));

  J heroSounds = J::array();
  for (int i = 0; i < 10; ++i) heroSounds.push_back({{"type", "AudioSource"}, {"clip", "hit"}});
  J hero = node("Man", {{"tag", "Man"}, {"position", vec({36, 17, 89})}});
  // The controller goes first in the component list and the ten audio sources after it, all on the
  // same object.
  J heroComps = J::array({{{"type", "manController"}, {"cam3", "/cam3"}, {"cam4", "/cam4"}, {"chars", chars}}});
  for (auto& s : heroSounds) heroComps.push_back(s);
  hero["components"] = heroComps;
  objects.push_back(hero);

  objects.push_back(node("LevelSelect", {{"components", J::array({{{"type", "levelSelect"},
                                                                    {"BasketGameManager", "/GameManager"},
                                                                    {"btnPause1", "/Canvas/btnPause"}}})}}));

  // The car: a box on the track, its eight models with body and exhaust.
  J models = J::array();
  // Names come from the game's own table, so a model renamed there is renamed here too.
  for (const char* n : game::carController::kModelNames) {
    J kids = J::array();
    // The exhaust is the sixth child, index 5, after five plain parts.
    for (int i = 0; i < 6; ++i) kids.push_back(i == 5 ? particles("Exhaust") : node("Part" + std::to_string(i)));
    models.push_back(node(n, {{"children", kids}}));
  }
  // The track's top is at 12.5 + 0.5 = 13 and the car's solid box is 1 high, so at y 13.67 its
  // underside starts 0.17 above the track. It begins kinematic, with the larger trigger box
  // disabled.
  objects.push_back(node(
      "Cars", {{"position", vec({36, 13.67f, 91.5f})},
               {"components",
                J::array({{{"type", "Rigidbody"}, {"mass", 1}, {"drag", opt.carDrag}, {"isKinematic", true},
                           {"freezeRotation", J::array({true, true, true})}},
                          {{"type", "BoxCollider"}, {"size", vec({1, 1, 2})}},
                          {{"type", "BoxCollider"}, {"size", vec({3, 1, 4})}, {"isTrigger", true}, {"enabled", false}},
                          {{"type", "AudioSource"}, {"clip", "engine"}},
                          {{"type", "carController"},
                           {"gameManager", "/GameManager"},
                           {"cam2", "/cam2"},
                           {"PE_CarBrokenGlass", "/PE_CarBrokenGlass"}}})},
               {"children", models}}));

  // The interface.
  J rows = J::array();
  for (int i = 0; i < 5; ++i) rows.push_back(node("row" + std::to_string(i), {{"children", J::array({text("label")})}}));
  // The controllers refer to btnPause, txtGolds, imgCarAmount and imgGoldAmount by their path
  // under Canvas, so these must stay its direct children.
  J canvas = node("Canvas", {{"components", J::array({{{"type", "Canvas"}}})},
                             {"children", J::array({
                                              text("txtStartText", "TAP TO START"),
                                              text("angleText"),
                                              node("Hud"),
                                              node("angleBase"),
                                              node("angleMove"),
                                              text("txtScore"),
                                              text("txtCar"),
                                              text("txtSummary"),
                                              text("txtNotif"),
                                              node("pnlSummary", {{"children", rows}}),
                                              node("pnlGameOver", {{"children", J::array({text("txtFinal")})}}),
                                              node("pnlPause"),
                                              node("imgCarAmount", {{"children", J::array({text("count")})}}),
                                              node("imgGoldAmount", {{"children", J::array({text("count")})}}),
                                              text("txtGolds"),
                                              node("btnPause"),
                                          })}});
  objects.push_back(canvas);
  J handle = node("Handle", {{"components", J::array({{{"type", "Image"}}})}});
  J base = node("Base", {{"components", J::array({{{"type", "Image"}}})}, {"children", J::array({handle})}});
  objects.push_back(node(
      "JoystickCanvas",
      {{"components", J::array({{{"type", "Canvas"}, {"sortingOrder", 1}}})},
       {"children", J::array({node("Joystick",
                                   {{"components",
                                     J::array({{{"type", "RectTransform"},
                                                {"anchorMin", J::array({0, 0})},
                                                {"anchorMax", J::array({0, 0})},
                                                {"size", J::array({10, 10})}},
                                               {{"type", "Joystick"}}})},
                                    {"children", J::array({base})}})})}}));

  // Effects, pick-ups and the wasp, out of the hero's way.
  J pe = J::array();
  for (int i = 0; i < 14; ++i) pe.push_back(particles("pe" + std::to_string(i)));
  objects.push_back(node("PE", {{"tag", "PE"}, {"children", pe}}));
  objects.push_back(particles("Breakable"));
  objects.push_back(particles("PanzerShot"));
  objects.push_back(particles("PE_CarBrokenGlass"));
  J pus = J::array();
  // By index: 0 to 9 are gold, 10 and 12 jet packs, 13 and 14 lives, 16 and 17 rockets, which
  // leaves 11 and 15 as mines.
  for (int i = 0; i < 18; ++i) {
    const char* tag = i < 10 ? "PU_Gold" : (i == 10 || i == 12) ? "PU_JetPack" : (i == 13 || i == 14) ? "PU_Life"
                                       : (i == 16 || i == 17) ? "PU_Rocket" : "PU_Mine";
    // Placed 10 units apart at x 300, while the floor ends at x 200.
    pus.push_back(node("pu" + std::to_string(i), {{"tag", tag},
                                                  {"position", vec({300, 300, static_cast<float>(i * 10)})},
                                                  {"components", J::array({{{"type", "BoxCollider"}, {"isTrigger", true}}})},
                                                  {"children", J::array({node("look", {{"children", J::array({node("web")})}}),
                                                                         node("part")})}}));
  }
  objects.push_back(node("AllPowerUps", {{"children", pus}}));
  objects.push_back(node("Wasp", {{"tag", "PU_Obstacle"}, {"position", vec({300, 300, 0})},
                                  {"children", J::array({node("a"), node("b"), node("c")})}}));

  // The first path point is the wasp's own starting place; the second is 10 higher and 20 further
  // towards -z.
  objects.push_back(node("WaspPath1", {{"tag", "WaspPath"}, {"position", vec({300, 300, 0})}}));
  objects.push_back(node("WaspPath2", {{"tag", "WaspPath"}, {"position", vec({300, 310, -20})}}));

  // The room: floor, track, rails, slow area, shelves.
  objects.push_back(node("colFloor", {{"tag", "Ground"},
                                      {"position", vec({0, -1, 0})},
                                      {"components", J::array({{{"type", "BoxCollider"}, {"size", vec({400, 2, 400})}}})}}));
  // Centred on z 25 and 150 long, the track runs from z 100 to -50, which is 5 units past the
  // default slow area.
  objects.push_back(node("Track", {{"position", vec({36, 12.5f, 25})},
                                   {"components", J::array({{{"type", "BoxCollider"},
                                                             {"size", vec({4, 1, 150})},
                                                             {"friction", 0.0}}})}}));
  objects.push_back(node("Colliders"));
  objects.push_back(node("CandleWall", {{"active", false}}));
  // With the defaults the middle is (62 - 45) / 2 = 8.5 and the length 62 + 45 = 107.
  const float slowMid = (opt.slowFrom + opt.slowTo) / 2, slowLen = opt.slowFrom - opt.slowTo;
  // The trigger is 4 high around y 14, so it spans 12 to 16 and takes in the car at 13.67; at 6
  // wide it overhangs the 4-wide track on both sides.
  objects.push_back(node("SlowArea", {{"tag", "SlowArea"},
                                      {"position", vec({36, 14, slowMid})},
                                      {"components", J::array({{{"type", "BoxCollider"},
                                                                {"isTrigger", true},
                                                                {"size", vec({6, 4, slowLen})}}})}}));
  // Builds the same baskets for either shelf. Basket names repeat, but the inactive shelf's
  // figures get a "b" so that their names differ.
  auto shelf = [&](bool active) {
    J baskets = J::array();
    for (auto& b : opt.baskets) {
      J fig = node("Fig" + b.name + (active ? "" : "b"), {{"components", J::array({{{"type", "Animator"},
                                                                                    {"enabled", false}}})}});
      baskets.push_back(node(b.name, {{"tag", "Score"},
                                      {"position", vec(b.at)},
                                      {"components", J::array({{{"type", "BoxCollider"},
                                                                {"isTrigger", true},
                                                                {"size", vec({6, 4, 2})}}})},
                                      {"children", J::array({node("cup"), fig})}}));
    }
    return node("Shelves_Open", {{"active", active}, {"children", baskets}});
  };
  // The active shelf must come first: the round controller's backupShelf path, /Shelves_Open[1],
  // picks the second of the two by position.
  objects.push_back(shelf(true));
  objects.push_back(shelf(false));
  for (auto& b : opt.baskets) {
    // Each figure has an anchor at its basket's position, one for the active shelf and one for the
    // "b" figure.
    objects.push_back(node("Anchor_Fig" + b.name, {{"position", vec(b.at)}}));
    objects.push_back(node("Anchor_Fig" + b.name + "b", {{"position", vec(b.at)}}));
  }

  // The round controller comes last and starts switched off; the level
  // select switches it on.
  objects.push_back(node(
      "GameManager",
      {{"tag", "GameManager"},
       {"active", false},
       {"components", J::array({{{"type", "gamePlayManager"},
                                 {"imgCarAmount", "/Canvas/imgCarAmount"},
                                 {"imgGoldAmount", "/Canvas/imgGoldAmount"},
                                 {"analogJoystick", "/JoystickCanvas/Joystick"},
                                 {"joystickCanvas", "/JoystickCanvas"},
                                 {"cam0", "/cam0"},
                                 {"cam1", "/cam1"},
                                 {"CandleWall", "/CandleWall"},
                                 {"btnPause", "/Canvas/btnPause"},
                                 {"txtGolds", "/Canvas/txtGolds"},
                                 {"backupShelf", "/Shelves_Open[1]"}}})}}));
  return J{{"objects", objects}};
}

// A runtime with the fixture loaded as the game scene, wall mode, this car
// and hero. The scene table points build index 1 at the fixture so that a
// reload (play again) reloads it.
class Room {
 public:
  // The process id and a running count name the folder, so rooms alive together, in one process or
  // several, do not share files.
  explicit Room(const Options& opt = {}, int car = 0, int hero = 0, uint64_t seed = 1)
      : dir_(std::filesystem::temp_directory_path() /
             ("toylaunch-wall-" + std::to_string(::getpid()) + "-" + std::to_string(counter()++))) {
    // A run killed before its destructor leaves its folder behind, and a
    // later process may get the same pid: start from an empty folder.
    std::filesystem::remove_all(dir_);
    std::filesystem::create_directories(dir_ / "scenes");
    // The stream is a temporary that closes at the end of this statement, so the file is complete
    // before the runtime starts.
    std::ofstream(dir_ / "scenes" / "game.json") << scene(opt).dump(1);
    // The game's own service ids: bootGame reads them from the assets folder.
    std::filesystem::create_directories(dir_ / "config");
    // copy_file makes no folders, hence the line before, and it throws if the ids file cannot be
    // copied.
    std::filesystem::copy_file(std::filesystem::path(TOYLAUNCH_ASSET_DIR) / game::GameServiceIds::kFile,
                               dir_ / game::GameServiceIds::kFile);
    engine::RuntimeConfig cfg;
    cfg.assetDir = dir_;
    cfg.seed = seed;
    rt = std::make_unique<engine::Runtime>(cfg);
    game::bootGame(*rt);
    // All three entries lead to the same file, so a switch to the menu or the tutorial loads this
    // room as well.
    rt->setSceneTable({{"MainMenu", "game.json"}, {"game", "game.json"}, {"tutorial", "game.json"}});
    // The car and hero choice goes into the preferences here, ahead of load().
    game::prepareWallGame(rt->prefs(), car, hero);
  }
  ~Room() {
    // The runtime goes first, while its asset folder still exists. Deleting with an error code
    // then keeps a failed clean-up from throwing out of the destructor.
    rt.reset();
    std::error_code ec;
    std::filesystem::remove_all(dir_, ec);
  }
  void load() { rt->loadSceneNow(1); }

  game::gamePlayManager& gm() const {
    return rt->scene().findWithTag("GameManager").component<game::gamePlayManager>();
  }
  // By name, active or not.
  engine::GameObject& object(const std::string& name) const {
    // The callback asks to go on only while nothing is found. Some names occur more than once,
    // such as "count" or a basket's "100", so use a path where it matters which one is meant.
    engine::GameObject* found = nullptr;
    rt->scene().visit([&](engine::GameObject& o) {
      if (o.name() == name) found = &o;
      return found == nullptr;
    });
    // Throwing makes a misspelt name fail the test with that name in the message.
    if (!found) throw std::runtime_error("no object " + name);
    return *found;
  }
  engine::Text& txt(const std::string& name) const { return object(name).component<engine::Text>(); }
  // Takes a path, not a name, and a missing object counts as not shown, so a misspelt path gives
  // false rather than an error. An inactive parent also makes it false.
  bool shown(const std::string& path) const {
    auto* o = rt->scene().findPath(path);
    return o && o->activeInHierarchy();
  }

  // Stays null until the constructor has written the files; public so that tests can step frames
  // and reach input directly.
  std::unique_ptr<engine::Runtime> rt;

 private:
  // One count for all rooms in the process; the constructor takes the value before adding one, so
  // the first folder ends in 0.
  static int& counter() {
    static int c = 0;
    return c;
  }
  std::filesystem::path dir_;
};

}  // namespace wallfixture
