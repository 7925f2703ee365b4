// Particles, sounds, animators and the video player keep their state in game time.
#include <gtest/gtest.h>

#include "engine/data/log.h"
#include "engine/media/clips.h"
#include "engine/media/media.h"
#include "engine/runtime/runtime.h"
#include "engine/scene/math.h"

using namespace engine;

// Drives particle systems, audio sources, animators and video players through game time and checks
// their state on both sides of the moments when it changes. Time moves only through the runtime's
// runFor and frame, so the durations in a test add up from one call to the next. The state is read
// back from the component itself, and for the global volume and the video on show from the
// runtime's media system, which looks across the players.
TEST(MediaParticles, PlayingEndsAfterEmissionAndLifetime) {
  Runtime rt;
  Scene& s = rt.newEmptyScene();
  auto& ps = s.createObject("PE_Break").addComponent<ParticleSystem>();
  ps.duration = 1.0f;
  ps.lifetime = 0.5f;
  EXPECT_FALSE(ps.isPlaying());
  ps.play();
  const uint64_t serial = ps.playSerial();
  rt.runFor(0.9);
  EXPECT_TRUE(ps.isEmitting());
  ps.play();  // still emitting: it goes on, no fresh start
  EXPECT_EQ(ps.playSerial(), serial);
  // Now at 1.1 s: past the duration of 1.0, but short of 1.5, when particles born at the end of
  // emission have lived out their 0.5 s.
  rt.runFor(0.2);
  EXPECT_FALSE(ps.isEmitting());
  EXPECT_TRUE(ps.isPlaying());  // the last particles still fly
  rt.runFor(0.5);
  EXPECT_FALSE(ps.isPlaying());

  // Looping: plays until stopped, then its particles die out.
  ps.clear();
  ps.loop = true;
  ps.play();
  EXPECT_GT(ps.playSerial(), serial);
  rt.runFor(5.0);
  EXPECT_TRUE(ps.isEmitting());
  ps.stop();
  EXPECT_FALSE(ps.isEmitting());
  // A stop ends emission but leaves the particles their 0.5 s of life: at 0.4 s some still fly, at
  // 0.6 s none do.
  rt.runFor(0.4);
  EXPECT_TRUE(ps.isPlaying());
  rt.runFor(0.2);
  EXPECT_FALSE(ps.isPlaying());

  ps.play();
  // Unlike stop, clear also drops the living particles, so playing ends without any time passing.
  ps.clear();
  EXPECT_FALSE(ps.isPlaying());
}

TEST(MediaParticles, PlayOnAwakeFollowsActivation) {
  Runtime rt;
  Scene& s = rt.newEmptyScene();
  GameObject& exhaust = s.createObject("exhaust");
  // Switched off before the component is added, so playOnAwake is already set when the object
  // first becomes active.
  exhaust.setActive(false);
  auto& ps = exhaust.addComponent<ParticleSystem>();
  ps.playOnAwake = true;
  ps.loop = true;
  EXPECT_FALSE(ps.isPlaying());
  exhaust.setActive(true);
  EXPECT_TRUE(ps.isPlaying());
  exhaust.setActive(false);
  EXPECT_FALSE(ps.isPlaying());
}

TEST(MediaAudio, OneShotsEndLoopsGoOnUnknownClipsPlayNothing) {
  Runtime rt;
  Scene& s = rt.newEmptyScene();
  GameObject& o = s.createObject("Sounds");
  auto& coin = o.addComponent<AudioSource>();
  coin.clip = "coin";
  const double len = clipLength("coin");
  ASSERT_GT(len, 0.0);
  coin.play();
  // Measured from the clip's own length: 0.05 s before its end it still plays, 0.05 s after it
  // does not.
  rt.runFor(len - 0.05);
  EXPECT_TRUE(coin.isPlaying());
  rt.runFor(0.1);
  EXPECT_FALSE(coin.isPlaying());

  coin.pitch = 2;  // twice as fast, half as long
  coin.play();
  rt.runFor(len / 2 + 0.05);
  EXPECT_FALSE(coin.isPlaying());

  auto& hum = o.addComponent<AudioSource>();
  hum.clip = "engine_hum";
  hum.loop = true;
  hum.play();
  rt.runFor(30);
  EXPECT_TRUE(hum.isPlaying());
  hum.stop();
  EXPECT_FALSE(hum.isPlaying());
  // Started again so that switching the object off has a playing sound to silence.
  hum.play();
  o.setActive(false);
  EXPECT_FALSE(hum.isPlaying());  // switched off, silenced
  o.setActive(true);

  // Opened just before the unknown clip is used, so the count below covers the two play calls and
  // nothing earlier.
  LogCapture log;
  auto& odd = o.addComponent<AudioSource>();
  odd.clip = "kazoo";
  odd.play();
  odd.play();
  EXPECT_FALSE(odd.isPlaying());
  EXPECT_EQ(log.lines().size(), 1u);  // warned once
  EXPECT_TRUE(log.containsSubstring("kazoo"));

  for (const char* name : {"engine_hum", "thud", "thud_soft", "break", "glass", "coin", "jetpack", "rocket", "whoosh",
                           "click", "pop", "buzz", "web", "life", "cheer", "roll", "music", "pin"})
    EXPECT_GT(clipLength(name), 0.0) << name;
  // The list above has 18 names, so a clip added to the catalog must be added there and counted
  // here.
  EXPECT_EQ(clipCatalog().size(), 18u);

  // The volume is held to at most 1: a 3 is kept as 1, while 0 stays 0.
  rt.media().setGlobalVolume(3);
  EXPECT_EQ(rt.media().globalVolume(), 1.0f);
  rt.media().setGlobalVolume(0);
  EXPECT_EQ(rt.media().globalVolume(), 0.0f);
}

TEST(MediaAnimator, AnimatesAroundTheRestPoseAtItsSpeed) {
  Runtime rt;
  Scene& s = rt.newEmptyScene();
  GameObject& wing = s.createObject("wing");
  wing.setLocalPosition({1, 2, 3});
  auto& anim = wing.addComponent<Animator>();
  anim.animation = "spin";
  rt.runFor(1.0);  // 180 degrees a second
  EXPECT_NEAR(anim.time(), 1.0, 1e-6);
  EXPECT_NEAR(signedAngle(wing.localEulerAngles().y), 180.0f, 0.5f);
  EXPECT_EQ(wing.localPosition(), glm::vec3(1, 2, 3));

  anim.speed = 0.1f;  // as the slow area does to the wasp
  // One second of game time adds only 0.1 s to the animator's own time, which goes from 1.0 to
  // 1.1.
  rt.runFor(1.0);
  EXPECT_NEAR(anim.time(), 1.1, 1e-6);
  anim.speed = 0;
  const glm::quat held = wing.localRotation();
  rt.runFor(0.5);
  EXPECT_EQ(wing.localRotation(), held);

  anim.speed = 1;
  anim.play("bob");
  // Both start outside the range the wing moves in, so the first frame replaces them. Their middle
  // must then be the resting height of 2 set at the top, unharmed by the spin before.
  float lo = 10, hi = -10;
  for (int i = 0; i < 60; ++i) {
    rt.frame();
    lo = std::min(lo, wing.localPosition().y);
    hi = std::max(hi, wing.localPosition().y);
  }
  EXPECT_LT(lo, 2.0f);
  EXPECT_GT(hi, 2.0f);
  EXPECT_NEAR((lo + hi) / 2, 2.0f, 0.01f);

  anim.play("fall");
  rt.runFor(2.0);
  EXPECT_NEAR(wing.localEulerAngles().x, 90.0f, 0.5f);  // toppled over, and stays there
  anim.setEnabled(false);
  const glm::quat fallen = wing.localRotation();
  anim.play("spin");
  rt.runFor(0.5);
  EXPECT_EQ(wing.localRotation(), fallen);  // switched off: holds
}

TEST(MediaVideo, PlaysWhenEnabledAndReportsItsEnd) {
  Runtime rt;
  Scene& s = rt.newEmptyScene();
  GameObject& firstCam = s.createObject("firstCam");
  auto& video = firstCam.addComponent<VideoPlayer>();
  // Disabled before playOnAwake is set, so that enabling it later is what starts the video.
  video.setEnabled(false);
  video.playOnAwake = true;
  video.length = 2;
  int ends = 0;
  video.loopPointReached.addListener([&] { ++ends; });
  rt.runFor(0.5);
  EXPECT_FALSE(video.isPlaying());
  EXPECT_EQ(rt.media().playingVideo(), nullptr);
  video.setEnabled(true);
  EXPECT_TRUE(video.isPlaying());
  EXPECT_EQ(rt.media().playingVideo(), &video);
  rt.runFor(1.0);
  EXPECT_NEAR(video.playTime(), 1.0, 1e-6);
  rt.runFor(1.1);
  EXPECT_FALSE(video.isPlaying());
  EXPECT_EQ(rt.media().playingVideo(), nullptr);
  EXPECT_EQ(ends, 1);
  rt.runFor(1.0);
  EXPECT_EQ(ends, 1);

  video.loop = true;
  video.play();
  // With a length of 2, 4.1 s pass the end at 2 and at 4. Those two reports join the earlier one
  // to make 3.
  rt.runFor(4.1);
  EXPECT_TRUE(video.isPlaying());
  EXPECT_EQ(ends, 3);
  // A second player, later in the scene, playing at the same time: the
  // first one is the one shown.
  GameObject& secondCam = s.createObject("secondCam");
  auto& other = secondCam.addComponent<VideoPlayer>();
  other.play();
  EXPECT_EQ(rt.media().playingVideo(), &video);
  video.setEnabled(false);
  EXPECT_FALSE(video.isPlaying());
  EXPECT_EQ(rt.media().playingVideo(), &other);
  s.destroy(secondCam);
  rt.runFor(0.1);
  // playingVideo hands out a plain pointer, so a destroyed player must no longer be reported or
  // the caller would hold a dangling one.
  EXPECT_EQ(rt.media().playingVideo(), nullptr);
}
