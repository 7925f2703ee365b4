// The command line as a player or a test script types it: bad values are
// refused with a plain message before anything runs, a script plays for as
// long as asked, and a replay says what went wrong with it.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>

#include "engine/data/files.h"
#include "support/temp_dir.h"

namespace {

struct Outcome {
  int code = -1;
  std::string output;  // stdout and stderr together
};

Outcome toylaunch(const testsupport::TempDir& dir, const std::string& args) {
  const auto out = dir / "output.txt";
  const std::string cmd = std::string(TOYLAUNCH_BINARY) + " --headless --data-dir " + (dir / "data").string() +
                          " " + args + " > " + out.string() + " 2>&1";
  const int status = std::system(cmd.c_str());
  Outcome r;
  r.code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  r.output = engine::readFile(out).value_or("");
  return r;
}

nlohmann::json readJson(const std::filesystem::path& file) {
  std::ifstream in(file);
  return nlohmann::json::parse(in, nullptr, false);
}

}  // namespace

TEST(CommandLine, RefusesBadValuesWithAPlainMessage) {
  testsupport::TempDir dir;
  const std::string missing = (dir / "missing").string();
  const auto script = dir / "one.script";
  std::ofstream(script) << "1 click 50% 40%\n";
  const struct {
    std::string args;
    std::string message;
  } cases[] = {
      {"--seed -1", "--seed: expected a whole number 0..18446744073709551615, not \"-1\""},
      {"--seed 18446744073709551616", "--seed: expected a whole number 0..18446744073709551615"},
      {"--seed 7x", "--seed: expected a whole number"},
      {"--size 540x960junk", "--size: expected WxH, each 100..16384"},
      {"--size 99999999999x960", "--size: expected WxH"},
      {"--seconds nan", "--seconds: expected seconds 0..31536000, not \"nan\""},
      {"--seconds -1", "--seconds: expected seconds"},
      {"--at inf", "--at: expected seconds"},
      {"--games 0", "--games: expected a whole number 1..100000, not \"0\""},
      {"--car 0x3", "--car: expected a whole number 0..7, not \"0x3\""},
      {"--hero 12", "--hero: expected a whole number 0..11"},
      {"--bench-frames 99999999999", "--bench-frames: expected a whole number 1..1000000"},
      {"--record " + missing + "/run.jsonl", "--record: there is no folder " + missing + " for " + missing + "/run.jsonl"},
      {"--report " + missing + "/r.json", "--report: there is no folder " + missing},
      {"--report \"\"", "--report: expected a file name, not \"\""},
      {"--report " + dir.path().string(), "--report: " + dir.path().string() + " is a folder; give a file name in it"},
      {"--autoplay --script " + script.string(), "--autoplay and --script both play the game; give one of them"},
      {"--replay " + script.string() + " --script " + script.string(),
       "--replay and --script both play the game; give one of them"},
      // What CLI11 refuses itself exits 2 as well, not with its own codes.
      {"--no-such-option", "The following argument was not expected: --no-such-option"},
      {"--level moon", "--level: moon not in {wall,bowling}"},
      {"--fullscreen --windowed", "--fullscreen excludes --windowed"},
      {"--seed", "--seed: 1 required TEXT missing"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.args);
    const Outcome r = toylaunch(dir, "--quiet --seconds 0.1 " + c.args);
    EXPECT_EQ(r.code, 2);
    EXPECT_NE(r.output.find(c.message), std::string::npos) << r.output;
    EXPECT_LT(r.output.size(), 300u) << r.output;  // one plain message, no 309-digit bound
  }
  EXPECT_FALSE(std::filesystem::exists(missing));  // no folder made on the way
  // The largest seed is a seed.
  EXPECT_EQ(toylaunch(dir, "--quiet --seconds 0.1 --seed 18446744073709551615").code, 0);
}

TEST(CommandLine, AScriptOfBinaryBytesIsReportedEscaped) {
  testsupport::TempDir dir;
  const auto script = dir / "binary.script";
  std::ofstream(script, std::ios::binary) << std::string("\x7f" "ELF\x02\x01\x01\x00\x1b[31m", 13) << "\n";
  const Outcome r = toylaunch(dir, "--quiet --script " + script.string());
  EXPECT_EQ(r.code, 3);
  EXPECT_NE(r.output.find(script.string() + ":1: \"\\x7fELF\\x02\\x01\\x01\\x00\\x1b[31m\" is not a time"),
            std::string::npos)
      << r.output;
  EXPECT_EQ(r.output.find('\x1b'), std::string::npos);
}

// How long a script plays, as the report's game time shows it: `end` stops
// the run, --seconds holds past the last event, and without --seconds the
// run is over after the last event.
TEST(CommandLine, AScriptPlaysForAsLongAsAsked) {
  testsupport::TempDir dir;
  const struct {
    const char* script;
    const char* args;
    double gameTime;
  } cases[] = {
      {"1 click 50% 40%\n", "--seconds 3", 3.0},
      {"1 click 50% 40%\n", "", 1.0},
      {"1 click 50% 40%\n2 end\n", "--seconds 5", 2.0},
      {"1 click 50% 40%\n9 end\n", "--seconds 2.5", 2.5},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.script) + " " + c.args);
    const auto script = dir / "run.script";
    std::ofstream(script) << c.script;
    const auto report = dir / "report.json";
    std::filesystem::remove(report);
    const Outcome r = toylaunch(dir, "--quiet --scene game --level wall --script " + script.string() + " --report " +
                                         report.string() + " " + c.args);
    ASSERT_EQ(r.code, 0) << r.output;
    const auto j = readJson(report);
    ASSERT_EQ(j["games"].size(), 1u) << j.dump();
    EXPECT_EQ(j["games"][0]["finished"], false);
    EXPECT_NEAR(j["games"][0]["gameTime"].get<double>(), c.gameTime, 0.05) << j.dump();
  }
}

TEST(CommandLine, AReplaySaysWhatWentWrongWithIt) {
  testsupport::TempDir dir;
  const auto rec = dir / "run.jsonl";
  // Cut short by --seconds: the recorded run itself did not finish its game.
  const Outcome recorded =
      toylaunch(dir, "--quiet --autoplay --seed 7 --car 2 --seconds 6 --record " + rec.string());
  ASSERT_EQ(recorded.code, 4) << recorded.output;

  const std::string r = rec.string();
  const struct {
    std::string args;
    int code;
    std::string message;
  } cases[] = {
      {"--seed 8", 2, "--seed 8 contradicts the recording " + r + " (recorded with --seed 7)"},
      {"--car 3", 2, "--car 3 contradicts the recording " + r + " (recorded with --car 2)"},
      {"--hero 1", 2, "--hero 1 contradicts the recording " + r + " (recorded without --hero)"},
      {"--games 2", 2, "--games 2 contradicts the recording " + r + " (recorded with --games 1)"},
      {"--level bowling", 2, "--level bowling contradicts the recording " + r + " (recorded without --level)"},
      // Options that say what the recording says are fine.
      {"--seed 7 --car 2 --autoplay --games 1", 4,
       "replay: the recording " + r + " ends after 0 of 1 games (the recorded run stopped there)"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.args);
    const Outcome run = toylaunch(dir, "--quiet --replay " + r + " " + c.args);
    EXPECT_EQ(run.code, c.code) << run.output;
    EXPECT_NE(run.output.find(c.message), std::string::npos) << run.output;
    EXPECT_EQ(run.output.find("autoplay:"), std::string::npos) << run.output;
  }

  // The bot's moves taken out from frame 190 on: the game goes its own way,
  // and the replay says from where.
  std::ifstream in(rec);
  std::ostringstream tampered;
  std::string line;
  std::getline(in, line);
  tampered << line << '\n';
  while (std::getline(in, line)) {
    auto j = nlohmann::json::parse(line);
    if (j["f"].get<int>() >= 190)
      for (const char* k : {"pointer", "keysDown", "keysUp", "stick", "stickTouch"}) j.erase(k);
    tampered << j.dump() << '\n';
  }
  const auto bad = dir / "tampered.jsonl";
  std::ofstream(bad) << tampered.str();
  const Outcome run = toylaunch(dir, "--quiet --replay " + bad.string());
  EXPECT_EQ(run.code, 4);
  EXPECT_NE(run.output.find("replay: " + bad.string() + " left its recording by frame 2"), std::string::npos)
      << run.output;
  EXPECT_NE(run.output.find("(in game 1 after throw 0)"), std::string::npos) << run.output;
  EXPECT_EQ(run.output.find("autoplay:"), std::string::npos) << run.output;
}

// A recording that stops while the game-over panel is still up has played
// its game out: the replay of it succeeds.
TEST(CommandLine, AReplayCutDuringTheGameOverPanelPlayedItsGame) {
  testsupport::TempDir dir;
  const auto rec = dir / "full.jsonl";
  ASSERT_EQ(toylaunch(dir, "--quiet --autoplay --seed 7 --record " + rec.string()).code, 0);
  std::vector<std::string> lines;
  {
    std::ifstream in(rec);
    for (std::string l; std::getline(in, l);) lines.push_back(l);
  }
  ASSERT_GT(lines.size(), 100u);
  const auto cut = dir / "cut.jsonl";
  {
    std::ofstream out(cut);
    for (size_t i = 0; i + 10 < lines.size(); ++i) out << lines[i] << '\n';
  }
  const Outcome run = toylaunch(dir, "--quiet --print-throws --replay " + cut.string());
  EXPECT_EQ(run.code, 0) << run.output;
  EXPECT_NE(run.output.find("game 1 over"), std::string::npos) << run.output;
  EXPECT_EQ(run.output.find("[error]"), std::string::npos) << run.output;
}

namespace {
// The shipped assets with one field of one component of the game scene
// replaced by `value`.
std::filesystem::path assetsWith(const testsupport::TempDir& dir, const std::string& type, const std::string& field,
                                 const nlohmann::json& value) {
  const auto assets = dir / ("assets-" + type + "-" + field);
  std::filesystem::copy(TOYLAUNCH_ASSET_DIR, assets, std::filesystem::copy_options::recursive);
  auto scene = readJson(assets / "scenes" / "game.json");
  int replaced = 0;
  std::function<void(nlohmann::json&)> walk = [&](nlohmann::json& o) {
    if (o.contains("components"))
      for (auto& c : o["components"])
        if (c.value("type", "") == type) c[field] = value, ++replaced;
    if (o.contains("children"))
      for (auto& ch : o["children"]) walk(ch);
  };
  for (auto& o : scene["objects"]) walk(o);
  EXPECT_EQ(replaced, 1) << type;
  std::ofstream(assets / "scenes" / "game.json") << scene.dump(1);
  return assets;
}
}  // namespace

// A scene whose components logged errors is the cause of an autoplay game
// that then could not finish: the run exits as a content error.
TEST(CommandLine, ContentErrorsWinOverUnfinishedGames) {
  testsupport::TempDir dir;
  const struct {
    const char* type;
    const char* field;
    nlohmann::json value;
  } cases[] = {
      {"manController", "cam3", nullptr},
      {"gamePlayManager", "analogJoystick", nullptr},
      {"manController", "chars", nlohmann::json::array()},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.type) + "." + c.field);
    const auto assets = assetsWith(dir, c.type, c.field, c.value);
    const Outcome r = toylaunch(dir, "--quiet --autoplay --games 1 --seconds 60 --assets " + assets.string());
    EXPECT_EQ(r.code, 3) << r.output;
    EXPECT_NE(r.output.find("in its components (see above)"), std::string::npos) << r.output;
    EXPECT_EQ(r.output.find("reference not set\n"), std::string::npos) << r.output;
  }
}

// The game-over panel's MAIN MENU with no menu scene shipped: the run logs
// it, stays on the panel, plays the script out and writes its report. A
// start scene that does not exist is still a failed start.
TEST(CommandLine, AMenuSceneThatCannotLoadKeepsTheGameRunning) {
  testsupport::TempDir dir;
  const auto script = dir / "menu.script";
  std::ofstream(script) << "3.5 click 50% 40%\n3.6 hold space 5.0\n25.5 click 50% 40%\n25.6 hold space 5.0\n"
                           "47.5 click 50% 40%\n47.6 hold space 5.0\n69.5 click 50% 40%\n69.6 hold space 5.0\n"
                           "91.5 click 50% 40%\n91.6 hold space 5.0\n118 click 50% 29%\n125 end\n";
  const auto assets = dir / "assets";
  std::filesystem::copy(TOYLAUNCH_ASSET_DIR, assets, std::filesystem::copy_options::recursive);
  std::filesystem::remove(assets / "scenes" / "main_menu.json");
  const auto report = dir / "report.json";
  const Outcome r = toylaunch(dir, "--quiet --seed 5 --scene game --level wall --assets " + assets.string() + " --script " + script.string() +
                                       " --report " + report.string());
  EXPECT_EQ(r.code, 0) << r.output;
  const std::string menu = (assets / "scenes" / "main_menu.json").string();
  EXPECT_NE(r.output.find("cannot load scene \"MainMenu\" from " + menu + ": cannot be read; scene \"game\" keeps running"),
            std::string::npos)
      << r.output;
  const auto j = readJson(report);
  ASSERT_EQ(j["games"].size(), 1u) << j.dump();
  EXPECT_TRUE(j["games"][0]["finished"].get<bool>()) << j.dump();

  const Outcome start = toylaunch(dir, "--quiet --assets " + assets.string() + " --scene MainMenu --seconds 1");
  EXPECT_EQ(start.code, 3) << start.output;
  EXPECT_NE(start.output.find(menu), std::string::npos) << start.output;
}

// A replay of a run that was not an autoplay run is judged by its frames,
// not by games it was never asked to finish.
TEST(CommandLine, AReplayOfAScriptedRunSucceedsWhenEveryFrameReplays) {
  testsupport::TempDir dir;
  const auto script = dir / "drive.script";
  std::ofstream(script) << "3.5 click 50% 40%\n3.6 hold space 2.0\n";
  const auto rec = dir / "scripted.jsonl";
  const Outcome recorded =
      toylaunch(dir, "--quiet --seed 5 --script " + script.string() + " --seconds 8 --record " + rec.string());
  ASSERT_EQ(recorded.code, 0) << recorded.output;
  const Outcome run = toylaunch(dir, "--quiet --replay " + rec.string());
  EXPECT_EQ(run.code, 0) << run.output;
  EXPECT_EQ(run.output.find("[error]"), std::string::npos) << run.output;
}
