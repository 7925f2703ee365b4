#pragma once
// The one seeded random source of the game. A run logs its seed; giving the
// seed back replays the same draws.
#include <cstdint>
#include <random>

namespace engine {

class Random {
 public:
  static void seed(uint64_t s);
  static uint64_t currentSeed();
  // Uniform on [a, b) when a < b, on (b, a] when a > b, a when equal.
  // So range(60, 45) gives 46 to 60.
  static int range(int a, int b);
  // Uniform on [a, b], both ends included.
  static float range(float a, float b);
  // Uniform on [0, 1].
  static float value();
  // A seed from the clock, for runs that were not given one.
  static uint64_t freshSeed();
  // The generator draws come from now (the game's, or one a Scope lent).
  static std::mt19937_64& engine();
  // A second generator, seeded from the same seed, for what only looks
  // random (an effect's turn): lent through a Scope, its draws leave the
  // game's sequence, and so every seeded game's outcome, as they were.
  static std::mt19937_64& looks();
  static constexpr uint64_t kLooksSalt = 0x6c6f6f6b73ULL;

  // Sends every draw to another generator while it lives (a bot's own), so
  // that the game's sequence is left untouched.
  class Scope {
   public:
    explicit Scope(std::mt19937_64& other);
    ~Scope();
    Scope(const Scope&) = delete;
    Scope& operator=(const Scope&) = delete;
   private:
    std::mt19937_64* previous_;
  };
};

}  // namespace engine
