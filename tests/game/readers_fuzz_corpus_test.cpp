// The content readers' fuzzers (scene and prefab files, input scripts, replay
// recordings) run their seeds through their entry points in every CI run, so
// a seed that stopped loading, or an entry that stopped building, shows here
// and not only on a machine with clang.
#include <gtest/gtest.h>

#include <map>

#include "engine/data/files.h"
#include "engine/data/log.h"
#include "engine/scene/scene_file.h"
#include "fuzz/input_entry.h"
#include "fuzz/scene_file_entry.h"

namespace {
const std::filesystem::path kCorpora = std::filesystem::path(TOYLAUNCH_SOURCE_DIR) / "fuzz" / "corpus";

std::map<std::string, std::string> seeds(const std::string& corpus) {
  std::map<std::string, std::string> out;
  for (const auto& e : std::filesystem::directory_iterator(kCorpora / corpus))
    out[e.path().filename().string()] = engine::readFile(e.path()).value();
  return out;
}
const uint8_t* bytes(const std::string& s) { return reinterpret_cast<const uint8_t*>(s.data()); }
}  // namespace

TEST(ReadersFuzzCorpus, EverySeedRunsThroughItsFuzzEntry) {
  const auto scenes = seeds("scene_file");
  // The game's own scenes and prefabs, each of which must load.
  EXPECT_GE(scenes.size(), 14u);
  engine::LogCapture quiet;
  for (const auto& [name, text] : scenes) {
    SCOPED_TRACE(name);
    fuzzentry::sceneFile(bytes(text), text.size(), TOYLAUNCH_ASSET_DIR);
    const auto j = nlohmann::json::parse(text);
    engine::Runtime rt([] {
      engine::RuntimeConfig c;
      c.assetDir = TOYLAUNCH_ASSET_DIR;
      return c;
    }());
    if (j.contains("root")) {
      EXPECT_NO_THROW((void)engine::loadPrefabJson(j, name, rt.assets()));
    } else {
      engine::Scene s(&rt, "seed");
      EXPECT_NO_THROW(engine::loadSceneJsonInto(s, j, name, rt.assets()));
    }
  }
  const auto scripts = seeds("input_script");
  EXPECT_GE(scripts.size(), 4u);
  for (const auto& [name, text] : scripts) {
    SCOPED_TRACE(name);
    fuzzentry::inputScript(bytes(text), text.size());
    // The "bad_" seeds are inputs the fuzzer found: refused, not played.
    if (name.rfind("bad_", 0) == 0)
      EXPECT_THROW(engine::makeScriptSourceFromText(text, name), engine::ContentError);
    else
      EXPECT_NO_THROW(engine::makeScriptSourceFromText(text, name));
  }
  const auto replays = seeds("replay");
  EXPECT_GE(replays.size(), 4u);
  for (const auto& [name, text] : replays) {
    SCOPED_TRACE(name);
    // Recordings the game made must read back; the fuzzer's finds are refused.
    const auto file = std::filesystem::path(::testing::TempDir()) / name;
    engine::writeFileAtomic(file, text);
    if (name.rfind("bad_", 0) == 0)
      EXPECT_THROW((void)engine::makeReplaySource(file), engine::ContentError);
    else
      EXPECT_NO_THROW((void)engine::makeReplaySource(file));
    fuzzentry::replay(bytes(text), text.size());
  }
}

// Numbers no frame or timeline can hold are refused with the file and line.
TEST(ReadersFuzzCorpus, NumbersPastWhatTheGameCanHoldAreRefused) {
  struct Case {
    std::string script, message;
  } scripts[] = {
      {"1e30 click 1 1\n", "fuzz.script:1: time \"1e30\" is beyond a day of game time (86400 s)"},
      {"8e4 click 1 1\n+8e4 click 1 1\n", "fuzz.script:2: time +8e4 ends beyond a day of game time (86400 s)"},
      {"1 hold space 1e300\n", "fuzz.script:1: duration \"1e300\" is beyond a day of game time (86400 s)"},
  };
  for (const auto& c : scripts) {
    try {
      engine::makeScriptSourceFromText(c.script, "fuzz.script");
      ADD_FAILURE() << c.script;
    } catch (const engine::ContentError& e) {
      EXPECT_EQ(std::string(e.what()), c.message);
    }
  }
  const std::string header = R"({"format":"toylaunch input recording","header":"","version":1})";
  struct Frame {
    std::string line, message;
  } frames[] = {
      {R"({"dt":1e30,"f":0})", "\"dt\" is not a whole number in range"},
      {R"({"dt":1,"f":0,"screen":[4294967296,1]})", "\"screen\" is not a whole number in range"},
      {R"({"dt":1,"f":0,"stick":[1e300,0]})", "\"stick\" is not a number in range"},
      {R"({"dt":1,"f":0,"pointer":[{"type":"down","id":1,"x":1e39,"y":0}]})", "\"x\" is not a number in range"},
  };
  for (const auto& f : frames) {
    const auto file = std::filesystem::path(::testing::TempDir()) / "numbers.jsonl";
    engine::writeFileAtomic(file, header + "\n" + f.line + "\n");
    try {
      (void)engine::makeReplaySource(file);
      ADD_FAILURE() << f.line;
    } catch (const engine::ContentError& e) {
      EXPECT_EQ(std::string(e.what()), file.string() + ":2: " + f.message);
    }
  }
}
