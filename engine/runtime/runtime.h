#pragma once
// The runtime: owns the loaded scene and the engine's subsystems, and runs
// the frame in the order of DESIGN.md ("Frame"):
//   input, UI pointer routing, fixed steps (starts, fixedUpdate, physics,
//   contact events), starts, update, scheduled calls, tweens, lateUpdate,
//   media (cameras, particles, sound state), end of frame (destruction,
//   scene loads), draw.
#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/scene/host.h"
#include "engine/time/wall_clock.h"

namespace engine {

class TweenSystem;
class Input;
class UiSystem;
class MediaSystem;
class Prefs;
class Services;
class Assets;

// The engine's quality levels that mean something: High draws shadows at
// the full resolution, Low no shadow map at a fixed lower render scale (the
// front end's FrontConfig says how much). Any other level draws as High.
inline constexpr int kQualityLow = 4;
inline constexpr int kQualityHigh = 5;

struct RuntimeConfig {
  std::filesystem::path assetDir;   // read-only data (scenes, prefabs, texts)
  std::filesystem::path dataDir;    // persistent data (preferences, save file)
  bool headless = true;
  int screenWidth = 540;            // pixels; the UI scales from 1080 x 1920
  int screenHeight = 960;
  uint64_t seed = 0;
  double frameTime = 1.0 / 60.0;    // headless frame duration
  // The local date and time at start (--clock); unset: the system's.
  std::optional<LocalDateTime> localStart;
  std::filesystem::path soundDir;   // recorded clips (WAV), read at boot; empty: none
};

struct SceneEntry {
  std::string name;   // "MainMenu", "game", "tutorial"
  std::string file;   // relative to assetDir/scenes
};

// The engine's one SceneHost: it builds the subsystems and drives them.
class Runtime : public SceneHost {
 public:
  explicit Runtime(RuntimeConfig config = {});
  ~Runtime();

  const RuntimeConfig& config() const { return config_; }

  // --- subsystems (clock, scheduler and systems: see SceneHost) ---
  TweenSystem& tweens() { return *tweens_; }
  Input& input() { return *input_; }
  UiSystem& ui() { return *ui_; }
  MediaSystem& media() { return *media_; }
  Prefs& prefs();
  Services& services();
  Assets& assets() { return *assets_; }
  // The local date and time of day (the menu's car refill).
  WallClock& wallClock() { return wallClock_; }

  // --- scenes ---
  void setSceneTable(std::vector<SceneEntry> table) { sceneTable_ = std::move(table); }
  const std::vector<SceneEntry>& sceneTable() const { return sceneTable_; }
  // Takes effect at the end of the frame (or at once with loadSceneNow). A
  // scene that cannot be loaded then is logged and the running one stays;
  // loadSceneNow throws instead (a start scene that cannot load is fatal).
  void loadScene(int buildIndex);
  void loadScene(const std::string& name);
  void loadSceneNow(int buildIndex);
  // Loads a scene file that is not in the table (tests, demos).
  void loadSceneFile(const std::filesystem::path& file, const std::string& name = "", int buildIndex = -1);
  // An empty scene, ready for objects made in code (tests).
  Scene& newEmptyScene(const std::string& name = "scene");
  int sceneLoads() const { return sceneLoads_; }

  // Scene-loaded notifications, in subscription order. The id unsubscribes.
  int subscribeSceneLoaded(std::function<void(Scene&)> fn);
  void unsubscribeSceneLoaded(int id);

  // --- running ---
  void frame(double dt);
  void frame() { frame(config_.frameTime); }
  // Runs frames of the configured frame time until `seconds` of game time passed.
  void runFor(double seconds);
  // Runs until pred() holds or `maxSeconds` of game time passed; true if it held.
  bool runUntil(const std::function<bool()>& pred, double maxSeconds);
  void setPaused(bool paused);   // application focus; sends onApplicationPause
  void quit();                   // sends onApplicationQuit, then stops
  bool quitRequested() const { return quitRequested_; }
  void setRenderHook(std::function<void()> fn) { render_ = std::move(fn); }

  // --- screen and device ---
  int qualityLevel() const { return quality_; }
  void setQualityLevel(int q) { quality_ = q; }
  // Hands a link to the platform's opener (the window's: SDL's, never a
  // shell); without one (headless) it is only recorded and logged. A link
  // that no program takes is logged in one line.
  void openUrl(const std::string& url);
  const std::vector<std::string>& openedUrls() const { return openedUrls_; }
  // The opener answers whether a program took the link; empty removes it.
  using LinkOpener = std::function<bool(const std::string& url, std::string& problem)>;
  void setLinkOpener(LinkOpener fn) { linkOpener_ = std::move(fn); }

 private:
  void finishSceneLoad(std::unique_ptr<Scene> next);
  void loadPendingScene(int buildIndex);
  void unloadScene();

  RuntimeConfig config_;
  std::unique_ptr<TweenSystem> tweens_;
  std::unique_ptr<Input> input_;
  std::unique_ptr<UiSystem> ui_;
  std::unique_ptr<MediaSystem> media_;
  std::unique_ptr<Prefs> prefs_;
  std::unique_ptr<Services> services_;
  std::unique_ptr<Assets> assets_;
  WallClock wallClock_{clock_};
  std::vector<SceneEntry> sceneTable_;
  int pendingLoad_ = -1;
  std::filesystem::path pendingFile_;
  int sceneLoads_ = 0;
  std::vector<std::pair<int, std::function<void(Scene&)>>> sceneLoadedSubs_;
  int nextSubId_ = 1;
  std::function<void()> render_;
  int quality_ = 1;
  std::vector<std::string> openedUrls_;
  LinkOpener linkOpener_;
  bool quitRequested_ = false;
  bool paused_ = false;
};

}  // namespace engine
