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
#include <string>
#include <vector>

#include "engine/scene/runtime.h"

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
  virtual void initialize(const std::vector<std::string>& consumableIds, std::function<void(bool ok)> done) = 0;
  virtual bool isInitialized() const = 0;
  virtual void purchase(const std::string& productId, std::function<void(const PurchaseResult&)> done) = 0;
};

// --- rewarded ads ---
enum class AdResult { Finished, Skipped, Failed };
class Ads {
 public:
  virtual ~Ads() = default;
  virtual bool isReady(const std::string& placement) const = 0;
  virtual void show(const std::string& placement, std::function<void(AdResult)> done) = 0;
  // The placeholder video being shown, if any (the front end draws it).
  virtual bool showing() const = 0;
};

// --- game service ---
struct GameRequest {
  std::string kind;   // "unlock", "increment", "score", "authenticate", "show_achievements", "show_leaderboards"
  std::string id;     // achievement or leaderboard id
  double value = 0;   // progress %, steps or score
};
class GameService {
 public:
  virtual ~GameService() = default;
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
  // Every request made so far, in order (reports, tests).
  virtual const std::vector<GameRequest>& requests() const = 0;
};

struct SandboxConfig {
  PurchaseOutcome purchase = PurchaseOutcome::Complete;
  enum class AdMode { Finished, Skipped, Failed, NotReady } ad = AdMode::Finished;
  bool signInSucceeds = true;
  double latency = 0.3;            // seconds of game time before a result arrives
  std::filesystem::path database;  // achievements and scores; empty keeps them in memory
};

// Owns the three services and delivers their results on the main thread at
// the start of a frame.
class Services : public System {
 public:
  Services(Runtime& rt, SandboxConfig cfg);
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

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace engine
