/*
 * Runs cameras, particles, audio, procedural animation and video from the host's game clock.
 * Playing components mostly store a start time and compare it with the clock when asked, so
 * particle systems and audio sources need no per-frame update. Cameras and video players sign in
 * with MediaSystem when enabled and stay listed when disabled, so readers filter the lists. After
 * each late update MediaSystem places the usable cameras, picks the live one, adds its noise and
 * blends the result into the pose that pose() returns.
 */
#include "engine/media/media.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <mutex>
#include <set>

#include <glm/gtc/matrix_transform.hpp>

#include "engine/data/log.h"
#include "engine/media/clips.h"
#include "engine/scene/game_object.h"
#include "engine/scene/math.h"
#include "engine/scene/scene.h"

namespace engine {

namespace {

constexpr double kForever = std::numeric_limits<double>::infinity();

// Null while the object is outside a scene or the scene has no runtime; the clock helpers below
// then report 0, so time stands still instead of failing.
SceneHost* runtimeOf(const Component& c) {
  const GameObject& o = c.gameObject();
  if (!o.inScene() || !o.scene().hasRuntime()) return nullptr;
  return &o.scene().host();
}

double now(const Component& c) {
  SceneHost* rt = runtimeOf(c);
  return rt ? rt->clock().time() : 0.0;
}

double deltaTime(const Component& c) {
  SceneHost* rt = runtimeOf(c);
  return rt ? rt->clock().deltaTime() : 0.0;
}

bool usable(const Component* c) { return c && c->isActiveAndEnabled() && !c->destroyRequested(); }

// Warns once per clip name for the whole process, so only the first object to ask for it is named.
// The lock guards the shared set.
void warnUnknownClip(const std::string& clip, const GameObject& o) {
  static std::mutex mu;
  static std::set<std::string> warned;
  std::lock_guard lock(mu);
  if (warned.insert(clip).second)
    Log::warning("unknown sound clip \"" + clip + "\" on " + o.path() + "; it plays nothing");
}

constexpr float kTwoPi = 6.28318530718f;

}  // namespace

// --- cameras ---

glm::mat4 CameraPose::view() const {
  const glm::vec3 f = rotation * glm::vec3(0, 0, 1);
  const glm::vec3 up = rotation * glm::vec3(0, 1, 0);
  return glm::lookAt(position, position + f, up);
}

// Falls back to a square aspect when the given one is zero or negative, as a window without height
// could produce.
glm::mat4 CameraPose::projection(float aspect) const {
  return glm::perspective(glm::radians(fieldOfView), aspect > 0 ? aspect : 1.0f, nearClip, farClip);
}

void VirtualCamera::onEnable() {
  *placed_ = false;
  // Clearing the placed flag makes a re-enabled camera snap to its target rather than glide from
  // its old spot. The fresh serial lets it win ties against cameras of equal priority.
  if (SceneHost* rt = runtimeOf(*this)) {
    MediaSystem& media = *rt->system<MediaSystem>();
    *serial_ = media.nextActivationSerial();
    media.addCamera(this);
  }
}

MediaSystem::MediaSystem(SceneHost& rt) : rt_(rt) {}

void MediaSystem::setGlobalVolume(float v) { volume_ = std::clamp(v, 0.0f, 1.0f); }

namespace {

// A component signing in: once, at the end, and the list rid of the
// destroyed ones while at it.
template <class T>
void signIn(std::vector<Ref<T>>& list, T* c) {
  list.erase(std::remove_if(list.begin(), list.end(), [&](const Ref<T>& r) { return !r || r.get() == c; }), list.end());
  list.emplace_back(c);
}

}  // namespace

void MediaSystem::addCamera(VirtualCamera* c) { signIn(cameras_, c); }

void MediaSystem::addVideo(VideoPlayer* v) { signIn(videos_, v); }

const VideoPlayer* MediaSystem::playingVideo() const {
  const VideoPlayer* found = nullptr;
  int playing = 0;
  for (auto& r : videos_)
    if (const VideoPlayer* v = r.get(); usable(v) && v->isPlaying()) {
      found = v;
      ++playing;
    }
  // The list is in sign-in order, so with two or more playing the scene is walked to find the
  // first in scene order.
  if (playing < 2 || !rt_.hasScene()) return found;
  for (VideoPlayer* v : rt_.scene().findObjectsOfType<VideoPlayer>())
    if (v->enabled() && v->isPlaying()) return v;
  return found;
}

VirtualCamera* MediaSystem::liveCamera() const {
  VirtualCamera* best = nullptr;
  for (auto& r : cameras_) {
    VirtualCamera* c = r.get();
    if (!usable(c)) continue;
    // Priority 11 beats 10 whatever the serials; at equal priority, serial 5 beats serial 3.
    if (!best || c->priority > best->priority ||
        (c->priority == best->priority && c->activationSerial() > best->activationSerial()))
      best = c;
  }
  return best;
}

void MediaSystem::noiseOffset(float amplitudeGain, double noiseTime, glm::vec3& position, glm::vec3& eulerDegrees) {
  position = glm::vec3(0);
  eulerDegrees = glm::vec3(0);
  if (amplitudeGain == 0) return;
  // Three sines per axis at unrelated rates: smooth, never quite repeating,
  // and the same on every run.
  static const float phase[6][3] = {{0.0f, 1.3f, 2.9f}, {0.7f, 2.2f, 4.1f}, {1.9f, 0.4f, 3.3f},
                                    {2.6f, 5.1f, 0.9f}, {3.7f, 1.1f, 5.6f}, {4.4f, 3.8f, 2.0f}};
  const double w = 12.0 * noiseTime;  // radians at frequency gain 1
  float n[6];
  // The weights add up to 1, so each value stays within -1..1. At gain 1 the shake is thus at most
  // 0.04 units per axis, 1.2 degrees about x and y and 0.6 about z.
  for (int i = 0; i < 6; ++i)
    n[i] = 0.6f * static_cast<float>(std::sin(w * 1.00 + phase[i][0])) +
           0.3f * static_cast<float>(std::sin(w * 2.17 + phase[i][1])) +
           0.1f * static_cast<float>(std::sin(w * 4.63 + phase[i][2]));
  position = amplitudeGain * 0.04f * glm::vec3(n[0], n[1], n[2]);
  eulerDegrees = amplitudeGain * glm::vec3(1.2f * n[3], 1.2f * n[4], 0.6f * n[5]);
}

void MediaSystem::placeCamera(VirtualCamera& c, double dt) {
  GameObject& o = c.gameObject();
  if (GameObject* f = c.follow.get()) {
    const glm::vec3 desired = f->position() + c.followOffset;
    if (!*c.placed_ || c.followDamping <= 0 || dt <= 0) {
      o.setPosition(desired);
    } else {
      // Exponential damping gives the same result for one long step as for two halves. With
      // damping 0.15 a 1/60 s frame closes about 10.5% of the gap.
      const float k = 1.0f - static_cast<float>(std::exp(-dt / c.followDamping));
      o.setPosition(glm::mix(o.position(), desired, k));
    }
  }
  // Turning comes after moving, so the camera aims from its new position.
  if (GameObject* l = c.lookAt.get()) o.lookAt(l->position());
  *c.placed_ = true;
}

CameraPose MediaSystem::poseOf(VirtualCamera& c) const {
  const GameObject& o = c.gameObject();
  CameraPose p;
  p.position = o.position();
  p.rotation = o.rotation();
  p.fieldOfView = c.fieldOfView;
  p.nearClip = c.nearClip;
  p.farClip = c.farClip;
  glm::vec3 dp, de;
  noiseOffset(c.noiseAmplitudeGain, noiseTime_, dp, de);
  // The shake goes into the returned pose only, along the camera's own axes. Writing it to the
  // object would feed it back into the follow damping.
  if (c.noiseAmplitudeGain != 0) {
    p.position += p.rotation * dp;
    p.rotation = glm::normalize(p.rotation * eulerToQuat(de));
  }
  return p;
}

void MediaSystem::afterLateUpdate(double dt) {
  for (auto& r : cameras_)
    if (VirtualCamera* c = r.get(); usable(c)) placeCamera(*c, dt);
  VirtualCamera* live = liveCamera();
  if (!live) {
    // Hold the last pose; before any camera, the scene's own main camera.
    last_.reset();
    // With the last camera forgotten, the next one to go live cuts in without a blend.
    blendLeft_ = 0;
    if (!posed_) {
      // The tag search runs once per scene, but the found object's transform is copied every frame
      // until a virtual camera goes live.
      if (!mainSearched_ && rt_.hasScene()) {
        mainSearched_ = true;
        mainCamera_ = Ref<GameObject>(rt_.scene().tryFindWithTag("MainCamera"));
      }
      pose_ = CameraPose{};
      if (GameObject* m = mainCamera_.get()) {
        pose_.position = m->position();
        pose_.rotation = m->rotation();
      }
    }
    return;
  }
  // Adding up scaled steps lets the frequency gain change without a jump in the shake.
  noiseTime_ += dt * live->noiseFrequencyGain;
  const CameraPose target = poseOf(*live);
  if (live != last_.get()) {
    // The blend starts from the pose last shown, which may itself be partway through a blend, so
    // switching again midway does not jump.
    blendLeft_ = (last_ && blendTime > 0) ? blendTime : 0;
    from_ = pose_;
    last_ = Ref<VirtualCamera>(live);
  }
  if (blendLeft_ > 0) {
    blendLeft_ = std::max(0.0, blendLeft_ - dt);
    // Smoothstep easing: with a blend time of 0.6 and 0.45 left, t is 0.25 and e about 0.16. The
    // target is recomputed each frame, so the blend tracks a moving camera.
    const float t = std::clamp(1.0f - static_cast<float>(blendLeft_ / blendTime), 0.0f, 1.0f);
    const float e = t * t * (3 - 2 * t);
    pose_.position = glm::mix(from_.position, target.position, e);
    pose_.rotation = slerpShort(from_.rotation, target.rotation, e);
    pose_.fieldOfView = glm::mix(from_.fieldOfView, target.fieldOfView, e);
    pose_.nearClip = target.nearClip;
    pose_.farClip = target.farClip;
  } else {
    pose_ = target;
  }
  posed_ = true;
}

// The volume, noise time and activation serial carry over to the next scene.
void MediaSystem::sceneUnloading(Scene&) {
  cameras_.clear();
  videos_.clear();
  last_.reset();
  mainCamera_.reset();
  mainSearched_ = false;
  posed_ = false;
  blendLeft_ = 0;
  pose_ = CameraPose{};
}

// --- particles ---

void ParticleSystem::play() {
  if (isEmitting()) return;
  ++*serial_;
  *startTime_ = now(*this);
  *stopTime_ = kForever;
  *playing_ = true;
}

void ParticleSystem::stop() {
  // Capped at the natural end so that a late stop does not prolong the fade. Played at 10 with
  // duration 0.1 and stopped at 10.5, emission still counts as ended at 10.1.
  if (*playing_ && *stopTime_ == kForever) *stopTime_ = std::min(now(*this), emissionEnd());
}

void ParticleSystem::clear() { *playing_ = false; }

double ParticleSystem::emissionEnd() const {
  const double natural = loop ? kForever : *startTime_ + std::max(0.0f, duration);
  return std::min(*stopTime_, natural);
}

bool ParticleSystem::isEmitting() const { return *playing_ && now(*this) < emissionEnd(); }

bool ParticleSystem::isPlaying() const {
  // With the default duration 0.1 and lifetime 0.8, a play at 10 emits until 10.1 and counts as
  // playing until 10.9.
  return *playing_ && now(*this) < emissionEnd() + std::max(0.0f, lifetime);
}

void ParticleSystem::onEnable() {
  if (playOnAwake) play();
}

void ParticleSystem::onDisable() { clear(); }

// --- audio ---

void AudioSource::play() {
  if (clipLength(clip) <= 0) {
    warnUnknownClip(clip, gameObject());
    *playing_ = false;
    return;
  }
  ++*serial_;
  *startTime_ = now(*this);
  *playing_ = true;
}

void AudioSource::stop() { *playing_ = false; }

bool AudioSource::isPlaying() const {
  if (!*playing_) return false;
  if (loop) return true;
  // A negative pitch counts by its size, and the floor avoids dividing by zero: a 0.3 s clip lasts
  // 0.15 s at pitch 2 and 30 s at pitch 0.
  const double rate = std::max(0.01, static_cast<double>(std::abs(pitch)));
  return now(*this) < *startTime_ + clipLength(clip) / rate;
}

void AudioSource::onEnable() {
  if (playOnAwake) play();
}

void AudioSource::onDisable() { stop(); }

// --- animator ---

void Animator::awake() {
  *restPos_ = gameObject().localPosition();
  *restRot_ = gameObject().localRotation();
  *restTaken_ = true;
}

void Animator::onEnable() {
  // Takes the rest pose if awake has not done so yet; a later enable keeps the first one, not a
  // half-animated pose.
  if (!*restTaken_) awake();
}

void Animator::play(const std::string& name) {
  animation = name;
  *time_ = 0;
}

void Animator::update() {
  *time_ += deltaTime(*this) * speed;
  const float t = static_cast<float>(*time_);
  const float a = amount;
  // Each frame starts again from the rest pose, so offsets do not pile up and an unknown name
  // leaves it unchanged.
  glm::vec3 pos = *restPos_;
  glm::quat turn{1, 0, 0, 0};
  auto about = [](float degrees, const glm::vec3& axis) { return glm::angleAxis(glm::radians(degrees), axis); };
  if (animation == "idle") {
    pos.y += 0.01f * a * std::sin(kTwoPi * 0.5f * t);
    turn = about(2.0f * a * std::sin(kTwoPi * 0.25f * t), {0, 1, 0});
  } else if (animation == "bob") {
    pos.y += 0.1f * a * std::sin(kTwoPi * t);
  } else if (animation == "spin") {
    // Wrapped in double precision before narrowing, so long spins stay smooth. At amount 1, 3 s
    // gives 540 degrees, wrapped to 180.
    turn = about(static_cast<float>(std::fmod(180.0 * a * *time_, 360.0)), {0, 1, 0});
  } else if (animation == "flap") {
    turn = about(35.0f * a * std::sin(kTwoPi * 8.0f * t), {0, 0, 1});
  } else if (animation == "wobble") {
    turn = about(8.0f * a * std::sin(kTwoPi * 3.0f * t), {0, 0, 1}) *
           about(5.0f * a * std::sin(kTwoPi * 2.3f * t + 1.0f), {1, 0, 0});
  } else if (animation == "fall") {
    // Speeds up like a fall: at amount 1 it reaches 22.5 degrees after 0.3 s and 90 after 0.6 s,
    // then stays there.
    const float k = std::min(std::max(t, 0.0f) / 0.6f, 1.0f);
    turn = about(90.0f * a * k * k, {1, 0, 0});
  }
  gameObject().setLocalPosition(pos);
  // Multiplying on the right turns the object about its own rest axes, not its parent's.
  gameObject().setLocalRotation(*restRot_ * turn);
}

// --- video ---

void VideoPlayer::play() {
  *playing_ = true;
  *startTime_ = now(*this);
}

void VideoPlayer::stop() { *playing_ = false; }

bool VideoPlayer::isPlaying() const { return *playing_ && (loop || now(*this) < *startTime_ + length); }

double VideoPlayer::playTime() const {
  if (!*playing_) return 0;
  const double t = now(*this) - *startTime_;
  if (loop && length > 0) return std::fmod(t, static_cast<double>(length));
  return std::clamp(t, 0.0, static_cast<double>(std::max(0.0f, length)));
}

void VideoPlayer::onEnable() {
  if (SceneHost* rt = runtimeOf(*this)) rt->system<MediaSystem>()->addVideo(this);
  if (playOnAwake) play();
}

void VideoPlayer::onDisable() { stop(); }

void VideoPlayer::update() {
  if (!*playing_ || now(*this) < *startTime_ + length) return;
  // Moving the start by whole lengths keeps the phase: start 10, length 3 and time 16.5 give a
  // start of 16. The length check keeps the loop from running forever.
  if (loop && length > 0) {
    while (now(*this) >= *startTime_ + length) *startTime_ += length;
  } else {
    *playing_ = false;
  }
  // Fires once per update even if several loops passed. The state is settled first, so a handler
  // that calls play() or stop() has the last word.
  if (SceneHost* rt = runtimeOf(*this)) loopPointReached.invoke(*rt);
}

}  // namespace engine
