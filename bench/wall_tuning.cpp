// The tuning table of the wall level: for each car and each time the finger
// is held in the slow area, twenty throws (one per seed) by the autoplay bot,
// steering in the air: how long they fly, how many reach the shelves and how
// many baskets they hit.
//
//   bench_wall_tuning [--seeds N] [--holds 0.5,1,2] [--cars 0,5] [--hero H] [--no-steer]
//   bench_wall_tuning --games [--seeds N] [--cars ..] [--hero H]
//   bench_wall_tuning --trace --cars 0 --holds 3 [--seeds S]   one throw followed, seed S
//
// With --games, each seed plays one whole game with the bot finding its own
// hold, as the autoplay does: how often a throw reaches the shelves, the
// baskets per throw and the game's score.
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <sstream>
#include <string>
#include <vector>

#include "engine/data/log.h"
#include "engine/input/input.h"
#include "engine/scene/runtime.h"
#include "engine/scene/scene.h"
#include "game/app_support.h"
#include "game/car/car_controller.h"
#include "game/hero/man_controller.h"
#include "game/round/game_play_manager.h"
#include "game/services/play_games.h"

namespace {

struct Throw {
  bool thrown = false;
  float flyTime = 0;
  bool reachedWall = false;
  int baskets = 0;
  float angle = 0;
  float carSpeed = 0;
};

// The shelves' front: a torso this far along the room has reached the wall.
float wallFront(engine::Scene& sc) {
  float front = -1e9f;
  for (auto* b : sc.findGameObjectsWithTag("Score")) front = std::max(front, b->position().z);
  return front - 2.0f;
}

Throw throwOnce(int car, int hero, double hold, uint64_t seed, bool steer) {
  engine::RuntimeConfig cfg;
  cfg.assetDir = TOYLAUNCH_ASSET_DIR;
  cfg.seed = seed;
  engine::Runtime rt(cfg);
  game::bootGame(rt);
  rt.setSceneTable(game::gameSceneTable());
  game::prepareWallGame(rt.prefs(), car, hero);
  game::BotStyle style;
  style.holdTime = hold;
  style.steer = steer;
  style.seed = seed;
  rt.input().addSource(game::makeAutoplayBot(style));
  Throw t;
  game::gamePlayManager::onThrowSummary = [&](const game::gamePlayManager&, const game::ThrowRecord& r) {
    t.flyTime = r.flyTime;
    t.baskets = r.multiplier;
  };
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
      if (gm.manCont->torso->position().z <= front) t.reachedWall = true;
    }
  }
  game::gamePlayManager::onThrowSummary = nullptr;
  game::PlayGames::setRuntime(nullptr);
  return t;
}

struct GameFigures {
  int throws = 0, reached = 0, baskets = 0, score = 0, payout = 0;
  double flyTime = 0;
};

GameFigures playGame(int car, int hero, uint64_t seed) {
  engine::RuntimeConfig cfg;
  cfg.assetDir = TOYLAUNCH_ASSET_DIR;
  cfg.seed = seed;
  engine::Runtime rt(cfg);
  game::bootGame(rt);
  rt.setSceneTable(game::gameSceneTable());
  game::prepareWallGame(rt.prefs(), car, hero);
  game::BotStyle style;
  style.seed = seed;
  rt.input().addSource(game::makeAutoplayBot(style));
  GameFigures f;
  game::gamePlayManager::onThrowSummary = [&](const game::gamePlayManager&, const game::ThrowRecord& r) {
    ++f.throws;
    f.baskets += r.multiplier;
    f.flyTime += r.flyTime;
    f.score = r.totalScore;
  };
  game::gamePlayManager::onGameOver = [&](const game::gamePlayManager&, const game::GameOverRecord& r) {
    f.payout = r.payout;
  };
  game::WallGameSequence seq(rt, 1);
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
  game::gamePlayManager::onThrowSummary = nullptr;
  game::gamePlayManager::onGameOver = nullptr;
  game::PlayGames::setRuntime(nullptr);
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
void traceOnce(int car, int hero, double hold, uint64_t seed, bool steer) {
  engine::RuntimeConfig cfg;
  cfg.assetDir = TOYLAUNCH_ASSET_DIR;
  cfg.seed = seed;
  engine::Runtime rt(cfg);
  game::bootGame(rt);
  rt.setSceneTable(game::gameSceneTable());
  game::prepareWallGame(rt.prefs(), car, hero);
  game::BotStyle style;
  style.holdTime = hold;
  style.steer = steer;
  style.seed = seed;
  rt.input().addSource(game::makeAutoplayBot(style));
  rt.loadSceneNow(1);
  auto& gm = rt.scene().findWithTag("GameManager").component<game::gamePlayManager>();
  const double limit = rt.clock().time() + 60;
  double next = 0, thrownAt = -1;
  int lastState = -1;
  while (gm.state != 4 && rt.clock().time() < limit) {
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
  game::PlayGames::setRuntime(nullptr);
}

std::vector<double> parseList(const char* s) {
  std::vector<double> out;
  std::stringstream in(s);
  std::string item;
  while (std::getline(in, item, ',')) out.push_back(std::atof(item.c_str()));
  return out;
}

}  // namespace

int main(int argc, char** argv) {
  int seeds = 20, hero = 0;
  bool steer = true, games = false, trace = false;
  std::vector<double> holds = {0.5, 1.0, 1.5, 2.0, 2.5, 3.0};
  std::vector<double> cars = {0, 1, 2, 3, 4, 5, 6, 7};
  for (int i = 1; i < argc; ++i) {
    const std::string a = argv[i];
    if (a == "--seeds" && i + 1 < argc) seeds = std::atoi(argv[++i]);
    else if (a == "--holds" && i + 1 < argc) holds = parseList(argv[++i]);
    else if (a == "--cars" && i + 1 < argc) cars = parseList(argv[++i]);
    else if (a == "--hero" && i + 1 < argc) hero = std::atoi(argv[++i]);
    else if (a == "--no-steer") steer = false;
    else if (a == "--games") games = true;
    else if (a == "--trace") trace = true;
    else {
      std::fprintf(stderr, "usage: %s [--seeds N] [--holds a,b,..] [--cars a,b,..] [--hero H] [--no-steer]\n", argv[0]);
      return 2;
    }
  }
  engine::Log::setQuiet(true);
  if (trace) {
    for (double carD : cars)
      for (double hold : holds) {
        std::printf("== car %d, hold %.2f, seed %d\n", static_cast<int>(carD), hold, seeds);
        traceOnce(static_cast<int>(carD), hero, hold, static_cast<uint64_t>(seeds), steer);
      }
    return 0;
  }
  if (games) {
    std::printf("| car | throws | reached the wall | baskets per throw | fly time s | game score (mean) | gold paid (mean) |\n");
    std::printf("|---|---|---|---|---|---|---|\n");
    for (double carD : cars) {
      const int car = static_cast<int>(carD);
      GameFigures all;
      for (int s = 1; s <= seeds; ++s) {
        const GameFigures f = playGame(car, hero, static_cast<uint64_t>(s));
        all.throws += f.throws;
        all.reached += f.reached;
        all.baskets += f.baskets;
        all.flyTime += f.flyTime;
        all.score += f.score;
        all.payout += f.payout;
      }
      const double n = std::max(1, all.throws);
      std::printf("| %d %s | %d | %d%% | %.2f | %.2f | %.0f | %.0f |\n", car, game::carController::kModelNames[car],
                  all.throws, static_cast<int>(100.0 * all.reached / n + 0.5), all.baskets / n, all.flyTime / n,
                  static_cast<double>(all.score) / seeds, static_cast<double>(all.payout) / seeds);
      std::fflush(stdout);
    }
    return 0;
  }
  std::printf("| hold s | car | angle | car speed | fly time s (mean, min-max) | reached the wall | baskets hit (mean, max) |\n");
  std::printf("|---|---|---|---|---|---|---|\n");
  for (double carD : cars) {
    const int car = static_cast<int>(carD);
    for (double hold : holds) {
      double fly = 0, flyMin = 1e9, flyMax = 0, angle = 0, speed = 0, baskets = 0;
      int reached = 0, maxBaskets = 0, thrown = 0;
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
      }
      const double n = std::max(1, thrown);
      std::printf("| %.1f | %d %s | %.0f | %.1f | %.2f (%.2f-%.2f) | %d/%d | %.2f (%d) |\n", hold, car,
                  game::carController::kModelNames[car], angle / n, speed / n, fly / n, flyMin, flyMax, reached,
                  thrown, baskets / n, maxBaskets);
      std::fflush(stdout);
    }
  }
  return 0;
}
