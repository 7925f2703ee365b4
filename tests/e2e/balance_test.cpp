// toylaunch --balance as a designer runs it: the bot plays the cars and
// heroes on the same seeds in worker processes, and the sheet shows every
// perk doing what it says, in the right direction, against car 0 and hero 0.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <string>

#include "engine/data/files.h"
#include "support/temp_dir.h"

namespace fs = std::filesystem;
using nlohmann::json;

namespace {

struct Outcome {
  int code = -1;
  std::string output;  // stdout and stderr together
};

// `env` is put before the command ("NAME=value").
Outcome balance(const testsupport::TempDir& dir, const std::string& args, const std::string& env = "") {
  const auto out = dir / "output.txt";
  const std::string cmd =
      env + " " + std::string(TOYLAUNCH_BINARY) + " --balance " + args + " > " + out.string() + " 2>&1";
  const int status = std::system(cmd.c_str());
  Outcome r;
  r.code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  r.output = engine::readFile(out).value_or("");
  return r;
}

json readJson(const fs::path& file) {
  std::ifstream in(file);
  return json::parse(in, nullptr, false);
}

const json* perkRow(const json& sheet, const std::string& item, int index, const std::string& mode,
                    const std::string& figure) {
  for (const auto& p : sheet["perks"])
    if (p["item"] == item && p["index"] == index && p["mode"] == mode && p["figure"] == figure) return &p;
  return nullptr;
}

}  // namespace

// The perk rows of the table (every car with hero 0, car 0 with every hero)
// on six seeds: each perk moves its figure the way it promises (six seeds
// are too few for every interval to clear zero, so the test holds the sign
// of the mean difference; the full table's intervals are in the README).
TEST(Balance, EveryPerkMovesItsFigureTheWayItPromises) {
  testsupport::TempDir dir;
  const auto r = balance(dir, "--table perks --seeds 6 --jobs 2 --no-plots --out " + (dir / "sheet").string());
  ASSERT_EQ(r.code, 0) << r.output;
  const json sheet = readJson(dir / "sheet" / "balance.json");
  ASSERT_TRUE(sheet.is_object());
  EXPECT_TRUE(sheet["failures"].empty());

  enum Dir { Up, Down, Same };
  const struct {
    const char* item;
    int index;
    const char* mode;
    const char* figure;
    Dir dir;
  } cases[] = {
      {"car", 1, "wall", "carSteer", Up},        {"car", 2, "bowling", "carSteer", Up},
      {"car", 3, "wall", "broken", Up},          {"car", 4, "wall", "throwSpeed", Up},
      {"car", 4, "bowling", "throwSpeed", Up},   {"car", 5, "wall", "angleRate", Down},
      {"car", 5, "bowling", "angleRate", Down},  {"car", 6, "wall", "throwSpeed", Up},
      {"car", 6, "bowling", "reach", Up},        {"car", 7, "wall", "broken", Up},
      {"hero", 1, "bowling", "peak", Up},        {"hero", 3, "wall", "coins", Up},
      {"hero", 4, "wall", "attempts", Up},       {"hero", 4, "bowling", "attempts", Up},
      {"hero", 5, "wall", "webs", Down},         {"hero", 6, "wall", "goldPerCoin", Up},
      {"hero", 7, "wall", "airSteer", Up},       {"hero", 8, "wall", "score", Up},
      {"hero", 8, "bowling", "score", Up},       {"hero", 10, "wall", "score", Up},
      {"hero", 10, "bowling", "score", Same},    {"hero", 11, "wall", "flyTime", Up},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.item) + " " + std::to_string(c.index) + " " + c.mode + " " + c.figure);
    const json* p = perkRow(sheet, c.item, c.index, c.mode, c.figure);
    ASSERT_NE(p, nullptr);
    ASSERT_EQ((*p)["pairs"], 6);
    const double d = (*p)["difference"];
    if (c.dir == Up) EXPECT_GT(d, 0);
    if (c.dir == Down) EXPECT_LT(d, 0);
    if (c.dir == Same) EXPECT_EQ(d, 0);
  }
  // The exact promises.
  EXPECT_EQ((*perkRow(sheet, "hero", 6, "wall", "goldPerCoin"))["with"], 2.0);
  EXPECT_EQ((*perkRow(sheet, "hero", 6, "wall", "goldPerCoin"))["plain"], 1.0);
  EXPECT_EQ((*perkRow(sheet, "hero", 4, "bowling", "attempts"))["with"], 7.0);
  EXPECT_EQ((*perkRow(sheet, "hero", 5, "wall", "webs"))["with"], 0.0);
  EXPECT_NEAR((*perkRow(sheet, "car", 5, "wall", "angleRate"))["with"].get<double>(), 15.5, 0.5);
  EXPECT_NEAR((*perkRow(sheet, "car", 5, "wall", "angleRate"))["plain"].get<double>(), 20.0, 0.5);
  EXPECT_NEAR((*perkRow(sheet, "hero", 10, "wall", "score"))["ratio"].get<double>(), 2.0, 0.5);

  // What a designer reads: the tables are there.
  const std::string md = engine::readFile(dir / "sheet" / "balance.md").value_or("");
  for (const char* heading : {"## Wall: mean score, cars x heroes", "## Bowling: mean score, cars x heroes",
                              "## Perks against car 0 and hero 0 on the same seeds",
                              "## Gold per game against the prices", "Student t"})
    EXPECT_NE(md.find(heading), std::string::npos) << heading;
}

TEST(Balance, TheSameSeedsGiveTheSameSheetWhateverTheWorkers) {
  testsupport::TempDir dir;
  for (const char* jobs : {"1", "3"}) {
    const auto r = balance(dir, std::string("--table perks --seeds 2 --no-plots --jobs ") + jobs + " --out " +
                                    (dir / jobs).string());
    ASSERT_EQ(r.code, 0) << r.output;
  }
  for (const char* file : {"balance.json", "balance.md"}) {
    const auto one = engine::readFile(dir / "1" / file), three = engine::readFile(dir / "3" / file);
    ASSERT_TRUE(one && three) << file;
    EXPECT_TRUE(*one == *three) << file << " differs between --jobs 1 and --jobs 3";
  }
  const json sheet = readJson(dir / "1" / "balance.json");
  ASSERT_EQ(sheet["games"].size(), 2u * 2 * (8 + 12 - 1));
  // Every game carries what it was and what the report says of it.
  const auto& g = sheet["games"][0];
  for (const char* key : {"mode", "car", "hero", "seed", "throws", "totalScore", "payout", "attempts", "met"})
    EXPECT_TRUE(g.contains(key)) << key;
}

// A worker that dies or hangs costs the one game it was playing, and the
// run names it; the rest of the sheet is written.
TEST(Balance, AGameLostToACrashOrAHangIsNamedAndTheRestWritten) {
  const struct {
    const char* fault;
    const char* says;
  } cases[] = {{"crash", "crashed"}, {"hang", "hung"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.fault);
    testsupport::TempDir dir;
    const auto r = balance(dir,
                           "--modes wall --table perks --seeds 1 --jobs 2 --no-plots --game-timeout 10 --out " +
                               (dir / "sheet").string(),
                           std::string("TOYLAUNCH_BALANCE_FAULT='") + c.fault + " wall 0 3 1'");
    EXPECT_EQ(r.code, 4) << r.output;
    EXPECT_NE(r.output.find("lost wall car 0 hero 3 seed 1: its worker " + std::string(c.says)), std::string::npos)
        << r.output;
    const json sheet = readJson(dir / "sheet" / "balance.json");
    ASSERT_TRUE(sheet.is_object());
    ASSERT_EQ(sheet["failures"].size(), 1u);
    EXPECT_EQ(sheet["failures"][0]["hero"], 3);
    EXPECT_EQ(sheet["games"].size(), 18u);
  }
}

TEST(Balance, RefusesABadCommandLineWithExitTwo) {
  testsupport::TempDir dir;
  const std::string out = " --out " + (dir / "sheet").string();
  const struct {
    std::string args;
    std::string message;
  } cases[] = {
      {"", "--balance needs --out DIR"},
      {"--modes golf" + out, "--modes: expected wall, bowling or wall,bowling, not \"golf\""},
      {"--seeds 0" + out, "--seeds"},
      {"--jobs 0" + out, "--jobs"},
      {"--table half" + out, "--table"},
      {"--out " + (dir / "no" / "such").string(), "is not there"},
      {"--frobnicate" + out, "frobnicate"},
  };
  for (const auto& c : cases) {
    const auto r = balance(dir, c.args);
    EXPECT_EQ(r.code, 2) << c.args << "\n" << r.output;
    EXPECT_NE(r.output.find(c.message), std::string::npos) << c.args << "\n" << r.output;
  }
  EXPECT_FALSE(fs::exists(dir / "sheet" / "balance.json"));
}

// The plots come from Debian's matplotlib; without it the sheet stands and a
// warning says what to install.
TEST(Balance, DrawsThePlotsOrWarnsWhatIsMissing) {
  testsupport::TempDir dir;
  const auto noMatplotlib = dir / "no_matplotlib.py";
  std::ofstream(noMatplotlib) << "import sys\nsys.exit(3)\n";
  const auto r = balance(dir, "--modes wall --table perks --seeds 1 --out " + (dir / "without").string(),
                         "TOYLAUNCH_BALANCE_PLOTS=" + noMatplotlib.string());
  EXPECT_EQ(r.code, 0) << r.output;
  EXPECT_NE(r.output.find("no matplotlib (apt-get install python3-matplotlib)"), std::string::npos) << r.output;
  EXPECT_TRUE(fs::exists(dir / "without" / "balance.json"));
  EXPECT_TRUE(fs::exists(dir / "without" / "balance.md"));

  if (std::system("/usr/bin/python3 -c 'import matplotlib' 2>/dev/null") != 0)
    GTEST_SKIP() << "python3-matplotlib is not installed";
  const auto drawn = balance(dir, "--modes wall --table perks --seeds 1 --out " + (dir / "with").string());
  EXPECT_EQ(drawn.code, 0) << drawn.output;
  for (const char* png : {"score_by_hero_wall.png", "score_by_car_wall.png", "score_heatmap_wall.png"})
    EXPECT_GT(fs::exists(dir / "with" / png) ? fs::file_size(dir / "with" / png) : 0, 1000u) << png;
}
