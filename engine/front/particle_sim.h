#pragma once
// The particles of one particle system, simulated by the front end from the
// system's settings and its play state (the engine keeps only the state).
// Each look has its own motion and sprite: bursts fly out and shrink, trails
// hang where they were left, speed lines streak past along the emitter's
// -z, puffs and smoke swell, sparkles twinkle, glass shards tumble under
// gravity, flames rise and glow.
#include <cstdint>
#include <vector>

#include <glm/glm.hpp>

#include "engine/front/renderer3d.h"
#include "engine/media/media.h"

namespace engine::front {

struct EmitterState {
  ParticleLook look = ParticleLook::Burst;
  float duration = 1, lifetime = 0.8f, speed = 5, size = 0.5f, gravity = 0, rate = 0;
  int burstCount = 20;
  bool loop = false, worldSpace = true;
  Color colorStart{1}, colorEnd{1, 1, 1, 0};
  glm::mat4 transform{1};   // the emitter's world transform now
  bool emitting = false;
  uint64_t playSerial = 0;
  double playStartTime = 0; // game time of the last play
};

class ParticleSim {
 public:
  static constexpr size_t kMaxParticles = 600;

  // Advances to game time `now` (dt since the last step).
  void step(const EmitterState& e, double now, double dt);
  void collect(const EmitterState& e, std::vector<Billboard>& out) const;
  size_t alive() const { return particles_.size(); }
  void clear() { particles_.clear(); }

 private:
  struct Particle {
    glm::vec3 pos, vel;
    float age = 0, life = 1, size = 1, rot = 0, spin = 0, seed = 0;
  };
  void emit(const EmitterState& e, int count);
  float rnd();  // 0..1

  std::vector<Particle> particles_;
  uint64_t serial_ = 0;
  double emitCarry_ = 0;
  int cyclesDone_ = 0;
  uint32_t rng_ = 0x9e3779b9u;
};

}  // namespace engine::front
