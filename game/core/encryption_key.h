#pragma once
// The pass phrase of the save file is a setting, not a constant of the
// program, so that a player can choose their own. In order:
//   1. the environment variable TOYLAUNCH_ENCRYPTION_KEY, when set and not empty;
//   2. the line "EncryptionKey = ..." of the configuration file
//      $XDG_CONFIG_HOME/toylaunch/toylaunch.conf (else ~/.config/toylaunch/toylaunch.conf);
//   3. "QH748#", which every earlier save file was written with.
// The value is a secret: it is never logged, shown or written anywhere.
#include <filesystem>
#include <string>

namespace game {

inline constexpr const char* kEncryptionKeyVariable = "TOYLAUNCH_ENCRYPTION_KEY";
inline constexpr const char* kDefaultEncryptionKey = "QH748#";

std::string encryptionKeySetting();
std::filesystem::path configFilePath();

}  // namespace game
