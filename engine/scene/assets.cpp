#include "engine/scene/assets.h"

#include <cctype>
#include <fstream>
#include <list>
#include <mutex>
#include <optional>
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
  // Catches cycles: if loading a asks for b and b asks for a again, the inner call finds a still
  // marked and throws instead of recursing without end.
  if (loading_[name]) throw ContentError("prefab \"" + name + "\" contains itself");
  loading_[name] = true;
  // Unmarks the name on every way out, exceptions included, so a prefab that failed to load can be
  // tried again.
  struct Done {
    std::map<std::string, bool>& m;
    std::string n;
    ~Done() { m.erase(n); }
  } done{loading_, name};
  const auto file = root_ / "prefabs" / (name + ".json");
  if (!std::filesystem::exists(file)) throw ContentError(file.string() + ": no such prefab file");
  auto tree = loadPrefab(file, *this);
  // The tree keeps its heap address when the pointer moves into the map, so this reference holds
  // until clearCache or the destructor.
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
  // Read straight into the string: the scene files are read for every game
  // (to see that the parsed copy is still theirs), and a stream's copy of a
  // large scene cost as much as the comparison.
  std::string text;
  in.seekg(0, std::ios::end);
  const std::streamoff size = in.tellg();
  if (size > 0 && in.seekg(0, std::ios::beg)) {
    text.resize(static_cast<size_t>(size));
    in.read(text.data(), size);
    text.resize(static_cast<size_t>(in.gcount()));
    if (in.bad()) throw ContentError(file.string() + ": cannot be read");
    if (!in) return text;  // ended early: it shrank meanwhile
  } else {
    in.clear();
    in.seekg(0, std::ios::beg);
  }
  // A file with no size to tell, or one that grew meanwhile: the rest as it comes.
  std::stringstream rest;
  rest << in.rdbuf();
  text += std::move(rest).str();
  return text;
}

// "line 3, column 14" of a byte offset, for a person to find.
std::string placeOf(const std::string& text, size_t byte) {
  size_t line = 1, col = 1;
  for (size_t i = 0; i < byte && i < text.size(); ++i) {
    if (text[i] == '\n') {
      ++line;
      col = 1;
    } else {
      ++col;
    }
  }
  return "line " + std::to_string(line) + ", column " + std::to_string(col);
}

// Where the number nlohmann names in "number overflow parsing '1e400'"
// stands: its first occurrence as a whole token outside a string.
std::optional<size_t> overflowingNumberAt(const std::string& text, const std::string& message) {
  const std::string lead = "parsing '";
  const auto a = message.find(lead);
  const auto b = message.rfind('\'');
  if (a == std::string::npos || b == std::string::npos || b <= a + lead.size()) return std::nullopt;
  const std::string token = message.substr(a + lead.size(), b - a - lead.size());
  auto numberChar = [](char ch) { return std::isalnum(static_cast<unsigned char>(ch)) || ch == '.' || ch == '+' || ch == '-'; };
  bool inString = false;
  for (size_t i = 0; i < text.size(); ++i) {
    const char ch = text[i];
    if (inString) {
      if (ch == '\\') ++i;
      else if (ch == '"') inString = false;
      continue;
    }
    if (ch == '"') {
      inString = true;
      continue;
    }
    if (text.compare(i, token.size(), token) == 0 && (i == 0 || !numberChar(text[i - 1])) &&
        (i + token.size() >= text.size() || !numberChar(text[i + token.size()])))
      return i;
  }
  return std::nullopt;
}

nlohmann::json parseText(const std::filesystem::path& file, const std::string& text) {
  try {
    return nlohmann::json::parse(text);
  } catch (const nlohmann::json::parse_error& e) {
    throw ContentError(file.string() + ": " + placeOf(text, e.byte) + ": invalid JSON (" + e.what() + ")");
  } catch (const nlohmann::json::exception& e) {
    // A number out of range ("1e400"): nlohmann gives no byte, but names
    // the number.
    if (const auto at = overflowingNumberAt(text, e.what()))
      throw ContentError(file.string() + ": " + placeOf(text, *at) + ": invalid JSON (" + e.what() + ")");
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
  // Purely textual: "a/./b" and "a/b" share an entry, but a relative and an absolute path to one
  // file do not.
  const std::string key = file.lexically_normal().string();
  std::lock_guard lock(parsedMutex);
  for (auto it = parsedFiles.begin(); it != parsedFiles.end(); ++it) {
    if (it->path != key) continue;
    if (it->text == text) {
      parsedFiles.splice(parsedFiles.begin(), parsedFiles, it);
      return parsedFiles.front().json;
    }
    // The text has changed. Callers still holding the old document keep it alive through their
    // shared_ptr.
    parsedFiles.erase(it);
    break;
  }
  // Parsed under the lock, so two threads asking for the same new file do not both parse it. A
  // syntax error throws before anything is stored.
  auto json = std::make_shared<const nlohmann::json>(parseText(file, text));
  parsedFiles.push_front({key, std::move(text), json});
  if (parsedFiles.size() > kParsedFilesKept) parsedFiles.pop_back();
  return json;
}

}  // namespace engine
