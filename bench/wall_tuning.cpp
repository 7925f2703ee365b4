// The tuning table of the wall level: for each car and each time the finger
// is held in the slow area, twenty throws (one per seed) by the autoplay bot,
// driving down the middle and steering in the air: how long they fly, how
// many reach the shelves (and how high), how many baskets they hit, and how
// many were carried by a jetpack or a rocket caught on the way (the only way
// a short throw still gets there).
//
//   bench_wall_tuning [--seeds N] [--holds 0.5,1,2] [--cars 0,5] [--hero H] [--no-steer]
//   bench_wall_tuning --games [--seeds N] [--cars ..] [--hero H | --heroes 0,3] [--straight]
//   bench_wall_tuning --trace --cars 0 --holds 3 [--seeds S] [--throw N]   throw N (1) followed, seed S;
//                     a hold of 0 leaves the bot to choose
//
// With --games, each seed plays one whole game with the bot choosing its own
// throws, as the autoplay does: how often a throw reaches the shelves, the
// baskets per throw, what the flights met (coins per throw; the share of
// flights with a jetpack, a rocket, a web; extra lives per throw) and the
// game's score. --straight keeps the bot's car in the middle of the track,
// as a player who never lines a throw up.
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "engine/data/log.h"
#include "engine/input/input.h"
#include "engine/runtime/runtime.h"
#include "engine/scene/scene.h"
#include "game/app_support.h"
#include "game/car/car_controller.h"
#include "game/hero/man_controller.h"
#include "game/round/game_play_manager.h"
#include "game/report.h"
#include "tuning_common.h"

namespace {

struct Throw {
  bool thrown = false;
  float flyTime = 0;
  bool reachedWall = false;
  int baskets = 0;
  float angle = 0;
  float carSpeed = 0;
  float wallY = 0;  // the torso's height where it reached the shelves
  float peak = 0;   // the flight's highest point
  bool boosted = false;  // a jetpack or a rocket on the way
};

// The shelves' front: a torso this far along the room has reached the wall.
float wallFront(engine::Scene& sc) {
  float front = -1e9f;
  for (auto* b : sc.findGameObjectsWithTag("Score")) front = std::max(front, b->position().z);
  return front - 2.0f;
}

// A game scene's runtime with this car and hero, the bot at the wheel.
std::unique_ptr<engine::Runtime> botRun(int car, int hero, const game::BotStyle& style) {
  engine::RuntimeConfig cfg;
  cfg.assetDir = TOYLAUNCH_ASSET_DIR;
  cfg.seed = style.seed;
  auto rt = std::make_unique<engine::Runtime>(cfg);
  game::bootGame(*rt);
  rt->setSceneTable(game::gameSceneTable());
  game::prepareWallGame(rt->prefs(), car, hero);
  rt->input().addSource(game::makeAutoplayBot(style));
  return rt;
}

Throw throwOnce(int car, int hero, double hold, uint64_t seed, bool steer) {
  game::BotStyle style;
  style.holdTime = hold;
  style.steer = steer;
  style.seed = seed;
  auto run = botRun(car, hero, style);
  engine::Runtime& rt = *run;
  Throw t;
  auto& events = *game::RoundEvents::of(rt);
  const int sub = events.subscribeThrowSummary([&](const game::gamePlayManager& gm, const game::ThrowRecord& r) {
    t.flyTime = r.flyTime;
    t.baskets = r.multiplier;
    const game::ThrowMet m = game::metInFlight(gm);
    t.boosted = m.jetpack || m.rocket;
  });
  rt.loadSceneNow(1);
  auto& gm = rt.scene().findWithTag("GameManager").component<game::gamePlayManager>();
  const float front = wallFront(rt.scene());
  const double limit = rt.clock().time() + 60;
  while (gm.state != 4 && rt.clock().time() < limit) {
    rt.frame();
    if (gm.state == 3 && gm.manCont->torso) {
      if (!t.thrown) {
        t.thrown = true;
        t.angle = gm.manCont->throwAngle;
        t.carSpeed = gm.manCont->CarSpeed;
      }
      const glm::vec3 p = gm.manCont->torso->position();
      if (p.z <= front && !t.reachedWall) {
        t.reachedWall = true;
        t.wallY = p.y;
      }
      t.peak = std::max(t.peak, p.y);
    }
  }
  events.unsubscribe(sub);
  return t;
}

struct GameFigures {
  int throws = 0, reached = 0, baskets = 0, score = 0, payout = 0;
  int coins = 0, jetpacks = 0, rockets = 0, webs = 0, lives = 0;
  double flyTime = 0;
  void add(const GameFigures& f) {
    throws += f.throws;
    reached += f.reached;
    baskets += f.baskets;
    score += f.score;
    payout += f.payout;
    coins += f.coins;
    jetpacks += f.jetpacks;
    rockets += f.rockets;
    webs += f.webs;
    lives += f.lives;
    flyTime += f.flyTime;
  }
};

GameFigures playGame(int car, int hero, uint64_t seed, bool lineUp) {
  game::BotStyle style;
  style.seed = seed;
  style.lineUp = lineUp;
  auto run = botRun(car, hero, style);
  engine::Runtime& rt = *run;
  GameFigures f;
  auto& events = *game::RoundEvents::of(rt);
  const int throwSub = events.subscribeThrowSummary([&](const game::gamePlayManager& gm, const game::ThrowRecord& r) {
    ++f.throws;
    f.baskets += r.multiplier;
    f.flyTime += r.flyTime;
    f.score = r.totalScore;
    const game::ThrowMet m = game::metInFlight(gm);
    f.coins += m.coins;
    f.jetpacks += m.jetpack;
    f.rockets += m.rocket;
    f.webs += m.webs > 0;
    f.lives += m.lives;
  });
  const int overSub = events.subscribeGameOver(
      [&](const game::gamePlayManager&, const game::GameOverRecord& r) { f.payout = r.payout; });
  game::GameSequence seq(rt, 1);
  seq.begin();
  auto& gm = rt.scene().findWithTag("GameManager").component<game::gamePlayManager>();
  const float front = wallFront(rt.scene());
  bool reached = false;
  int lastState = 0;
  const double limit = rt.clock().time() + 900;
  while (!seq.done() && rt.clock().time() < limit) {
    rt.frame();
    seq.afterFrame();
    if (gm.state == 3 && gm.manCont->torso && gm.manCont->torso->position().z <= front) reached = true;
    if (lastState == 3 && gm.state != 3) {
      f.reached += reached;
      reached = false;
    }
    lastState = gm.state;
  }
  events.unsubscribe(throwSub);
  events.unsubscribe(overSub);
  return f;
}

// Writes down every contact of the rag doll's parts, for --trace.
struct ContactTracer : engine::Behaviour<ContactTracer> {
  const engine::Runtime* rt = nullptr;
  void note(const char* what, const engine::Contact& c) {
    const glm::vec3 p = gameObject().position();
    std::printf("  %6.2f  %-6s %-5s %-16s at (%5.1f %5.1f %6.1f)\n", rt->clock().time(), what,
                gameObject().name().c_str(), c.other ? c.other->name().c_str() : "?", p.x, p.y, p.z);
  }
  void onCollisionEnter(const engine::Contact& c) override { note("hit", c); }
  void onTriggerEnter(const engine::Contact& c) override {
    if (c.other && c.other->tag() != "Ground") note("enter", c);
  }
};

// One throw, followed: the torso every 0.1 s and every contact of the body.
void traceOnce(int car, int hero, double hold, uint64_t seed, bool steer, int which, bool lineUp) {
  engine::RuntimeConfig cfg;
  cfg.assetDir = TOYLAUNCH_ASSET_DIR;
  cfg.seed = seed;
  engine::Runtime rt(cfg);
  game::bootGame(rt);
  rt.setSceneTable(game::gameSceneTable());
  game::prepareWallGame(rt.prefs(), car, hero);
  game::BotStyle style;
  if (hold > 0) style.holdTime = hold;  // 0: the bot's own choice
  style.steer = steer;
  style.lineUp = lineUp;
  style.seed = seed;
  rt.input().addSource(game::makeAutoplayBot(style));
  rt.loadSceneNow(1);
  auto& gm = rt.scene().findWithTag("GameManager").component<game::gamePlayManager>();
  // the throws before the one to follow, played quietly
  for (int thrown = 1; thrown < which && rt.clock().time() < 60.0 * which;) {
    const int before = gm.state;
    rt.frame();
    if (before == 4 && gm.state != 4) ++thrown;
  }
  const double limit = rt.clock().time() + 60;
  double next = 0, thrownAt = -1;
  int lastState = -1;
  while (!(gm.state == 4 && thrownAt >= 0) && rt.clock().time() < limit) {
    rt.frame();
    const double now = rt.clock().time();
    if (gm.state != lastState) {
      std::printf("%6.2f  state %d\n", now, gm.state);
      lastState = gm.state;
    }
    if (gm.state == 2 || gm.state == 1) {
      auto& carObj = gm.carCont->gameObject();
      if (now >= next) {
        const auto* rb = carObj.getComponent<engine::Rigidbody>();
        const glm::vec3 p = carObj.position(), v = rb ? rb->velocity() : glm::vec3(0);
        std::printf("%6.2f  car   (%5.1f %5.1f %6.1f) v (%5.1f %5.1f %6.1f)\n", now, p.x, p.y, p.z, v.x, v.y, v.z);
        next = now + 0.25;
      }
    }
    if (gm.state == 3 && gm.manCont->torso) {
      auto& torso = *gm.manCont->torso;
      if (thrownAt < 0) {
        thrownAt = now;
        next = now;
        std::printf("thrown: angle %.1f, car speed %.1f, side %.3f\n", gm.manCont->throwAngle, gm.manCont->CarSpeed,
                    gm.manCont->throwRotation);
        for (auto* o : rt.scene().findGameObjectsWithTag("PU_Gold"))
          std::printf("   coin   (%5.1f %5.1f %6.1f)\n", o->position().x, o->position().y, o->position().z);
        for (const char* tag : {"PU_JetPack", "PU_Rocket", "PU_Life", "Net"})
          for (auto* o : rt.scene().findGameObjectsWithTag(tag))
            std::printf("   %-6s (%5.1f %5.1f %6.1f) scale %.2f\n", tag, o->position().x, o->position().y,
                        o->position().z, o->lossyScale().x);
        auto& body = *gm.manCont->activeMan;
        for (size_t i = 0; i < body.childCount(); ++i) body.child(i).addComponent<ContactTracer>().rt = &rt;
      }
      if (now >= next) {
        const auto* rb = torso.getComponent<engine::Rigidbody>();
        const glm::vec3 p = torso.position(), v = rb ? rb->velocity() : glm::vec3(0);
        std::printf("%6.2f  torso (%5.1f %5.1f %6.1f) v (%5.1f %5.1f %6.1f)\n", now - thrownAt, p.x, p.y, p.z, v.x,
                    v.y, v.z);
        next = now + 0.1;
      }
    }
  }
  std::printf("fly time %.2f, baskets %d, score %d\n", gm.manFlyTime, gm.scoreCount, gm.totalScore);
}

}  // namespace

int main(int argc, char** argv) {
  bench::TuningOptions opt;
  opt.holds = {0.5, 1.0, 1.5, 2.0, 2.5, 3.0};
  int which = 1;
  bool lineUp = true;
  for (int i = 1; i < argc; ++i) {
    const std::string a = argv[i];
    if (opt.take(i, argc, argv)) continue;
    if (a == "--straight") lineUp = false;
    else if (a == "--throw" && i + 1 < argc) which = std::atoi(argv[++i]);
    else {
      std::fprintf(stderr,
                   "usage: %s [--seeds N] [--holds a,b,..] [--cars a,b,..] [--hero H | --heroes a,b,..] [--no-steer] "
                   "[--games [--straight]] [--trace [--throw N]]\n",
                   argv[0]);
      return 2;
    }
  }
  engine::Log::setQuiet(true);
  opt.finish();
  const int seeds = opt.seeds, hero = opt.hero;
  const bool steer = opt.steer;
  const std::vector<double>& holds = opt.holds;
  const std::vector<double>& cars = opt.cars;
  const std::vector<double>& heroes = opt.heroes;
  if (opt.trace) {
    bench::traceEach(opt, [&](int car, double hold, uint64_t seed) {
      traceOnce(car, hero, hold, seed, steer, which, lineUp);
    });
    return 0;
  }
  if (opt.games) {
    std::printf("| car | hero | throws | reached the wall | baskets | fly time s | coins | jetpack | rocket | web | lives "
                "| game score (mean) | gold paid (mean) |\n");
    std::printf("|---|---|---|---|---|---|---|---|---|---|---|---|---|\n");
    for (double heroD : heroes)
      for (double carD : cars) {
        const int car = static_cast<int>(carD), h = static_cast<int>(heroD);
        GameFigures all;
        for (int s = 1; s <= seeds; ++s) all.add(playGame(car, h, static_cast<uint64_t>(s), lineUp));
        const double n = std::max(1, all.throws);
        const auto pct = [&](int k) { return static_cast<int>(100.0 * k / n + 0.5); };
        std::printf("| %d %s | %d | %d | %d%% | %.2f | %.2f | %.2f | %d%% | %d%% | %d%% | %.2f | %.0f | %.0f |\n", car,
                    game::carController::kModelNames[car], h, all.throws, pct(all.reached), all.baskets / n,
                    all.flyTime / n, all.coins / n, pct(all.jetpacks), pct(all.rockets), pct(all.webs), all.lives / n,
                    static_cast<double>(all.score) / seeds, static_cast<double>(all.payout) / seeds);
        std::fflush(stdout);
      }
    return 0;
  }
  std::printf("| hold s | car | angle | car speed | peak y | fly time s (mean, min-max) | reached the wall | at height | "
              "baskets hit (mean, max) | boosted |\n");
  std::printf("|---|---|---|---|---|---|---|---|---|---|\n");
  for (double carD : cars) {
    const int car = static_cast<int>(carD);
    for (double hold : holds) {
      double fly = 0, flyMin = 1e9, flyMax = 0, angle = 0, speed = 0, baskets = 0, peak = 0, wallY = 0;
      int reached = 0, maxBaskets = 0, thrown = 0, boosted = 0;
      for (int s = 1; s <= seeds; ++s) {
        const Throw t = throwOnce(car, hero, hold, static_cast<uint64_t>(s), steer);
        if (!t.thrown) continue;
        ++thrown;
        fly += t.flyTime;
        flyMin = std::min<double>(flyMin, t.flyTime);
        flyMax = std::max<double>(flyMax, t.flyTime);
        angle += t.angle;
        speed += t.carSpeed;
        baskets += t.baskets;
        maxBaskets = std::max(maxBaskets, t.baskets);
        reached += t.reachedWall;
        peak += t.peak;
        wallY += t.wallY;
        boosted += t.boosted;
      }
      const double n = std::max(1, thrown);
      char at[16] = "-";
      if (reached) std::snprintf(at, sizeof at, "%.0f", wallY / reached);
      std::printf("| %.2f | %d %s | %.0f | %.1f | %.0f | %.2f (%.2f-%.2f) | %d/%d | %s | %.2f (%d) | %d |\n", hold, car,
                  game::carController::kModelNames[car], angle / n, speed / n, peak / n, fly / n, flyMin, flyMax,
                  reached, thrown, at, baskets / n, maxBaskets, boosted);
      std::fflush(stdout);
    }
  }
  return 0;
}
