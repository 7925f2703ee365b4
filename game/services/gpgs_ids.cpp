/*
 * Ties each service constant's name to the static string holding its id, so ids can be replaced by
 * name at run time. Listing, lookup, configuration and reset all go through one table, and a
 * constant absent from it would be out of reach for all four. The table stores pointers, so a
 * change shows at once wherever the constant is read.
 */
#include "game/services/gpgs_ids.h"

#include <utility>

#include "engine/data/log.h"
#include "engine/scene/assets.h"
#include "engine/scene/errors.h"

namespace game {

namespace {

struct Entry {
  const char* name;
  std::string* value;
};

const std::vector<Entry>& entries() {
  // The macro takes name and address from the same token, so they cannot drift apart. A new
  // constant needs a line here, placed in declaration order because names() promises that order.
  static const std::vector<Entry> all = {
#define ID(n) {#n, &GPGSIds::n}
      ID(achievement_golden_magneto),
      ID(achievement_10k_gold),
      ID(achievement_beef_anyone),
      ID(achievement_petrol_head),
      ID(achievement_failure_is_an_option),
      ID(leaderboard_roll_the_doll),
      ID(achievement_old_wall),
      ID(achievement_fly_on_the_wall),
      ID(achievement_wall_crusher),
      ID(achievement_unlock_first_car),
      ID(achievement_unlock_first_level),
      ID(achievement_ev_head),
      ID(achievement_failure_is_a_real_option),
      ID(achievement_u_dont_scare_me),
      ID(achievement_scratch_body_paint),
      ID(achievement_defy_gravity),
      ID(leaderboard_hit_the_wall),
      ID(achievement_used_car),
      ID(achievement_100th_strike),
      ID(achievement_coin_collector),
      ID(achievement_col_striker),
      ID(achievement_record_breaker),
      ID(achievement_another_brick_in_the_wall),
      ID(achievement_maj_striker),
      ID(achievement_spider_sense),
      ID(achievement_first_brick_in_the_wall),
      ID(achievement_love_the_car),
      ID(achievement_all_out_striker),
      ID(achievement_1000th_strike),
      ID(achievement_100k_gold),
      ID(achievement_double_striker),
      ID(achievement_striker),
      ID(achievement_luck_strike),
      ID(achievement_look_ma_im_rich),
      ID(achievement_thrashed_hood),
      ID(achievement_panzer_faut),
      ID(achievement_unlock_first_hero),
#undef ID
  };
  return all;
}

}  // namespace

const std::vector<std::string>& GPGSIds::names() {
  static const std::vector<std::string> all = [] {
    std::vector<std::string> out;
    for (auto& e : entries()) out.emplace_back(e.name);
    return out;
  }();
  return all;
}

// Matching is exact and case-sensitive. The pointer leads to the live constant, so writing through
// it changes the id in use.
std::string* GPGSIds::byName(const std::string& name) {
  for (auto& e : entries())
    if (name == e.name) return e.value;
  return nullptr;
}

int GPGSIds::configure(const nlohmann::json& ids, const std::string& source) {
  if (!ids.is_object()) {
    engine::Log::warning(source + ": game service ids must be a JSON object; keeping the defaults");
    return 0;
  }
  int set = 0;
  for (auto& [name, value] : ids.items()) {
    std::string* slot = byName(name);
    if (!slot) {
      engine::Log::warning(source + ": \"" + name + "\" is not a game service id; skipped");
      continue;
    }
    // A rejected entry keeps its current id, and the loop goes on, so one bad value does not cost
    // the others.
    if (!value.is_string() || value.get<std::string>().empty()) {
      engine::Log::warning(source + ": \"" + name + "\" must be a non-empty string; skipped");
      continue;
    }
    *slot = value.get<std::string>();
    ++set;
  }
  return set;
}

int GPGSIds::configureFromFile(const std::filesystem::path& file) {
  std::error_code ec;
  // With the error code, a failed check does not throw and counts as a missing file, without a
  // warning.
  if (!std::filesystem::exists(file, ec)) return 0;
  // A file that cannot be read or parsed ends in a warning, not an exception. A result of 0 can
  // therefore mean no file, a bad file or no usable entry.
  try {
    return configure(engine::readJsonFile(file), file.string());
  } catch (const std::exception& e) {
    engine::Log::warning(std::string(e.what()) + "; keeping the default game service ids");
    return 0;
  }
}

// This works because each default equals the constant's name, which the table already holds.
void GPGSIds::resetToDefaults() {
  for (auto& e : entries()) *e.value = e.name;
}

}  // namespace game
