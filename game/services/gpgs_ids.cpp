/*
 * Builds the lookup from constant names to service ids and display titles, refusing bad
 * configuration while it loads. Both tables are vectors parallel to GPGSIds::names, so one index
 * found by name serves ids, titles and the constant itself. Loading from a file fills and checks
 * the ids first, then adds the titles if their file exists. Lookups afterwards only read.
 */
#include "game/services/gpgs_ids.h"

#include <stdexcept>

#include "engine/scene/assets.h"
#include "engine/scene/errors.h"

namespace game {

namespace {
// A linear scan that compares whole names, case included. The position it returns indexes ids_ and
// titles_ alike; -1 means no such constant, and callers must test for it before indexing.
int indexOf(std::string_view name) {
  for (size_t i = 0; i < GPGSIds::names.size(); ++i)
    if (GPGSIds::names[i] == name) return static_cast<int>(i);
  return -1;
}
}  // namespace

GameServiceIds GameServiceIds::fromJson(const nlohmann::json& ids, const std::string& source) {
  if (!ids.is_object()) throw engine::ContentError(source + ": /: game service ids must be a JSON object");
  GameServiceIds t;
  // Sized up front so that a slot still empty after the loop marks a constant with no entry. This
  // works because empty ids are refused on the way in.
  t.ids_.resize(GPGSIds::names.size());
  t.titles_.resize(GPGSIds::names.size());
  for (auto& [name, value] : ids.items()) {
    const int i = indexOf(name);
    if (i < 0) throw engine::ContentError(source + ": /" + name + ": not a game service constant");
    // The type is tested first, since get<std::string>() on another JSON type would throw the
    // library's own error without the source and entry name.
    if (!value.is_string() || value.get<std::string>().empty())
      throw engine::ContentError(source + ": /" + name + ": the id must be a non-empty string");
    t.ids_[i] = value.get<std::string>();
  }
  // A constant left out would report under an id the service never issued.
  for (size_t i = 0; i < t.ids_.size(); ++i)
    if (t.ids_[i].empty())
      throw engine::ContentError(source + ": /" + std::string(GPGSIds::names[i]) + ": missing");
  return t;
}

GameServiceIds GameServiceIds::fromFile(const std::filesystem::path& file) {
  GameServiceIds t = fromJson(engine::readJsonFile(file), file.string());
  const std::filesystem::path titles = file.parent_path() / kTitlesFile;
  // Without a titles file the table keeps the blank titles fromJson made, one per constant.
  if (std::filesystem::exists(titles)) t.readTitles(engine::readJsonFile(titles), titles.string());
  return t;
}

// Works on a separate vector and installs it only at the end, so an error halfway leaves the
// earlier titles in place. A successful read replaces them all: constants left out of the new
// object become blank.
void GameServiceIds::readTitles(const nlohmann::json& titles, const std::string& source) {
  if (!titles.is_object()) throw engine::ContentError(source + ": /: game service titles must be a JSON object");
  std::vector<GameServiceTitle> out(GPGSIds::names.size());
  for (auto& [name, entry] : titles.items()) {
    const std::string at = source + ": /" + name;
    const int i = indexOf(name);
    if (i < 0) throw engine::ContentError(at + ": not a game service constant");
    if (!entry.is_object()) throw engine::ContentError(at + ": must be an object with a \"title\"");
    for (auto& [field, value] : entry.items()) {
      if (field == "title" || field == "description") {
        if (!value.is_string()) throw engine::ContentError(at + "/" + field + ": must be a string");
      } else if (field == "steps") {
        // Only an achievement advanced step by step has a count; a board has none.
        if (!value.is_number_integer() || value.get<int64_t>() < 1 || value.get<int64_t>() > 1000000)
          throw engine::ContentError(at + "/steps: must be a whole number from 1 to 1000000");
        if (name.rfind("leaderboard_", 0) == 0) throw engine::ContentError(at + "/steps: a leaderboard has no steps");
      } else {
        throw engine::ContentError(at + "/" + field + ": unknown field (title, description, steps)");
      }
    }
    // The field loop has already proved that a title, if present, is a string, so only absence and
    // emptiness are left to check.
    if (!entry.contains("title") || entry["title"].get<std::string>().empty())
      throw engine::ContentError(at + "/title: missing");
    out[i].title = entry["title"].get<std::string>();
    out[i].description = entry.value("description", std::string());
    out[i].steps = entry.contains("steps") ? entry["steps"].get<int>() : 0;
  }
  titles_ = std::move(out);
}

// The reference points into this table and is valid only while the table lives.
const std::string& GameServiceIds::operator[](std::string_view name) const {
  const int i = indexOf(name);
  if (i < 0) throw std::logic_error("\"" + std::string(name) + "\" is not a game service constant");
  return ids_[i];
}

}  // namespace game
