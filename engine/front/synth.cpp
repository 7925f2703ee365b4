/*
 * Generates named sound effects and one tune as float samples from sines, filtered noise and decay
 * curves. synthesizeClip turns the length into a sample count, lets one generator fill a buffer,
 * either sample by sample or by mixing events in through addEvent, and then scales the result to a
 * peak set per clip. One-shots get a short fade at the end; the hum, jetpack and buzz are rendered
 * longer and folded into their own start, while the tune wraps its notes round instead. Noise
 * seeds are fixed, so equal arguments give equal samples. resampleClip stands apart and converts a
 * finished clip to another rate.
 */
#include "engine/front/synth.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

namespace engine::front {
namespace {

constexpr double kTau = 6.283185307179586;

// Xorshift generator with its own state per instance. The state must not be 0, since shifts and
// xors would keep it at 0, which is why a zero seed becomes 1.
class Noise {
 public:
  explicit Noise(uint32_t seed) : s_(seed ? seed : 1) {}
  float operator()() {  // -1..1
    s_ ^= s_ << 13;
    s_ ^= s_ >> 17;
    s_ ^= s_ << 5;
    // The low 24 bits fit a float exactly: 0 maps to -1 and 16777215 / 8388607.5 - 1 to 1.
    return static_cast<float>(s_ & 0xffffff) / 8388607.5f - 1.0f;
  }
  // Each call advances the sequence, so adding or reordering draws changes the values drawn after
  // it. A raw 0 gives the midpoint, 2050 for 900 to 3200.
  float uniform(float a, float b) { return a + (b - a) * (0.5f * ((*this)() + 1)); }

 private:
  uint32_t s_;
};

// RBJ biquad; coefficients can be changed while it runs (sweeps).
class Biquad {
 public:
  enum Type { Low, High, Band };
  Biquad(Type t, double f, double q, int sr) : type_(t), sr_(sr) { set(f, q); }
  // Replaces the coefficients but keeps the delay values z1_ and z2_, so a sweep carries on
  // without restarting the filter.
  void set(double f, double q) {
    // Stays below half the sample rate, where the formulas hold; at 8000 Hz a request for 7000
    // becomes 3600.
    f = std::clamp(f, 10.0, sr_ * 0.45);
    const double w = kTau * f / sr_, c = std::cos(w), a = std::sin(w) / (2 * q);
    double b0, b1, b2;
    switch (type_) {
      case Low: b0 = (1 - c) / 2; b1 = 1 - c; b2 = (1 - c) / 2; break;
      case High: b0 = (1 + c) / 2; b1 = -(1 + c); b2 = (1 + c) / 2; break;
      default: b0 = a; b1 = 0; b2 = -a; break;
    }
    const double a0 = 1 + a;
    b0_ = b0 / a0; b1_ = b1 / a0; b2_ = b2 / a0; a1_ = -2 * c / a0; a2_ = (1 - a) / a0;
  }
  float operator()(float x) {
    const double y = b0_ * x + z1_;
    // z1_ needs the old z2_, so the order of these two updates matters.
    z1_ = b1_ * x - a1_ * y + z2_;
    z2_ = b2_ * x - a2_ * y;
    return static_cast<float>(y);
  }

 private:
  Type type_;
  int sr_;
  double b0_ = 1, b1_ = 0, b2_ = 0, a1_ = 0, a2_ = 0, z1_ = 0, z2_ = 0;
};

// Note 69 is 440 Hz and 12 notes make an octave, so 81 gives 880.
double midiHz(int note) { return 440.0 * std::pow(2.0, (note - 69) / 12.0); }
float decay(double t, double tau) { return t < 0 ? 0.0f : static_cast<float>(std::exp(-t / tau)); }
// A quick rise (no click) then an exponential fall.
float pluck(double t, double attack, double tau) {
  // With attack 0.002 and tau 0.07 the level is 0.5 at 1 ms, 1 at 2 ms and about 0.37 at 72 ms.
  if (t < 0) return 0;
  if (t < attack) return static_cast<float>(t / attack);
  return decay(t - attack, tau);
}

using Buffer = std::vector<float>;

// Adds fn(t) for t in [start, start + len) into the buffer, wrapping past the
// end when `wrap` is set (so a loop's last notes ring into its start).
void addEvent(Buffer& b, int sr, double start, double len, bool wrap, const std::function<float(double)>& fn) {
  // Samples are added, not overwritten, so events may overlap. start must not be negative, since
  // only the upper end is checked. fn runs once per sample in time order and is not kept after the
  // call, so callers may pass lambdas that capture locals by reference and advance filters or a
  // phase.
  const int64_t n = static_cast<int64_t>(b.size());
  const int64_t i0 = static_cast<int64_t>(start * sr), count = static_cast<int64_t>(len * sr);
  for (int64_t k = 0; k < count; ++k) {
    int64_t i = i0 + k;
    if (i >= n) {
      // In a 32000-sample loop, sample 32050 lands on 50.
      if (!wrap) break;
      i %= n;
    }
    b[static_cast<size_t>(i)] += fn(static_cast<double>(k) / sr);
  }
}

// --- one-shots ---

Buffer thud(int n, int sr, bool soft) {
  Buffer b(n);
  Noise rnd(11);
  Biquad lp(Biquad::Low, soft ? 500 : 900, 0.7, sr);
  double ph = 0;
  for (int i = 0; i < n; ++i) {
    const double t = static_cast<double>(i) / sr;
    const double f = soft ? 42 + 60 * std::exp(-t / 0.035) : 46 + 95 * std::exp(-t / 0.04);
    // Phase is summed step by step because the pitch drops from 141 towards 46 Hz (102 towards 42
    // when soft); the sine of f * t would not follow a moving f.
    ph += kTau * f / sr;
    const float body = static_cast<float>(std::sin(ph)) * pluck(t, 0.002, soft ? 0.07 : 0.09);
    const float knock = lp(rnd()) * decay(t, soft ? 0.012 : 0.018);
    b[i] = std::tanh(1.6f * (body + 0.8f * knock)) * (soft ? 0.7f : 1.0f);
  }
  return b;
}

Buffer breakSound(int n, int sr) {
  Buffer b(n);
  Noise rnd(23);
  const double crack[] = {0.0, 0.018, 0.045, 0.08, 0.13, 0.2, 0.29, 0.38};
  for (int k = 0; k < 8; ++k) {
    Biquad bp(Biquad::Band, rnd.uniform(900, 3200), 1.4, sr);
    const float amp = 1.0f / (1 + 0.45f * k), tau = rnd.uniform(0.012f, 0.04f);
    // A separate source per crack leaves rnd's sequence for the random pitches and decays alone.
    Noise src(100 + k);
    addEvent(b, sr, crack[k], 0.2, false, [&](double t) { return amp * bp(src()) * 3 * pluck(t, 0.0005, tau); });
  }
  double ph = 0;
  addEvent(b, sr, 0, 0.25, false, [&](double t) {
    ph += kTau * (70 + 50 * std::exp(-t / 0.03)) / sr;
    return 0.7f * static_cast<float>(std::sin(ph)) * pluck(t, 0.002, 0.07);
  });
  return b;
}

Buffer glass(int n, int sr) {
  Buffer b(n);
  Noise rnd(37);
  Biquad hp(Biquad::High, 2800, 0.7, sr);
  Noise crash(5);
  addEvent(b, sr, 0, 0.4, false, [&](double t) { return 0.9f * hp(crash()) * pluck(t, 0.001, 0.07); });
  for (int k = 0; k < 28; ++k) {
    // Squaring the draw crowds the shards towards the start: 0.5 gives 0.125 s, not 0.25.
    const double onset = 0.5 * std::pow(rnd.uniform(0, 1), 2.0f);
    const double f = rnd.uniform(2300, 7200);
    const float amp = rnd.uniform(0.12f, 0.32f), tau = rnd.uniform(0.04f, 0.16f);
    addEvent(b, sr, onset, 0.5, false, [=](double t) {
      return amp * static_cast<float>(std::sin(kTau * f * t) + 0.4 * std::sin(kTau * f * 2.76 * t)) * pluck(t, 0.0008, tau);
    });
  }
  return b;
}

Buffer coin(int n, int sr) {
  Buffer b(n);
  auto tone = [](double f) {
    return [f](double t) {
      const double s = std::sin(kTau * f * t) + 0.35 * std::sin(kTau * 3 * f * t) + 0.15 * std::sin(kTau * 5 * f * t);
      return static_cast<float>(s);
    };
  };
  auto lo = tone(987.77), hi = tone(1318.5);
  // The low tone has a rise but no decay; it ends at 75 ms, under the high tone that enters at 70
  // ms.
  addEvent(b, sr, 0, 0.075, false, [&](double t) { return 0.55f * lo(t) * std::min(1.0f, static_cast<float>(t / 0.002)); });
  addEvent(b, sr, 0.07, 0.3, false, [&](double t) { return 0.55f * hi(t) * pluck(t, 0.002, 0.085); });
  return b;
}

Buffer rocket(int n, int sr) {
  Buffer b(n);
  Noise rnd(41);
  Biquad bp(Biquad::Band, 800, 0.8, sr), lp(Biquad::Low, 400, 0.7, sr);
  const double len = static_cast<double>(n) / sr;
  double ph = 0;
  for (int i = 0; i < n; ++i) {
    const double t = static_cast<double>(i) / sr, u = t / len;
    // The band climbs from 700 towards 3300 Hz over the clip, whatever its length, as u is the
    // played fraction.
    bp.set(700 + 2600 * u, 0.8);
    ph += kTau * (600 + 1500 * u + 25 * std::sin(kTau * 9 * t)) / sr;
    const float env = static_cast<float>(std::min(1.0, t / 0.03) * std::pow(1 - u, 1.3));
    const float x = rnd();
    b[i] = env * (1.2f * bp(x) + 0.9f * lp(x) + 0.18f * static_cast<float>(std::sin(ph)));
  }
  return b;
}

Buffer whoosh(int n, int sr) {
  Buffer b(n);
  Noise rnd(43);
  Biquad bp(Biquad::Band, 500, 1.1, sr);
  for (int i = 0; i < n; ++i) {
    const double u = static_cast<double>(i) / n;
    // The constant is a shade under pi and u is below 1, so hump is never negative; pow with a
    // fractional exponent would give NaN for a negative base. The band runs from 350 up to 2250 Hz
    // halfway and back.
    const double hump = std::sin(3.14159265 * u);
    bp.set(350 + 1900 * hump * hump, 1.1);
    b[i] = 2.2f * bp(rnd()) * static_cast<float>(std::pow(hump, 1.6));
  }
  return b;
}

Buffer click(int n, int sr) {
  Buffer b(n);
  Noise rnd(47);
  Biquad hp(Biquad::High, 3000, 0.7, sr);
  for (int i = 0; i < n; ++i) {
    const double t = static_cast<double>(i) / sr;
    b[i] = 0.7f * static_cast<float>(std::sin(kTau * 1750 * t)) * pluck(t, 0.0005, 0.009) +
           0.5f * hp(rnd()) * decay(t, 0.0025);
  }
  return b;
}

// Toppling wooden pins: a few hollow knocks, each a little lower and softer,
// as a pin hits the next and the deck.
Buffer pinClatter(int n, int sr) {
  Buffer b(n);
  Noise rnd(61);
  const double at[] = {0.0, 0.045, 0.1, 0.17, 0.27};
  for (int k = 0; k < 5; ++k) {
    const double f = rnd.uniform(540, 760) * (1 - 0.05 * k);
    const float amp = 1.0f / (1 + 0.5f * k);
    Biquad bp(Biquad::Band, f * 2.4, 2.0, sr);
    Noise src(200 + k);
    addEvent(b, sr, at[k], 0.2, false, [&, f, amp](double t) {
      const float tone = static_cast<float>(std::sin(kTau * f * t) + 0.45 * std::sin(kTau * f * 2.76 * t));
      return amp * (0.8f * tone * pluck(t, 0.0008, 0.028) + 1.5f * bp(src()) * pluck(t, 0.0004, 0.008));
    });
  }
  return b;
}

Buffer pop(int n, int sr) {
  Buffer b(n);
  double ph = 0;
  for (int i = 0; i < n; ++i) {
    const double t = static_cast<double>(i) / sr;
    ph += kTau * (300 + 950 * (1 - std::exp(-t / 0.02))) / sr;
    b[i] = 0.9f * static_cast<float>(std::sin(ph)) * pluck(t, 0.002, 0.04);
  }
  return b;
}

Buffer web(int n, int sr) {
  Buffer b(n);
  Noise rnd(53);
  Biquad lp(Biquad::Low, 600, 0.9, sr);
  double ph = 0;
  for (int i = 0; i < n; ++i) {
    const double t = static_cast<double>(i) / sr;
    const double f = 200 * (1 + 0.5 * std::exp(-t / 0.09)) * (1 + 0.07 * std::sin(kTau * 17 * t));
    ph += kTau * f / sr;
    const double tone = std::sin(ph) + 0.3 * std::sin(2 * ph);
    b[i] = 0.75f * static_cast<float>(tone) * pluck(t, 0.004, 0.22) + 0.9f * lp(rnd()) * pluck(t, 0.01, 0.09);
  }
  return b;
}

Buffer life(int n, int sr) {
  Buffer b(n);
  const int notes[] = {84, 88, 91, 96};
  for (int k = 0; k < 4; ++k) {
    const double f = midiHz(notes[k]);
    const double tau = k == 3 ? 0.3 : 0.14;
    addEvent(b, sr, 0.075 * k, 0.8, false, [=](double t) {
      return 0.45f * static_cast<float>(std::sin(kTau * f * t) + 0.25 * std::sin(kTau * 2 * f * t)) * pluck(t, 0.002, tau);
    });
  }
  return b;
}

// A brassy note: a handful of harmonics with a soft swell.
float brass(double f, double t, double len) {
  double s = 0;
  for (int h = 1; h <= 6; ++h) s += std::sin(kTau * f * h * t + 0.2 * std::sin(kTau * 5 * t)) / (h * 1.3);
  // Rise over 20 ms, release over the last 120 ms. For a 0.12 s note the release spans all of it,
  // so the level tops out at 0.1 / 0.12, about 0.83. The clamp at 0 guards against t past len.
  const double env = std::min(1.0, t / 0.02) * std::min(1.0, std::max(0.0, (len - t) / 0.12));
  return static_cast<float>(s * env);
}

Buffer cheer(int n, int sr) {
  Buffer b(n);
  const int lead[] = {67, 72, 76};
  for (int k = 0; k < 3; ++k) {
    const double f = midiHz(lead[k]);
    addEvent(b, sr, 0.12 * k, 0.12, false, [=](double t) { return 0.22f * brass(f, t, 0.12); });
  }
  for (int note : {72, 76, 79, 84}) {
    const double f = midiHz(note);
    addEvent(b, sr, 0.4, 1.3, false, [=](double t) { return 0.16f * brass(f, t, 1.3); });
  }
  // The crowd: banded noise swelling in and out, with hand claps.
  Noise rnd(59);
  Biquad bp(Biquad::Band, 1100, 0.6, sr);
  const double len = static_cast<double>(n) / sr;
  for (int i = 0; i < n; ++i) {
    const double t = static_cast<double>(i) / sr;
    const double swell = std::sin(3.14159265 * std::min(1.0, t / len)) * (0.8 + 0.2 * std::sin(kTau * 3.3 * t));
    b[i] += 0.35f * bp(rnd()) * static_cast<float>(swell);
  }
  Noise clapRnd(61);
  for (int k = 0; k < 40; ++k) {
    // Claps start between 0.3 and 2.2 s; addEvent drops what lies past the end of a shorter clip.
    const double at = 0.3 + clapRnd.uniform(0, 1.9f);
    Biquad cbp(Biquad::Band, clapRnd.uniform(900, 1800), 1.2, sr);
    Noise src(200 + k);
    const float amp = clapRnd.uniform(0.2f, 0.45f);
    addEvent(b, sr, at, 0.05, false, [&](double t) { return amp * cbp(src()) * pluck(t, 0.001, 0.012); });
  }
  return b;
}

Buffer roll(int n, int sr) {
  Buffer b(n);
  Noise rnd(67);
  Biquad lp(Biquad::Low, 220, 0.8, sr);
  const double len = static_cast<double>(n) / sr;
  for (int i = 0; i < n; ++i) {
    const double t = static_cast<double>(i) / sr;
    const double bumps = 0.75 + 0.25 * std::sin(kTau * 8.5 * t);
    const double env = std::min(1.0, t / 0.12) * std::min(1.0, (len - t) / 0.6);
    b[i] = static_cast<float>(env * bumps) * (2.4f * lp(rnd()) + 0.3f * static_cast<float>(std::sin(kTau * 58 * t)));
  }
  return b;
}

// --- loops (generated a little longer, then cross-faded into their start) ---

Buffer engineHum(int n, int sr) {
  Buffer b(n);
  Noise rnd(71);
  Biquad lp(Biquad::Low, 1400, 0.7, sr), nl(Biquad::Low, 300, 0.7, sr);
  for (int i = 0; i < n; ++i) {
    const double t = static_cast<double>(i) / sr;
    const double f = 92 + 1.5 * std::sin(kTau * 0.5 * t);
    double s = 0;
    // Harmonics weighted 1 / h give a sawtooth-like growl; the extra partial at 4.02 f beats
    // against the fourth harmonic, a little under twice a second.
    for (int h = 1; h <= 7; ++h) s += std::sin(kTau * f * h * t) / h;
    s += 0.25 * std::sin(kTau * f * 4.02 * t);
    const double am = 0.82 + 0.18 * std::sin(kTau * 7 * t);
    b[i] = 0.5f * lp(static_cast<float>(s * am)) + 0.3f * nl(rnd());
  }
  return b;
}

Buffer jetpack(int n, int sr) {
  Buffer b(n);
  Noise rnd(73);
  Biquad lp(Biquad::Low, 900, 0.7, sr), bp(Biquad::Band, 320, 1.0, sr);
  for (int i = 0; i < n; ++i) {
    const double t = static_cast<double>(i) / sr;
    const double flicker = 0.8 + 0.12 * std::sin(kTau * 11 * t) + 0.08 * std::sin(kTau * 17.3 * t);
    const float x = rnd();
    b[i] = static_cast<float>(flicker) * (1.1f * lp(x) + 1.4f * bp(x)) + 0.25f * static_cast<float>(std::sin(kTau * 55 * t));
  }
  return b;
}

Buffer buzz(int n, int sr) {
  Buffer b(n);
  Biquad bp(Biquad::Band, 750, 1.3, sr);
  double ph = 0;
  for (int i = 0; i < n; ++i) {
    const double t = static_cast<double>(i) / sr;
    // Here ph counts cycles, not radians, so its fraction is the place in the saw: 3.25 gives 2 *
    // 0.25 - 1 = -0.5.
    ph += (210 + 7 * std::sin(kTau * 23 * t) + 4 * std::sin(kTau * 1.3 * t)) / sr;
    const double saw = 2 * (ph - std::floor(ph)) - 1;
    const double am = 0.85 + 0.15 * std::sin(kTau * 11 * t);
    b[i] = 1.6f * bp(static_cast<float>(saw * am)) + 0.15f * static_cast<float>(saw * am);
  }
  return b;
}

// A toy-box tune in C: marimba lead, triangle bass, a soft pad and light
// drums, 120 beats a minute. Sixteen bars are exactly 32 s, the catalog length.
Buffer music(int n, int sr) {
  Buffer b(n);
  const double beat = 60.0 / 120.0, eighth = beat / 2, bar = 4 * beat;
  const double len = static_cast<double>(n) / sr;
  // Rounds to whole bars of 2 s, with at least one; 32 s gives 16. Notes past the end of a clip
  // wrap to its start.
  const int bars = std::max(1, static_cast<int>(len / bar + 0.5));
  // One row per bar and one column per eighth, as MIDI notes; a negative entry is a rest. Longer
  // clips repeat the table through br % 16.
  static const int melody[16][8] = {
      {76, -1, 79, 76, 72, -1, 74, 76}, {74, -1, 71, 74, 79, -1, 74, 71}, {72, -1, 76, 72, 69, -1, 72, 76},
      {77, 76, 74, 72, 74, -1, -1, -1}, {76, -1, 79, 76, 84, -1, 79, 76}, {79, -1, 83, 79, 74, -1, 79, 83},
      {81, -1, 79, 76, 72, -1, 76, 79}, {77, -1, 81, 77, 79, -1, -1, -1}, {84, -1, 83, 79, 76, -1, 79, 84},
      {83, -1, 79, 74, 71, -1, 74, 79}, {81, -1, 84, 81, 76, -1, 81, 84}, {81, 79, 77, 76, 77, -1, 81, -1},
      {79, -1, 76, 79, 84, -1, 79, 76}, {74, -1, 79, 83, 86, -1, 83, 79}, {81, 79, 76, 72, 76, 79, 81, 83},
      {84, -1, -1, -1, 79, -1, 77, 74}};
  // C, G, Am, F: root (bass octave) and the triad for the pad.
  static const int roots[4] = {48, 43, 45, 41};
  static const int triads[4][3] = {{60, 64, 67}, {59, 62, 67}, {57, 60, 64}, {57, 60, 65}};
  for (int br = 0; br < bars; ++br) {
    const double t0 = br * bar;
    const int chord = br % 4;
    for (int e = 0; e < 8; ++e) {
      const int note = melody[br % 16][e];
      if (note < 0) continue;
      const double f = midiHz(note);
      // Each note rings 0.9 s, well past its 0.25 s slot, so neighbours overlap.
      addEvent(b, sr, t0 + e * eighth, 0.9, true, [=](double t) {
        const double s = std::sin(kTau * f * t) + 0.28 * std::sin(kTau * 4 * f * t) * std::exp(-t / 0.05);
        return 0.3f * static_cast<float>(s) * pluck(t, 0.003, 0.3);
      });
    }
    const int bassPattern[8] = {0, -1, 0, 7, 0, -1, 12, 7};
    for (int e = 0; e < 8; ++e) {
      if (bassPattern[e] < 0) continue;
      const double f = midiHz(roots[chord] + bassPattern[e]);
      addEvent(b, sr, t0 + e * eighth, 0.3, true, [=](double t) {
        // ph is the fraction of the cycle; the triangle is 1 at 0, 0 at 0.25 and -1 at 0.5.
        const double ph = f * t - std::floor(f * t);
        const double tri = 4 * std::abs(ph - 0.5) - 1;
        return 0.28f * static_cast<float>(tri) * pluck(t, 0.004, 0.16);
      });
    }
    for (int k = 0; k < 3; ++k) {
      const double f = midiHz(triads[chord][k]);
      // The pad outlasts its bar by 0.2 s, fading while the next chord swells in.
      addEvent(b, sr, t0, bar + 0.2, true, [=](double t) {
        const double env = std::min(1.0, t / 0.25) * std::min(1.0, std::max(0.0, (bar + 0.2 - t) / 0.3));
        const double s = std::sin(kTau * f * t) + 0.2 * std::sin(kTau * 2.003 * f * t);
        return 0.055f * static_cast<float>(s * env);
      });
    }
    for (int q = 0; q < 4; ++q) {
      const double tb = t0 + q * beat;
      if (q % 2 == 0) {
        double ph = 0;
        // ph is copied into the lambda, which must be mutable to carry the phase from sample to
        // sample.
        addEvent(b, sr, tb, 0.25, true, [ph, sr](double t) mutable {
          ph += kTau * (45 + 80 * std::exp(-t / 0.025)) / sr;
          return 0.42f * static_cast<float>(std::sin(ph)) * pluck(t, 0.001, 0.09);
        });
      } else {
        // A lambda copying by value sees its copies as const; shared pointers let the noise and
        // filter still advance. The seed varies with bar and beat, so hits differ.
        auto src = std::make_shared<Noise>(static_cast<uint32_t>(300 + br * 4 + q));
        auto bp = std::make_shared<Biquad>(Biquad::Band, 1900, 0.9, sr);
        addEvent(b, sr, tb, 0.2, true, [=](double t) {
          return (0.35f * (*bp)((*src)()) + 0.08f * static_cast<float>(std::sin(kTau * 190 * t))) * pluck(t, 0.001, 0.06);
        });
      }
    }
    for (int e = 0; e < 8; ++e) {
      auto src = std::make_shared<Noise>(static_cast<uint32_t>(900 + br * 8 + e));
      auto hp = std::make_shared<Biquad>(Biquad::High, 7000, 0.7, sr);
      const float amp = e % 2 ? 0.11f : 0.06f;
      addEvent(b, sr, t0 + e * eighth, 0.06, true, [=](double t) { return amp * (*hp)((*src)()) * pluck(t, 0.0005, 0.018); });
    }
  }
  return b;
}

void normalize(Buffer& b, float peak) {
  // The loudest sample ends at plus or minus peak: a maximum of 1.7 with peak 0.85 gives a gain of
  // 0.5. Near-silent buffers return untouched, as dividing by m would blow them up.
  float m = 0;
  for (float x : b) m = std::max(m, std::abs(x));
  if (m < 1e-6f) return;
  const float g = peak / m;
  for (float& x : b) x *= g;
}

// The start of a loop takes over from its continuation, so the last sample
// runs into the first as the sound itself would.
Buffer crossfadeLoop(Buffer x, int n, int fade) {
  // x must hold at least n + fade samples, and fade may not exceed n.
  Buffer out(x.begin(), x.begin() + n);
  for (int i = 0; i < fade; ++i) {
    // At i = 0 the output is x[n], the natural successor of x[n - 1] at the loop's end. The
    // squares of sin and cos add to 1, which keeps the loudness of noise steady across the fade;
    // halfway both are about 0.71.
    const double w = 0.5 * 3.14159265 * i / fade;
    out[i] = static_cast<float>(x[i] * std::sin(w) + x[n + i] * std::cos(w));
  }
  return out;
}

}  // namespace

// Names listed here skip the closing fade in synthesizeClip. A loop left out would dip to silence
// each time round.
bool clipIsLoopable(std::string_view name) {
  return name == "engine_hum" || name == "jetpack" || name == "buzz" || name == "music";
}

std::vector<float> synthesizeClip(std::string_view name, double lengthSeconds, int sampleRate) {
  const int sr = sampleRate;
  const int n = std::max(1, static_cast<int>(std::lround(lengthSeconds * sr)));
  if (lengthSeconds <= 0) return {};
  // 50 ms, or a quarter of a very short clip: 1 s at 44100 Hz gives 2205 samples.
  const int fade = std::min(n / 4, sr / 20);
  Buffer b;
  float peak = 0.85f;
  const std::string s(name);
  // The comma sets peak along with the buffer; clips that name none keep 0.85. Sustained loops
  // render n + fade samples for crossfadeLoop, and an unknown name returns an empty clip.
  if (s == "thud") b = thud(n, sr, false);
  else if (s == "thud_soft") b = thud(n, sr, true);
  else if (s == "break") b = breakSound(n, sr);
  else if (s == "glass") b = glass(n, sr);
  else if (s == "coin") b = coin(n, sr), peak = 0.6f;
  else if (s == "rocket") b = rocket(n, sr);
  else if (s == "whoosh") b = whoosh(n, sr), peak = 0.7f;
  else if (s == "click") b = click(n, sr), peak = 0.5f;
  else if (s == "pop") b = pop(n, sr), peak = 0.6f;
  else if (s == "web") b = web(n, sr), peak = 0.7f;
  else if (s == "life") b = life(n, sr), peak = 0.6f;
  else if (s == "cheer") b = cheer(n, sr), peak = 0.75f;
  else if (s == "roll") b = roll(n, sr), peak = 0.7f;
  else if (s == "pin") b = pinClatter(n, sr), peak = 0.8f;
  else if (s == "engine_hum") b = crossfadeLoop(engineHum(n + fade, sr), n, fade), peak = 0.4f;
  else if (s == "jetpack") b = crossfadeLoop(jetpack(n + fade, sr), n, fade), peak = 0.55f;
  else if (s == "buzz") b = crossfadeLoop(buzz(n + fade, sr), n, fade), peak = 0.45f;
  else if (s == "music") b = music(n, sr), peak = 0.5f;
  else return {};
  normalize(b, peak);
  // One-shots end at silence so that a clip cut at its length does not click.
  if (!clipIsLoopable(s)) {
    // The last 5 ms ramp down, and the final sample is multiplied by 0.
    const int tail = std::min(n, sr / 200);
    for (int i = 0; i < tail; ++i) b[n - 1 - i] *= static_cast<float>(i) / tail;
  }
  return b;
}

// Linear interpolation between neighbours; toRate must be positive. From 24000 to 48000 the step
// is 0.5, so output 3 sits at 1.5 and averages samples 1 and 2.
std::vector<float> resampleClip(const std::vector<float>& samples, int fromRate, int toRate) {
  if (samples.empty() || fromRate <= 0 || fromRate == toRate) return samples;
  const double step = static_cast<double>(fromRate) / toRate;
  const size_t n = static_cast<size_t>(samples.size() / step);
  std::vector<float> out(n);
  for (size_t i = 0; i < n; ++i) {
    const double pos = i * step;
    const size_t a = static_cast<size_t>(pos);
    // Keeps the right neighbour inside the clip when pos falls on or after the last sample.
    const size_t b = std::min(a + 1, samples.size() - 1);
    const float t = static_cast<float>(pos - a);
    out[i] = samples[a] * (1 - t) + samples[b] * t;
  }
  return out;
}

}  // namespace engine::front
