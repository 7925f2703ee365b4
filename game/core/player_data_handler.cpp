/*
 * Holds the live player record, reads it from the save file in awake() and writes it back when a
 * scene loads, the application pauses or quits, or the handler is destroyed. Those saves go
 * through SaveInGamePlayerDataToFile(), which refuses until a read has succeeded; SetJsonFile()
 * and SetJsonDefaultValue() write without that check.
 */
#include "game/core/player_data_handler.h"

#include "engine/data/files.h"
#include "engine/data/log.h"
#include "engine/runtime/runtime.h"
#include "game/core/encryption_key.h"
#include "game/core/save_file.h"

namespace game {
namespace {

std::filesystem::path dataFolder(const engine::Runtime& rt) {
  const auto& dir = rt.config().dataDir;
  return dir.empty() ? engine::defaultDataDir() : dir;
}

}  // namespace

std::string PlayerDataHandler::dataPath() const {
  return (dataFolder(runtime()) / DATA_FILE_NAME).string();
}

void PlayerDataHandler::awake() {
  // No duplicate check: a scene that holds two handlers keeps both, each
  // with the record it read.
  EncryptionKey = encryptionKeySetting();
  // The callback holds a Ref and not a bare this, so a scene load after the handler is gone finds
  // null and saves nothing.
  engine::Ref<PlayerDataHandler> self(this);
  *sceneLoadedSub_ = runtime().subscribeSceneLoaded([self](engine::Scene&) {
    if (PlayerDataHandler* h = self.get(); h && !h->destroyRequested()) h->SaveInGamePlayerDataToFile();
  });
  // Last, so that a disk error here (logged by the engine) still leaves a
  // handler that answers with the default record and writes nothing.
  RestoreData();
}

void PlayerDataHandler::onApplicationPause(bool) { SaveInGamePlayerDataToFile(); }

void PlayerDataHandler::onApplicationQuit() { SaveInGamePlayerDataToFile(); }

void PlayerDataHandler::onDestroy() {
  // Zero means no subscription, as when awake() never ran.
  if (*sceneLoadedSub_ != 0) runtime().unsubscribeSceneLoaded(*sceneLoadedSub_);
  *sceneLoadedSub_ = 0;
  SaveInGamePlayerDataToFile();
}

// The default record is put in place before the read, so if GetJsonFile() throws, callers still
// have a record while fileRead_ stays false and blocks saving.
void PlayerDataHandler::RestoreData() {
  inGamePlayerData = std::make_shared<PlayerData>();
  *fileRead_ = false;
  *inGamePlayerData = GetJsonFile();
  *fileRead_ = true;
}

PlayerData PlayerDataHandler::GetJsonFile() { return SaveFile(dataFolder(runtime()), EncryptionKey).load(); }

void PlayerDataHandler::SetJsonFile(const PlayerData& data) { WriteToPlayerDataFile(ConvertToJson(data)); }

void PlayerDataHandler::SaveInGamePlayerDataToFile() {
  // There is no record until RestoreData() has run, and so nothing to save.
  if (!inGamePlayerData) return;
  if (!*fileRead_) {
    engine::Log::warning(dataPath() + " was never read; not replacing it with the default record");
    return;
  }
  SetJsonFile(*inGamePlayerData);
}

void PlayerDataHandler::SetJsonDefaultValue() { SetJsonFile(PlayerData{}); }

std::string PlayerDataHandler::ConvertToJson(const PlayerData& data) { return playerDataToJson(data); }

PlayerData PlayerDataHandler::ConvertToPlayerData(const std::string& json) { return playerDataFromJson(json); }

void PlayerDataHandler::WriteToPlayerDataFile(const std::string& text) {
  SaveFile(dataFolder(runtime()), EncryptionKey).writeJson(text);
}


}  // namespace game
