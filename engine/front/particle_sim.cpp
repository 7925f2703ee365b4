/*
 * Keeps a capped pool of short-lived particles for one emitter and turns them into billboards to
 * draw. step() notices a new play by its serial, moves and ages what is alive, drops what has
 * expired and lastly emits bursts and a steady stream through emit(). collect() changes nothing
 * and derives size and colour from each particle's age. World-space particles take the emitter's
 * transform once, at birth; the others stay in its local frame and follow it when collected.
 */
#include "engine/front/particle_sim.h"

#include <algorithm>
#include <cmath>

namespace engine::front {
namespace {

// Looks that stream rather than pop: with no rate set they keep about
// burstCount particles alive while emitting.
bool streams(ParticleLook l) {
  return l == ParticleLook::Trail || l == ParticleLook::SpeedLines || l == ParticleLook::Smoke || l == ParticleLook::Flame;
}

}  // namespace

float ParticleSim::rnd() {
  // Xorshift needs a nonzero state, since zero maps to itself. The low 24 bits over 2^24 fit a
  // float exactly, so the result never reaches 1.
  rng_ ^= rng_ << 13;
  rng_ ^= rng_ >> 17;
  rng_ ^= rng_ << 5;
  return static_cast<float>(rng_ & 0xffffff) / 16777216.0f;
}

void ParticleSim::emit(const EmitterState& e, int count) {
  const glm::mat3 rot = glm::mat3(e.transform);
  glm::mat3 unscaled = rot;
  // Takes the scale out of the axes for velocities, so a scaled emitter spreads its start
  // positions but not its speeds. A flattened axis is left alone rather than divided by zero.
  for (int c = 0; c < 3; ++c) {
    const float l = glm::length(unscaled[c]);
    if (l > 1e-6f) unscaled[c] /= l;
  }
  const glm::vec3 origin(e.transform[3]);
  for (int i = 0; i < count && particles_.size() < kMaxParticles; ++i) {
    Particle p;
    const float r1 = rnd(), r2 = rnd(), r3 = rnd();
    // A uniform height and a uniform angle give directions spread evenly over the unit sphere.
    const float z = r1 * 2 - 1, a = r2 * 6.2831853f, s = std::sqrt(std::max(0.0f, 1 - z * z));
    const glm::vec3 sphere(s * std::cos(a), z, s * std::sin(a));
    p.seed = rnd();
    p.rot = rnd() * 6.2831853f;
    p.life = e.lifetime * (0.65f + 0.35f * r3);
    p.size = e.size * (0.7f + 0.6f * rnd());
    p.pos = glm::vec3(0);
    switch (e.look) {
      case ParticleLook::Burst:
        p.vel = sphere * e.speed * (0.35f + 0.65f * rnd());
        break;
      case ParticleLook::Trail:
        p.pos = sphere * e.size * 0.2f;
        p.vel = sphere * e.speed * 0.12f;
        break;
      case ParticleLook::SpeedLines: {
        // On a cone around the emitter's +z (a camera's view), so that
        // they stream past the edges of the picture and leave its middle free.
        const float ahead = e.speed * e.lifetime * (0.5f + 0.5f * r1);
        const float rad = ahead * (0.3f + 0.45f * rnd());
        p.pos = glm::vec3(std::cos(a) * rad, std::sin(a) * rad, ahead);
        p.vel = glm::vec3(0, 0, -e.speed * (0.8f + 0.4f * r3));
        p.size = e.size * (0.7f + 0.6f * rnd());
        break;
      }
      case ParticleLook::Puff:
        p.vel = glm::normalize(sphere + glm::vec3(0, 0.6f, 0)) * e.speed * 0.3f * (0.5f + 0.5f * rnd());
        break;
      case ParticleLook::Sparkle:
        // The cube root fills the ball evenly; a plain random radius would crowd the centre.
        p.pos = sphere * e.size * 2.5f * std::cbrt(rnd());
        p.vel = sphere * e.speed * 0.05f;
        break;
      case ParticleLook::Smoke:
        p.pos = sphere * e.size * 0.3f;
        p.vel = glm::vec3(sphere.x * 0.3f, 1, sphere.z * 0.3f) * e.speed * 0.25f;
        break;
      case ParticleLook::Glass: {
        glm::vec3 d = sphere;
        d.y = std::abs(d.y) * 0.8f + 0.2f;
        p.vel = glm::normalize(d) * e.speed * (0.4f + 0.6f * rnd());
        p.spin = (rnd() * 2 - 1) * 14;
        p.size = e.size * (0.35f + 0.5f * rnd());
        break;
      }
      case ParticleLook::Flame:
        p.pos = sphere * e.size * 0.25f;
        p.vel = glm::vec3(sphere.x * 0.25f, 1, sphere.z * 0.25f) * e.speed * 0.35f;
        break;
    }
    if (e.worldSpace) {
      p.pos = origin + rot * p.pos;
      p.vel = unscaled * p.vel;
    }
    particles_.push_back(p);
  }
}

void ParticleSim::step(const EmitterState& e, double now, double dt) {
  const float fdt = static_cast<float>(std::max(0.0, dt));
  if (e.playSerial != serial_) {
    serial_ = e.playSerial;
    // A new burst at another spot leaves the last one's particles to fade
    // where they are; only particles that move with the emitter start over.
    if (!e.worldSpace) particles_.clear();
    emitCarry_ = 0;
    cyclesDone_ = 0;
    // The seed comes from the serial alone, so the same serial repeats the same random numbers.
    rng_ = static_cast<uint32_t>(serial_ * 2654435761u) ^ 0x5bd1e995u;
    if (!rng_) rng_ = 1;
  }
  // Motion.
  const float g = (e.look == ParticleLook::Glass && e.gravity == 0 ? 1.0f : e.gravity) * -9.81f;
  float drag = 0;
  float lift = 0;
  switch (e.look) {
    case ParticleLook::Burst: drag = 2.2f; break;
    case ParticleLook::Puff: drag = 3.0f; break;
    case ParticleLook::Smoke: drag = 0.8f; lift = 0.6f; break;
    case ParticleLook::Flame: drag = 1.0f; lift = 2.0f; break;
    case ParticleLook::Trail: drag = 1.5f; break;
    default: break;
  }
  // Exponential decay makes drag independent of the step length: for Burst, one step of 0.1 s and
  // two of 0.05 s both keep about 0.80.
  const float keep = std::exp(-drag * fdt);
  for (Particle& p : particles_) {
    p.age += fdt;
    p.vel.y += (g + lift) * fdt;
    p.vel *= keep;
    p.pos += p.vel * fdt;
    p.rot += p.spin * fdt;
  }
  // Expired particles go before emission, which frees their places under the cap, and also when
  // emitting is off, so the last ones still fade out.
  particles_.erase(std::remove_if(particles_.begin(), particles_.end(), [](const Particle& p) { return p.age >= p.life; }),
                   particles_.end());
  if (!e.emitting || e.playSerial == 0) return;
  // Bursts: one at play, and one at the start of each cycle of a loop.
  int cycles = 1;
  // With duration 1 and 2.3 s since the play, cycles is 3; a long step then emits each burst it
  // skipped.
  if (e.loop && e.duration > 0.01f) cycles = 1 + static_cast<int>(std::floor(std::max(0.0, now - e.playStartTime) / e.duration));
  const bool stream = streams(e.look);
  while (cyclesDone_ < cycles) {
    if (!stream || e.rate > 0) emit(e, e.burstCount);
    ++cyclesDone_;
  }
  double rate = e.rate;
  if (rate <= 0 && stream) rate = e.burstCount / std::max(0.1, static_cast<double>(e.lifetime));
  // Fractions carry over: 20 particles over 0.8 s make 25 a second, or 0.42 a step at 60 steps a
  // second, so the third step emits one and keeps 0.25.
  emitCarry_ += rate * dt;
  const int n = static_cast<int>(emitCarry_);
  if (n > 0) {
    emit(e, n);
    // Subtracts the full n even when the cap let fewer in, so no backlog builds up.
    emitCarry_ -= n;
  }
}

void ParticleSim::collect(const EmitterState& e, std::vector<Billboard>& out) const {
  const glm::mat3 rot = glm::mat3(e.transform);
  const glm::vec3 origin(e.transform[3]);
  for (const Particle& p : particles_) {
    // The floor on life avoids a division by zero when lifetime is 0.
    const float t = std::clamp(p.age / std::max(p.life, 1e-3f), 0.0f, 1.0f);
    Billboard b;
    b.position = e.worldSpace ? p.pos : origin + rot * p.pos;
    b.color = glm::mix(e.colorStart, e.colorEnd, t);
    b.rotation = p.rot;
    float size = p.size;
    switch (e.look) {
      case ParticleLook::Burst:
        size *= 1 - 0.6f * t;
        b.sprite = 0;
        break;
      case ParticleLook::Trail:
        size *= 1 - 0.8f * t;
        b.sprite = 0;
        break;
      case ParticleLook::SpeedLines: {
        b.sprite = 3;
        const glm::vec3 v = e.worldSpace ? p.vel : glm::mat3(e.transform) * p.vel;
        const float len = glm::length(v);
        b.axis = len > 1e-5f ? v / len : glm::vec3(0, 0, 1);
        // The stretch is 0.09 s of travel; its floor keeps it above zero, which the particle
        // shader needs to draw a streak.
        b.stretch = std::max(0.2f, len * 0.09f);
        b.color.a *= std::min(1.0f, t * 6) * (1 - t);
        break;
      }
      case ParticleLook::Puff:
        size *= 0.6f + 1.4f * std::sqrt(t);
        b.sprite = 4;
        b.color.a *= std::min(1.0f, t * 8);
        break;
      case ParticleLook::Sparkle:
        // The seed shifts the phase so that sparkles twinkle out of step, between 0.1 and 1 of
        // their size before the shrink.
        size *= (0.55f + 0.45f * std::sin(p.seed * 40 + p.age * 18)) * (1 - t * 0.5f);
        b.sprite = 1;
        b.additive = true;
        break;
      case ParticleLook::Smoke:
        size *= 0.8f + 2.0f * t;
        b.sprite = 4;
        b.color.a *= std::min(1.0f, t * 5);
        break;
      case ParticleLook::Glass:
        b.sprite = 2;
        break;
      case ParticleLook::Flame:
        size *= 1.1f - 0.8f * t;
        b.sprite = 0;
        b.additive = true;
        break;
    }
    b.size = std::max(0.0f, size);
    if (b.size > 0 && b.color.a > 0.003f) out.push_back(b);
  }
}

}  // namespace engine::front
