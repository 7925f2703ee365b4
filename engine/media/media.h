#pragma once
// Media state kept by the engine: virtual cameras and the live camera,
// particle systems, audio sources and the global volume, animators and the
// video player. The front end turns it into pictures and sound; headless
// runs keep the state only (playing flags end when their time is up).
#include <string>
#include <vector>

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include "engine/scene/component.h"
#include "engine/scene/host.h"
#include "engine/ui/ui.h"

namespace engine {

// A camera the live-camera choice can pick: the active one of highest
// priority, the most recently activated among equals. Every enabled camera
// moves its own object each frame (after lateUpdate): to follow's position
// plus the offset, damped, and turned towards lookAt; so a camera is in
// place the moment it goes live, and whatever hangs below it comes along.
// Without follow or lookAt the object's own transform is the pose.
// The camera looks along its object's +z.
class VirtualCamera : public Behaviour<VirtualCamera> {
 public:
  int priority = 10;
  Ref<GameObject> follow;      // position = follow's position + followOffset (world axes)
  Ref<GameObject> lookAt;      // turn to look at it
  glm::vec3 followOffset{0, 1.5f, 2.0f};
  float followDamping = 0.15f; // seconds to catch up; 0 = rigid
  float noiseAmplitudeGain = 0;
  float noiseFrequencyGain = 0;
  float fieldOfView = 60;      // vertical, degrees
  float nearClip = 0.1f;
  float farClip = 1000;

  void onEnable() override;
  uint64_t activationSerial() const { return *serial_; }

 private:
  friend class MediaSystem;
  Fresh<uint64_t> serial_;
  Fresh<bool> placed_;  // follow damping starts from a snap
};

// The pose the scene is seen from this frame. The camera looks along the
// rotation's +z with +y up; the default stands back from the origin on +z
// and looks at it.
struct CameraPose {
  glm::vec3 position{0, 1, 10};
  glm::quat rotation{0, 0, 1, 0};  // w, x, y, z: a half turn about y
  float fieldOfView = 60;
  float nearClip = 0.1f;
  float farClip = 1000;
  glm::mat4 view() const;
  glm::mat4 projection(float aspect) const;
};

enum class ParticleLook { Burst, Trail, SpeedLines, Puff, Sparkle, Smoke, Glass, Flame };

// Emits for `duration` (or until stopped when looping); live particles last
// `lifetime` longer. Switching the object on plays it when playOnAwake is
// set; switching it off stops and clears it.
class ParticleSystem : public Behaviour<ParticleSystem> {
 public:
  ParticleLook look = ParticleLook::Burst;
  // Seconds of emission. The default makes a burst: short, so that the same
  // effect can burst again at the next spot soon after.
  float duration = 0.1f;
  bool loop = false;
  bool playOnAwake = false;
  int burstCount = 20;         // emitted at play
  float rate = 0;              // per second while emitting
  float lifetime = 0.8f;
  float speed = 5;
  float size = 0.5f;
  float gravity = 0;
  Color colorStart{1, 1, 1, 1};
  Color colorEnd{1, 1, 1, 0};
  bool worldSpace = true;

  // Starts emitting; while it still emits, a call is a no-op (game code
  // plays exhaust and trails every frame to keep them going).
  void play();
  void stop();                 // stops emitting; live particles fade out
  void clear();                // stops emitting and drops live particles at once
  bool isPlaying() const;      // emitting or particles still alive
  bool isEmitting() const;
  // Bumped at each play(), so the front end can start a fresh burst.
  uint64_t playSerial() const { return *serial_; }
  double playStartTime() const { return *startTime_; }
  void onEnable() override;
  void onDisable() override;

 private:
  double emissionEnd() const;  // game time emission ends; +inf while it goes on
  Fresh<uint64_t> serial_;
  Fresh<double> startTime_;
  Fresh<double> stopTime_;
  Fresh<bool> playing_;
};

// Clip names are those of the synthesised set (see clips.h). A clip plays for
// its length divided by the pitch (the pitch at the time of asking); a
// looping one until stopped. Switching the object on plays it when
// playOnAwake is set; switching it off stops it.
class AudioSource : public Behaviour<AudioSource> {
 public:
  std::string clip;
  float volume = 1;
  float pitch = 1;
  bool loop = false;
  bool playOnAwake = false;
  bool spatial = false;        // quieter with distance from the camera

  void play();
  void stop();
  bool isPlaying() const;
  uint64_t playSerial() const { return *serial_; }
  double playStartTime() const { return *startTime_; }
  void onEnable() override;
  void onDisable() override;

 private:
  Fresh<uint64_t> serial_;
  Fresh<double> startTime_;
  Fresh<bool> playing_;
};

// Simple procedural animations applied to the object's own local transform
// around its rest pose (the local pose when first switched on): "flap"
// (wings), "fall" (a figure toppling over once), "bob", "spin", "wobble",
// "idle". The clock runs at `speed` in game time while the component is
// enabled; speed 0 freezes the pose. An unknown name holds the rest pose.
class Animator : public Behaviour<Animator> {
 public:
  std::string animation = "idle";
  float speed = 1;
  float amount = 1;            // amplitude scale
  double time() const { return *time_; }
  // Switches to another animation from its beginning.
  void play(const std::string& name);
  void awake() override;
  void onEnable() override;
  void update() override;

 private:
  Fresh<double> time_;
  Fresh<bool> restTaken_;
  Fresh<glm::vec3> restPos_;
  Fresh<glm::quat> restRot_;
};

// Enabling it plays the clip when playOnAwake is set; disabling stops it.
class VideoPlayer : public Behaviour<VideoPlayer> {
 public:
  std::string clip;            // a generated intro by name
  float length = 3;            // seconds
  bool playOnAwake = false;
  bool loop = false;           // starts over at the end (loopPointReached each time)
  void play();
  void stop();
  bool isPlaying() const;
  double playTime() const;     // seconds into the clip
  Event loopPointReached;      // at the end of the clip
  void onEnable() override;
  void onDisable() override;
  void update() override;

 private:
  Fresh<bool> playing_;
  Fresh<double> startTime_;
};

// Cameras, after lateUpdate. When no virtual camera is live the pose holds
// where the last live one left it; before any camera went live in a scene
// it is the transform of the object tagged "MainCamera", or the default.
class MediaSystem : public System {
 public:
  explicit MediaSystem(SceneHost& rt);
  void afterLateUpdate(double dt) override;
  void sceneUnloading(Scene&) override;

  // The live virtual camera (nullptr if none) and the pose to draw from,
  // with its noise shake and the blend from the previous camera.
  VirtualCamera* liveCamera() const;
  const CameraPose& pose() const { return pose_; }
  float globalVolume() const { return volume_; }
  void setGlobalVolume(float v);  // clamped to 0..1
  float blendTime = 0.6f;      // seconds of a cut between cameras
  uint64_t nextActivationSerial() { return ++serial_; }
  // Cameras sign in while enabled (VirtualCamera::onEnable).
  void addCamera(VirtualCamera* c);
  // Video players sign in the same way, so that the front end finds the
  // one playing without a walk over the scene every frame.
  void addVideo(VideoPlayer* v);
  // The enabled video player that is playing (the first in scene order
  // when there are several), or nullptr.
  const VideoPlayer* playingVideo() const;

  // The shake offset of a camera's noise at a noise time: smooth and
  // deterministic; zero at amplitude gain 0.
  static void noiseOffset(float amplitudeGain, double noiseTime, glm::vec3& position, glm::vec3& eulerDegrees);

 private:
  void placeCamera(VirtualCamera& c, double dt);
  CameraPose poseOf(VirtualCamera& c) const;

  SceneHost& rt_;
  CameraPose pose_;
  CameraPose from_;
  Ref<VirtualCamera> last_;
  std::vector<Ref<VirtualCamera>> cameras_;
  std::vector<Ref<VideoPlayer>> videos_;
  bool posed_ = false;         // a camera was live in this scene
  bool mainSearched_ = false;
  Ref<GameObject> mainCamera_;
  double blendLeft_ = 0;
  float volume_ = 1;
  uint64_t serial_ = 0;
  double noiseTime_ = 0;
};

template <>
struct EnumTraits<ParticleLook> {
  static std::vector<std::pair<ParticleLook, const char*>> names();
};

class Registry;
// Cameras, particles, audio, animators, video and render components.
void registerMediaComponents(Registry& r);

}  // namespace engine
