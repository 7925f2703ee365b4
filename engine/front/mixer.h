#pragma once
// The software mixer behind the audio device: voices playing synthesised
// clips with volume, pitch (resampled), loop and pan, under a master volume.
// The main thread starts, updates and stops voices once a frame; the audio
// thread calls render(). Gains glide over a few milliseconds so that changes
// never click.
#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace engine::front {

struct VoiceParams {
  float volume = 1;
  float pitch = 1;   // 1 = as made; 2 = an octave up and twice as fast
  float pan = 0;     // -1 left .. 1 right
  bool loop = false;
};

class Mixer {
 public:
  using VoiceId = uint64_t;

  explicit Mixer(int sampleRate);
  int sampleRate() const { return sampleRate_; }

  void addClip(const std::string& name, std::vector<float> samples);
  bool hasClip(const std::string& name) const;
  // Seconds of the clip at pitch 1; 0 if unknown.
  double clipSeconds(const std::string& name) const;

  // 0 when the clip is unknown (nothing plays).
  VoiceId play(const std::string& clip, const VoiceParams& p, double offsetSeconds = 0);
  void update(VoiceId id, const VoiceParams& p);
  void stop(VoiceId id);           // fades out over a few milliseconds
  void stopAll();
  bool playing(VoiceId id) const;  // false once it ended or was stopped
  void setMasterVolume(float v);
  size_t voiceCount() const;

  // Interleaved stereo floats, `frames` frames; mixes and advances the voices.
  void render(float* out, int frames);

 private:
  struct Voice {
    VoiceId id;
    std::shared_ptr<const std::vector<float>> clip;
    double pos = 0;
    float gain = 0;        // current, glides to the target
    float pan = 0;
    VoiceParams target;
    bool stopping = false;
  };
  int sampleRate_;
  mutable std::mutex mu_;
  std::map<std::string, std::shared_ptr<const std::vector<float>>> clips_;
  std::vector<Voice> voices_;
  VoiceId next_ = 1;
  float master_ = 1, masterTarget_ = 1;
  std::vector<float> masterCurve_;
};

}  // namespace engine::front
