#include "game/bot/autoplay_bot.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <random>
#include <vector>

#include "engine/input/input.h"
#include "engine/physics/physics.h"
#include "engine/runtime/runtime.h"
#include "engine/scene/scene.h"
#include "game/bot/bot_play.h"
#include "game/bot/bowling_bot.h"
#include "game/car/car_controller.h"
#include "game/core/pref_keys.h"
#include "game/core/tuning.h"
#include "game/hero/man_collisions.h"
#include "game/hero/man_controller.h"
#include "game/menu/level_select.h"
#include "game/round/game_play_manager.h"

namespace game {

namespace {

using botplay::kPushSteps;
using botplay::kStep;
using botplay::leanFor;
using botplay::stickFor;
using botplay::Volume;
using botplay::volumeOf;

constexpr float kTorsoReach = 0.45f;  // what the torso's own box adds to a volume it must enter
constexpr float kMaxAngle = tuning::kMaxThrowAngle;

enum class Kind { Coin, Jetpack, Rocket, Life, Balloon };

struct Pickup {
  engine::Ref<engine::GameObject> obj;
  engine::Ref<engine::BoxCollider> box;
  Kind kind;
};

struct Crate {
  engine::Ref<engine::GameObject> obj;
  engine::Ref<engine::BoxCollider> box;
  int points = 0;
};
struct Standing {
  Volume v;
  int points = 0;
};

using botplay::crossing;
using botplay::flyPath;
using botplay::Forces;
using botplay::Sample;

class Bot {
 public:
  explicit Bot(const BotStyle& s) : style_(s), rng_(s.seed * 0x9E3779B97F4A7C15ull + 7) {}

  void operator()(engine::Runtime& rt, engine::InputEvents& out) {
    if (!rt.hasScene()) return;
    if (rt.sceneLoads() != sceneLoads_ || !manager_) lookAround(rt);
    gamePlayManager* gm = manager_.get();
    if (!gm || !gm->started()) {
      release(out);
      return;
    }
    const double now = rt.clock().time();
    if (flying_ && gm->state != 3) flying_ = false;
    switch (gm->state) {
      case 0: waitForStart(*gm, now, out); break;
      case 1: drive(*gm, out); break;
      case 2: aim(*gm, now, out); break;
      case 3: fly(*gm, now, out); break;
      case 4: summary(now, out); break;
      default: release(out); break;
    }
  }

 private:
  // --- what the bot sees of the room, once per scene ----------------------------

  void lookAround(engine::Runtime& rt) {
    sceneLoads_ = rt.sceneLoads();
    auto& sc = rt.scene();
    auto* gmObj = sc.tryFindWithTag("GameManager");
    manager_ = gmObj ? gmObj->getComponent<gamePlayManager>() : nullptr;
    hands_.forget();
    startTap_ = {};
    summaryTap_.forget();
    flying_ = false;
    pickups_.clear();
    webs_.clear();
    crates_.clear();
    if (!manager_) return;
    const auto add = [&](const char* tag, Kind k) {
      for (auto* o : sc.findGameObjectsWithTag(tag))
        if (auto* b = o->getComponent<engine::BoxCollider>()) pickups_.push_back({o, b, k});
    };
    add("PU_Gold", Kind::Coin);
    add("PU_JetPack", Kind::Jetpack);
    add("PU_Rocket", Kind::Rocket);
    add("PU_Life", Kind::Life);
    add("BreakableMan", Kind::Balloon);
    findCrates(sc);
    // The webs hang from the spiders, which are switched on and off with the
    // rounds: keep them from their parents, found active or not.
    sc.visit([&](engine::GameObject& o) {
      if (o.compareTag("Net"))
        if (auto* b = o.getComponent<engine::BoxCollider>()) webs_.push_back({&o, b, Kind::Coin});
      return true;
    });
    {
      botplay::Ground g;
      slowStart_ = botplay::readGround(rt, manager_->carResetPosition.x, g);
      slowEnd_ = g.slowEnd;
      forces_.gravity = g.gravity;
    }
    if (auto* c = sc.tryFind("colCeeling"))
      for (auto* b : c->getComponents<engine::BoxCollider>())
        if (!b->isTrigger) forces_.ceiling = volumeOf(*c, *b).c.y - volumeOf(*c, *b).half.y;
    if (auto* w = sc.tryFind("colCrossWall"))
      for (auto* b : w->getComponents<engine::BoxCollider>())
        if (!b->isTrigger) forces_.wallZ = volumeOf(*w, *b).c.z + volumeOf(*w, *b).half.z;
    // The lane between the rails, for the car's middle.
    const float mid = manager_->carResetPosition.x;
    laneLeft_ = mid - 5;
    laneRight_ = mid + 5;
    float carHalf = 0.6f;
    if (auto& car = manager_->carCont) {
      if (auto* b = car->gameObject().getComponent<engine::BoxCollider>()) {
        carHalf = b->size.x * 0.5f;
        carHalfLength_ = b->size.z * 0.5f;
      }
    }
    if (auto* rails = sc.tryFind("Colliders")) {
      float left = -1e9f, right = 1e9f;
      for (auto& r : rails->children())
        if (auto* b = r->getComponent<engine::BoxCollider>()) {
          const Volume v = volumeOf(*r, *b);
          if (v.c.x < mid) left = std::max(left, v.c.x + v.half.x);
          else right = std::min(right, v.c.x - v.half.x);
        }
      // (the round controller has put the rails in place as the scene loaded)
      if (left > -1e8f) laneLeft_ = left + carHalf + 0.3f;
      if (right < 1e8f) laneRight_ = right - carHalf - 0.3f;
    }
  }

  void findCrates(engine::Scene& sc) {
    crates_.clear();
    for (auto* o : sc.findGameObjectsWithTag("Score"))
      if (auto* b = o->getComponent<engine::BoxCollider>()) crates_.push_back({o, b, std::atoi(o->name().c_str())});
  }
  bool anyCrateStanding() const {
    return std::any_of(crates_.begin(), crates_.end(), [](const Crate& c) {
      return c.obj && c.obj->activeInHierarchy() && c.box && c.box->enabled();
    });
  }

  // --- the hero and the car, as a player knows them ------------------------------

  using Hero = botplay::HeroModel;
  static Hero hero(gamePlayManager& gm) { return botplay::heroModel(gm); }
  using Car = botplay::CarModel;
  static Car car(const carController& cc) { return botplay::carModel(cc); }

  // What pulls on this hero's flight.
  Forces forcesOn(const Hero& h) const {
    Forces f = forces_;
    f.drag = h.drag;
    if (!h.gravity) f.gravity = 0;
    if (h.jetpack) f.extra = jetpackPull(h);
    return f;
  }
  // The jetpack's pull and the rockets' push act on the torso alone, which
  // carries the rest of the body with it.
  static glm::vec2 jetpackPull(const Hero& h) {
    return glm::vec2(tuning::kJetpackDown * kStep, tuning::kJetpackForward * kStep) * h.torsoShare;
  }
  static glm::vec2 rocketPush(const Hero& h) {
    const glm::vec3 b = tuning::rocket1Boost();
    return glm::vec2(b.y, b.z) * h.torsoShare;
  }

  // --- the throw, predicted ------------------------------------------------------

  using Launch = botplay::Launch;

  // The car in the slow area from its present state until the finger lifts at
  // `angle` (or the area ends, or 65 degrees), then the push.
  Launch launchFor(const Car& c, const Hero& h, glm::vec3 carPos, float speed, float angle, float target,
                   float lean) const {
    const botplay::Ground g{slowEnd_, carHalfLength_, forces_.gravity};
    return botplay::launchFor(c, h, g, carPos, speed, angle, target, lean, calibration_);
  }

  // --- what a flight is worth, to choose between throws ---------------------------

  // What a pick-up is worth to a player besides the round's score: a coin's
  // gold, an extra attempt (about a round's score), the fun of a boost; a
  // coin also scores 200 and a balloon 100 when the round scores at all.
  static float worth(Kind k, const Hero& h) {
    switch (k) {
      case Kind::Coin: return h.goldX2 ? 1000.0f : 500.0f;
      case Kind::Jetpack: return 500.0f;
      case Kind::Rocket: return 500.0f;
      case Kind::Life: return 2500.0f;
      case Kind::Balloon: return 0.0f;
    }
    return 0;
  }
  static float points(Kind k) { return k == Kind::Coin ? 200.0f : k == Kind::Balloon ? 100.0f : 0.0f; }
  static bool live(const Pickup& p) { return p.obj && p.obj->activeInHierarchy() && p.box && p.box->enabled(); }

  // How far the hero can still be moved sideways (or down) by `t`, with the
  // stick's force from `from` on; a player gets about half of it.
  static float reach(float accel, float t, float from = 0.32f, float share = 0.5f) {
    const float s = std::max(0.0f, t - from);
    return 0.5f * accel * s * s * share;
  }

  // The best column of standing crates that a hero reaching the wall at
  // (x, y) can slide down, within `spread` of x: its worth and its middle.
  float column(float x, float y, float spread, float* bestX = nullptr) {
    standing_.clear();
    for (const Crate& c : crates_)
      if (c.obj && c.obj->activeInHierarchy() && c.box && c.box->enabled())
        standing_.push_back({volumeOf(*c.obj, *c.box), c.points});
    // top first: the hero slides down the wall, and each basket in turn
    // counts once more than the one before
    std::sort(standing_.begin(), standing_.end(),
              [](const Standing& a, const Standing& b) { return a.v.c.y > b.v.c.y; });
    return columnOf(x, y, spread, bestX);
  }
  float columnOf(float x, float y, float spread, float* bestX = nullptr) const {
    float best = 0, where = x;
    for (float cx = x - spread; cx <= x + spread + 1e-3f; cx += 1.5f) {
      float v = 0;
      int n = 0;
      for (const Standing& c : standing_) {
        // well inside the crate: the tumbling torso wanders a unit or two
        if (std::abs(cx - c.v.c.x) > c.v.half.x - 2.0f || c.v.c.y - c.v.half.y > y) continue;
        ++n;
        v += static_cast<float>(c.points * std::min(n, 5));
      }
      // a column under the hero beats one it has to be steered to
      if (v - std::abs(cx - x) * 5 > best) {
        best = v - std::abs(cx - x) * 5;
        where = cx;
      }
    }
    if (bestX) *bestX = where;
    return best;
  }

  // The pick-ups and webs as they are now, looked at once for a plan or a
  // decision in the air: what is still there, where, and whether it hangs
  // in a web (bait: going for it is going into the web).
  struct Seen {
    Volume v;
    Kind kind;
  };
  void look(const Hero& h) {
    seenWebs_.clear();
    // the knight goes through webs as if they were not there
    if (!h.ignoresWebs)
      for (const Pickup& w : webs_)
        if (w.obj && w.obj->activeInHierarchy() && w.box)
          seenWebs_.push_back({volumeOf(*w.obj, *w.box, true), Kind::Coin});
    seen_.clear();
    for (const Pickup& p : pickups_) {
      // a jetpack would switch a burning one off
      if (!live(p) || (h.jetpack && p.kind == Kind::Jetpack)) continue;
      Seen s{volumeOf(*p.obj, *p.box), p.kind};
      if (inWeb(s.v)) continue;
      if (p.kind == Kind::Coin && h.magnet) s.v.half += glm::vec3(h.magnetReach * 0.6f);
      seen_.push_back(s);
    }
  }
  bool inWeb(const Volume& v) const {
    for (const Seen& w : seenWebs_) {
      const glm::vec3 d = glm::abs(v.c - w.v.c);
      if (d.x < w.v.half.x + v.half.x && d.y < w.v.half.y + v.half.y && d.z < w.v.half.z + v.half.z + 2.0f)
        return true;
    }
    return false;
  }

  // Out of reach of every column: at least towards the nearest crate that
  // stands below, or any that stands.
  float nearestCrate(float x, float y) const {
    float best = x, gap = 1e9f;
    for (int pass = 0; pass < 2 && gap > 1e8f; ++pass)
      for (const Standing& c : standing_) {
        if (pass == 0 && c.v.c.y - c.v.half.y > y) continue;
        if (std::abs(c.v.c.x - x) < gap) {
          gap = std::abs(c.v.c.x - x);
          best = c.v.c.x;
        }
      }
    return best;
  }

  // What one angle's (y, z) path passes, worked out once for all the sides
  // and leans it can be thrown with: where it crosses each pick-up's and
  // web's depth, and how it ends: at the wall (worth what the column there
  // holds) or short; a boost picked up on the way makes another flight of
  // the rest, with its own ending.
  struct Crossing {
    Volume v;
    Sample at;
    Kind kind;
    int ending = -1;  // a jetpack's or rocket's: the flight it makes of the rest
  };
  struct Ending {
    bool wall = false;
    Sample end{0, 0, 0};
    mutable std::vector<float> columns;  // every kColumnStep from kColumnFrom; <0 not yet worked out
    float spread = 0;
    // after a boost: what the rest of the flight passes, and how hard the
    // hero steers meanwhile
    std::vector<Crossing> pickups, webs;
    float steer = 0;
  };
  struct Prepared {
    std::vector<Crossing> pickups, webs;
    std::vector<Ending> endings;  // 0: the flight as thrown
  };
  static constexpr float kColumnFrom = -4.0f, kColumnStep = 1.5f;
  static constexpr int kColumns = 56;

  void end(const std::vector<Sample>& path, float a, Ending& e, float from = 0.32f) const {
    e.end = path.back();
    e.wall = e.end.z <= forces_.wallZ + 0.5f;
    // filled in as the sides are asked for
    e.columns.assign(kColumns, -1.0f);
    e.spread = e.wall ? reach(a, e.end.t, from, 0.4f) : 0;
  }

  // Expects standing_ and the pick-ups seen to be fresh (column(), look()).
  void prepare(const std::vector<Sample>& path, const Hero& h, const Forces& f, Prepared& out) {
    out.pickups.clear();
    out.webs.clear();
    out.endings.resize(1);
    const float a = h.steer / h.mass;
    end(path, a, out.endings[0]);
    for (const Seen& p : seen_) {
      Crossing c{p.v, {}, p.kind};
      if (!crossing(path, c.v.c.z, c.at)) continue;
      if (c.kind == Kind::Rocket || c.kind == Kind::Jetpack) {
        // The rocket's second boost for a second; the jetpack's three
        // seconds without gravity, pulled down and on.
        Forces b = f;
        float lasts = 1.0f;
        if (c.kind == Kind::Rocket) {
          b.extra = rocketPush(h) + f.extra;
        } else {
          b.gravity = 0;
          b.extra = jetpackPull(h);
          lasts = 3.0f;
        }
        flyPath({0, c.at.y, c.at.z}, {0, c.at.vy, c.at.vz}, c.at.t, f, boosted_, 0.04f, c.at.t + 9.0f, &b,
                c.at.t + lasts);
        c.ending = static_cast<int>(out.endings.size());
        out.endings.emplace_back();
        Ending& e = out.endings.back();
        e.steer = c.kind == Kind::Jetpack ? a * manController::kJetpackSteer / manController::kSteer : a;
        end(boosted_, e.steer, e, c.at.t);
        cross(boosted_, c.at.t, e.pickups, e.webs);
      }
      out.pickups.push_back(c);
    }
    std::sort(out.pickups.begin(), out.pickups.end(),
              [](const Crossing& x, const Crossing& y) { return x.at.t < y.at.t; });
    std::vector<Crossing> none;
    cross(path, 1e9f, none, out.webs);
  }

  // The pick-ups and webs a path passes after time `after` (the pick-ups
  // only when `after` is a boost's start), earliest first.
  void cross(const std::vector<Sample>& path, float after, std::vector<Crossing>& pickups,
             std::vector<Crossing>& webs) const {
    pickups.clear();
    webs.clear();
    if (after < 1e8f)
      for (const Seen& p : seen_) {
        if (p.kind == Kind::Jetpack || p.kind == Kind::Rocket) continue;
        Crossing c{p.v, {}, p.kind};
        if (crossing(path, c.v.c.z, c.at) && c.at.t > after) pickups.push_back(c);
      }
    for (const Seen& w : seenWebs_) {
      Crossing c{w.v, {}, Kind::Coin};
      if (crossing(path, c.v.c.z, c.at) && (after > 1e8f || c.at.t > after)) webs.push_back(c);
    }
  }

  // The baskets' score of a flight that ends so at side x (0 short of the
  // wall: no basket, no score), with the fly time it adds.
  float endingWorth(const Ending& e, float x) const {
    if (!e.wall) return 0;
    const int i = std::clamp(static_cast<int>(std::lround((x - kColumnFrom) / kColumnStep)), 0, kColumns - 1);
    float& baskets = e.columns[static_cast<size_t>(i)];
    if (baskets < 0) baskets = columnOf(kColumnFrom + kColumnStep * static_cast<float>(i), e.end.y, e.spread);
    // the slide down the wall adds to the fly time; a wall with nothing
    // standing in reach may still get a crate riding by
    return baskets > 0 ? baskets + 100.0f * (e.end.t + 1.0f) : 150.0f;
  }

  // What a throw goes for, beyond the wall: a player picks one each round.
  enum Goal : int { kWall = 0, kCoins, kJetpack, kRocket, kLife, kGoals };

  // A throw from `carX` with side push `lean` along a prepared path: its
  // worth, and what it goes for.
  struct Outcome {
    Goal goal = kWall;
    int coins = 0;
  };
  // Expected worth: the round's score if it scores (the baskets, and the
  // coins' and balloons' points with them), lost to a web; plus what the
  // pick-ups bring whatever happens.
  float judge(const Prepared& pr, const Launch& l, float carX, float lean, const Hero& h, Outcome* out) const {
    const float a = h.steer / h.mass;
    float bonus = 0, scored = 0, coins = 0;
    out->goal = kWall;
    // the side at each depth: the lean's share of the forward run so far
    const float vx = lean * -l.vel.z;
    const auto sideAt = [&](const Sample& at) { return carX + lean * (l.zStart - at.z); };
    const auto take = [&](const Crossing& c, float x, float steer) {
      const float halfX = c.v.half.x + kTorsoReach, halfY = c.v.half.y + kTorsoReach;
      const float dx = std::abs(c.v.c.x - x) - halfX;
      const float dy = c.v.c.y - c.at.y;
      if (dx > steer || dy > halfY || dy < -halfY - steer) return 0.0f;
      return dx > 0 || dy < -halfY ? 0.6f : 0.9f;
    };
    // the chance that a web in the way catches the hero
    const auto web = [&](const Crossing& c, float x, float steer) {
      const float m = kTorsoReach + 1;
      const float side = c.v.half.x + m - std::abs(x - c.v.c.x);
      const float under = c.at.y - (c.v.c.y - c.v.half.y - m);
      if (side <= 0 || under <= 0 || c.at.y > c.v.c.y + c.v.half.y + m) return 0.0f;
      return std::min(side, under) < steer ? 0.3f : 0.95f;
    };
    float free = 1;  // not caught in a web so far
    float baskets = endingWorth(pr.endings[0], sideAt(pr.endings[0].end));
    float boostAt = 1e9f;
    for (const Crossing& c : pr.pickups) {
      if (c.at.t > boostAt) break;  // after a boost the flight is another one
      const float x = sideAt(c.at);
      const float sure = take(c, x, reach(a, c.at.t));
      if (sure <= 0) continue;
      bonus += worth(c.kind, h) * sure;
      scored += points(c.kind) * sure;
      if (c.kind == Kind::Coin) coins += sure;
      if (c.kind == Kind::Life) out->goal = kLife;
      if (c.ending > 0) {
        const Ending& e = pr.endings[static_cast<size_t>(c.ending)];
        // the boosted rest of the flight: its own catches and webs, the side
        // still running on at the throw's sideways speed
        float restBaskets = endingWorth(e, x + vx * (e.end.t - c.at.t)), restBonus = 0, restScored = 0,
              restFree = 1, restCoins = 0;
        for (const Crossing& d : e.pickups) {
          const float s2 = take(d, x + vx * (d.at.t - c.at.t), reach(e.steer, d.at.t, c.at.t));
          restBonus += worth(d.kind, h) * s2;
          restScored += points(d.kind) * s2;
          if (d.kind == Kind::Coin) restCoins += s2;
        }
        for (const Crossing& d : e.webs)
          restFree *= 1 - web(d, x + vx * (d.at.t - c.at.t), reach(e.steer, d.at.t, c.at.t, 0.8f));
        // caught or missed, it is one flight or the other
        baskets = sure * restBaskets * restFree + (1 - sure) * baskets;
        bonus += sure * restBonus;
        scored += sure * restScored;
        coins += sure * restCoins;
        boostAt = c.at.t;
        if (out->goal != kLife) out->goal = c.kind == Kind::Rocket ? kRocket : kJetpack;
      }
    }
    for (const Crossing& c : pr.webs)
      if (c.at.t <= boostAt) free *= 1 - web(c, sideAt(c.at), reach(a, c.at.t, 0.32f, 0.8f));
    if (out->goal == kWall && coins >= 1.5f) out->goal = kCoins;
    out->coins = static_cast<int>(coins + 0.5f);
    const float score = baskets > 0 ? baskets + scored : 0;
    return free * score + bonus;
  }

  struct Plan {
    float carX = 0, lean = 0, angle = 0;
    float value = -1e9f;
    Launch launch;
    Goal goal = kWall;
    int coins = 0;  // expected
    size_t side = 0;  // which of the sides it was given
  };

  // The best throw for each goal: the release angle and, while the car can
  // still move, where on the track and with what lean it enters the slow
  // area. Every degree counts, since a few of them move the flight's height
  // at the coins by a coin.
  // `bonus` adds to the worth of each side (the towers smashed on the way to
  // it); `around` and `span` keep to the angles near a first choice.
  std::array<Plan, kGoals> plans(gamePlayManager& gm, const std::vector<float>& carXs, const std::vector<float>& leans,
                                 glm::vec3 carPos, float speed, float angle, float step = 1.0f,
                                 const std::vector<float>& bonus = {}, float around = -1, float span = 0) {
    const Hero h = hero(gm);
    const Car c = car(*gm.carCont);
    const Forces f = forcesOn(h);
    column(0, -1e9f, 0);  // the crates as they stand now
    look(h);
    const size_t n = leans.size() * carXs.size();
    values_.clear();
    goals_.clear();
    coins_.clear();
    launches_.clear();
    float from = std::max(angle + 0.5f, 12.0f), to = kMaxAngle + step - 0.01f;
    if (around >= 0) {
      from = std::max(from, around - span);
      to = std::min(to, around + span);
    }
    for (float target = from; target <= to; target += step) {
      const Launch l = launchFor(c, h, carPos, speed, angle, target, 0);
      flyPath(l.pos, l.vel, l.t, f, path_);
      prepare(path_, h, f, prepared_);
      launches_.push_back(l);
      for (float lean : leans)
        for (float x : carXs) {
          Outcome o;
          values_.push_back(judge(prepared_, l, x, lean, h, &o) +
                            (bonus.empty() ? 0.0f : bonus[values_.size() % carXs.size()]));
          goals_.push_back(o.goal);
          coins_.push_back(o.coins);
        }
      if (l.angle >= kMaxAngle || l.hold <= 0) break;
    }
    // A finger lets go half a degree early or late: a throw is worth what it
    // and, a little, its neighbours are worth.
    const float side = step <= 1.0f ? 0.25f : 0.1f;
    std::array<Plan, kGoals> best;
    const size_t angles = launches_.size();
    for (size_t i = 0; i < angles; ++i)
      for (size_t j = 0; j < n; ++j) {
        const float lo = values_[(i > 0 ? i - 1 : i) * n + j], hi = values_[(i + 1 < angles ? i + 1 : i) * n + j];
        const float v = (1 - 2 * side) * values_[i * n + j] + side * (lo + hi);
        const Goal g = goals_[i * n + j];
        if (v > best[g].value)
          best[g] = {carXs[j % carXs.size()], leans[j / carXs.size()], launches_[i].angle, v, launches_[i], g,
                     coins_[i * n + j], j % carXs.size()};
      }
    return best;
  }

  // A player does not always go for the same thing: the goals nearly as good
  // as the best get their turns.
  Plan choose(const std::array<Plan, kGoals>& options) {
    float top = -1e9f;
    for (const Plan& p : options) top = std::max(top, p.value);
    std::array<double, kGoals> w{};
    for (size_t i = 0; i < kGoals; ++i)
      w[i] = options[i].value > -1e8f ? std::exp((options[i].value - top) / kTaste) : 0.0;
    std::discrete_distribution<size_t> pick(w.begin(), w.end());
    return options[pick(rng_)];
  }
  // The best throw for the goal chosen, or the best of all if it is gone.
  static Plan keep(const std::array<Plan, kGoals>& options, Goal g) {
    if (options[g].value > -1e8f) return options[g];
    Plan best;
    for (const Plan& p : options)
      if (p.value > best.value) best = p;
    return best;
  }
  static constexpr double kTaste = 250.0;

  // --- input ---------------------------------------------------------------------

  void press(engine::InputEvents& out) { hands_.press(out); }
  void release(engine::InputEvents& out) { hands_.release(out); }
  void setStick(engine::InputEvents& out, glm::vec2 s) { hands_.setStick(out, s); }

  // --- the round -------------------------------------------------------------------

  void waitForStart(gamePlayManager& gm, double now, engine::InputEvents& out) {
    if (!startTap_(gm, now, style_.reaction, hands_, out)) return;
    if (!anyCrateStanding() || crates_.empty()) findCrates(gm.scene());
    planned_ = locked_ = false;
    plan_ = Plan{};
    aimed_ = -1;
    release_ = -1;
  }

  void drive(gamePlayManager& gm, engine::InputEvents& out) {
    press(out);
    carController& cc = *gm.carCont;
    auto& carObj = cc.gameObject();
    const glm::vec3 p = carObj.position();
    const auto* rb = cc.myRigbody.get();
    const glm::vec3 v = rb ? rb->velocity() : glm::vec3(0);
    const Car c = car(cc);
    const float sign = botplay::sideSign(carObj);
    float goal = gm.carResetPosition.x;

    // The towers on the lane count when the throw scores; a player either
    // smashes them on the way or leaves them to line the throw up.
    const engine::GameObject* tower = nullptr;
    int towers = 0;
    for (auto& b : gm.carBreakables)
      if (b && b->activeInHierarchy() && b->childCount() > 0 && b->child(0).activeSelf() && b->position().z < p.z &&
          b->position().z > slowStart_) {
        ++towers;
        if (!tower || b->position().z > tower->position().z) tower = b.get();
      }
    const float speed = std::max(-v.z, 0.0f);
    const float toArea = p.z - carHalfLength_ - slowStart_;
    const glm::vec3 entry{p.x, p.y, slowStart_ + carHalfLength_};
    if (style_.lineUp && !style_.holdTime) {
      if (!planned_) {
        planned_ = true;
        // Where the car can be by the slow area: straight there, or after the
        // towers, worth what they add. A first look, every other degree and
        // a coarser choice of leans: the lock looks again closely.
        const float total = botplay::timeTo(c, toArea, speed);
        std::vector<float> xs = reachable(c, p.x, total), bonus(xs.size(), 0.0f);
        const size_t straight = xs.size();
        if (tower && !cc.perks.autoBreak) {
          const float after = total - botplay::timeTo(c, p.z - tower->position().z, speed);
          const float worth = 80.0f * static_cast<float>(towers * (cc.perks.breakablesX2 ? 2 : 1));
          for (float x : reachable(c, tower->position().x, after)) {
            xs.push_back(x);
            bonus.push_back(worth);
          }
        }
        plan_ = choose(plans(gm, xs, leanSet(4), entry, 0, 0, 2.0f, bonus));
        viaTowers_ = plan_.side >= straight;
      }
      goal = viaTowers_ && tower ? tower->position().x : plan_.carX;
    } else if (tower) {
      goal = tower->position().x;
    }
    // The last moments before the slow area set the lean the throw keeps.
    const bool lock = toArea < speed * 0.1f + 0.6f;
    float stick;
    if (lock && style_.lineUp && !style_.holdTime) {
      if (!locked_) {
        locked_ = true;
        plan_ = keep(plans(gm, {p.x}, leanSet(), entry, 0, 0), plan_.goal);
      }
      // the lean is the stick itself, whichever way the car faces
      stick = stickFor(plan_.lean);
    } else {
      // Sideways as a player does it: towards the spot, easing off on the way.
      const float want = 3.0f * (goal - p.x) - 2.0f * v.x;
      stick = -want / c.sideAccel() * sign;
    }
    setStick(out, {std::clamp(stick, -1.0f, 1.0f), 0});
  }

  // Where on the lane the car can be after `t` seconds from x: a sideways
  // move that stops there, at the car's steering.
  std::vector<float> reachable(const Car& c, float x, float t) const {
    const float span = 0.25f * c.sideAccel() * t * t * 0.7f;
    const float lo = std::max(laneLeft_, std::min(x, laneRight_) - span);
    const float hi = std::min(laneRight_, std::max(x, laneLeft_) + span);
    std::vector<float> xs;
    const int n = hi - lo < 0.5f ? 0 : 6;
    for (int i = 0; i <= n; ++i) xs.push_back(lo + (hi - lo) * static_cast<float>(i) / 6.0f);
    return xs;
  }

  // Stick positions from full left to full right, `steps` to a side.
  static std::vector<float> leanSet(int steps = 8) {
    std::vector<float> l;
    for (int i = -steps; i <= steps; ++i) l.push_back(leanFor(static_cast<float>(i) / static_cast<float>(steps)));
    return l;
  }

  void aim(gamePlayManager& gm, double now, engine::InputEvents& out) {
    if (aimStart_ < 0 || aimed_ < 0) {
      aimStart_ = now;
      aimed_ = 0;
    }
    setStick(out, {0, 0});
    press(out);
    carController& cc = *gm.carCont;
    if (style_.holdTime) {
      if (now - aimStart_ >= *style_.holdTime) release(out);
      return;
    }
    // Choose the angle with the lean the car took in, as the dial rises;
    // look again halfway, when the webs have settled.
    if (aimed_ == 0 || (aimed_ == 1 && now - aimStart_ > 0.6)) {
      auto* rb = cc.myRigbody.get();
      const glm::vec3 p = cc.gameObject().position();
      const float lean = cc.carRotation * tuning::kThrowLeanFactor;
      // near the angle the lock chose, if it chose one
      const bool chose = plan_.value > -1e8f;
      const Plan pl = keep(plans(gm, {p.x}, {lean}, p, rb ? rb->speed() : 0, gm.throwAngle, 1.0f, {},
                                 chose ? plan_.angle : -1.0f, 5.0f),
                           plan_.goal);
      std::normal_distribution<double> finger(0.0, style_.holdJitter);
      const Car c = car(cc);
      if (pl.value > -1e8f) {
        release_ = pl.angle + static_cast<float>(finger(rng_)) * c.rise;
        predicted_ = pl.launch;
      } else {
        release_ = static_cast<float>(style_.firstHold) * c.rise;
      }
      aimed_ += 1;
    }
    if (gm.throwAngle + 0.5f * car(cc).rise * static_cast<float>(gm.runtime().clock().deltaTime()) >= release_)
      release(out);
  }

  // --- in the air ------------------------------------------------------------------

  void fly(gamePlayManager& gm, double now, engine::InputEvents& out) {
    hands_.lift(out);
    aimStart_ = -1;
    aimed_ = -1;
    manController* mc = gm.manCont.get();
    if (!mc || !mc->torso || !mc->manCol) return;
    auto& torso = *mc->torso;
    auto* body = torso.getComponent<engine::Rigidbody>();
    if (!body) return;
    if (!flying_) {
      flying_ = true;
      thrownAt_ = now;
      calibrated_ = false;
      decided_ = -1;
      ignored_.assign(webs_.size(), -1);
    }
    const glm::vec3 p = torso.position();
    const glm::vec3 v = body->velocity();
    // What the throw really did, against what was expected of it.
    if (!calibrated_ && now - thrownAt_ >= predicted_.t + 0.05 && predicted_.t > 0 && !style_.holdTime) {
      calibrated_ = true;
      const float dt = static_cast<float>(now - thrownAt_) - predicted_.t;
      const glm::vec3 want = predicted_.vel - glm::vec3(0, forces_.gravity * dt, 0);
      // only a throw that went as planned (not the countdown's, not one
      // cut short by the end of the slow area) says how good the picture is
      if (std::abs(mc->throwAngle - predicted_.angle) < 1.5f && want.z < -5 && want.y > 2 && v.z < 0 && v.y > 0) {
        const float rz = v.z / want.z, ry = v.y / want.y;
        calibration_ = glm::clamp(calibration_ * (glm::vec3(0.5f) + 0.5f * glm::vec3(rz, ry, rz)), glm::vec3(0.7f),
                                  glm::vec3(1.4f));
      }
    }
    if (!style_.steer) {
      setStick(out, {0, 0});
      return;
    }
    // a player looks again about ten times a second
    if (now - decided_ < 0.05) return;
    decided_ = now;

    const Hero h = hero(gm);
    const float a = h.steer / h.mass;
    const Forces f = forcesOn(h);
    const float t0 = static_cast<float>(now - thrownAt_);

    glm::vec2 cmd(0);  // wanted (x, y) acceleration
    bool chosen = false;
    const bool onWall = p.z <= forces_.wallZ + 3.0f || v.z > -2.0f;
    if (!onWall && !mc->rocket1 && !mc->rocket2) {
      flyPath(p, v, t0, f, path_, 0.04f, t0 + 6.0f);
      float best = 0;
      const bool boosted = mc->manCol->jetPackOn || mc->manCol->gotRocket;
      // a throw that will fall short is saved by a boost
      const bool short_ = path_.back().z > forces_.wallZ + 0.5f;
      look(h);
      for (const Seen& pu : seen_) {
        if (boosted && (pu.kind == Kind::Jetpack || pu.kind == Kind::Rocket)) continue;
        const Volume& vol = pu.v;
        if (vol.c.z > p.z - 0.3f) continue;
        Sample at;
        if (!crossing(path_, vol.c.z, at)) continue;
        const float t = std::max(at.t - t0, 0.05f);
        const float x = p.x + v.x * t;
        const float steer = 0.5f * a * t * t * 0.95f;
        const float halfX = vol.half.x + kTorsoReach, halfY = vol.half.y + kTorsoReach;
        const float dx = vol.c.x - x, dy = vol.c.y - at.y;
        if (std::abs(dx) - halfX > steer || dy > halfY || dy < -halfY - steer) continue;
        float w = worth(pu.kind, h);
        if (short_ && (pu.kind == Kind::Jetpack || pu.kind == Kind::Rocket)) w += 3000.0f;
        const float score = w / (1.0f + t);
        if (score > best) {
          best = score;
          cmd.x = std::abs(dx) < halfX * 0.4f ? 0.0f : 2.0f * dx / (t * t);
          cmd.y = dy < -halfY * 0.3f ? 2.0f * dy / (t * t) : 0.0f;
          chosen = true;
        }
      }
      if (!chosen) {
        // Nothing more to catch: the wall, at the column worth most.
        Sample at;
        if (crossing(path_, forces_.wallZ, at)) {
          const float t = std::max(at.t - t0, 0.05f);
          const float x = p.x + v.x * t;
          float goal = x;
          if (column(x, at.y, 0.5f * a * t * t * 0.8f, &goal) <= 0) goal = nearestCrate(x, at.y);
          cmd.x = 2.0f * (goal - x) / (t * t);
        }
      }
      if (!h.ignoresWebs) avoidWebs(p, v, t0, cmd);
    } else {
      // Sliding down the wall: along it, to the crates below.
      float goal = p.x;
      column(p.x, p.y, 12.0f, &goal);
      cmd.x = 2.0f * (goal - p.x) - 1.5f * v.x;
    }
    // Stick right pushes the hero towards -x; the stick's down pull dives.
    setStick(out, {std::clamp(-cmd.x / a * 1.3f, -1.0f, 1.0f), std::clamp(cmd.y / a * 1.3f, -1.0f, 0.0f)});
  }

  // Webs in the way: out past the nearer edge, sideways or underneath; now
  // and then one is noticed too late.
  void avoidWebs(glm::vec3 p, glm::vec3 v, float t0, glm::vec2& cmd) {
    for (size_t i = 0; i < webs_.size(); ++i) {
      const Pickup& w = webs_[i];
      if (!w.obj || !w.obj->activeInHierarchy() || !w.box) continue;
      const Volume vol = volumeOf(*w.obj, *w.box);
      if (vol.half.x < 1.0f || vol.c.z > p.z) continue;
      Sample at;
      if (!crossing(path_, vol.c.z, at)) continue;
      const float t = std::max(at.t - t0, 0.05f);
      const float x = p.x + v.x * t + 0.5f * cmd.x * t * t;
      const float y = at.y + 0.5f * cmd.y * t * t;
      const float m = kTorsoReach + 1.0f;
      const float side = vol.half.x + m - std::abs(x - vol.c.x);
      const float under = y - (vol.c.y - vol.half.y - m);
      if (side <= 0 || under <= 0 || y > vol.c.y + vol.half.y + m) continue;
      if (ignored_[i] < 0) ignored_[i] = std::bernoulli_distribution(style_.webMiss)(rng_) ? 1 : 0;
      if (ignored_[i] == 1) continue;
      if (side <= under) {
        const float dir = x >= vol.c.x ? 1.0f : -1.0f;
        cmd.x += dir * 2.0f * (side + 0.5f) / (t * t);
      } else {
        cmd.y -= 2.0f * (under + 0.5f) / (t * t);
      }
    }
  }

  void summary(double now, engine::InputEvents& out) { summaryTap_(now, style_.summaryWait, hands_, out); }

  BotStyle style_;
  std::mt19937_64 rng_;
  botplay::Hands hands_;
  botplay::StartTap startTap_;
  botplay::SummaryTap summaryTap_;
  double aimStart_ = -1;
  int aimed_ = -1;
  float release_ = -1;
  bool planned_ = false, locked_ = false, viaTowers_ = false;
  Plan plan_;
  Launch predicted_;
  glm::vec3 calibration_{1.0f};
  bool calibrated_ = false;
  bool flying_ = false;
  double thrownAt_ = 0, decided_ = -1;
  std::vector<int> ignored_;
  int sceneLoads_ = -1;
  engine::Ref<gamePlayManager> manager_;
  std::vector<Pickup> pickups_, webs_;
  std::vector<Seen> seen_, seenWebs_;
  std::vector<Crate> crates_;
  std::vector<Standing> standing_;
  std::vector<Sample> path_, boosted_;
  std::vector<float> values_;
  std::vector<Goal> goals_;
  std::vector<int> coins_;
  std::vector<Launch> launches_;
  Prepared prepared_;
  Forces forces_;
  float slowStart_ = 45, slowEnd_ = -19, carHalfLength_ = 1.1f;
  float laneLeft_ = 31, laneRight_ = 41;
};

}  // namespace

std::shared_ptr<engine::InputSource> makeAutoplayBot(const BotStyle& style) {
  // The mode is the one the car and the hero follow; each half keeps its
  // own picture of its scene.
  struct Both {
    Bot wall;
    BowlingBot bowling;
  };
  auto bot = std::make_shared<Both>(Both{Bot(style), BowlingBot(style)});
  // The input layer polls its sources with the host it runs in, which in the
  // game is always the engine's Runtime.
  return engine::makeBotSource([bot](engine::SceneHost& host, engine::InputEvents& out) {
    auto& rt = static_cast<engine::Runtime&>(host);
    if (levelSelect::currentLevel == levelSelect::kBowlingLevel) bot->bowling(rt, out);
    else bot->wall(rt, out);
  });
}

}  // namespace game
