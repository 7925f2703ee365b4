/*
 * Turns the runtime's scene into work for the renderer, the particle simulations and the mixer. A
 * depth-first walk hands active objects to a callback, which picks out components by dynamic cast.
 * Drawing keeps nothing here between calls, whereas ParticleWorld and SoundSync hold entries keyed
 * by component address: each pass clears the seen marks, walks the scene, marks what it meets and
 * erases the rest. ParticleWorld::collect reads the state that the latest step stored, so step has
 * to run first for the billboards to be current.
 */
#include "engine/front/scene_draw.h"

#include <algorithm>
#include <cmath>

#include "engine/media/mesh_filter.h"
#include "engine/media/render.h"
#include "engine/scene/game_object.h"
#include "engine/scene/scene.h"
#include "engine/ui/ui.h"

namespace engine::front {
namespace {

// Depth first over the active part of the scene, in scene order.
template <class Fn>
void walkActive(const GameObject& o, Fn& fn) {
  // Returning here prunes the whole subtree, so children of an inactive object are not tested.
  if (!o.activeInHierarchy()) return;
  fn(o);
  for (const auto& c : o.children()) walkActive(*c, fn);
}

template <class Fn>
void walkScene(Runtime& rt, Fn fn) {
  for (const auto& r : rt.scene().roots()) walkActive(*r, fn);
}

template <class Fn>
void walkAll(const GameObject& o, Fn& fn) {
  fn(o);
  for (const auto& c : o.children()) walkAll(*c, fn);
}

// A component already asked to be destroyed counts as gone, even while its object still lists it.
bool alive(const Component& c) { return c.enabled() && !c.destroyRequested(); }

}  // namespace

ViewSetup viewFromPose(const CameraPose& pose, int width, int height) {
  ViewSetup v;
  v.position = pose.position;
  v.forward = pose.rotation * glm::vec3(0, 0, 1);
  v.up = pose.rotation * glm::vec3(0, 1, 0);
  v.fieldOfView = pose.fieldOfView;
  v.nearClip = pose.nearClip;
  v.farClip = pose.farClip;
  v.width = width;
  v.height = height;
  return v;
}

void gatherScene(Runtime& rt, Renderer3D& r, const ViewSetup& view) {
  LightSetup light;
  EnvironmentSetup env;
  bool haveLight = false, haveEnv = false;
  // Meshes are queued because beginFrame needs the light and environment, which may come later in
  // the walk. The pointers are borrowed from the scene for this call.
  std::vector<std::pair<const GameObject*, const MeshRenderer*>> meshes;
  walkScene(rt, [&](const GameObject& o) {
    for (const auto& c : o.components()) {
      const Component* comp = c.get();
      if (!alive(*comp)) continue;
      if (auto* m = dynamic_cast<const MeshRenderer*>(comp)) {
        meshes.emplace_back(&o, m);
      } else if (auto* l = dynamic_cast<const Light*>(comp); l && !haveLight) {
        // The first live light in scene order wins; later ones are passed over. The environment
        // follows the same rule.
        haveLight = true;
        light.present = true;
        light.direction = o.forward();
        light.color = glm::vec3(l->color);
        light.intensity = l->intensity;
        light.shadows = l->shadows;
        light.shadowDistance = l->shadowDistance;
      } else if (auto* e = dynamic_cast<const Environment*>(comp); e && !haveEnv) {
        haveEnv = true;
        env.ambient = glm::vec3(e->ambient);
        env.skyTop = glm::vec3(e->skyTop);
        env.skyBottom = glm::vec3(e->skyBottom);
        env.fogColor = glm::vec3(e->fogColor);
        env.fogStart = e->fogStart;
        env.fogEnd = e->fogEnd;
      }
    }
  });
  if (!haveLight) {
    // A scene without a light still reads: a warm sun from above and behind the camera.
    light.present = true;
    light.direction = glm::normalize(glm::vec3(0.35f, -1.0f, 0.55f));
  }
  // Once a scene is loaded, the looks of what it holds inactive (a car not
  // chosen yet, a panel to come), so that none stalls the frame it first
  // shows in.
  if (r.expectedScene != rt.sceneLoads()) {
    // Storing the load count limits this full walk to one per load instead of one per frame.
    r.expectedScene = rt.sceneLoads();
    auto expect = [&](const GameObject& o) {
      for (const auto& c : o.components())
        if (auto* m = dynamic_cast<const MeshRenderer*>(c.get())) r.expect(m->mesh, m->material);
    };
    for (const auto& root : rt.scene().roots()) walkAll(*root, expect);
  }
  r.beginFrame(view, light, env);
  for (auto& [o, m] : meshes) {
    // A mesh given as data shows in place of the renderer's primitive.
    if (auto* mf = o->getComponent<MeshFilter>(); mf && alive(*mf)) {
      r.submit(mf->sharedMesh(), o->localToWorld(), m->material, m->receiveShadows);
      // The shadow map holds primitives only: the renderer's own, drawn to
      // no pixel (fully transparent), casts the shadow in its place.
      if (m->castShadows) {
        // Working on a copy leaves the component's own material unchanged for later frames.
        Material shadowOnly = m->material;
        shadowOnly.color.a = 0;
        r.submit(m->mesh, o->localToWorld(), shadowOnly, m->roundness, true, false, m);
      }
      continue;
    }
    r.submit(m->mesh, o->localToWorld(), m->material, m->roundness, m->castShadows, m->receiveShadows, m);
  }
}

// --- particles ---

void ParticleWorld::step(Runtime& rt) {
  const double now = rt.clock().time();
  double dt = rt.clock().frameDeltaTime();
  // Time since the previous step replaces the frame delta, so a skipped frame is made up: 2.00
  // then 2.05 gives 0.05, and a second call at 2.05 gives 0. The frame delta serves the first step
  // and a clock that went backwards.
  if (lastTime_ >= 0 && now >= lastTime_) dt = now - lastTime_;
  lastTime_ = now;
  for (auto& [k, e] : sims_) e.seen = false;
  walkScene(rt, [&](const GameObject& o) {
    for (const auto& c : o.components()) {
      auto* ps = dynamic_cast<ParticleSystem*>(c.get());
      if (!ps || !alive(*ps)) continue;
      Entry& e = sims_[ps];
      // A new component can be given a destroyed one's address. Comparing life tokens catches that
      // and starts it with an empty simulation instead of inherited particles.
      if (e.life.lock() != ps->lifeToken()) {
        e = Entry{};
        e.life = ps->lifeToken();
      }
      e.seen = true;
      EmitterState& s = e.state;
      s.look = ps->look;
      s.duration = ps->duration;
      s.lifetime = std::max(0.01f, ps->lifetime);
      s.speed = ps->speed;
      s.size = ps->size;
      s.gravity = ps->gravity;
      s.rate = ps->rate;
      s.burstCount = std::clamp(ps->burstCount, 0, static_cast<int>(ParticleSim::kMaxParticles));
      s.loop = ps->loop;
      s.worldSpace = ps->worldSpace;
      s.colorStart = ps->colorStart;
      s.colorEnd = ps->colorEnd;
      s.transform = o.localToWorld();
      s.emitting = ps->isEmitting();
      s.playSerial = ps->playSerial();
      s.playStartTime = ps->playStartTime();
      e.sim.step(s, now, dt);
      // clear() drops live particles at once.
      if (!ps->isPlaying()) e.sim.clear();
    }
  });
  // Systems that were disabled, deactivated or destroyed lose their entry, so one that returns
  // later starts from an empty simulation.
  for (auto it = sims_.begin(); it != sims_.end();) it = it->second.seen ? std::next(it) : sims_.erase(it);
}

void ParticleWorld::collect(Renderer3D& r) const {
  std::vector<Billboard> out;
  for (const auto& [k, e] : sims_) e.sim.collect(e.state, out);
  for (const Billboard& b : out) r.submit(b);
}

// --- sound ---

void SoundSync::sync(Runtime& rt, Mixer& mixer, const CameraPose& listener) {
  const double now = rt.clock().time();
  const glm::vec3 right = listener.rotation * glm::vec3(1, 0, 0);
  for (auto& [k, e] : voices_) e.seen = false;
  walkScene(rt, [&](const GameObject& o) {
    for (const auto& c : o.components()) {
      auto* src = dynamic_cast<AudioSource*>(c.get());
      if (!src || !alive(*src)) continue;
      Entry& e = voices_[src];
      if (e.life.lock() != src->lifeToken()) {
        // The previous owner's voice has to stop before the entry is reset, or its id would be
        // lost and nothing here could stop it.
        if (e.voice) mixer.stop(e.voice);
        e = Entry{};
        e.life = src->lifeToken();
      }
      e.seen = true;
      VoiceParams vp;
      vp.volume = std::clamp(src->volume, 0.0f, 1.0f);
      vp.pitch = src->pitch;
      vp.loop = src->loop;
      if (src->spatial) {
        const glm::vec3 d = o.position() - listener.position;
        const float dist = glm::length(d);
        // Full volume up close, then falling off with distance.
        constexpr float kNear = 6.0f;
        // Inverse distance meets full volume at 6 without a jump; at 12 the factor is 6 / 12 =
        // 0.5.
        if (dist > kNear) vp.volume *= kNear / dist;
        // Skips the division when source and listener coincide. The factor holds pan within -0.6
        // to 0.6, even for a source directly to one side.
        if (dist > 1e-3f) vp.pan = std::clamp(glm::dot(d / dist, right), -1.0f, 1.0f) * 0.6f;
      }
      const bool playing = src->isPlaying();
      // A fresh play, or one whose clip was not made yet when it began.
      const bool fresh = src->playSerial() != e.serial;
      if (playing && (fresh || (!e.voice && mixer.hasClip(src->clip)))) {
        if (e.voice) mixer.stop(e.voice);
        e.serial = src->playSerial();
        // A start noticed more than 0.1 s late passes its lag to the mixer: begun at 10.0 and
        // first voiced at 10.5 gives 0.5. Smaller lags count as 0.
        const double late = now - src->playStartTime();
        e.voice = mixer.play(src->clip, vp, late > 0.1 ? late : 0.0);
      } else if (playing && e.voice) {
        mixer.update(e.voice, vp);
      } else if (!playing && e.voice) {
        mixer.stop(e.voice);
        e.voice = 0;
      }
    }
  });
  for (auto it = voices_.begin(); it != voices_.end();) {
    if (!it->second.seen) {
      if (it->second.voice) mixer.stop(it->second.voice);
      it = voices_.erase(it);
    } else {
      ++it;
    }
  }
}

void SoundSync::stopAll(Mixer& mixer) {
  for (auto& [k, e] : voices_)
    if (e.voice) mixer.stop(e.voice);
  voices_.clear();
}

}  // namespace engine::front
