#pragma once
// Scene and prefab files (assets/scenes/*.json, assets/prefabs/*.json).
//
//   {"objects": [ {"name": "Cars", "tag": "Untagged", "active": true, "id": "cars",
//                  "position": [0, 0, 0], "rotation": [0, 180, 0], "scale": [1, 1, 1],
//                  "components": [ {"type": "carController", "enabled": true, "cam2": "/cam2"} ],
//                  "children": [ ... ] },
//                {"prefab": "Coin", "name": "Coin1", "position": [...],
//                 "set": [ {"path": "Look", "type": "MeshRenderer", "castShadows": false} ] } ]}
//
// A prefab file holds one object in the same form ("root": {...}).
// References name an object by path from the file's top level ("/Canvas/pnlSummary",
// "name[1]" for the second sibling of that name), by "#id", or a prefab by
// "prefab:Name". A file that names an unknown type, field, operation or
// object is refused with the file name and JSON path in the message.
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

namespace engine {

class Scene;
class Assets;
class GameObject;
class Component;

// Builds the file's objects as roots of `scene` without running any
// lifecycle; the caller runs Scene::awakeAll.
void loadSceneInto(Scene& scene, const std::filesystem::path& file, Assets& assets);
void loadSceneJsonInto(Scene& scene, const nlohmann::json& j, const std::string& fileName, Assets& assets);
// A prefab template: built, references resolved, in no scene.
std::unique_ptr<GameObject> loadPrefab(const std::filesystem::path& file, Assets& assets);
std::unique_ptr<GameObject> loadPrefabJson(const nlohmann::json& j, const std::string& fileName, Assets& assets);
// A deep copy of a tree, references inside it pointing into the copy. The
// copy is in no scene.
std::unique_ptr<GameObject> cloneTree(const GameObject& original);
// Resolves "/A/B[1]/C" against a list of top-level objects; nullptr if it does not.
GameObject* resolvePathIn(const std::vector<std::unique_ptr<GameObject>>& top, std::string_view path);

}  // namespace engine
