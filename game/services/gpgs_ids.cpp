#include "game/services/gpgs_ids.h"

#include <stdexcept>

#include "engine/scene/assets.h"
#include "engine/scene/errors.h"

namespace game {

namespace {
int indexOf(std::string_view name) {
  for (size_t i = 0; i < GPGSIds::names.size(); ++i)
    if (GPGSIds::names[i] == name) return static_cast<int>(i);
  return -1;
}
}  // namespace

GameServiceIds GameServiceIds::fromJson(const nlohmann::json& ids, const std::string& source) {
  if (!ids.is_object()) throw engine::ContentError(source + ": /: game service ids must be a JSON object");
  GameServiceIds t;
  t.ids_.resize(GPGSIds::names.size());
  for (auto& [name, value] : ids.items()) {
    const int i = indexOf(name);
    if (i < 0) throw engine::ContentError(source + ": /" + name + ": not a game service constant");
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
  return fromJson(engine::readJsonFile(file), file.string());
}

const std::string& GameServiceIds::operator[](std::string_view name) const {
  const int i = indexOf(name);
  if (i < 0) throw std::logic_error("\"" + std::string(name) + "\" is not a game service constant");
  return ids_[i];
}

}  // namespace game
