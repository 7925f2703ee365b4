#pragma once
// Owns the live player record: reads it from the save file when created and
// writes it back when its scene has loaded, when the app is paused or
// resumed, when it quits, and once when the handler goes with its scene.
//
// The write at destruction is what carries a purchase into the next scene:
// the old scene's handler writes before any object of the next scene wakes,
// so the next scene's handler reads it back however early it is asked for.
// A destroyed handler is never called again.
#include <memory>
#include <string>

#include "game/core/player_data.h"
#include "game/core/singleton.h"

namespace game {

class PlayerDataHandler : public Singleton<PlayerDataHandler> {
 public:
  static constexpr const char* DATA_FILE_NAME = "PlayerData.json";

  // The live record; empty only before the handler has woken.
  std::shared_ptr<PlayerData> inGamePlayerData;
  // The pass phrase of the file, from the EncryptionKey setting
  // (encryption_key.h). A secret: never logged or shown.
  std::string EncryptionKey;

  void awake() override;
  void onApplicationPause(bool paused) override;
  void onApplicationQuit() override;
  void onDestroy() override;

  // A new default record, then the one in the file.
  void RestoreData();
  // The record in the file (created with the default record if missing;
  // an unreadable file is set aside and the backup or the default is used).
  PlayerData GetJsonFile();
  void SetJsonFile(const PlayerData& data);
  void SaveInGamePlayerDataToFile();
  // Writes a default record; the live one stays as it is.
  void SetJsonDefaultValue();
  std::string ConvertToJson(const PlayerData& data);
  // Throws SaveFileError for text that is not a record.
  PlayerData ConvertToPlayerData(const std::string& json);

  // The full path of the save file (without creating it).
  std::string dataPath() const;

 private:
  void WriteToPlayerDataFile(const std::string& text);

  engine::Fresh<int> sceneLoadedSub_;
  // False while the file could not be read at all (a disk error, not a bad
  // content): the default record in memory must not then replace it.
  engine::Fresh<bool> fileRead_;
};

}  // namespace game
