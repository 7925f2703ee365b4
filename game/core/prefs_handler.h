#pragma once
// Typed access to the sound and control settings, and the two ways of
// forgetting preferences. Booleans are stored as ints; only 1 reads as true.
#include <string>

#include "game/core/singleton.h"

namespace game {

class PrefsHandler : public Singleton<PrefsHandler> {
 public:
  void SetVolume(float value);
  float GetVolume();
  void SetMuted(bool value);
  bool GetIsMuted();
  void SetIsGyroControl(bool value);
  bool GetIsGyroControl();
  void SetIsLoggedIn(bool value);
  bool GetIsLoggedIn();
  // Every key of the store, those of the other components included.
  void DeleteAll();
  void DeleteKey(const std::string& key);

 private:
  static int BoolToInt(bool value);
  static bool IntToBool(int value);
};

}  // namespace game
