// The whole-game benchmarks set up their runtime the same way: the real
// content, the game's scenes, car 0 and hero 0, the autoplay bot seeded with
// the run's seed. Sharing it keeps their figures comparable.
#pragma once

#include <cstdint>

#include "engine/input/input.h"
#include "engine/runtime/runtime.h"
#include "game/app_support.h"

namespace bench {

inline engine::RuntimeConfig botGameConfig(uint64_t seed) {
  engine::RuntimeConfig cfg;
  cfg.assetDir = TOYLAUNCH_ASSET_DIR;
  cfg.seed = seed;
  return cfg;
}

// prepare is game::prepareWallGame or game::prepareBowlingGame.
inline void seatBot(engine::Runtime& rt, uint64_t seed, void (*prepare)(engine::Prefs&, int, int)) {
  game::bootGame(rt);
  rt.setSceneTable(game::gameSceneTable());
  prepare(rt.prefs(), 0, 0);
  game::BotStyle style;
  style.seed = seed;
  rt.input().addSource(game::makeAutoplayBot(style));
}

}  // namespace bench
