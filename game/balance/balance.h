#pragma once
// The balance sheet: every car x hero x mode played by the bot on the same
// seeds, the games side by side, their summaries, and the effect of each
// perk against the plain car 0 and hero 0 on the very same seeds.
//
//   auto game = game::balance::playGame({"wall", 6, 0, 3}, assets);   // one game, headless
//   auto sheet = game::balance::sheet(games);                          // balance.json
//   std::string md = game::balance::markdown(sheet);                   // balance.md
//
// The app spreads the games over worker processes (app/balance.cpp); what is
// here plays one game and sums up the games, so its results depend only on
// the jobs, never on how they were spread.
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

namespace game::balance {

inline constexpr int kCars = 8;
inline constexpr int kHeroes = 12;

struct Job {
  std::string mode = "wall";  // "wall" or "bowling"
  int car = 0, hero = 0;
  uint64_t seed = 1;
};

// Every game of the table, in the order the sheet lists them: mode, car,
// hero, seed (seeds first .. first + seeds - 1).
std::vector<Job> table(const std::vector<std::string>& modes, int seeds, uint64_t firstSeed = 1);

// Plays the job's game headless with the autoplay bot on a fresh runtime
// and returns the report's game object with its seed, and "errors": the
// number of errors its components raised (the balance run takes none with
// errors). A game that does not come to its end within its time limit is
// returned with "finished": false.
// Throws engine::ContentError when the content cannot be loaded.
nlohmann::ordered_json playGame(const Job& job, const std::filesystem::path& assetDir);

// The job as a worker's line, "wall 6 0 3", and back (false for a bad line).
std::string jobLine(const Job& job);
bool parseJobLine(const std::string& line, Job& job);

// balance.json: {"modes", "seeds", "games": [...], "failures": [...],
// "summary": {mode: {"cars", "heroes", "carsByHeroes"}}, "perks": [...],
// "economy": {...}}. `games` holds one entry per game of the table (in its
// order); `failures` the games a worker lost ({"mode", "car", "hero",
// "seed", "why"}).
nlohmann::ordered_json sheet(const std::vector<std::string>& modes, int seeds,
                             const std::vector<nlohmann::ordered_json>& games,
                             const std::vector<nlohmann::ordered_json>& failures);

// balance.md: the designer's tables, from the sheet.
std::string markdown(const nlohmann::ordered_json& sheet);

// Two-sided 95 % quantile of Student's t with `df` degrees of freedom.
double t95(int df);

}  // namespace game::balance
