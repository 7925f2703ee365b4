/*
 * Turns scene JSON into colour, rotation and object-reference fields, reporting faults with the
 * file and JSON path. References take two steps: read queues the path text through deferObject,
 * and resolveAll later looks it up and fills the field. LoadContext carries the path stack and the
 * queue between the two.
 */
#include "engine/scene/codec.h"

#include "engine/scene/assets.h"
#include "engine/scene/color.h"
#include "engine/scene/math.h"

namespace engine {

std::string LoadContext::jsonPath() const {
  std::string p;
  for (auto& s : path_) p += "/" + s;
  return p.empty() ? "/" : p;
}

void LoadContext::fail(const std::string& message) const {
  throw ContentError(file_ + ": " + jsonPath() + ": " + message);
}

void LoadContext::deferObject(const std::string& ref, std::function<void(GameObject&)> assign) {
  pending_.push_back({ref, path_, std::move(assign)});
}

void LoadContext::resolveAll(const std::function<GameObject*(const std::string&)>& resolver) {
  // Moved out first, so a reference deferred while this loop runs goes into an emptied queue and
  // not into the vector being iterated.
  auto pending = std::move(pending_);
  pending_.clear();
  for (auto& p : pending) {
    auto saved = path_;
    // Restores the place where the reference was read, so that an error names that field.
    path_ = p.path;
    GameObject* o = nullptr;
    try {
      o = resolver(p.ref);
    } catch (const ContentError& e) {
      fail(e.what());
    }
    if (!o) fail("no object \"" + p.ref + "\"");
    try {
      p.assign(*o);
    } catch (const ContentError& e) {
      fail(e.what());
    }
    path_ = saved;
  }
}

void Codec<glm::vec4>::read(const nlohmann::json& j, glm::vec4& v, LoadContext& c) {
  if (j.is_string()) {
    auto col = parseHexColor(j.get<std::string>());
    if (!col) c.fail("expected a colour \"#rrggbb\" or \"#rrggbbaa\"");
    v = *col;
    return;
  }
  if (!j.is_array() || (j.size() != 3 && j.size() != 4)) c.fail("expected a colour or an array of 3 or 4 numbers");
  // Alpha starts at 1, so [1, 0, 0] becomes (1, 0, 0, 1).
  v = glm::vec4(0, 0, 0, 1);
  for (size_t i = 0; i < j.size(); ++i) {
    LoadContext::Segment at(c, i);
    v[static_cast<int>(i)] = numberAs<float>(j[i], c, "expected numbers");
  }
}

void Codec<glm::quat>::read(const nlohmann::json& j, glm::quat& v, LoadContext& c) {
  glm::vec3 e;
  readFloats<3>(j, &e.x, c);
  v = eulerToQuat(e);
}

void Codec<Ref<GameObject>>::read(const nlohmann::json& j, Ref<GameObject>& v, LoadContext& c) {
  if (j.is_null()) {
    v.reset();
    return;
  }
  if (!j.is_string()) c.fail("expected an object path");
  // The field's address is held until resolveAll runs, so the field must neither move nor be
  // destroyed before then.
  Ref<GameObject>* slot = &v;
  c.deferObject(j.get<std::string>(), [slot](GameObject& o) { *slot = Ref<GameObject>(&o); });
}

void Codec<Ref<GameObject>>::remap(Ref<GameObject>& v, const RemapFn& fn) {
  if (GameObject* o = v.get()) v = Ref<GameObject>(fn.object(o));
}

}  // namespace engine
