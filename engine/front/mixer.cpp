/*
 * Mixes clips into a stereo block. play() turns a clip into a voice, update() and stop() only
 * change what the voice is heading for, and render() moves gain, pan and position on frame by
 * frame, then drops the voices that have faded out. One mutex guards clips, voices and master
 * level, so other callers wait while a block is mixed.
 */
#include "engine/front/mixer.h"

#include <algorithm>
#include <cmath>

namespace engine::front {

Mixer::Mixer(int sampleRate) : sampleRate_(sampleRate) {}

void Mixer::addClip(const std::string& name, std::vector<float> samples) {
  std::lock_guard lock(mu_);
  // Replacing a clip makes a new shared vector; voices already playing the old one hold it alive
  // and finish on it.
  clips_[name] = std::make_shared<const std::vector<float>>(std::move(samples));
}

bool Mixer::hasClip(const std::string& name) const {
  std::lock_guard lock(mu_);
  auto it = clips_.find(name);
  return it != clips_.end() && !it->second->empty();
}

double Mixer::clipSeconds(const std::string& name) const {
  std::lock_guard lock(mu_);
  auto it = clips_.find(name);
  return it == clips_.end() ? 0.0 : static_cast<double>(it->second->size()) / sampleRate_;
}

Mixer::VoiceId Mixer::play(const std::string& clip, const VoiceParams& p, double offsetSeconds) {
  std::lock_guard lock(mu_);
  auto it = clips_.find(clip);
  if (it == clips_.end() || it->second->empty()) return 0;
  Voice v;
  v.id = next_++;
  v.clip = it->second;
  v.target = p;
  v.pan = p.pan;
  const double len = static_cast<double>(v.clip->size());
  // The position counts clip samples, so the offset is scaled by pitch: 0.5 s at 48000 Hz and
  // pitch 2 starts at sample 48000.
  v.pos = std::max(0.0, offsetSeconds * sampleRate_ * std::max(0.0f, p.pitch));
  if (v.pos >= len) {
    if (!p.loop) return 0;  // already over: nothing to hear
    v.pos = std::fmod(v.pos, len);
  }
  // Starting at full gain keeps the attack of a hit; a voice joined late
  // (offset) fades in instead.
  v.gain = offsetSeconds > 0.01 ? 0.0f : p.volume;
  voices_.push_back(std::move(v));
  return voices_.back().id;
}

void Mixer::update(VoiceId id, const VoiceParams& p) {
  std::lock_guard lock(mu_);
  // A stopping voice ignores new parameters, so a late update cannot disturb its fade.
  for (Voice& v : voices_)
    if (v.id == id && !v.stopping) v.target = p;
}

void Mixer::stop(VoiceId id) {
  std::lock_guard lock(mu_);
  for (Voice& v : voices_)
    if (v.id == id) v.stopping = true;
}

void Mixer::stopAll() {
  std::lock_guard lock(mu_);
  for (Voice& v : voices_) v.stopping = true;
}

bool Mixer::playing(VoiceId id) const {
  std::lock_guard lock(mu_);
  for (const Voice& v : voices_)
    if (v.id == id) return !v.stopping;
  return false;
}

void Mixer::setMasterVolume(float v) {
  std::lock_guard lock(mu_);
  masterTarget_ = std::clamp(v, 0.0f, 1.0f);
}

size_t Mixer::voiceCount() const {
  std::lock_guard lock(mu_);
  return voices_.size();
}

void Mixer::render(float* out, int frames) {
  std::fill(out, out + 2 * frames, 0.0f);
  std::lock_guard lock(mu_);
  // About 4 ms to glide to a new gain.
  const float glide = 1.0f - std::exp(-1.0f / (0.004f * sampleRate_));
  masterCurve_.resize(static_cast<size_t>(frames));
  for (int i = 0; i < frames; ++i) {
    // At 48000 Hz glide is about 0.0052, which closes some 63% of the gap in 192 frames. The curve
    // is worked out once per block because stepping master_ inside the voice loop would advance it
    // once per voice.
    master_ += (masterTarget_ - master_) * glide;
    masterCurve_[static_cast<size_t>(i)] = master_;
  }
  for (Voice& v : voices_) {
    const std::vector<float>& s = *v.clip;
    const double len = static_cast<double>(s.size());
    const double step = std::clamp(v.target.pitch, 0.0f, 4.0f);
    const float targetGain = v.stopping ? 0.0f : std::max(0.0f, v.target.volume);
    const float targetPan = std::clamp(v.target.pan, -1.0f, 1.0f);
    for (int i = 0; i < frames; ++i) {
      if (v.pos >= len) {
        if (!v.target.loop) {
          v.stopping = true;
          // No samples are left to fade, so the gain drops to zero at once and the erase below
          // removes the voice in this same block.
          v.gain = 0;
          break;
        }
        v.pos = std::fmod(v.pos, len);
      }
      const size_t i0 = static_cast<size_t>(v.pos);
      const float frac = static_cast<float>(v.pos - static_cast<double>(i0));
      size_t i1 = i0 + 1;
      // A loop blends its last sample into its first, while a one-shot holds the last sample
      // instead of reading past the end.
      if (i1 >= s.size()) i1 = v.target.loop ? 0 : i0;
      const float x = s[i0] + (s[i1] - s[i0]) * frac;
      v.gain += (targetGain - v.gain) * glide;
      v.pan += (targetPan - v.pan) * glide;
      const float g = v.gain * masterCurve_[static_cast<size_t>(i)];
      // Constant-power pan.
      const float a = (v.pan + 1) * 0.785398f;
      // Pan -1 gives angle 0, all left; pan 0 gives about 0.707 on both sides; pan 1 is a quarter
      // turn, all right.
      out[2 * i] += x * g * std::cos(a);
      out[2 * i + 1] += x * g * std::sin(a);
      v.pos += step;
    }
  }
  voices_.erase(std::remove_if(voices_.begin(), voices_.end(),
                               [](const Voice& v) { return v.stopping && v.gain < 1e-4f; }),
                voices_.end());
  // A soft limiter: many hits at once saturate gently instead of wrapping.
  for (int i = 0; i < 2 * frames; ++i) {
    const float x = out[i];
    // Levels above 0.8 bend towards 1: an input of 1.0 comes out near 0.95.
    out[i] = std::abs(x) < 0.8f ? x : std::copysign(0.8f + 0.2f * std::tanh((std::abs(x) - 0.8f) / 0.2f), x);
  }
}

}  // namespace engine::front
