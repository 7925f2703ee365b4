#pragma once
// What the save-file fuzzer runs on each input, shared with the plain test
// that runs the seed corpus in CI. An input is tried as a save file's
// content (Base64, AES, UTF-16) and as the JSON text inside it; a record
// read either way must write and read back unchanged. Errors that the game
// handles (CipherError, SaveFileError) are fine; anything else is a bug.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "game/core/encryption_key.h"
#include "game/core/save_file.h"
#include "game/core/string_cipher.h"

namespace fuzzentry {

inline void checkRecord(std::string_view json) {
  game::PlayerData d;
  try {
    d = game::playerDataFromJson(json);
  } catch (const game::SaveFileError&) {
    return;
  }
  const std::string file = game::encodeSaveText(d, game::kDefaultEncryptionKey);
  if (!(game::decodeSaveText(file, game::kDefaultEncryptionKey) == d)) std::abort();
}

inline int saveText(const uint8_t* data, size_t size) {
  const std::string_view in(reinterpret_cast<const char*>(data), size);
  try {
    checkRecord(game::StringCipher::Decrypt(in, game::kDefaultEncryptionKey));
  } catch (const game::CipherError&) {
  }
  checkRecord(in);
  checkRecord(game::utf16leToUtf8(in));
  return 0;
}

}  // namespace fuzzentry
