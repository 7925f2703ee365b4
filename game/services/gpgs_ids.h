#pragma once
// The game service's achievements and leaderboards. The game names them by
// the constants of GPGSIds; the id strings behind them are issued by the
// service for the app, so they are configuration: one table, read once at
// start from assets/config/game_services.json (one entry per constant name,
// {"achievement_old_wall": "...", ...}) and never changed after. Beside it,
// game_service_titles.json holds what the service is configured with for
// each: {"achievement_old_wall": {"title": "Old Wall", "description": "...",
// "steps": 50}, ...} (steps only for incremental achievements; entries may be
// left out).
#include <array>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

namespace game {

// Every constant, in declaration order.
#define TOYLAUNCH_GPGS_IDS(X) \
  X(achievement_golden_magneto) \
  X(achievement_10k_gold) \
  X(achievement_beef_anyone) \
  X(achievement_petrol_head) \
  X(achievement_failure_is_an_option) \
  X(leaderboard_roll_the_doll) \
  X(achievement_old_wall) \
  X(achievement_fly_on_the_wall) \
  X(achievement_wall_crusher) \
  X(achievement_unlock_first_car) \
  X(achievement_unlock_first_level) \
  X(achievement_ev_head) \
  X(achievement_failure_is_a_real_option) \
  X(achievement_u_dont_scare_me) \
  X(achievement_scratch_body_paint) \
  X(achievement_defy_gravity) \
  X(leaderboard_hit_the_wall) \
  X(achievement_used_car) \
  X(achievement_100th_strike) \
  X(achievement_coin_collector) \
  X(achievement_col_striker) \
  X(achievement_record_breaker) \
  X(achievement_another_brick_in_the_wall) \
  X(achievement_maj_striker) \
  X(achievement_spider_sense) \
  X(achievement_first_brick_in_the_wall) \
  X(achievement_love_the_car) \
  X(achievement_all_out_striker) \
  X(achievement_1000th_strike) \
  X(achievement_100k_gold) \
  X(achievement_double_striker) \
  X(achievement_striker) \
  X(achievement_luck_strike) \
  X(achievement_look_ma_im_rich) \
  X(achievement_thrashed_hood) \
  X(achievement_panzer_faut) \
  X(achievement_unlock_first_hero)

// The constants: each is its own name, the key under which the table holds
// the service's id.
struct GPGSIds {
#define X(n) static constexpr std::string_view n = #n;
  TOYLAUNCH_GPGS_IDS(X)
#undef X

#define X(n) n,
  static constexpr std::array names = {TOYLAUNCH_GPGS_IDS(X)};
#undef X
};

// What the service shows for one constant.
struct GameServiceTitle {
  std::string title;        // empty: none configured
  std::string description;
  int steps = 0;            // > 0: an incremental achievement of that many steps
};

// The service ids behind the constants. Immutable once read.
class GameServiceIds {
 public:
  // Where the game ships its table, under the assets folder, and its titles beside it.
  static constexpr const char* kFile = "config/game_services.json";
  static constexpr const char* kTitlesFile = "game_service_titles.json";

  // A JSON object with exactly one non-empty string per constant name; a
  // missing, unknown or ill-typed entry is an engine::ContentError that names
  // `source` and the entry.
  static GameServiceIds fromJson(const nlohmann::json& ids, const std::string& source);
  // The same from a file; a missing or unreadable file names the file. The
  // titles are read from kTitlesFile in the same folder, if it is there; a
  // bad one is an engine::ContentError naming it and the entry.
  static GameServiceIds fromFile(const std::filesystem::path& file);
  // Reads the titles; the same errors as fromFile.
  void readTitles(const nlohmann::json& titles, const std::string& source);

  // The id of a constant; std::logic_error for a name that is no constant.
  const std::string& operator[](std::string_view name) const;
  // Every id, in the constants' order.
  const std::vector<std::string>& all() const { return ids_; }
  // The titles, in the constants' order (empty entries where none is configured).
  const std::vector<GameServiceTitle>& titles() const { return titles_; }

 private:
  std::vector<std::string> ids_;  // indexed like GPGSIds::names
  std::vector<GameServiceTitle> titles_;
};

}  // namespace game
