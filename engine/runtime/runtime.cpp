/*
 * Builds the engine's subsystems, then drives them and one scene frame by frame. A scene request
 * made during play only stores an index; frame() acts on it after the phases and the destruction
 * flush, so no scene is torn down under its own callbacks. A load builds the next scene aside,
 * destroys the running one, swaps, and then wakes the new objects. Systems hear of a scene before
 * its objects wake and of its unloading before they are destroyed.
 */
#include "engine/runtime/runtime.h"

#include <cmath>

#include "engine/data/log.h"
#include "engine/data/prefs.h"
#include "engine/data/random.h"
#include "engine/input/input.h"
#include "engine/media/media.h"
#include "engine/physics/physics.h"
#include "engine/platform/services.h"
#include "engine/runtime/engine_components.h"
#include "engine/scene/assets.h"
#include "engine/scene/registry.h"
#include "engine/scene/scene_file.h"
#include "engine/tween/tween.h"
#include "engine/ui/overlay.h"
#include "engine/ui/ui.h"

namespace engine {

// The base is initialised before config_, so it reads the screen size before the config is moved
// away.
Runtime::Runtime(RuntimeConfig config)
    : SceneHost(config.screenWidth, config.screenHeight), config_(std::move(config)) {
  registerEngineComponents();
  Random::seed(config_.seed);
  tweens_ = std::make_unique<TweenSystem>(&clock_);
  input_ = std::make_unique<Input>();
  ui_ = std::make_unique<UiSystem>(*this, *input_);
  media_ = std::make_unique<MediaSystem>(*this);
  attachSystem(*ui_);
  attachSystem(*media_);
  assets_ = std::make_unique<Assets>(config_.assetDir);
  SandboxConfig sandbox;
  // Without a data directory the path stays empty, which keeps achievements and scores in memory.
  if (!config_.dataDir.empty()) sandbox.database = config_.dataDir / "gameservice.sqlite3";
  // Before the services: their screens draw on it after the scene's own items.
  addSystem(std::make_unique<Overlay>(*this, *input_));
  addSystem(std::make_unique<Services>(*this, sandbox));
  installPhysics(*this);
  if (config_.localStart) wallClock_.set(*config_.localStart);
}

Runtime::~Runtime() {
  // Objects go first, with their onDisable/onDestroy (a save handler writes
  // then): their components may still talk to the systems.
  unloadScene();
  scheduler_.clear();
  // The raw pointers go before systems_. ui_, media_ and prefs_ are members, so they outlive this
  // body and the object callbacks above.
  systemOrder_.clear();
  attached_.clear();
  systems_.clear();
}

// Created on first use, so a run that never asks for preferences makes no directory here.
Prefs& Runtime::prefs() {
  if (!prefs_) {
    std::filesystem::path file;
    if (!config_.dataDir.empty()) {
      std::filesystem::create_directories(config_.dataDir);
      file = config_.dataDir / kPrefsFileName;
    }
    prefs_ = std::make_unique<Prefs>(file);
  }
  return *prefs_;
}

Services& Runtime::services() { return *system<Services>(); }

// --- scenes ---

Scene& Runtime::newEmptyScene(const std::string& name) {
  // Unlike a loaded scene, this one wakes nothing, notifies no subscriber and leaves sceneLoads_
  // alone.
  unloadScene();
  scene_ = std::make_unique<Scene>(this, name, -1);
  for (System* s : systemOrder_) s->sceneReady(*scene_);
  return *scene_;
}

void Runtime::loadScene(int buildIndex) {
  if (buildIndex < 0 || buildIndex >= static_cast<int>(sceneTable_.size()))
    throw LookupError("no scene with build index " + std::to_string(buildIndex));
  // A later request in the same frame replaces this one: after loadScene(1) and loadScene(2), only
  // 2 is loaded.
  pendingLoad_ = buildIndex;
}

void Runtime::loadScene(const std::string& name) {
  for (size_t i = 0; i < sceneTable_.size(); ++i)
    if (sceneTable_[i].name == name) return loadScene(static_cast<int>(i));
  throw LookupError("no scene named \"" + name + "\"");
}

void Runtime::loadSceneNow(int buildIndex) {
  if (buildIndex < 0 || buildIndex >= static_cast<int>(sceneTable_.size()))
    throw LookupError("no scene with build index " + std::to_string(buildIndex));
  const auto& e = sceneTable_[buildIndex];
  loadSceneFile(assets_->path("scenes/" + e.file), e.name, buildIndex);
}

// A scene asked for while one runs (a menu button, a restart) that cannot be
// built is logged and the running scene carries on: the player keeps a game
// they can still use, and the run is not failed for a scene it never showed.
void Runtime::loadPendingScene(int buildIndex) {
  const auto& e = sceneTable_[buildIndex];
  const std::filesystem::path file = assets_->path("scenes/" + e.file);
  try {
    loadSceneFile(file, e.name, buildIndex);
  } catch (const std::exception& ex) {
    std::string why = ex.what();
    // Drops a leading path, since the log line already names the file; the 2 covers the ": " after
    // it.
    if (why.rfind(file.string() + ": ", 0) == 0) why.erase(0, file.string().size() + 2);
    Log::error("cannot load scene \"" + e.name + "\" from " + file.string() + ": " + why + "; scene \"" +
               (scene_ ? scene_->name() : std::string("(none)")) + "\" keeps running");
  }
}

void Runtime::unloadScene() {
  if (!scene_) return;
  for (System* s : systemOrder_) s->sceneUnloading(*scene_);
  media_->sceneUnloading(*scene_);
  // Destroys from a copied list, so changes to the scene's roots cannot upset the loop. The flush
  // comes before the reset so that the objects' last callbacks still find scene_ set.
  std::vector<GameObject*> roots;
  for (auto& r : scene_->roots()) roots.push_back(r.get());
  for (GameObject* r : roots) scene_->destroy(*r);
  scene_->flushDestroyed();
  scene_.reset();
}

void Runtime::loadSceneFile(const std::filesystem::path& file, const std::string& name, int buildIndex) {
  // Build first: a bad file leaves the running scene as it was.
  auto next = std::make_unique<Scene>(this, name.empty() ? file.stem().string() : name, buildIndex);
  loadSceneInto(*next, file, *assets_);
  finishSceneLoad(std::move(next));
}

void Runtime::finishSceneLoad(std::unique_ptr<Scene> next) {
  unloadScene();
  scene_ = std::move(next);
  for (System* s : systemOrder_) s->sceneReady(*scene_);
  scene_->awakeAll();
  ++sceneLoads_;
  Log::info("scene \"" + scene_->name() + "\" loaded");
  // Iterates over a copy because a callback may change the list; one subscribed during this loop
  // first hears of the next load.
  auto subs = sceneLoadedSubs_;
  for (auto& sub : subs) {
    // A subscriber may unsubscribe another one from inside its call.
    bool still = false;
    for (auto& s : sceneLoadedSubs_) still |= s.first == sub.first;
    if (still) guarded(nullptr, "sceneLoaded", [&] { sub.second(*scene_); });
  }
  // Starts come last, so sceneLoaded callbacks run between the objects' awake and their start.
  scene_->runStarts();
}

int Runtime::subscribeSceneLoaded(std::function<void(Scene&)> fn) {
  sceneLoadedSubs_.emplace_back(nextSubId_, std::move(fn));
  return nextSubId_++;
}

void Runtime::unsubscribeSceneLoaded(int id) {
  for (auto it = sceneLoadedSubs_.begin(); it != sceneLoadedSubs_.end(); ++it)
    if (it->first == id) {
      sceneLoadedSubs_.erase(it);
      return;
    }
}

// --- running ---

void Runtime::frame(double dt) {
  if (!scene_) newEmptyScene();
  const int steps = clock_.beginFrame(dt);
  // Space and the pad's A are the finger only where a joystick takes it.
  input_->setFingerKeys(ui_->hasJoystick());
  input_->beginFrame(*this);
  for (System* s : systemOrder_) s->beginFrame();
  ui_->beginFrame();
  for (int i = 0; i < steps; ++i) {
    clock_.beginFixedStep();
    // Repeated in each step, so an object made in one fixed step is started before the next. The
    // call after the loop covers the last step, and frames with no step at all.
    scene_->runStarts();
    scene_->callPhase(Scene::Phase::FixedUpdate);
    for (System* s : systemOrder_) s->fixedStep(clock_.fixedDeltaTime());
    clock_.endFixedStep();
  }
  scene_->runStarts();
  scene_->callPhase(Scene::Phase::Update);
  scheduler_.run(clock_.time());
  tweens_->advance(clock_.frameDeltaTime());
  scene_->callPhase(Scene::Phase::LateUpdate);
  media_->afterLateUpdate(clock_.frameDeltaTime());
  for (System* s : systemOrder_) s->afterLateUpdate(clock_.frameDeltaTime());
  scene_->flushDestroyed();
  for (System* s : systemOrder_) s->endOfFrame();
  if (pendingLoad_ >= 0) {
    // Cleared before loading, because the new scene's awake, start or sceneLoaded code may itself
    // call loadScene; that request must survive until the next frame.
    const int idx = pendingLoad_;
    pendingLoad_ = -1;
    loadPendingScene(idx);
  }
  if (render_) render_();
}

void Runtime::runFor(double seconds) {
  // Rounds to the nearest whole frame: at 1/60 s, 0.5 s gives 30 frames and 0.02 s (1.2 frames)
  // gives 1.
  const int64_t frames = std::llround(seconds / config_.frameTime);
  for (int64_t i = 0; i < frames && !quitRequested_; ++i) frame();
}

bool Runtime::runUntil(const std::function<bool()>& pred, double maxSeconds) {
  const double end = clock_.time() + maxSeconds;
  while (clock_.time() < end && !quitRequested_) {
    if (pred()) return true;
    frame();
  }
  // Asked once more, so a condition met by the very last frame, or by the one that quit, still
  // counts.
  return pred();
}

void Runtime::setPaused(bool paused) {
  // Repeated calls with the same state send nothing. paused_ serves only this test; frame() does
  // not look at it.
  if (paused == paused_) return;
  paused_ = paused;
  if (scene_) scene_->broadcastPause(paused);
  // A pause is a chance to save what a full disk refused earlier.
  if (prefs_) prefs_->retryPendingWrites();
}

void Runtime::quit() {
  if (quitRequested_) return;
  if (scene_) scene_->broadcastQuit();
  // After the broadcast, so writes refused during the quit handlers are retried too. Testing
  // prefs_ directly avoids creating preferences just to quit.
  if (prefs_) prefs_->retryPendingWrites();
  quitRequested_ = true;
}

void Runtime::openUrl(const std::string& url) {
  // Recorded before any attempt, so openedUrls() also lists links that no program took.
  openedUrls_.push_back(url);
  if (!linkOpener_) {
    Log::info("open link " + url + " (no link opener in this run)");
    return;
  }
  std::string problem;
  if (linkOpener_(url, problem)) Log::info("open link " + url);
  else Log::warning("no program opened the link " + url + (problem.empty() ? "" : ": " + problem));
}

}  // namespace engine
