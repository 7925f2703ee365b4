/*
 * Forwards each setting to a GamePrefs built for that one call on the runtime's store, so nothing
 * is cached here and each getter reads the store afresh. The names passed must be in the GamePrefs
 * table with the matching form, or the call throws std::logic_error.
 */
#include "game/core/prefs_handler.h"

#include "engine/data/prefs.h"
#include "engine/runtime/runtime.h"
#include "game/core/pref_keys.h"
#include "game/core/prefs_name.h"

namespace game {

void PrefsHandler::SetVolume(float value) { GamePrefs(runtime().prefs()).setFloat(PrefsName::Volume, value); }
float PrefsHandler::GetVolume() { return GamePrefs(runtime().prefs()).getFloat(PrefsName::Volume); }

void PrefsHandler::SetMuted(bool value) { GamePrefs(runtime().prefs()).setInt(PrefsName::Muted, BoolToInt(value)); }
bool PrefsHandler::GetIsMuted() { return IntToBool(GamePrefs(runtime().prefs()).getInt(PrefsName::Muted)); }

void PrefsHandler::SetIsGyroControl(bool value) {
  GamePrefs(runtime().prefs()).setInt(PrefsName::IsGyroControl, BoolToInt(value));
}
bool PrefsHandler::GetIsGyroControl() {
  return IntToBool(GamePrefs(runtime().prefs()).getInt(PrefsName::IsGyroControl));
}

void PrefsHandler::SetIsLoggedIn(bool value) {
  GamePrefs(runtime().prefs()).setInt(PrefsName::IsLoggedIn, BoolToInt(value));
}
bool PrefsHandler::GetIsLoggedIn() { return IntToBool(GamePrefs(runtime().prefs()).getInt(PrefsName::IsLoggedIn)); }

void PrefsHandler::DeleteAll() { runtime().prefs().deleteAll(); }
// Goes straight to the store, so a key outside the table is accepted here, where
// GamePrefs::deleteKey would throw.
void PrefsHandler::DeleteKey(const std::string& key) { runtime().prefs().deleteKey(key); }

int PrefsHandler::BoolToInt(bool value) { return value ? 1 : 0; }
bool PrefsHandler::IntToBool(int value) { return value == 1; }

}  // namespace game
