// Cameras, effects, sound, video and the 3D view's parts as scene files and
// bindings see them.
#include "engine/media/media.h"
#include "engine/media/mesh_filter.h"
#include "engine/media/render.h"
#include "engine/scene/registry.h"

namespace engine {

// The table is built anew on each call and returned by value. It lists the values by hand, so a
// new ParticleLook needs its own pair here; nothing in the language reports one that was left out.
std::vector<std::pair<ParticleLook, const char*>> EnumTraits<ParticleLook>::names() {
  return {{ParticleLook::Burst, "Burst"},   {ParticleLook::Trail, "Trail"}, {ParticleLook::SpeedLines, "SpeedLines"},
          {ParticleLook::Puff, "Puff"},     {ParticleLook::Sparkle, "Sparkle"}, {ParticleLook::Smoke, "Smoke"},
          {ParticleLook::Glass, "Glass"},   {ParticleLook::Flame, "Flame"}};
}

// Lists the eight kinds in the order the enum declares them. The text is separate from the
// enumerator, so renaming one in C++ need not change its spelling here.
std::vector<std::pair<MeshKind, const char*>> EnumTraits<MeshKind>::names() {
  return {{MeshKind::Box, "Box"},         {MeshKind::RoundedBox, "RoundedBox"}, {MeshKind::Sphere, "Sphere"},
          {MeshKind::Capsule, "Capsule"}, {MeshKind::Cylinder, "Cylinder"},     {MeshKind::Cone, "Cone"},
          {MeshKind::Plane, "Plane"},     {MeshKind::Torus, "Torus"}};
}

// None has a spelling like the others, so a pattern can be named as absent and not just left out.
std::vector<std::pair<Pattern, const char*>> EnumTraits<Pattern>::names() {
  return {{Pattern::None, "None"},           {Pattern::Checker, "Checker"}, {Pattern::Stripes, "Stripes"},
          {Pattern::WoodGrain, "WoodGrain"}, {Pattern::Dots, "Dots"},       {Pattern::Noise, "Noise"}};
}

void Codec<Material>::read(const nlohmann::json& j, Material& v, LoadContext& c) {
  // Checked before the loop because items() also walks arrays, with the index as key: a list would
  // otherwise be reported as having an unknown key "0".
  if (!j.is_object()) c.fail("a material is an object of color, emissive, pattern, patternColor, patternScale, shininess");
  for (auto& [key, val] : j.items()) {
    // Lives for one pass of the loop, so it covers failures inside the nested codecs as well as
    // the unknown key below.
    LoadContext::Segment s(c, key);
    if (key == "color") {
      Codec<Color>::read(val, v.color, c);
    } else if (key == "emissive") {
      Codec<Color>::read(val, v.emissive, c);
    } else if (key == "pattern") {
      Codec<Pattern>::read(val, v.pattern, c);
    } else if (key == "patternColor") {
      Codec<Color>::read(val, v.patternColor, c);
    } else if (key == "patternScale") {
      Codec<float>::read(val, v.patternScale, c);
    } else if (key == "shininess") {
      Codec<float>::read(val, v.shininess, c);
    } else {
      // Keys must match exactly, case included: "patterncolor" ends here instead of being skipped
      // silently.
      c.fail("unknown key \"" + key + "\" of a material");
    }
  }
}

// Each chain ties strings to member pointers of one component type. The strings are what scene
// files depend on, so a C++ member can be renamed freely while its string stays, but changing a
// string breaks files that use it. A new member is not reachable by name until it gets its own
// line here.
void registerMediaComponents(Registry& r) {
  r.add<VirtualCamera>("VirtualCamera")
      .field("priority", &VirtualCamera::priority)
      .field("follow", &VirtualCamera::follow)
      .field("lookAt", &VirtualCamera::lookAt)
      .field("followOffset", &VirtualCamera::followOffset)
      .field("followDamping", &VirtualCamera::followDamping)
      .field("noiseAmplitudeGain", &VirtualCamera::noiseAmplitudeGain)
      .field("noiseFrequencyGain", &VirtualCamera::noiseFrequencyGain)
      .field("fieldOfView", &VirtualCamera::fieldOfView)
      .field("nearClip", &VirtualCamera::nearClip)
      .field("farClip", &VirtualCamera::farClip);
  r.add<ParticleSystem>("ParticleSystem")
      .field("look", &ParticleSystem::look)
      .field("duration", &ParticleSystem::duration)
      .field("loop", &ParticleSystem::loop)
      .field("playOnAwake", &ParticleSystem::playOnAwake)
      .field("burstCount", &ParticleSystem::burstCount)
      .field("rate", &ParticleSystem::rate)
      .field("lifetime", &ParticleSystem::lifetime)
      .field("speed", &ParticleSystem::speed)
      .field("size", &ParticleSystem::size)
      .field("gravity", &ParticleSystem::gravity)
      .field("colorStart", &ParticleSystem::colorStart)
      .field("colorEnd", &ParticleSystem::colorEnd)
      .field("worldSpace", &ParticleSystem::worldSpace)
      .op("play", &ParticleSystem::play)
      .op("stop", &ParticleSystem::stop)
      .op("clear", &ParticleSystem::clear);
  r.add<AudioSource>("AudioSource")
      .field("clip", &AudioSource::clip)
      .field("volume", &AudioSource::volume)
      .field("pitch", &AudioSource::pitch)
      .field("loop", &AudioSource::loop)
      .field("playOnAwake", &AudioSource::playOnAwake)
      .field("spatial", &AudioSource::spatial)
      .op("play", &AudioSource::play)
      .op("stop", &AudioSource::stop);
  // Unlike the other components with ops here, this one registers play without a matching stop.
  r.add<Animator>("Animator")
      .field("animation", &Animator::animation)
      .field("speed", &Animator::speed)
      .field("amount", &Animator::amount)
      .op("play", &Animator::play);
  r.add<VideoPlayer>("VideoPlayer")
      .field("clip", &VideoPlayer::clip)
      .field("length", &VideoPlayer::length)
      .field("playOnAwake", &VideoPlayer::playOnAwake)
      .field("loop", &VideoPlayer::loop)
      .field("loopPointReached", &VideoPlayer::loopPointReached)
      .op("play", &VideoPlayer::play)
      .op("stop", &VideoPlayer::stop);
  // "mesh" is a MeshKind here, one of the named primitives, while the field of the same name on
  // MeshFilter holds vertex data. "material" is read as a patch, so giving only its shininess
  // keeps its colors.
  r.add<MeshRenderer>("MeshRenderer")
      .field("mesh", &MeshRenderer::mesh)
      .field("roundness", &MeshRenderer::roundness)
      .field("material", &MeshRenderer::material)
      .field("castShadows", &MeshRenderer::castShadows)
      .field("receiveShadows", &MeshRenderer::receiveShadows);
  // Binds the loaded mesh, not the working copy that sharedMesh() hands out; once that copy
  // exists, writing this field does not alter it.
  r.add<MeshFilter>("MeshFilter").field("mesh", &MeshFilter::mesh);
  // Direction is no field: the light shines along its object's +z, so it is aimed by turning the
  // object.
  r.add<Light>("Light")
      .field("color", &Light::color)
      .field("intensity", &Light::intensity)
      .field("shadows", &Light::shadows)
      .field("shadowDistance", &Light::shadowDistance);
  r.add<Environment>("Environment")
      .field("ambient", &Environment::ambient)
      .field("skyTop", &Environment::skyTop)
      .field("skyBottom", &Environment::skyBottom)
      .field("fogColor", &Environment::fogColor)
      .field("fogStart", &Environment::fogStart)
      .field("fogEnd", &Environment::fogEnd);
}

}  // namespace engine
