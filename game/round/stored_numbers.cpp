/*
 * Converts between preference text and whole numbers, clamping in both directions so that anything
 * written here reads back as the same int.
 */
#include "game/round/stored_numbers.h"

#include <algorithm>
#include <charconv>
#include <climits>

#include "engine/data/log.h"
#include "engine/data/prefs.h"

namespace game {

int readStoredNumber(engine::Prefs& prefs, const std::string& key) {
  const std::string text = prefs.getString(key, "0");
  const size_t b = text.find_first_not_of(" \t");
  const size_t e = text.find_last_not_of(" \t");
  long long v = 0;
  bool ok = b != std::string::npos;
  if (ok) {
    const char* first = text.data() + b;
    const char* last = text.data() + e + 1;
    // from_chars accepts a minus sign but no plus.
    if (*first == '+') ++first;
    auto [p, ec] = std::from_chars(first, last, v);
    // Parsing must reach the last character, so "12x" is rejected, while a number too big for 64
    // bits still counts as one.
    ok = first != last && p == last && (ec == std::errc() || ec == std::errc::result_out_of_range);
    // from_chars leaves v untouched on overflow, so the sign picks the limit.
    if (ec == std::errc::result_out_of_range) v = (*first == '-') ? LLONG_MIN : LLONG_MAX;
  }
  if (!ok) {
    engine::Log::warning("preference \"" + key + "\" holds \"" + text + "\", not a whole number; using 0");
    return 0;
  }
  return static_cast<int>(std::clamp<long long>(v, INT_MIN, INT_MAX));
}

void writeStoredNumber(engine::Prefs& prefs, const std::string& key, int64_t value) {
  prefs.setString(key, std::to_string(std::clamp<int64_t>(value, INT_MIN, INT_MAX)));
}

}  // namespace game
