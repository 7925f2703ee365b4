/*
 * Draws integers and floats through one current generator, kept beside the game's and the looks
 * generators in a single static state. Seeding restarts both of those, and a Scope swaps the
 * pointer that draws go through until it ends.
 */
#include "engine/data/random.h"

#include <chrono>

namespace engine {
namespace {
struct RandomState {
  std::mt19937_64 game{0};
  std::mt19937_64 looks{Random::kLooksSalt};
  std::mt19937_64* gen = &game;
  uint64_t seed = 0;
};
RandomState& st() {
  static RandomState s;
  return s;
}
// Our own integer draw, so that results do not depend on the standard
// library's distribution code.
uint64_t below(uint64_t n) {
  if (n <= 1) return 0;
  // A multiple of n; redrawing at or above it leaves whole groups of n values, so each remainder
  // is equally likely.
  const uint64_t limit = UINT64_MAX - UINT64_MAX % n;
  uint64_t r;
  do r = (*st().gen)(); while (r >= limit);
  return r % n;
}
double unit() { return static_cast<double>((*st().gen)() >> 11) * (1.0 / 9007199254740991.0); }  // [0, 1]
}  // namespace

void Random::seed(uint64_t s) {
  st().seed = s;
  st().game.seed(s);
  st().looks.seed(s ^ kLooksSalt);
}

std::mt19937_64& Random::looks() { return st().looks; }
uint64_t Random::currentSeed() { return st().seed; }

int Random::range(int a, int b) {
  // Equal bounds use up no draw, so the sequence does not move.
  if (a == b) return a;
  if (a < b) return a + static_cast<int>(below(static_cast<uint64_t>(int64_t(b) - a)));
  // (b, a]: b excluded, a included.
  return b + 1 + static_cast<int>(below(static_cast<uint64_t>(int64_t(a) - b)));
}

float Random::range(float a, float b) { return static_cast<float>(a + (b - a) * unit()); }
float Random::value() { return static_cast<float>(unit()); }

uint64_t Random::freshSeed() {
  return static_cast<uint64_t>(std::chrono::steady_clock::now().time_since_epoch().count()) % 1000000007ULL;
}
std::mt19937_64& Random::engine() { return *st().gen; }

// The generator is borrowed and must outlive the Scope; nested Scopes must end in reverse order.
Random::Scope::Scope(std::mt19937_64& other) : previous_(st().gen) { st().gen = &other; }
Random::Scope::~Scope() { st().gen = previous_; }

}  // namespace engine
