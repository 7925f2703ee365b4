#include "engine/scene/assets.h"

#include <fstream>
#include <sstream>

#include "engine/scene/errors.h"
#include "engine/scene/game_object.h"
#include "engine/scene/scene_file.h"

namespace engine {

Assets::Assets(std::filesystem::path root) : root_(std::move(root)) {}
Assets::~Assets() = default;

GameObject& Assets::prefab(const std::string& name) {
  auto it = prefabs_.find(name);
  if (it != prefabs_.end()) return *it->second;
  if (loading_[name]) throw ContentError("prefab \"" + name + "\" contains itself");
  loading_[name] = true;
  struct Done {
    std::map<std::string, bool>& m;
    std::string n;
    ~Done() { m.erase(n); }
  } done{loading_, name};
  const auto file = root_ / "prefabs" / (name + ".json");
  if (!std::filesystem::exists(file)) throw ContentError(file.string() + ": no such prefab file");
  auto tree = loadPrefab(file, *this);
  GameObject& ref = *tree;
  prefabs_[name] = std::move(tree);
  return ref;
}

bool Assets::hasPrefab(const std::string& name) const {
  return prefabs_.count(name) || std::filesystem::exists(root_ / "prefabs" / (name + ".json"));
}

void Assets::clearCache() { prefabs_.clear(); }

nlohmann::json readJsonFile(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  if (!in) throw ContentError(file.string() + ": cannot be read");
  std::stringstream ss;
  ss << in.rdbuf();
  const std::string text = ss.str();
  try {
    return nlohmann::json::parse(text);
  } catch (const nlohmann::json::parse_error& e) {
    // Turn the byte offset into a line and column a person can find.
    size_t line = 1, col = 1;
    for (size_t i = 0; i < e.byte && i < text.size(); ++i) {
      if (text[i] == '\n') {
        ++line;
        col = 1;
      } else {
        ++col;
      }
    }
    throw ContentError(file.string() + ": line " + std::to_string(line) + ", column " + std::to_string(col) +
                       ": invalid JSON (" + e.what() + ")");
  }
}

}  // namespace engine
