#pragma once
// Gold, record and car stock are kept as decimal text in the preference
// store. A value that is not a whole number reads as "0" (with a warning)
// so that a damaged store never stops a game from ending.
#include <cstdint>
#include <string>

namespace engine {
class Prefs;
}

namespace game {
int readStoredNumber(engine::Prefs& prefs, const std::string& key);
// Written as plain decimal text, clamped to 32 bits.
void writeStoredNumber(engine::Prefs& prefs, const std::string& key, int64_t value);
}  // namespace game
