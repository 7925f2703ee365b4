#pragma once
// What the scene and prefab fuzzer runs on each input, shared with the plain
// test that runs the seed corpus in CI. An input is read as JSON text, then
// built as a scene and as a prefab with every game component registered and
// the game's own prefabs at hand. A ContentError is the loader refusing bad
// content, which is fine; anything else (a crash, another exception) is a bug.
#include <cstdint>
#include <memory>
#include <string>

#include <nlohmann/json.hpp>

#include "engine/scene/errors.h"
#include "engine/runtime/runtime.h"
#include "engine/scene/scene.h"
#include "engine/scene/scene_file.h"
#include "game/register.h"

namespace fuzzentry {

inline int sceneFile(const uint8_t* data, size_t size, const std::string& assetDir) {
  static std::unique_ptr<engine::Runtime> rt;
  if (!rt) {
    game::registerGameComponents();
    engine::RuntimeConfig cfg;
    cfg.assetDir = assetDir;
    rt = std::make_unique<engine::Runtime>(cfg);
  }
  nlohmann::json j;
  try {
    j = nlohmann::json::parse(data, data + size);
  } catch (const nlohmann::json::exception&) {
    return 0;  // the file reader turns these into a ContentError naming the file
  }
  try {
    engine::Scene s(rt.get(), "fuzz");
    engine::loadSceneJsonInto(s, j, "fuzz.json", rt->assets());
  } catch (const engine::ContentError&) {
  }
  try {
    (void)engine::loadPrefabJson(j, "fuzz.json", rt->assets());
  } catch (const engine::ContentError&) {
  }
  return 0;
}

}  // namespace fuzzentry
