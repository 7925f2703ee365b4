#pragma once
// The game service's achievements and leaderboards. The game names them by
// these constants; the id strings behind them are issued by the service for
// the app, so they are configuration: each defaults to the constant's own
// name and can be replaced from a JSON object {"achievement_old_wall": "Cgk..."}.
#include <filesystem>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

namespace game {

struct GPGSIds {
  static inline std::string achievement_golden_magneto = "achievement_golden_magneto";
  static inline std::string achievement_10k_gold = "achievement_10k_gold";
  static inline std::string achievement_beef_anyone = "achievement_beef_anyone";
  static inline std::string achievement_petrol_head = "achievement_petrol_head";
  static inline std::string achievement_failure_is_an_option = "achievement_failure_is_an_option";
  static inline std::string leaderboard_roll_the_doll = "leaderboard_roll_the_doll";
  static inline std::string achievement_old_wall = "achievement_old_wall";
  static inline std::string achievement_fly_on_the_wall = "achievement_fly_on_the_wall";
  static inline std::string achievement_wall_crusher = "achievement_wall_crusher";
  static inline std::string achievement_unlock_first_car = "achievement_unlock_first_car";
  static inline std::string achievement_unlock_first_level = "achievement_unlock_first_level";
  static inline std::string achievement_ev_head = "achievement_ev_head";
  static inline std::string achievement_failure_is_a_real_option = "achievement_failure_is_a_real_option";
  static inline std::string achievement_u_dont_scare_me = "achievement_u_dont_scare_me";
  static inline std::string achievement_scratch_body_paint = "achievement_scratch_body_paint";
  static inline std::string achievement_defy_gravity = "achievement_defy_gravity";
  static inline std::string leaderboard_hit_the_wall = "leaderboard_hit_the_wall";
  static inline std::string achievement_used_car = "achievement_used_car";
  static inline std::string achievement_100th_strike = "achievement_100th_strike";
  static inline std::string achievement_coin_collector = "achievement_coin_collector";
  static inline std::string achievement_col_striker = "achievement_col_striker";
  static inline std::string achievement_record_breaker = "achievement_record_breaker";
  static inline std::string achievement_another_brick_in_the_wall = "achievement_another_brick_in_the_wall";
  static inline std::string achievement_maj_striker = "achievement_maj_striker";
  static inline std::string achievement_spider_sense = "achievement_spider_sense";
  static inline std::string achievement_first_brick_in_the_wall = "achievement_first_brick_in_the_wall";
  static inline std::string achievement_love_the_car = "achievement_love_the_car";
  static inline std::string achievement_all_out_striker = "achievement_all_out_striker";
  static inline std::string achievement_1000th_strike = "achievement_1000th_strike";
  static inline std::string achievement_100k_gold = "achievement_100k_gold";
  static inline std::string achievement_double_striker = "achievement_double_striker";
  static inline std::string achievement_striker = "achievement_striker";
  static inline std::string achievement_luck_strike = "achievement_luck_strike";
  static inline std::string achievement_look_ma_im_rich = "achievement_look_ma_im_rich";
  static inline std::string achievement_thrashed_hood = "achievement_thrashed_hood";
  static inline std::string achievement_panzer_faut = "achievement_panzer_faut";
  static inline std::string achievement_unlock_first_hero = "achievement_unlock_first_hero";

  // Every constant's name, in declaration order.
  static const std::vector<std::string>& names();
  // The constant of that name, or nullptr.
  static std::string* byName(const std::string& name);
  // Replaces the ids named in `ids`; an unknown name or a value that is not a
  // non-empty string is logged and skipped. Returns how many were set.
  static int configure(const nlohmann::json& ids, const std::string& source = "<ids>");
  // Reads such an object from a file; a missing file leaves the defaults.
  static int configureFromFile(const std::filesystem::path& file);
  // Every id back to its constant's name.
  static void resetToDefaults();
};

}  // namespace game
