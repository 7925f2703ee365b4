#pragma once
// The read-only content folder: scenes, prefabs, texts. Prefab templates are
// loaded once and kept outside any scene; instantiate copies them.
#include <filesystem>
#include <map>
#include <memory>
#include <string>

#include <nlohmann/json.hpp>

namespace engine {

class GameObject;
class LoadContext;

class Assets {
 public:
  explicit Assets(std::filesystem::path root);
  ~Assets();
  const std::filesystem::path& root() const { return root_; }
  std::filesystem::path path(const std::string& relative) const { return root_ / relative; }
  // assets/prefabs/<name>.json, loaded on first use; a ContentError names the
  // file and place if it cannot be used.
  GameObject& prefab(const std::string& name);
  bool hasPrefab(const std::string& name) const;
  void clearCache();

 private:
  std::filesystem::path root_;
  std::map<std::string, std::unique_ptr<GameObject>> prefabs_;
  std::map<std::string, bool> loading_;
};

// Parses a JSON file; a syntax error is a ContentError with the file, line and column.
nlohmann::json readJsonFile(const std::filesystem::path& file);
// The same, parsed once per process for as long as the file's text stays the
// same: every game start loads the big game scene again.
std::shared_ptr<const nlohmann::json> readJsonFileCached(const std::filesystem::path& file);

}  // namespace engine
