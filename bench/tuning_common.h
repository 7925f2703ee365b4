// What the two tuning tables share: the options every table takes (seeds,
// holds, cars, heroes, steering and the mode) and the loop that follows one
// throw per car and hold, so a new table reads its flags the same way.
#pragma once

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <sstream>
#include <string>
#include <vector>

namespace bench {

inline std::vector<double> parseList(const char* s) {
  std::vector<double> out;
  std::stringstream in(s);
  std::string item;
  while (std::getline(in, item, ',')) out.push_back(std::atof(item.c_str()));
  return out;
}

struct TuningOptions {
  int seeds = 20, hero = 0;
  bool steer = true, games = false, trace = false;
  std::vector<double> holds;
  std::vector<double> cars = {0, 1, 2, 3, 4, 5, 6, 7};
  std::vector<double> heroes;

  // Takes argv[i] (and its value) when it is one of the shared flags; a
  // bench checks its own flags only when this returns false.
  bool take(int& i, int argc, char** argv) {
    const std::string a = argv[i];
    if (a == "--seeds" && i + 1 < argc) seeds = std::atoi(argv[++i]);
    else if (a == "--holds" && i + 1 < argc) holds = parseList(argv[++i]);
    else if (a == "--cars" && i + 1 < argc) cars = parseList(argv[++i]);
    else if (a == "--hero" && i + 1 < argc) hero = std::atoi(argv[++i]);
    else if (a == "--heroes" && i + 1 < argc) heroes = parseList(argv[++i]);
    else if (a == "--no-steer") steer = false;
    else if (a == "--games") games = true;
    else if (a == "--trace") trace = true;
    else return false;
    return true;
  }

  // Without --heroes the games table is played with the one --hero.
  void finish() {
    if (heroes.empty()) heroes = {static_cast<double>(hero)};
  }
};

// --trace follows the throw of seed --seeds for every car and hold.
template <class Follow>
void traceEach(const TuningOptions& o, Follow follow) {
  for (double carD : o.cars)
    for (double hold : o.holds) {
      std::printf("== car %d, hold %.2f, seed %d\n", static_cast<int>(carD), hold, o.seeds);
      follow(static_cast<int>(carD), hold, static_cast<uint64_t>(o.seeds));
    }
}

}  // namespace bench
