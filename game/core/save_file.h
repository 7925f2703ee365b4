#pragma once
// The save file PlayerData.json in the persistent data folder: the Base64
// text of the encrypted JSON of the player's record (StringCipher).
//
// A player's gold and bought items must survive crashes and power cuts and
// must never be thrown away because a file went bad:
//  - every write replaces the file atomically (temporary file, fsync,
//    rename, fsync of the folder), so a crash leaves the old or the new file;
//  - before the file is replaced, the previous readable one is kept as
//    PlayerData.json.bak;
//  - a file that cannot be read is set aside as
//    PlayerData.json.unreadable-<UTC time> with a warning, and the record
//    comes from the .bak file if that one reads, else it is the default one.
#include <filesystem>
#include <stdexcept>
#include <string>
#include <string_view>

#include "game/core/player_data.h"

namespace game {

// Text that is not the JSON object of a record.
class SaveFileError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// The record's JSON: the eight fields in declaration order, pretty-printed.
std::string playerDataToJson(const PlayerData& data);
// Keys that are missing keep the constructor's values and unknown keys are
// ignored; a known key of the wrong type makes the whole text unreadable, and
// numbers beyond 32 bits are clamped. Throws SaveFileError.
PlayerData playerDataFromJson(std::string_view json);

// Content of a save file and back. decodeSaveText throws CipherError or SaveFileError.
std::string encodeSaveText(const PlayerData& data, std::string_view encryptionKey);
PlayerData decodeSaveText(std::string_view content, std::string_view encryptionKey);

class SaveFile {
 public:
  static constexpr const char* kFileName = "PlayerData.json";

  SaveFile(std::filesystem::path folder, std::string encryptionKey);

  const std::filesystem::path& path() const { return path_; }
  std::filesystem::path backupPath() const;

  // Creates the file with the default record when it is missing, with the
  // warning "<path> couldn't be found. Creating a new one".
  void ensureExists();
  // The record in the file, recovering as described above.
  PlayerData load();
  // Replaces the file with this JSON text, encrypted.
  void writeJson(std::string_view json);
  void save(const PlayerData& data) { writeJson(playerDataToJson(data)); }

 private:
  void keepAsBackup(const std::string& content);
  bool setAside(const std::string& reason);

  std::filesystem::path folder_;
  std::filesystem::path path_;
  std::string key_;
};

}  // namespace game
