#include "engine/scene/assets.h"

#include <fstream>
#include <list>
#include <mutex>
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

namespace {

std::string readText(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  if (!in) throw ContentError(file.string() + ": cannot be read");
  std::stringstream ss;
  ss << in.rdbuf();
  return std::move(ss).str();
}

nlohmann::json parseText(const std::filesystem::path& file, const std::string& text) {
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
  } catch (const nlohmann::json::exception& e) {
    // A number out of range ("1e400") and the like: nlohmann gives no place.
    throw ContentError(file.string() + ": invalid JSON (" + e.what() + ")");
  }
}

struct ParsedFile {
  std::string path, text;
  std::shared_ptr<const nlohmann::json> json;
};

// Reading and comparing the text costs a fraction of parsing it, and keeps an
// edited file (a test's fixture, a level being tuned) from being served stale.
constexpr size_t kParsedFilesKept = 64;
std::mutex parsedMutex;
std::list<ParsedFile> parsedFiles;  // most recently used first

}  // namespace

nlohmann::json readJsonFile(const std::filesystem::path& file) { return parseText(file, readText(file)); }

std::shared_ptr<const nlohmann::json> readJsonFileCached(const std::filesystem::path& file) {
  std::string text = readText(file);
  const std::string key = file.lexically_normal().string();
  std::lock_guard lock(parsedMutex);
  for (auto it = parsedFiles.begin(); it != parsedFiles.end(); ++it) {
    if (it->path != key) continue;
    if (it->text == text) {
      parsedFiles.splice(parsedFiles.begin(), parsedFiles, it);
      return parsedFiles.front().json;
    }
    parsedFiles.erase(it);
    break;
  }
  auto json = std::make_shared<const nlohmann::json>(parseText(file, text));
  parsedFiles.push_front({key, std::move(text), json});
  if (parsedFiles.size() > kParsedFilesKept) parsedFiles.pop_back();
  return json;
}

}  // namespace engine
