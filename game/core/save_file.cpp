#include "game/core/save_file.h"

#include <unistd.h>

#include <chrono>
#include <climits>
#include <ctime>
#include <system_error>

#include <nlohmann/json.hpp>

#include "engine/data/files.h"
#include "engine/data/log.h"
#include "game/core/string_cipher.h"

namespace game {

struct PlayerDataJson {
  static std::string write(const PlayerData& d) {
    nlohmann::ordered_json j;
    j["Life"] = d.Life;
    j["Money"] = d.Money;
    j["Score"] = d.Score;
    j["HighestScore"] = d.HighestScore;
    j["currentCar"] = d.currentCar;
    j["currentChar"] = d.currentChar;
    j["currentLevel"] = d.currentLevel;
    j["PurchasedItems"] = d.PurchasedItems;
    // Identifiers come from scenes and files; a broken byte must not make
    // the record unwritable.
    return j.dump(4, ' ', false, nlohmann::ordered_json::error_handler_t::replace);
  }

  static PlayerData read(std::string_view text) {
    nlohmann::json j;
    try {
      j = nlohmann::json::parse(text);
    } catch (const nlohmann::json::exception& e) {
      throw SaveFileError(std::string("not JSON: ") + e.what());
    }
    if (!j.is_object()) throw SaveFileError("not a JSON object");
    PlayerData d;
    number(j, "Life", d.Life);
    number(j, "Money", d.Money);
    number(j, "Score", d.Score);
    number(j, "HighestScore", d.HighestScore);
    text_(j, "currentCar", d.currentCar);
    text_(j, "currentChar", d.currentChar);
    text_(j, "currentLevel", d.currentLevel);
    if (auto it = j.find("PurchasedItems"); it != j.end()) {
      if (!it->is_array()) throw SaveFileError("\"PurchasedItems\" is not an array");
      std::vector<std::string> items;
      for (const auto& e : *it) {
        if (!e.is_string()) throw SaveFileError("\"PurchasedItems\" holds a value that is not a string");
        items.push_back(e.get<std::string>());
      }
      d.PurchasedItems = std::move(items);
    }
    return d;
  }

  static void number(const nlohmann::json& j, const char* key, int& out) {
    auto it = j.find(key);
    if (it == j.end()) return;
    if (it->is_number_unsigned()) {
      const auto v = it->get<uint64_t>();
      out = v > uint64_t{INT_MAX} ? INT_MAX : static_cast<int>(v);
    } else if (it->is_number_integer()) {
      const auto v = it->get<int64_t>();
      out = v > INT_MAX ? INT_MAX : v < INT_MIN ? INT_MIN : static_cast<int>(v);
    } else {
      throw SaveFileError(std::string("\"") + key + "\" is not an integer");
    }
  }

  static void text_(const nlohmann::json& j, const char* key, std::string& out) {
    auto it = j.find(key);
    if (it == j.end()) return;
    if (!it->is_string()) throw SaveFileError(std::string("\"") + key + "\" is not a string");
    out = it->get<std::string>();
  }
};

std::string playerDataToJson(const PlayerData& data) { return PlayerDataJson::write(data); }
PlayerData playerDataFromJson(std::string_view json) { return PlayerDataJson::read(json); }

std::string encodeSaveText(const PlayerData& data, std::string_view key) {
  return StringCipher::Encrypt(playerDataToJson(data), key);
}

PlayerData decodeSaveText(std::string_view content, std::string_view key) {
  return playerDataFromJson(StringCipher::Decrypt(content, key));
}

namespace {

// Why a content does not decode, or nothing when it does.
std::optional<std::string> faultOf(const std::optional<std::string>& content, std::string_view key) {
  if (!content) return "the file cannot be read";
  try {
    decodeSaveText(*content, key);
    return std::nullopt;
  } catch (const std::exception& e) {
    return std::string(e.what());
  }
}

}  // namespace

SaveFile::SaveFile(std::filesystem::path folder, std::string encryptionKey)
    : folder_(std::move(folder)), path_(folder_ / kFileName), key_(std::move(encryptionKey)) {}

std::filesystem::path SaveFile::backupPath() const { return folder_ / (std::string(kFileName) + ".bak"); }

void SaveFile::ensureExists() {
  std::error_code ec;
  if (std::filesystem::exists(path_, ec)) return;
  engine::Log::warning(path_.string() + " couldn't be found. Creating a new one");
  std::filesystem::create_directories(folder_);
  // Written whole and at once: an empty file left by a crash here would read
  // as a damaged save at the next start.
  engine::writeFileAtomic(path_, encodeSaveText(PlayerData{}, key_));
}

bool SaveFile::setAside(const std::string& reason) {
  std::filesystem::path aside = path_.string() + ".unreadable-" + engine::utcStamp();
  std::error_code ec;
  for (int n = 2; std::filesystem::exists(aside, ec); ++n)
    aside = path_.string() + ".unreadable-" + engine::utcStamp() + "-" + std::to_string(n);
  std::filesystem::rename(path_, aside, ec);
  if (ec) {
    engine::Log::error(path_.string() + " cannot be read (" + reason + ") and cannot be moved aside: " + ec.message());
    return false;
  }
  engine::Log::warning(path_.string() + " cannot be read (" + reason + "); kept as " + aside.string());
  return true;
}

PlayerData SaveFile::load() {
  ensureExists();
  const auto content = engine::readFile(path_);
  const auto fault = faultOf(content, key_);
  if (!fault) return decodeSaveText(*content, key_);
  // A file that could not be kept aside is not overwritten either.
  const bool replaceable = setAside(*fault);
  const auto backup = engine::readFile(backupPath());
  if (backup && !faultOf(backup, key_)) {
    engine::Log::warning("using the record of " + backupPath().string());
    // The backup goes back in place at once: the next start must not find a
    // missing file and begin again from the default record.
    if (replaceable) engine::writeFileAtomic(path_, *backup);
    return decodeSaveText(*backup, key_);
  }
  engine::Log::warning("no readable backup of " + path_.string() + "; using the default record");
  PlayerData fresh;
  if (replaceable) engine::writeFileAtomic(path_, encodeSaveText(fresh, key_));
  return fresh;
}

void SaveFile::keepAsBackup(const std::string& content) {
  // A second name for the file costs no data write: the old contents were
  // synced when they were written, and the rename below is what makes them
  // the backup. File systems without hard links get a copy.
  const std::filesystem::path bak = backupPath();
  const std::filesystem::path linkTmp = bak.string() + ".tmp";
  ::unlink(linkTmp.c_str());
  if (::link(path_.c_str(), linkTmp.c_str()) == 0) {
    if (::rename(linkTmp.c_str(), bak.c_str()) == 0) return;
    ::unlink(linkTmp.c_str());
  }
  engine::writeFileAtomic(bak, content);
}

void SaveFile::writeJson(std::string_view json) {
  // Encrypt before touching the folder: a failure there leaves everything as it was.
  const std::string cipher = StringCipher::Encrypt(json, key_);
  ensureExists();
  const auto current = engine::readFile(path_);
  if (const auto fault = faultOf(current, key_)) {
    if (!setAside(*fault)) throw std::runtime_error(path_.string() + " was not replaced: it could not be kept aside");
  } else {
    keepAsBackup(*current);
  }
  engine::writeFileAtomic(path_, cipher);
}

}  // namespace game
