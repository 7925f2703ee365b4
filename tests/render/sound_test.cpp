// The synthesised clips, the mixer and the link from the engine's audio
// sources to the mixer's voices. None of it needs a display or a sound card.
#include <gtest/gtest.h>

#include <cmath>
#include <numeric>

#include "engine/front/mixer.h"
#include "engine/front/scene_draw.h"
#include "engine/front/synth.h"
#include "engine/media/clips.h"
#include "engine/media/media.h"
#include "engine/runtime/runtime.h"
#include "engine/scene/scene.h"

using namespace engine;
using namespace engine::front;

namespace {

float peak(const std::vector<float>& s) {
  float m = 0;
  for (float x : s) m = std::max(m, std::abs(x));
  return m;
}

// Interleaved stereo from the mixer, `seconds` of it.
std::vector<float> mix(Mixer& m, double seconds) {
  std::vector<float> out(static_cast<size_t>(seconds * m.sampleRate()) * 2);
  for (size_t done = 0; done < out.size(); done += 1024) {
    const size_t n = std::min<size_t>(1024, out.size() - done);
    m.render(out.data() + done, static_cast<int>(n / 2));
  }
  return out;
}

// Zero crossings per second of the left channel: a pitch measure.
double crossings(const std::vector<float>& st, int sr) {
  int n = 0;
  for (size_t i = 2; i < st.size(); i += 2) n += (st[i - 2] < 0) != (st[i] < 0);
  return n / (static_cast<double>(st.size() / 2) / sr);
}

}  // namespace

TEST(Sound, EveryCatalogClipIsMadeAtItsLengthAndHeard) {
  for (const ClipInfo& c : clipCatalog()) {
    const auto s = synthesizeClip(c.name, c.length, 8000);
    EXPECT_EQ(s.size(), static_cast<size_t>(std::lround(c.length * 8000))) << c.name;
    EXPECT_GT(peak(s), 0.2f) << c.name;
    EXPECT_LE(peak(s), 1.0f) << c.name;
    if (clipIsLoopable(c.name)) {
      // Its end runs into its start without a jump.
      EXPECT_LT(std::abs(s.back() - s.front()), 0.25f) << c.name;
    } else {
      EXPECT_LT(std::abs(s.back()), 0.02f) << c.name << " ends in silence";
    }
  }
  EXPECT_TRUE(synthesizeClip("no_such_clip", 1.0, 8000).empty());
}

TEST(Sound, MixerPlaysWithPitchLoopVolumeAndStops) {
  Mixer m(8000);
  std::vector<float> tone(8000);
  for (size_t i = 0; i < tone.size(); ++i) tone[i] = static_cast<float>(std::sin(2 * 3.14159265 * 200 * i / 8000.0));
  m.addClip("tone", tone);

  VoiceParams p;
  const auto id = m.play("tone", p);
  ASSERT_NE(id, 0u);
  const auto normal = mix(m, 0.5);
  EXPECT_NEAR(crossings(normal, 8000), 400, 20);
  p.pitch = 2;
  m.update(id, p);
  mix(m, 0.01);  // the glide
  const auto higher = mix(m, 0.2);
  EXPECT_NEAR(crossings(higher, 8000), 800, 40) << "twice the pitch";
  // At pitch 2 the second of sound is over after half a second in all.
  mix(m, 0.5);
  EXPECT_FALSE(m.playing(id));
  EXPECT_EQ(m.voiceCount(), 0u);

  // A loop goes on past its length until stopped; stopping fades it out.
  p = VoiceParams{};
  p.loop = true;
  p.volume = 0.5f;
  const auto loop = m.play("tone", p);
  mix(m, 2.5);
  EXPECT_TRUE(m.playing(loop));
  const auto half = mix(m, 0.1);
  const float left = peak(half);
  EXPECT_NEAR(left, 0.5f * std::cos(3.14159265f / 4), 0.05f) << "volume 0.5, centred";
  m.setMasterVolume(0.5f);
  mix(m, 0.05);
  EXPECT_NEAR(peak(mix(m, 0.1)), left * 0.5f, 0.03f) << "the global volume scales everything";
  m.stop(loop);
  mix(m, 0.06);
  EXPECT_EQ(m.voiceCount(), 0u);
  EXPECT_LT(peak(mix(m, 0.05)), 1e-4f);
  // Unknown clips play nothing.
  EXPECT_EQ(m.play("nothing", VoiceParams{}), 0u);
}

TEST(Sound, AudioSourcesDriveTheMixerVoices) {
  RuntimeConfig cfg;
  Runtime rt(cfg);
  Scene& s = rt.newEmptyScene();
  GameObject& o = s.createObject("Engine");
  auto& src = o.addComponent<AudioSource>();
  src.clip = "coin";
  Mixer m(8000);
  for (const ClipInfo& c : clipCatalog()) m.addClip(c.name, synthesizeClip(c.name, c.length, 8000));
  SoundSync sync;

  rt.frame();
  sync.sync(rt, m, rt.media().pose());
  EXPECT_EQ(m.voiceCount(), 0u) << "nothing plays before play()";

  src.play();
  rt.frame();
  sync.sync(rt, m, rt.media().pose());
  EXPECT_EQ(m.voiceCount(), 1u);
  // Asking again each frame does not start it twice.
  rt.frame();
  sync.sync(rt, m, rt.media().pose());
  EXPECT_EQ(m.voiceCount(), 1u);
  // play() again restarts it: one voice still.
  src.play();
  rt.frame();
  sync.sync(rt, m, rt.media().pose());
  mix(m, 0.06);  // the old voice fades out
  EXPECT_EQ(m.voiceCount(), 1u);

  // A looping hum, stopped by switching its object off.
  src.clip = "engine_hum";
  src.loop = true;
  src.play();
  rt.frame();
  sync.sync(rt, m, rt.media().pose());
  mix(m, 2.5);
  EXPECT_GE(m.voiceCount(), 1u);
  o.setActive(false);
  rt.frame();
  sync.sync(rt, m, rt.media().pose());
  mix(m, 0.06);
  EXPECT_EQ(m.voiceCount(), 0u);

  // A destroyed source's voice ends too.
  o.setActive(true);
  src.play();
  rt.frame();
  sync.sync(rt, m, rt.media().pose());
  EXPECT_EQ(m.voiceCount(), 1u);
  s.destroy(o);
  rt.frame();
  sync.sync(rt, m, rt.media().pose());
  mix(m, 0.06);
  EXPECT_EQ(m.voiceCount(), 0u);
}

TEST(Sound, ASourceStartedBeforeItsClipWasMadeJoinsInLate) {
  Runtime rt;
  Scene& s = rt.newEmptyScene();
  auto& music = s.createObject("Music").addComponent<AudioSource>();
  music.clip = "music";
  music.loop = true;
  Mixer m(8000);
  SoundSync sync;
  music.play();
  rt.runFor(1.0);
  sync.sync(rt, m, rt.media().pose());
  EXPECT_EQ(m.voiceCount(), 0u) << "nothing to play yet";
  m.addClip("music", synthesizeClip("music", clipLength("music"), 8000));
  rt.frame();
  sync.sync(rt, m, rt.media().pose());
  EXPECT_EQ(m.voiceCount(), 1u);
}
