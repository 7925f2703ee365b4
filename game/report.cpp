/*
 * Collects what a run plays into Game records and turns them into JSON. A scene load closes the
 * open game and may begin the next; round events then append each throw with its flight figures,
 * and at the end the game-over record. FlightWatch, a system of the runtime, measures one drive,
 * aim and flight at a time, which summed() copies out and clears for the next throw. Service
 * requests are not copied: a game keeps only the index range it covers, and gameJson() reads the
 * entries later, so the request log must keep its order until then.
 */
#include "game/report.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <stdexcept>

#include "engine/data/files.h"
#include "engine/data/log.h"
#include "engine/data/prefs.h"
#include "engine/physics/physics.h"
#include "engine/platform/services.h"
#include "engine/runtime/runtime.h"
#include "engine/scene/scene.h"
#include "game/app_support.h"
#include "game/car/car_controller.h"
#include "game/core/pref_keys.h"
#include "game/hero/man_collisions.h"
#include "game/hero/man_controller.h"
#include "game/menu/level_select.h"
#include "game/menu/menu_events.h"
#include "game/tutorial/tutorial_manager.h"

namespace game {

namespace {
// Divided, not multiplied, so that 2.55 prints as 2.55.
double rounded(double v, double unit) { return std::round(v / unit) / (1 / unit); }

// A pick-up the hero took has its trigger switched off until the next round.
int taken(engine::Scene& sc, const char* tag) {
  int n = 0;
  for (auto* o : sc.findGameObjectsWithTag(tag))
    if (auto* b = o->getComponent<engine::BoxCollider>(); b && !b->enabled()) ++n;
  return n;
}

// Throws instead of returning null, so a report cannot be built on a runtime without round events.
RoundEvents& roundEvents(engine::Runtime& rt) {
  if (auto* events = RoundEvents::of(rt)) return *events;
  throw std::logic_error("a report needs a booted runtime: it has no round events");
}
}  // namespace

// Watches the drive, the aim and the flight every physics step, only
// reading: a run with it plays exactly as one without.
class FlightWatch : public engine::System {
 public:
  explicit FlightWatch(engine::Runtime& rt) : rt_(rt) {}

  struct Fit {
    // least squares through the origin of the step's change of sideways
    // speed on the stick
    double xy = 0, xx = 0, dt = 0;
    bool have = false;
    float last = 0;
    void add(float stick, float vx, double step) {
      // The first sample has no earlier speed to compare with, and a nearly centred stick would
      // add only noise. The speed is still remembered below, so the next difference spans a single
      // step.
      if (have && std::abs(stick) > 0.05f) {
        const double dv = vx - last;
        // A bump into a rail, a shelf or a coin's collider is no steering.
        if (std::abs(dv) < 50.0 * step) {
          xy += stick * dv;
          xx += static_cast<double>(stick) * stick;
          dt = step;
        }
      }
      last = vx;
      have = true;
    }
    // With stick 0.5 and a speed change of 0.1 in each 0.02 s step, xy / xx is 0.2 and the slope
    // 10. The sign is dropped, and a fit without samples gives 0.
    double slope() const { return xx > 0 && dt > 0 ? std::abs(xy / xx) / dt : 0; }
  };
  struct Flight {
    double aim = 0;
    bool thrown = false;
    glm::vec3 from{};
    float reach = 0, peak = 0, side = 0;
    Fit car, air;
  };
  Flight flight;

  void fixedStep(double dt) override {
    if (!rt_.hasScene()) return;
    // Looked up until the level's controller is switched on, then kept.
    if (!rc_) rc_ = currentRoundController(rt_);
    roundController* rc = rc_.get();
    if (!rc) return;
    const float stick = rc->analogJoystick ? rc->analogJoystick->horizontal() : 0.0f;
    if (rc->state == 1 && rc->carCont && rc->carCont->myRigbody) {
      flight.car.add(stick, rc->carCont->myRigbody->velocity().x, dt);
    } else if (rc->state == 2) {
      flight.aim += dt;
    } else if (rc->state == 3 && rc->manCont && rc->manCont->torso) {
      const glm::vec3 p = rc->manCont->torso->position();
      // The first step in state 3 with a torso fixes the origin from which reach, peak and side
      // are measured.
      if (!flight.thrown) {
        flight.thrown = true;
        flight.from = p;
      }
      // forwards is towards -z
      flight.reach = std::max(flight.reach, flight.from.z - p.z);
      // A running maximum that starts at 0: a hero thrown from height 5 that rises to 12 and falls
      // to 2 leaves a peak of 7.
      flight.peak = std::max(flight.peak, p.y - flight.from.y);
      flight.side = std::max(flight.side, std::abs(p.x - flight.from.x));
      if (auto* body = rc->manCont->torso->getComponent<engine::Rigidbody>()) flight.air.add(stick, body->velocity().x, dt);
    }
  }
  // The kept controller belongs to the old scene, so it is dropped here and fixedStep() looks up
  // the new one.
  void sceneReady(engine::Scene&) override {
    flight = {};
    rc_ = {};
  }

 private:
  engine::Runtime& rt_;
  engine::Ref<roundController> rc_;
};

// Without a hero controller or its collision handler, the figures read from them keep their zero
// defaults; the coins and lives are counted from the scene.
ThrowMet metInFlight(const roundController& gm) {
  ThrowMet m;
  auto& sc = gm.scene();
  m.coins = taken(sc, "PU_Gold");
  m.lives = taken(sc, "PU_Life");
  if (auto* col = gm.manCont ? gm.manCont->manCol.get() : nullptr) {
    m.jetpack = col->jetPackOn;
    m.rocket = col->gotRocket;
    m.webs = col->webStop;
    m.coinGold = col->goldCoins;
  }
  if (gm.manCont) {
    m.throwSpeed = gm.manCont->CarSpeed;
    m.angle = gm.manCont->throwAngle;
  }
  return m;
}

GameReport::GameReport(engine::Runtime& rt, uint64_t seed) : rt_(rt), seed_(seed) {
  // Comes first because it throws on a runtime that is not booted; the destructor does not run for
  // a half-built report, so no later subscription may exist by then.
  listen();
  // An earlier report on the same runtime may have added the watch already. It is never removed,
  // so it is reused.
  watch_ = rt_.system<FlightWatch>();
  if (!watch_) watch_ = &rt_.addSystem(std::make_unique<FlightWatch>(rt_));
  // Serials up to this one belong to earlier runs; toJson() reports only a tutorial with a higher
  // one.
  tutorialsBefore_ = tutorialManager::lastRun(rt_).serial;
  sceneSub_ = rt_.subscribeSceneLoaded([this](engine::Scene& s) {
    // Any scene load ends the open game, even when the new scene starts none.
    if (!games_.empty()) endGame();
    // The chosen mode outlives the game scene: the menu or the tutorial
    // loaded after a game is no game of its own.
    if ((levelSelect::currentLevel == levelSelect::kWallLevel || levelSelect::currentLevel == levelSelect::kBowlingLevel) &&
        s.findObjectOfType<levelSelect>())
      beginGame();
  });
  if (auto* menu = MenuEvents::of(rt_))
    menuSub_ = menu->subscribe([this](const nlohmann::ordered_json& e) { menu_.push_back(e); });
}

GameReport::~GameReport() {
  stopListening();
  rt_.unsubscribeSceneLoaded(sceneSub_);
  // menuSub_ is still 0 if there were no menu events at construction. Tokens start at 1, so 0
  // removes nothing.
  if (auto* menu = MenuEvents::of(rt_)) menu->unsubscribe(menuSub_);
}

// Both controllers tell the runtime's round events.
void GameReport::listen() {
  RoundEvents& events = roundEvents(rt_);
  subs_ = {events.subscribeThrowSummary(
               [this](const gamePlayManager& gm, const ThrowRecord& t) { summed(gm, &t, nullptr); }),
           events.subscribeGameOver([this](const gamePlayManager&, const GameOverRecord& r) { over(r); }),
           events.subscribeBowlingThrow(
               [this](const gamePlayManagerBowling& gm, const BowlingThrowRecord& t) { summed(gm, nullptr, &t); }),
           events.subscribeBowlingGameOver([this](const gamePlayManagerBowling&, const GameOverRecord& r) { over(r); })};
}

void GameReport::stopListening() {
  // Uses of() rather than roundEvents(), because this runs in the destructor, where a throw would
  // end the program.
  if (auto* events = RoundEvents::of(rt_))
    for (int token : subs_) events->unsubscribe(token);
  subs_.clear();
}

// Each caller passes one record and null for the other, so throws and bowls together grow by one
// entry for each entry added to met.
void GameReport::summed(const roundController& rc, const ThrowRecord* wall, const BowlingThrowRecord* bowl) {
  // A throw summed after the game-over record is dropped, so the last throw has to be announced
  // before the game over.
  if (games_.empty() || games_.back().over) return;
  auto& g = games_.back();
  if (wall) g.throws.push_back(*wall);
  if (bowl) g.bowls.push_back(*bowl);
  ThrowMet m = metInFlight(rc);
  auto& f = watch_->flight;
  m.aimTime = f.aim;
  m.reach = f.reach;
  m.peak = f.peak;
  m.side = f.side;
  m.carSteer = f.car.slope();
  m.airSteer = f.air.slope();
  // Clears the flight at once, so that the next drive, aim and throw start from zero and take a
  // new origin.
  f = {};
  g.met.push_back(m);
}

void GameReport::over(const GameOverRecord& r) {
  if (games_.empty() || games_.back().over) return;
  auto& g = games_.back();
  g.over = true;
  g.result = r;
  // The time stops at the game over; endGame() leaves it alone when over is set.
  g.gameTime = rt_.clock().time() - g.startTime;
}

void GameReport::beginGame() {
  if (!games_.empty() && !games_.back().closed) endGame();
  Game g;
  if (levelSelect::currentLevel == levelSelect::kBowlingLevel) g.mode = "bowling";
  GamePrefs prefs(rt_.prefs());
  g.car = prefs.getInt(PrefKeys::car);
  g.hero = prefs.getInt(PrefKeys::char_);
  g.startTime = rt_.clock().time();
  // Requests already in the log belong to earlier play; this game's begin at this index.
  g.firstRequest = rt_.services().games().requests().size();
  games_.push_back(g);
}

void GameReport::endGame() {
  if (games_.empty() || games_.back().closed) return;
  auto& g = games_.back();
  g.closed = true;
  // Taken at closing rather than at the game over, so requests made between the two still count
  // for this game.
  g.endRequest = rt_.services().games().requests().size();
  if (!g.over) g.gameTime = rt_.clock().time() - g.startTime;
}

nlohmann::ordered_json GameReport::gameJson(const Game& g) const {
  using J = nlohmann::ordered_json;
  J j;
  j["mode"] = g.mode;
  j["car"] = g.car;
  j["hero"] = g.hero;
  j["gameTime"] = rounded(g.gameTime, 0.01);
  J throws = J::array();
  int coins = 0, jetpacks = 0, rockets = 0, webs = 0, lives = 0;
  for (size_t i = 0; i < g.throwCount(); ++i) {
    // The index runs through throws first and then bowls, the order throwCount() adds them in. A
    // throw without flight figures gets the defaults.
    const ThrowMet m = i < g.met.size() ? g.met[i] : ThrowMet{};
    J t;
    if (i < g.throws.size()) {
      const auto& w = g.throws[i];
      t = {{"flyTime", rounded(w.flyTime, 0.01)}, {"gold", w.gold},
           {"multiplier", w.multiplier},          {"broken", w.broken},
           {"roundScore", w.roundScore},          {"totalScore", w.totalScore},
           {"goldTotal", w.goldTotal}};
    } else {
      const auto& b = g.bowls[i - g.throws.size()];
      t = {{"flyTime", rounded(b.flyTime, 0.01)}, {"gold", b.gold},     {"multiplier", b.multiplier},
           {"broken", b.broken},                  {"pins", b.pins},     {"framePins", b.framePins}};
      if (b.secondThrow) {
        t["frameScore"] = b.frameScore;
        t["bonus"] = b.bonus;
      }
      t["totalScore"] = b.totalScore;
      t["goldTotal"] = b.goldTotal;
    }
    t["coins"] = m.coins;
    t["jetpack"] = m.jetpack;
    t["rocket"] = m.rocket;
    t["webs"] = m.webs;
    t["lives"] = m.lives;
    t["coinGold"] = m.coinGold;
    t["throwSpeed"] = rounded(m.throwSpeed, 0.001);
    t["angle"] = rounded(m.angle, 0.001);
    t["aimTime"] = rounded(m.aimTime, 0.001);
    t["reach"] = rounded(m.reach, 0.001);
    t["peak"] = rounded(m.peak, 0.001);
    t["side"] = rounded(m.side, 0.001);
    t["carSteer"] = rounded(m.carSteer, 0.001);
    t["airSteer"] = rounded(m.airSteer, 0.001);
    throws.push_back(t);
    coins += m.coins;
    jetpacks += m.jetpack ? 1 : 0;
    rockets += m.rocket ? 1 : 0;
    webs += m.webs;
    lives += m.lives;
  }
  j["throws"] = throws;
  j["attempts"] = static_cast<int>(g.throwCount());
  // the game's flights together: jetpacks and rockets count the flights they fired in
  j["met"] = {{"coins", coins}, {"jetpacks", jetpacks}, {"rockets", rockets}, {"webs", webs}, {"lives", lives}};
  // A game stopped before its end has no result yet, so its total is that of its last throw, or 0
  // if there was none.
  const int lastTotal = !g.bowls.empty() ? g.bowls.back().totalScore : g.throws.empty() ? 0 : g.throws.back().totalScore;
  j["totalScore"] = g.over ? g.result.totalScore : lastTotal;
  j["payout"] = g.result.payout;
  j["record"] = g.result.record;
  j["finished"] = g.over;
  J achievements = J::array(), board = J::array();
  const auto& reqs = rt_.services().games().requests();
  // A game that is not closed reads to the current end of the log.
  const size_t end = g.closed ? g.endRequest : reqs.size();
  for (size_t i = g.firstRequest; i < end && i < reqs.size(); ++i) {
    const auto& r = reqs[i];
    if (r.kind == "increment")
      achievements.push_back({{"id", r.id}, {"kind", "increment"}, {"step", static_cast<int>(r.value)}});
    else if (r.kind == "unlock")
      achievements.push_back({{"id", r.id}, {"kind", "unlock"}});
    else if (r.kind == "score")
      board.push_back({{"board", r.id}, {"score", static_cast<int64_t>(r.value)}});
  }
  j["achievements"] = achievements;
  j["leaderboard"] = board;
  return j;
}

nlohmann::ordered_json GameReport::toJson() const {
  nlohmann::ordered_json j;
  j["seed"] = seed_;
  j["games"] = nlohmann::ordered_json::array();
  for (auto& g : games_) {
    // A game still open (the run stopped while it played) counts the time
    // played so far.
    if (!g.over && !g.closed) {
      // The method is const, so the time goes into a copy: started at 12 and read at 30, the game
      // reports 18 while its record stays unchanged.
      Game open = g;
      open.gameTime = rt_.clock().time() - g.startTime;
      j["games"].push_back(gameJson(open));
    } else {
      j["games"].push_back(gameJson(g));
    }
  }
  const auto& tut = tutorialManager::lastRun(rt_);
  if (tut.serial > tutorialsBefore_) {
    // Game time from the tutorial's start to the load of the game scene it
    // asks for; a tutorial that is still running reports it up to now.
    const double end = tut.completed ? tut.endTime : rt_.clock().time();
    j["tutorial"] = {{"completed", tut.completed}, {"gameTime", end - tut.startTime}, {"throws", tut.throws}};
  }
  j["menu"] = nlohmann::ordered_json::array();
  for (auto& e : menu_) j["menu"].push_back(e);
  return j;
}

bool GameReport::write(const std::filesystem::path& file) const {
  try {
    // Building the JSON is inside the try as well, so an exception from toJson() is also logged
    // and returned as false.
    engine::writeFileAtomic(file, toJson().dump(2) + "\n");
    return true;
  } catch (const std::exception& e) {
    engine::Log::error("cannot write the report " + file.string() + ": " + e.what());
    return false;
  }
}

}  // namespace game
