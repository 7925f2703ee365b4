#pragma once
// The platform services the game talks to: an app store for consumable
// products, rewarded video ads with named placements, and an online game
// service (sign-in, achievements, leaderboards, their screens).
//
// Results always arrive later, on the main thread, in a later frame, as the
// real services do; a callback given with a request is called even after the
// request's scene has ended. The desktop build and the tests use the local
// sandboxes below; their outcome is chosen by configuration.
#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/scene/host.h"

namespace engine {

// --- app store ---
enum class PurchaseOutcome { Complete, Fail, Cancel };
struct PurchaseResult {
  std::string productId;
  bool success = false;
  std::string failureReason;  // "PurchaseFailed", "UserCancelled", "ProductUnavailable", ...
};
class Store {
 public:
  virtual ~Store() = default;
  // Registers the products and connects; `done` is called once, later.
  virtual void initialize(const std::vector<std::string>& consumableIds, std::function<void(bool ok)> done) = 0;
  virtual bool isInitialized() const = 0;
  // A registered product that can be bought now (false before initialisation).
  virtual bool productAvailable(const std::string& productId) const = 0;
  // `done` is called once, later: success, or a failure with its reason
  // ("PurchasingUnavailable" before initialisation, "ProductUnavailable" for
  // an unknown product, "PurchaseFailed", "UserCancelled").
  virtual void purchase(const std::string& productId, std::function<void(const PurchaseResult&)> done) = 0;
};

// --- rewarded ads ---
enum class AdResult { Finished, Skipped, Failed };
class Ads {
 public:
  virtual ~Ads() = default;
  virtual bool isReady(const std::string& placement) const = 0;
  // `done` is called once, later, after the video closed (Failed at once,
  // later, if none can be shown).
  virtual void show(const std::string& placement, std::function<void(AdResult)> done) = 0;
  // The placeholder video being shown, if any (the front end draws it).
  virtual bool showing() const = 0;
  // The viewer closes the video before its end (the placeholder's close button).
  virtual void skip() {}
};

// --- game service ---
struct GameRequest {
  // "unlock", "progress", "increment", "score", "authenticate", "sign_out",
  // "show_achievements", "show_leaderboards"
  std::string kind;
  std::string id;     // achievement or leaderboard id
  double value = 0;   // progress %, steps or score
};
// What the client asks of the service when it is set up: nothing beyond
// sign-in, achievements and leaderboards unless asked.
struct GameClientConfig {
  bool savedGames = false;
  bool invitations = false;
  std::vector<std::string> extraScopes;
};
class GameService {
 public:
  virtual ~GameService() = default;
  // Sets the client up; done again at every scene that asks, harmlessly.
  virtual void initialize(const GameClientConfig& config) = 0;
  virtual bool initialized() const = 0;
  // Makes this client the app's social service (the one the reports go to).
  virtual void activate() = 0;
  virtual bool activated() const = 0;
  virtual void authenticate(std::function<void(bool)> done) = 0;
  virtual bool isAuthenticated() const = 0;
  virtual std::string userName() const = 0;
  virtual bool hasProfilePicture() const = 0;
  virtual void signOut() = 0;
  virtual void reportProgress(const std::string& achievementId, double percent, std::function<void(bool)> done) = 0;
  virtual void incrementAchievement(const std::string& achievementId, int steps, std::function<void(bool)> done) = 0;
  virtual void reportScore(const std::string& boardId, int64_t score, std::function<void(bool)> done) = 0;
  virtual void showAchievementsUI() = 0;
  virtual void showLeaderboardUI() = 0;
  // The service's own screen the front end should draw, until it is closed.
  enum class Screen { None, Achievements, Leaderboards };
  virtual Screen screen() const = 0;
  virtual void closeScreen() = 0;
  // Every request made so far, in order (reports, tests).
  virtual const std::vector<GameRequest>& requests() const = 0;
};

struct SandboxConfig {
  PurchaseOutcome purchase = PurchaseOutcome::Complete;
  enum class AdMode { Finished, Skipped, Failed, NotReady } ad = AdMode::Finished;
  bool signInSucceeds = true;
  // The local player's name; empty: the name the system gives the user.
  std::string userName;
  bool storeInitializes = true;
  double latency = 0.3;            // seconds of game time before a result arrives
  double adLength = 2.0;           // seconds the placeholder video runs
  // Achievements and scores; empty keeps them in memory. Opened on first use,
  // so it can still be changed through config() right after construction.
  std::filesystem::path database;
};
// "complete", "fail", "cancel" / "finished", "skipped", "failed", "notready"
// (command-line spellings); nullopt if unknown.
std::optional<PurchaseOutcome> purchaseOutcomeFromName(std::string_view name);
std::optional<SandboxConfig::AdMode> adModeFromName(std::string_view name);

// What the service holds about an achievement or a board: configured on the
// service's side for the app, shown on its screens.
struct ServiceAchievement {
  std::string id;
  std::string title;
  std::string description;
  int steps = 0;  // > 0: incremental, unlocked at that many steps
};
struct ServiceLeaderboard {
  std::string id;
  std::string title;
};
struct ServiceScore {
  int64_t score = 0;
  std::string player;
};

// Owns the three services and delivers their results on the main thread at
// the start of a frame. The sandbox game service needs a sign-in (as the real
// one does): reports made before it are recorded but fail and store nothing.
// Achievement progress only rises (unlock = 100 %); increments add steps;
// a leaderboard keeps every score posted and ranks them best (highest) first.
// While one of its screens is up the game service draws it every frame
// through the engine's Overlay, on top of everything; Escape (the back
// button) or its Close button closes it.
class Services : public System {
 public:
  Services(SceneHost& rt, SandboxConfig cfg);
  ~Services() override;
  Store& store();
  Ads& ads();
  GameService& games();
  // Queue `fn` to run on the main thread once `delay` seconds of game time
  // have passed (at the earliest in the next frame).
  void post(double delay, std::function<void()> fn);
  void beginFrame() override;
  SandboxConfig& config();
  // Sandbox read-back, for the local screens and the tests.
  double achievementProgress(const std::string& id) const;   // percent, or steps for incremental ones
  int64_t bestScore(const std::string& boardId) const;
  // achievementProgress of every achievement reported so far, in one read.
  std::map<std::string, double> allAchievementProgress() const;
  // The best `count` scores of a board, best first (equal scores: the earlier first).
  std::vector<ServiceScore> topScores(const std::string& boardId, int count) const;

  // The achievements and boards the service knows for this app, in the
  // order its screens list them. Reported ids outside it are listed after
  // them under names made from the ids.
  void setCatalog(std::vector<ServiceAchievement> achievements, std::vector<ServiceLeaderboard> boards);
  const std::vector<ServiceAchievement>& achievementCatalog() const;
  const std::vector<ServiceLeaderboard>& leaderboardCatalog() const;
  void afterLateUpdate(double dt) override;

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
  SceneHost& host_;
  int shownScreen_ = 0;  // the screen the list's scroll belongs to
  float scroll_ = 0;
};

}  // namespace engine
