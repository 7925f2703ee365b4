// The tuning table of the bowling lane: for each car and each time the
// finger is held in the slow area, twenty first throws at a full rack (one
// per seed) by the autoplay bot, lined up with the rack and steering at it:
// how far they fly, how many reach the rack, the pins they knock and the
// strikes. A hold of 0 leaves the bot to choose, as the autoplay does.
//
//   bench_bowling_tuning [--seeds N] [--holds 0,1,2] [--cars 0,5] [--hero H] [--no-steer]
//   bench_bowling_tuning --games [--seeds N] [--cars ..] [--heroes 0,3]
//   bench_bowling_tuning --trace --cars 0 --holds 2 [--seeds S]     one throw followed, seed S
//   --assets DIR plays another content folder (a lane being tuned)
//
// With --games, each seed plays one whole bowling game with the bot choosing
// its throws: pins per throw, strikes (ten with a frame's first throw),
// frames of ten, and the game's score and gold.
#include <algorithm>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "engine/data/log.h"
#include "engine/input/input.h"
#include "engine/runtime/runtime.h"
#include "engine/scene/scene.h"
#include "game/app_support.h"
#include "game/bowling/game_play_manager_bowling.h"
#include "game/car/car_controller.h"
#include "game/hero/man_controller.h"
#include "game/round/round_events.h"
#include "tuning_common.h"

namespace {

using Bowling = game::gamePlayManagerBowling;

std::string assetDir = TOYLAUNCH_ASSET_DIR;

struct Throw {
  bool thrown = false;
  float angle = 0, carSpeed = 0, flyTime = 0;
  bool landed = false;
  float landZ = 0;     // where the torso first came down to the lane, from the head pin (+: short of it)
  bool reached = false;  // the torso got to the head pin
  int pins = 0;
};

std::unique_ptr<engine::Runtime> botRun(int car, int hero, const game::BotStyle& style) {
  engine::RuntimeConfig cfg;
  cfg.assetDir = assetDir;
  cfg.seed = style.seed;
  auto rt = std::make_unique<engine::Runtime>(cfg);
  game::bootGame(*rt);
  rt->setSceneTable(game::gameSceneTable());
  game::prepareBowlingGame(rt->prefs(), car, hero);
  rt->input().addSource(game::makeAutoplayBot(style));
  return rt;
}

float headPinZ(const Bowling& gm) {
  float z = -1e9f;
  for (size_t i = 0; i < gm.pins.size() && i < gm.pinOriginalPosition.size(); ++i)
    z = std::max(z, gm.pinOriginalPosition[i].z);
  return z;
}

float laneTop(engine::Scene& sc) {
  float y = 0;
  for (auto* f : sc.findGameObjectsWithTag("BowlingFloor"))
    if (auto* b = f->getComponent<engine::BoxCollider>())
      y = std::max(y, f->transformPoint(b->center).y + b->size.y * f->lossyScale().y * 0.5f);
  return y;
}

Throw throwOnce(int car, int hero, double hold, uint64_t seed, bool steer, bool trace = false) {
  game::BotStyle style;
  if (hold > 0) style.holdTime = hold;
  style.steer = steer;
  style.seed = seed;
  auto run = botRun(car, hero, style);
  engine::Runtime& rt = *run;
  Throw t;
  bool summed = false;
  auto& events = *game::RoundEvents::of(rt);
  const int sub = events.subscribeBowlingThrow([&](const Bowling&, const game::BowlingThrowRecord& r) {
    t.flyTime = r.flyTime;
    t.pins = r.pins;
    summed = true;
  });
  rt.loadSceneNow(1);
  auto& gm = *static_cast<Bowling*>(game::currentRoundController(rt));
  const float head = headPinZ(gm), lane = laneTop(rt.scene());
  bool landed = false;
  double next = 0, thrownAt = 0;
  const double limit = rt.clock().time() + 90;
  while (!summed && rt.clock().time() < limit) {
    rt.frame();
    if (gm.state == 3 && gm.manCont->torso) {
      const glm::vec3 p = gm.manCont->torso->position();
      if (!t.thrown) {
        t.thrown = true;
        t.angle = gm.manCont->throwAngle;
        t.carSpeed = gm.manCont->CarSpeed;
        thrownAt = rt.clock().time();
      }
      if (!landed && p.y < lane + 1.2f && rt.clock().time() - thrownAt > 0.4) {
        landed = t.landed = true;
        t.landZ = p.z - head;
      }
      if (p.z <= head + 0.5f) t.reached = true;
      if (trace && rt.clock().time() >= next) {
        const glm::vec3 v = gm.manCont->torso->getComponent<engine::Rigidbody>()->velocity();
        std::printf("%6.2f  torso (%6.1f %5.1f %7.1f) v (%5.1f %5.1f %6.1f)\n", rt.clock().time() - thrownAt, p.x, p.y,
                    p.z, v.x, v.y, v.z);
        next = rt.clock().time() + 0.25;
      }
    }
  }
  if (trace)
    std::printf("head pin z %.1f, lane top %.2f, landed %.1f from the head pin, pins %d, fly time %.2f\n", head, lane,
                t.landZ, t.pins, t.flyTime);
  events.unsubscribe(sub);
  return t;
}

struct GameFigures {
  int throws = 0, pins = 0, strikes = 0, tens = 0, score = 0, payout = 0;
  double flyTime = 0;
  void add(const GameFigures& f) {
    throws += f.throws;
    pins += f.pins;
    strikes += f.strikes;
    tens += f.tens;
    score += f.score;
    payout += f.payout;
    flyTime += f.flyTime;
  }
};

GameFigures playGame(int car, int hero, uint64_t seed) {
  game::BotStyle style;
  style.seed = seed;
  auto run = botRun(car, hero, style);
  engine::Runtime& rt = *run;
  GameFigures f;
  auto& events = *game::RoundEvents::of(rt);
  const int throwSub = events.subscribeBowlingThrow([&](const Bowling&, const game::BowlingThrowRecord& r) {
    ++f.throws;
    f.pins += r.pins;
    f.flyTime += r.flyTime;
    if (!r.secondThrow && r.pins == 10) ++f.strikes;
    if (r.secondThrow && r.framePins >= 10) ++f.tens;
    f.score = r.totalScore;
  });
  const int overSub = events.subscribeBowlingGameOver([&](const Bowling&, const game::GameOverRecord& r) {
    f.payout = r.payout;
    f.score = r.totalScore;
  });
  game::runGames(rt, 1, 900);
  events.unsubscribe(throwSub);
  events.unsubscribe(overSub);
  return f;
}

}  // namespace

int main(int argc, char** argv) {
  bench::TuningOptions opt;
  opt.holds = {0, 0.5, 1.0, 1.5, 2.0, 2.5, 3.0};
  for (int i = 1; i < argc; ++i) {
    const std::string a = argv[i];
    if (opt.take(i, argc, argv)) continue;
    if (a == "--assets" && i + 1 < argc) assetDir = argv[++i];
    else {
      std::fprintf(stderr,
                   "usage: %s [--seeds N] [--holds a,b,..] [--cars a,b,..] [--hero H | --heroes a,b,..] [--no-steer] "
                   "[--games] [--trace] [--assets DIR]\n",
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
    bench::traceEach(opt, [&](int car, double hold, uint64_t seed) { throwOnce(car, hero, hold, seed, steer, true); });
    return 0;
  }
  if (opt.games) {
    std::printf("| car | hero | throws | pins per throw | strikes | frames of 10+ | fly time s | game score (mean) | "
                "gold paid (mean) |\n");
    std::printf("|---|---|---|---|---|---|---|---|---|\n");
    for (double heroD : heroes)
      for (double carD : cars) {
        const int car = static_cast<int>(carD), h = static_cast<int>(heroD);
        GameFigures all;
        for (int s = 1; s <= seeds; ++s) all.add(playGame(car, h, static_cast<uint64_t>(s)));
        const double n = std::max(1, all.throws);
        std::printf("| %d %s | %d | %d | %.2f | %d | %d | %.2f | %.0f | %.0f |\n", car,
                    game::carController::kModelNames[car], h, all.throws, all.pins / n, all.strikes, all.tens,
                    all.flyTime / n, static_cast<double>(all.score) / seeds, static_cast<double>(all.payout) / seeds);
        std::fflush(stdout);
      }
    return 0;
  }
  std::printf("| hold s | car | angle | car speed | lands (from head pin) | reached the rack | pins per throw (mean, "
              "min-max) | strikes | fly time s |\n");
  std::printf("|---|---|---|---|---|---|---|---|---|\n");
  for (double carD : cars) {
    const int car = static_cast<int>(carD);
    for (double hold : holds) {
      double fly = 0, angle = 0, speed = 0, pins = 0, land = 0;
      int thrown = 0, reached = 0, strikes = 0, lo = 10, hi = 0, landed = 0;
      for (int s = 1; s <= seeds; ++s) {
        const Throw t = throwOnce(car, hero, hold, static_cast<uint64_t>(s), steer);
        if (!t.thrown) continue;
        ++thrown;
        fly += t.flyTime;
        angle += t.angle;
        speed += t.carSpeed;
        pins += t.pins;
        land += t.landZ;
        landed += t.landed;
        reached += t.reached;
        strikes += t.pins == 10;
        lo = std::min(lo, t.pins);
        hi = std::max(hi, t.pins);
      }
      const double n = std::max(1, thrown);
      char holdText[16] = "bot", landText[32] = "flies past";
      if (hold > 0) std::snprintf(holdText, sizeof holdText, "%.2f", hold);
      if (landed) std::snprintf(landText, sizeof landText, "%+.1f (%d/%d)", land / landed, landed, thrown);
      std::printf("| %s | %d %s | %.0f | %.1f | %s | %d/%d | %.2f (%d-%d) | %d | %.2f |\n", holdText, car,
                  game::carController::kModelNames[car], angle / n, speed / n, landText, reached, thrown, pins / n, lo,
                  hi, strikes, fly / n);
      std::fflush(stdout);
    }
  }
  return 0;
}
