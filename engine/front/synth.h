#pragma once
// The game's sounds, made at start-up from oscillators, noise and envelopes,
// so the game ships no recorded audio. Each clip is exactly as long as the
// engine's catalog says; the looping ones (engine_hum, jetpack, rocket, buzz,
// roll, music) join their end to their start without a click.
#include <string_view>
#include <vector>

namespace engine::front {

inline constexpr int kSampleRate = 48000;

// Mono samples in -1..1 for a clip of the catalog; empty for a name the
// catalog does not know (such a clip plays nothing, as in headless runs).
std::vector<float> synthesizeClip(std::string_view name, double lengthSeconds, int sampleRate = kSampleRate);

// Whether the clip is made to loop seamlessly.
bool clipIsLoopable(std::string_view name);

// A recorded clip at another rate, linearly interpolated to `toRate`.
std::vector<float> resampleClip(const std::vector<float>& samples, int fromRate, int toRate);

}  // namespace engine::front
