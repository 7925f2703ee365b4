/*
 * Measures the game's balance by letting the bot play a table of mode, car, hero and seed, and
 * condenses the results into one JSON sheet and a Markdown report. table() makes the jobs,
 * jobLine() and parseJobLine() carry a job as text, and playGame() plays one job in a runtime of
 * its own and returns its JSON record. sheet() indexes the finished records by mode, car, hero and
 * seed, then derives group statistics, paired perk tests and prices in games. markdown() works
 * from that sheet alone, so the key names and the order of the arrays are a contract between the
 * two.
 */
#include "game/balance/balance.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <map>
#include <sstream>

#include "engine/input/input.h"
#include "engine/runtime/runtime.h"
#include "game/app_support.h"
#include "game/bot/autoplay_bot.h"
#include "game/hero/man_collisions.h"
#include "game/menu/main_menu_manager.h"
#include "game/report.h"

namespace game::balance {

using J = nlohmann::ordered_json;

// Seeds vary fastest, then hero, car and mode. The same seeds serve every combination, which is
// what lets sheet() pair games later: firstSeed 5 with 3 seeds gives 5, 6 and 7 for each car and
// hero.
std::vector<Job> table(const std::vector<std::string>& modes, int seeds, uint64_t firstSeed) {
  std::vector<Job> jobs;
  for (const auto& mode : modes)
    for (int car = 0; car < kCars; ++car)
      for (int hero = 0; hero < kHeroes; ++hero)
        for (int s = 0; s < seeds; ++s) jobs.push_back({mode, car, hero, firstSeed + static_cast<uint64_t>(s)});
  return jobs;
}

// Plays a single game with the job's seed driving both the runtime and the bot. The preferences,
// the bot and the report must be in place before runGames, since that call loads the scene. A game
// past 900 s of game time is stopped, and the record then holds whatever the report has.
J playGame(const Job& job, const std::filesystem::path& assetDir) {
  engine::RuntimeConfig cfg;
  cfg.assetDir = assetDir;
  cfg.seed = job.seed;
  engine::Runtime rt(cfg);
  bootGame(rt);
  rt.setSceneTable(gameSceneTable());
  // Any mode other than "bowling" is played as a wall game here; parseJobLine is where unknown
  // modes are turned away.
  if (job.mode == "bowling")
    prepareBowlingGame(rt.prefs(), job.car, job.hero);
  else
    prepareWallGame(rt.prefs(), job.car, job.hero);
  BotStyle style;
  style.seed = job.seed;
  rt.input().addSource(makeAutoplayBot(style));
  GameReport report(rt, job.seed);
  runGames(rt, 1, 900);
  rt.quit();
  const J all = report.toJson();
  J g;
  if (!all["games"].empty()) {
    // The entries are copied one by one because ordered_json keeps insertion order: this puts the
    // seed right after "hero" instead of at the end of the record.
    for (auto& [k, v] : all["games"][0].items()) {
      g[k] = v;
      if (k == "hero") g["seed"] = job.seed;
    }
  } else {
    // With no game in the report, a stub still identifies the job. Its "finished" is false, so
    // sheet() lists it but leaves it out of the statistics, which would need a "throws" array.
    g = {{"mode", job.mode}, {"car", job.car}, {"hero", job.hero}, {"seed", job.seed}, {"finished", false}};
  }
  g["errors"] = rt.errorsCaught();
  return g;
}

// Gives four fields parted by single spaces, such as "wall 3 0 17" for car 3, hero 0 and seed 17;
// parseJobLine reads the same order back.
std::string jobLine(const Job& job) {
  return job.mode + " " + std::to_string(job.car) + " " + std::to_string(job.hero) + " " + std::to_string(job.seed);
}

// Parses into a local Job and assigns it at the end, so the caller's job is untouched when the
// result is false.
bool parseJobLine(const std::string& line, Job& job) {
  std::istringstream in(line);
  Job j;
  std::string rest;
  // The extra read must fail: a fifth word means the line is not a job line, while trailing blanks
  // are accepted.
  if (!(in >> j.mode >> j.car >> j.hero >> j.seed) || (in >> rest)) return false;
  if (j.mode != "wall" && j.mode != "bowling") return false;
  if (j.car < 0 || j.car >= kCars || j.hero < 0 || j.hero >= kHeroes) return false;
  job = j;
  return true;
}

// Two-sided 95 % Student t factor for df degrees of freedom. Up to 30 the table is indexed by df
// itself, with entry 0 as filler; from there to 120 it interpolates linearly between fixed points.
// For df 35 that is 2.042 - 0.021 x 5 / 10 = 2.0315. Below 1 there is no spread to estimate and
// the factor is 0.
double t95(int df) {
  static const double t[] = {0,     12.706, 4.303, 3.182, 2.776, 2.571, 2.447, 2.365, 2.306, 2.262, 2.228,
                             2.201, 2.179,  2.160, 2.145, 2.131, 2.120, 2.110, 2.101, 2.093, 2.086, 2.080,
                             2.074, 2.069,  2.064, 2.060, 2.056, 2.052, 2.048, 2.045, 2.042};
  if (df < 1) return 0;
  if (df <= 30) return t[df];
  if (df <= 40) return 2.042 + (2.021 - 2.042) * (df - 30) / 10.0;
  if (df <= 60) return 2.021 + (2.000 - 2.021) * (df - 40) / 20.0;
  if (df <= 120) return 2.000 + (1.980 - 2.000) * (df - 60) / 60.0;
  return 1.960;
}

namespace {

// Rounds to three decimals for the sheet, so 1.23456 is stored as 1.235. The perk verdicts are
// reached on the unrounded values.
double r3(double v) { return std::round(v * 1000.0) / 1000.0; }

// --- what a game is measured by --------------------------------------------------------

// One figure of a game; NaN where the game has nothing to say (the gold per
// coin of a game without coins).
struct Figure {
  // The name is the key that kSummed, the perk checks and the sheet use; the longer text is what
  // the report prints.
  const char* name;
  const char* what;
  std::function<double(const J&)> of;
};

// A throw without the key adds 0. The game itself must have "throws", because operator[] on a
// const object does not create a missing key.
double sumThrows(const J& g, const char* key) {
  double s = 0;
  for (const auto& t : g["throws"]) s += t.value(key, 0.0);
  return s;
}
// Averages over throws, with NaN when none qualifies so that stat() drops the game instead of
// counting a zero. With positiveOnly, throws at 0 or below leave the divisor too: 0, 2 and 4
// average 3, not 2.
double meanThrows(const J& g, const char* key, bool positiveOnly = false) {
  double s = 0;
  int n = 0;
  for (const auto& t : g["throws"]) {
    const double v = t.value(key, 0.0);
    if (positiveOnly && v <= 0) continue;
    s += v;
    ++n;
  }
  return n ? s / n : NAN;
}
bool bowling(const J& g) { return g.value("mode", "") == "bowling"; }
// Baskets (wall) or pins (bowling) of a throw.
double hitsOf(const J& g, const J& t) { return bowling(g) ? t.value("pins", 0.0) : t.value("multiplier", 0.0); }

// Built once, on the first call. A name used in kSummed or in perkChecks() has to exist here,
// since both lookups dereference the search result directly.
const std::vector<Figure>& figures() {
  static const std::vector<Figure> all = {
      {"score", "game score", [](const J& g) { return g.value("totalScore", 0.0); }},
      {"gold", "gold earned", [](const J& g) { return g.value("payout", 0.0); }},
      {"flyTime", "fly time, all throws (s)", [](const J& g) { return sumThrows(g, "flyTime"); }},
      {"firstFlight", "first throw's fly time (s)",
       [](const J& g) { return g["throws"].empty() ? NAN : g["throws"][0].value("flyTime", 0.0); }},
      {"hits", "baskets (wall) or pins (bowling)",
       [](const J& g) {
         double s = 0;
         for (const auto& t : g["throws"]) s += hitsOf(g, t);
         return s;
       }},
      {"reached", "throws that reached the wall or the rack",
       [](const J& g) {
         // Counts throws rather than hits: throws with 3, 0 and 1 hits give 2 here and 4 under
         // "hits".
         double s = 0;
         for (const auto& t : g["throws"]) s += hitsOf(g, t) > 0 ? 1 : 0;
         return s;
       }},
      {"attempts", "attempts (throws)", [](const J& g) { return g.value("attempts", 0.0); }},
      {"coins", "coins picked", [](const J& g) { return sumThrows(g, "coins"); }},
      {"goldPerCoin", "gold per coin",
       [](const J& g) {
         // Divides the totals of the game, so each coin weighs the same no matter which throw
         // picked it up.
         const double c = sumThrows(g, "coins");
         return c > 0 ? sumThrows(g, "coinGold") / c : NAN;
       }},
      {"webs", "web catches", [](const J& g) { return sumThrows(g, "webs"); }},
      {"broken", "breakables broken (as counted)", [](const J& g) { return sumThrows(g, "broken"); }},
      {"throwSpeed", "speed handed to the hero", [](const J& g) { return meanThrows(g, "throwSpeed"); }},
      {"angleRate", "launch angle per second of aim (deg/s)",
       [](const J& g) {
         // Total angle over total aim time, which gives a long aim more weight than a short one; a
         // game without aim time yields NaN.
         const double aim = sumThrows(g, "aimTime");
         return aim > 0 ? sumThrows(g, "angle") / aim : NAN;
       }},
      {"reach", "flight's reach along the room", [](const J& g) { return meanThrows(g, "reach"); }},
      {"peak", "flight's height above the throw", [](const J& g) { return meanThrows(g, "peak"); }},
      {"carSteer", "car's sideways response to the stick", [](const J& g) { return meanThrows(g, "carSteer", true); }},
      {"airSteer", "hero's sideways response to the stick",
       [](const J& g) { return meanThrows(g, "airSteer", true); }},
  };
  return all;
}

// n is the number of finite values, which can be lower than the number of games in the group. With
// n at 0 the other fields stay 0.
struct Stat {
  int n = 0;
  double mean = 0, sd = 0, min = 0, max = 0;
};
// Drops NaN and infinite values first, then takes the sample deviation with n - 1 as divisor. For
// 2, 4 and 6 the mean is 4, the squares add up to 8 and sd is 2. A single value has sd 0.
Stat stat(const std::vector<double>& xs) {
  Stat s;
  std::vector<double> v;
  for (double x : xs)
    if (std::isfinite(x)) v.push_back(x);
  s.n = static_cast<int>(v.size());
  if (v.empty()) return s;
  double sum = 0;
  for (double x : v) sum += x;
  s.mean = sum / s.n;
  double ss = 0;
  for (double x : v) ss += (x - s.mean) * (x - s.mean);
  s.sd = s.n > 1 ? std::sqrt(ss / (s.n - 1)) : 0;
  s.min = *std::min_element(v.begin(), v.end());
  s.max = *std::max_element(v.begin(), v.end());
  return s;
}
J statJson(const Stat& s) {
  return {{"n", s.n}, {"mean", r3(s.mean)}, {"sd", r3(s.sd)}, {"min", r3(s.min)}, {"max", r3(s.max)}};
}

// The summary's figures of a group of games.
const char* kSummed[] = {"score", "gold", "flyTime", "hits", "reached"};

// Summarises a group given as pointers into the caller's games. An empty group still gets each
// key, with zeros, so that readers of the sheet need no special case.
J groupJson(const std::vector<const J*>& games) {
  J j;
  j["games"] = games.size();
  for (const char* name : kSummed) {
    // Wrapping one side in std::string makes this a comparison of text; two const char* would be
    // compared by address.
    const auto& f = *std::find_if(figures().begin(), figures().end(), [&](const Figure& x) { return x.name == std::string(name); });
    std::vector<double> xs;
    for (const J* g : games) xs.push_back(f.of(*g));
    j[name] = statJson(stat(xs));
  }
  // The share of games whose first flight lasted to the flight's time limit.
  int atLimit = 0;
  // Looks at the first throw alone. The 0.05 s of slack lets a flight that ended just short of
  // kLongestFlight count as having reached it.
  for (const J* g : games)
    if (!(*g)["throws"].empty() && (*g)["throws"][0].value("flyTime", 0.0) >= manCollisions::kLongestFlight - 0.05)
      ++atLimit;
  j["firstFlightAtLimit"] = games.empty() ? 0.0 : r3(static_cast<double>(atLimit) / games.size());
  return j;
}

// --- the perks ----------------------------------------------------------------------

struct PerkCheck {
  const char* perk;
  bool car;    // a car's perk (else a hero's or a hero's body)
  int index;
  const char* figure;
  int sign;    // +1 the figure goes up, -1 down, 0 stays (within its interval), 2 shown only
  const char* mode;  // nullptr: both modes
};

// What each perk says it changes, against car 0 and hero 0 on the same seeds.
const std::vector<PerkCheck>& perkChecks() {
  // Where a mode cannot show a promise, its row is shown without a verdict:
  // every wall flight reaches the wall whatever the throw, the wall's bot
  // aims the height of its flights, the bowling lane has few coins and the
  // permanent jetpack ends a bowling flight on the lane as any other.
  static const std::vector<PerkCheck> all = {
      {"easySteer", true, 1, "carSteer", +1, nullptr},
      {"stableCar", true, 2, "carSteer", +1, nullptr},
      {"autoBreak", true, 3, "broken", +1, nullptr},
      {"fasterCar", true, 4, "throwSpeed", +1, nullptr},
      {"slowAngleRise", true, 5, "angleRate", -1, nullptr},
      {"fasterThrow", true, 6, "throwSpeed", +1, nullptr},
      {"fasterThrow", true, 6, "reach", +1, "bowling"},
      {"fasterThrow", true, 6, "reach", 2, "wall"},
      {"breakablesX2", true, 7, "broken", +1, nullptr},
      {"smoothFly", false, 1, "peak", +1, "bowling"},
      {"smoothFly", false, 1, "peak", 2, "wall"},
      {"heavier body (Minotaur)", false, 2, "reach", 2, nullptr},
      {"heavier body (Minotaur)", false, 2, "flyTime", 2, nullptr},
      {"heavier body (Minotaur)", false, 2, "hits", 2, nullptr},
      {"heavier body (Minotaur)", false, 2, "score", 2, nullptr},
      {"goldMagnet", false, 3, "coins", +1, "wall"},
      {"goldMagnet", false, 3, "coins", 2, "bowling"},
      {"extraLife", false, 4, "attempts", +1, nullptr},
      {"ignoreMine", false, 5, "webs", -1, nullptr},
      {"goldX2", false, 6, "goldPerCoin", +1, nullptr},
      {"aerodynamic", false, 7, "airSteer", +1, nullptr},
      {"flytimeX10", false, 8, "score", +1, nullptr},
      {"bouncy bones (Scarecrow)", false, 9, "reach", 2, nullptr},
      {"bouncy bones (Scarecrow)", false, 9, "flyTime", 2, nullptr},
      {"bouncy bones (Scarecrow)", false, 9, "hits", 2, nullptr},
      {"bouncy bones (Scarecrow)", false, 9, "score", 2, nullptr},
      {"scoreX2", false, 10, "score", +1, "wall"},
      {"scoreX2", false, 10, "score", 0, "bowling"},
      {"constantJetpack", false, 11, "flyTime", +1, "wall"},
      {"constantJetpack", false, 11, "firstFlight", +1, "wall"},
      {"constantJetpack", false, 11, "flyTime", 2, "bowling"},
  };
  return all;
}

// The name must be one of those in figures(); there is no result for an unknown one.
const Figure& figureNamed(const std::string& name) {
  return *std::find_if(figures().begin(), figures().end(), [&](const Figure& f) { return f.name == name; });
}

}  // namespace

// Builds the sheet from played games and from failures, which are just copied through. Unfinished
// games appear in the "games" list but take no part in the figures. The index below holds pointers
// into the games argument, so that vector has to stay unchanged until the function returns.
J sheet(const std::vector<std::string>& modes, int seeds, const std::vector<J>& games, const std::vector<J>& failures) {
  J out;
  out["modes"] = modes;
  out["seeds"] = seeds;
  uint64_t first = 0;
  // Finds the lowest seed in the games. Zero means that none has been found yet, and without any
  // the sheet reports 1.
  for (const auto& g : games)
    if (g.contains("seed") && (first == 0 || g["seed"].get<uint64_t>() < first)) first = g["seed"].get<uint64_t>();
  out["firstSeed"] = first ? first : 1;
  out["games"] = J::array();
  for (const auto& g : games) out["games"].push_back(g);
  out["failures"] = J::array();
  for (const auto& f : failures) out["failures"].push_back(f);
  out["figures"] = J::array();
  for (const auto& f : figures()) out["figures"].push_back({{"name", f.name}, {"what", f.what}});

  // index: mode -> car -> hero -> seed -> game
  std::map<std::string, std::map<int, std::map<int, std::map<uint64_t, const J*>>>> at;
  // If two finished games share mode, car, hero and seed, the later one in the list replaces the
  // earlier.
  for (const auto& g : games)
    if (g.value("finished", false)) at[g["mode"]][g["car"]][g["hero"]][g["seed"].get<uint64_t>()] = &g;

  J summary;
  for (const auto& mode : modes) {
    // Subscripting the nested maps adds empty entries for combinations nobody played, so those
    // groups come out as zeros rather than failing.
    auto& m = at[mode];
    J cars = J::array(), heroes = J::array(), both = J::array();
    for (int c = 0; c < kCars; ++c) {
      std::vector<const J*> v;
      for (auto& [h, bySeed] : m[c])
        for (auto& [s, g] : bySeed) v.push_back(g);
      J e = {{"car", c}};
      e.update(groupJson(v));
      cars.push_back(e);
    }
    for (int h = 0; h < kHeroes; ++h) {
      std::vector<const J*> v;
      for (int c = 0; c < kCars; ++c)
        for (auto& [s, g] : m[c][h]) v.push_back(g);
      J e = {{"hero", h}};
      e.update(groupJson(v));
      heroes.push_back(e);
    }
    // Car is the outer loop and hero the inner one. markdown() finds a cell at c * kHeroes + h and
    // relies on this order.
    for (int c = 0; c < kCars; ++c)
      for (int h = 0; h < kHeroes; ++h) {
        std::vector<const J*> v;
        for (auto& [s, g] : m[c][h]) v.push_back(g);
        J e = {{"car", c}, {"hero", h}};
        e.update(groupJson(v));
        both.push_back(e);
      }
    summary[mode] = {{"cars", cars}, {"heroes", heroes}, {"carsByHeroes", both}};
  }
  out["summary"] = summary;

  // Each perk against the plain car 0 and hero 0, paired by seed.
  J perks = J::array();
  for (const auto& pc : perkChecks()) {
    for (const auto& mode : modes) {
      if (pc.mode && mode != pc.mode) continue;
      // These references stay valid although the next subscripts may insert new entries, because
      // std::map does not move its nodes.
      const auto& plain = at[mode][0][0];
      const auto& with = pc.car ? at[mode][pc.index][0] : at[mode][0][pc.index];
      const Figure& f = figureNamed(pc.figure);
      std::vector<double> d, a, b;
      // Keeps the seeds that both sides finished, and drops a pair when either figure is not
      // finite. The three vectors therefore stay equal in length, and the mean difference matches
      // the difference of the two means.
      for (auto& [seed, g] : with) {
        auto it = plain.find(seed);
        if (it == plain.end()) continue;
        const double x = f.of(*g), y = f.of(*it->second);
        if (!std::isfinite(x) || !std::isfinite(y)) continue;
        d.push_back(x - y);
        a.push_back(x);
        b.push_back(y);
      }
      const Stat sd = stat(d), sa = stat(a), sb = stat(b);
      // Half the width of the interval. Four pairs with sd 2 give 3.182 x 2 / 2 = 3.182, so a mean
      // difference of 5 spans 1.818 to 8.182 and confirms "up", while a mean of 3 starts at -0.182
      // and does not. With one pair the width is 0.
      const double half = sd.n > 1 ? t95(sd.n - 1) * sd.sd / std::sqrt(sd.n) : 0;
      const double lo = sd.mean - half, hi = sd.mean + half;
      // The right direction: the whole interval on the promised side (for
      // "stays": the interval holds zero). A mode without the thing the perk
      // acts on (no coins, no webs) has nothing to show for it.
      bool none = true;
      // Stays true when both sides read exactly 0 in each pair, which would otherwise pass as a
      // confirmed "stays the same".
      for (size_t i = 0; i < a.size(); ++i) none = none && a[i] == 0 && b[i] == 0;
      std::string verdict;
      // The order matters: rows shown without a promise are settled first, then those with too
      // little data. With fewer than two pairs the interval is a single point, and the sign tests
      // below would take it as certain.
      if (pc.sign == 2) verdict = "shown";
      else if (sd.n < 2 || none) verdict = "nothing to measure";
      else if (pc.sign > 0) verdict = lo > 0 ? "yes" : "no";
      else if (pc.sign < 0) verdict = hi < 0 ? "yes" : "no";
      else verdict = lo <= 0 && hi >= 0 ? "yes" : "no";
      J e = {{"perk", pc.perk},
             {"item", pc.car ? "car" : "hero"},
             {"index", pc.index},
             {"mode", mode},
             {"figure", pc.figure},
             {"expected", pc.sign == 2 ? "shown" : pc.sign > 0 ? "up" : pc.sign < 0 ? "down" : "same"},
             {"pairs", sd.n},
             {"plain", r3(sb.mean)},
             {"with", r3(sa.mean)},
             {"difference", r3(sd.mean)},
             {"ciLow", r3(lo)},
             {"ciHigh", r3(hi)},
             {"ratio", sb.mean != 0 ? r3(sa.mean / sb.mean) : 0.0},
             {"confirmed", verdict}};
      perks.push_back(e);
    }
  }
  out["perks"] = perks;
  out["perkMethod"] =
      "paired differences (perk minus car 0 with hero 0) over the seeds both played, mean with a 95 % Student t "
      "interval: mean +- t(0.975, n-1) x sd / sqrt(n)";

  // Gold earned per game against the prices, as games needed.
  const mainMenuManager prices;
  J items = J::array();
  // Entries priced at 0 or less are skipped. The index is the position in the price list, so the
  // gaps do not shift the numbers of later items.
  auto item = [&](const std::string& what, int index, int price) {
    if (price <= 0) return;
    items.push_back({{"item", what}, {"index", index}, {"price", price}});
  };
  for (size_t i = 0; i < prices.priceLevels.size(); ++i) item("level", static_cast<int>(i), prices.priceLevels[i]);
  for (size_t i = 0; i < prices.priceCars.size(); ++i) item("car", static_cast<int>(i), prices.priceCars[i]);
  for (size_t i = 0; i < prices.priceChars.size(); ++i) item("hero", static_cast<int>(i), prices.priceChars[i]);
  item("one car of the stock", 0, mainMenuManager::kOneCarPrice);
  J goldPerGame;
  for (const auto& mode : modes) {
    std::vector<double> all, plain;
    // Pools the finished games of a mode, and separately those of car 0 with hero 0. Each game
    // weighs the same, so a combination with more finished games counts for more in the pooled
    // mean.
    for (auto& [c, byHero] : at[mode])
      for (auto& [h, bySeed] : byHero)
        for (auto& [s, g] : bySeed) {
          all.push_back(g->value("payout", 0.0));
          if (c == 0 && h == 0) plain.push_back(g->value("payout", 0.0));
        }
    goldPerGame[mode] = {{"all", statJson(stat(all))}, {"plain", statJson(stat(plain))}};
  }
  // Turns prices into games: a price of 5000 at a mean of 250 gold takes 20 games. A mean of 0
  // gives 0, which stands for no estimate.
  for (auto& it : items) {
    for (const auto& mode : modes) {
      const double mean = goldPerGame[mode]["all"]["mean"].get<double>();
      const double plain = goldPerGame[mode]["plain"]["mean"].get<double>();
      it["games_" + mode] = mean > 0 ? r3(it["price"].get<double>() / mean) : 0.0;
      it["gamesPlain_" + mode] = plain > 0 ? r3(it["price"].get<double>() / plain) : 0.0;
    }
  }
  out["economy"] = {{"goldPerGame", goldPerGame}, {"items", items}};
  return out;
}

namespace {

// Prints with a fixed number of decimals, none by default, so 12.345 with one decimal reads
// "12.3". snprintf keeps the text within the buffer.
std::string fmt(double v, int decimals = 0) {
  char buf[64];
  std::snprintf(buf, sizeof buf, "%.*f", decimals, v);
  return buf;
}

// Both lists are indexed by the same car and hero numbers that the jobs use, so their order must
// follow those numbers.
const char* kCarNames[kCars] = {"Mustang", "G-Class", "Cobra", "Panzer", "Lotus", "Golf cart", "Anadol", "Murat 124"};
const char* kHeroNames[kHeroes] = {"Werewolf", "Medusa",   "Minotaur",  "Asimov",     "BlockMan", "Knight",
                                   "Pirate",   "Voodoo",   "Ra",        "Scarecrow",  "YeniCherry", "Peelivan"};

}  // namespace

// Renders the sheet as text: a score table and two statistics tables per mode, then the perks and
// the prices. It recomputes no statistics, so a key renamed in sheet() has to be renamed here as
// well.
std::string markdown(const J& s) {
  std::ostringstream md;
  md << "# Balance sheet\n\n";
  // The last seed is derived from the first and the count: first seed 1 with 20 seeds prints as 1
  // to 20.
  const uint64_t first = s.value("firstSeed", uint64_t{1});
  md << "The bot played " << s["games"].size() << " games, each car x hero x mode of the table on seeds " << first
     << " to " << first + s["seeds"].get<uint64_t>() - 1;
  if (!s["failures"].empty()) md << " (" << s["failures"].size() << " more were lost: see balance.json)";
  md << ".\n\n";

  for (const auto& modeJ : s["modes"]) {
    const std::string mode = modeJ;
    const auto& sum = s["summary"][mode];
    md << "## " << (mode == "wall" ? "Wall" : "Bowling") << ": mean score, cars x heroes\n\n";
    md << "| car \\ hero |";
    for (int h = 0; h < kHeroes; ++h) md << " " << h << " " << kHeroNames[h] << " |";
    md << " all |\n|---|";
    // Runs one step past the heroes to cover the closing "all" column; the label column's rule is
    // already written.
    for (int h = 0; h <= kHeroes; ++h) md << "---:|";
    md << "\n";
    for (int c = 0; c < kCars; ++c) {
      md << "| " << c << " " << kCarNames[c] << " |";
      for (int h = 0; h < kHeroes; ++h) {
        const auto& e = sum["carsByHeroes"][c * kHeroes + h];
        // A cell without games shows a dash, so that it is not mistaken for a mean score of 0.
        md << " " << (e["games"].get<int>() ? fmt(e["score"]["mean"]) : "-") << " |";
      }
      md << " " << fmt(sum["cars"][c]["score"]["mean"]) << " |\n";
    }
    md << "| all |";
    for (int h = 0; h < kHeroes; ++h) md << " " << fmt(sum["heroes"][h]["score"]["mean"]) << " |";
    // Leaves the corner where both "all" lines meet empty, which keeps the column count right.
    md << " |\n\n";

    md << "Per hero (all cars): mean ± sd\n\n| hero | score | gold | fly time (s) | "
       << (mode == "wall" ? "baskets" : "pins") << " | throws that reached the " << (mode == "wall" ? "wall" : "rack")
       << " | first flight to the time limit |\n|---|---:|---:|---:|---:|---:|---:|\n";
    // Writes "mean ± sd" cells in the order of the headings printed above it. Score and gold are
    // whole numbers and the rest have one decimal; k becomes a std::string there to compare its
    // text.
    auto row = [&](const J& e) {
      std::string r;
      for (const char* k : {"score", "gold", "flyTime", "hits", "reached"})
        r += " " + fmt(e[k]["mean"], k == std::string("score") || k == std::string("gold") ? 0 : 1) + " ± " +
             fmt(e[k]["sd"], k == std::string("score") || k == std::string("gold") ? 0 : 1) + " |";
      return r;
    };
    // The stored share is a fraction, so 0.25 is printed as 25 %.
    for (int h = 0; h < kHeroes; ++h)
      md << "| " << h << " " << kHeroNames[h] << " |" << row(sum["heroes"][h]) << " "
         << fmt(100 * sum["heroes"][h]["firstFlightAtLimit"].get<double>()) << " % |\n";
    md << "\nPer car (all heroes): mean ± sd\n\n| car | score | gold | fly time (s) | "
       << (mode == "wall" ? "baskets" : "pins") << " | throws that reached the " << (mode == "wall" ? "wall" : "rack")
       << " |\n|---|---:|---:|---:|---:|---:|\n";
    for (int c = 0; c < kCars; ++c) md << "| " << c << " " << kCarNames[c] << " |" << row(sum["cars"][c]) << "\n";
    md << "\n";
  }

  md << "## Perks against car 0 and hero 0 on the same seeds\n\n";
  md << "Method: " << s["perkMethod"].get<std::string>() << ".\n\n";
  md << "| perk | item | mode | figure | plain | with | difference | 95 % interval | ratio | as promised |\n"
        "|---|---|---|---|---:|---:|---:|---|---:|---|\n";
  // Maps each short figure name to its long description for the perk rows.
  std::map<std::string, std::string> what;
  for (const auto& f : s["figures"]) what[f["name"]] = f["what"];
  for (const auto& p : s["perks"]) {
    const int idx = p["index"];
    // The index alone is ambiguous, since cars and heroes are both numbered from 0; the item kind
    // decides which name list applies.
    const std::string item = p["item"] == "car" ? std::to_string(idx) + " " + kCarNames[idx]
                                                : std::to_string(idx) + " " + kHeroNames[idx];
    // The expected direction follows the figure in brackets, except on rows that are merely shown.
    // A "no" verdict is set in bold so that unmet promises stand out.
    md << "| " << p["perk"].get<std::string>() << " | " << p["item"].get<std::string>() << " " << item << " | "
       << p["mode"].get<std::string>() << " | " << what[p["figure"]]
       << (p["expected"] == "shown" ? std::string() : " (" + p["expected"].get<std::string>() + ")") << " | " << fmt(p["plain"], 2) << " | " << fmt(p["with"], 2) << " | " << fmt(p["difference"], 2) << " | "
       << fmt(p["ciLow"], 2) << " .. " << fmt(p["ciHigh"], 2) << " | " << fmt(p["ratio"], 2) << " | "
       << (p["confirmed"] == "no" ? "**no**" : p["confirmed"].get<std::string>()) << " |\n";
  }
  md << "\n## Gold per game against the prices\n\n";
  md << "| mode | gold per game, all games | car 0 with hero 0 |\n|---|---:|---:|\n";
  for (const auto& modeJ : s["modes"]) {
    const std::string mode = modeJ;
    const auto& g = s["economy"]["goldPerGame"][mode];
    md << "| " << mode << " | " << fmt(g["all"]["mean"]) << " ± " << fmt(g["all"]["sd"]) << " | "
       << fmt(g["plain"]["mean"]) << " ± " << fmt(g["plain"]["sd"]) << " |\n";
  }
  md << "\nGames needed to buy each item (price / mean gold per game):\n\n| item | price |";
  for (const auto& modeJ : s["modes"])
    md << " " << modeJ.get<std::string>() << ", all | " << modeJ.get<std::string>() << ", car 0 hero 0 |";
  md << "\n|---|---:|";
  // Two number columns per mode, to match the pair of headings written just before.
  for (size_t i = 0; i < s["modes"].size(); ++i) md << "---:|---:|";
  md << "\n";
  for (const auto& it : s["economy"]["items"]) {
    const std::string kind = it["item"];
    const int idx = it["index"];
    // Cars and heroes get number and name, and level 1 is the wall level, as in prepareWallGame.
    // Any other kind, such as the stock car, is already a readable name.
    std::string name = kind == "car"    ? "car " + std::to_string(idx) + " " + kCarNames[idx]
                       : kind == "hero" ? "hero " + std::to_string(idx) + " " + kHeroNames[idx]
                       : kind == "level" ? std::string(idx == 1 ? "the wall level" : "level " + std::to_string(idx))
                                         : kind;
    md << "| " << name << " | " << it["price"].get<int>() << " |";
    for (const auto& modeJ : s["modes"]) {
      const std::string mode = modeJ;
      // The keys are composed as in sheet(), for example "games_wall" and "gamesPlain_wall".
      md << " " << fmt(it["games_" + mode], 1) << " | " << fmt(it["gamesPlain_" + mode], 1) << " |";
    }
    md << "\n";
  }
  return md.str();
}

}  // namespace game::balance
