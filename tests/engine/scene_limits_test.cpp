// Scene and prefab files a level editor or a bad copy can produce: objects
// nested thousands deep, numbers nothing can hold. Each is refused with the
// file and the place, never a crash.
#include <gtest/gtest.h>

#include <fstream>

#include "engine/scene/assets.h"
#include "engine/runtime/runtime.h"
#include "engine/scene/scene_file.h"
#include "support/temp_dir.h"

using namespace engine;

namespace {
// {"name": "n", "children": [ ... ]} nested `depth` objects deep.
std::string nested(int depth) {
  std::string s;
  for (int i = 0; i < depth; ++i) s += R"({"name": "n", "children": [)";
  s += "{}";
  for (int i = 0; i < depth; ++i) s += "]}";
  return s;
}

struct Files {
  testsupport::TempDir dir;
  Files() { std::filesystem::create_directories(dir / "prefabs"); }
  void write(const std::string& rel, const std::string& text) { std::ofstream(dir / rel) << text; }
  // The message of the ContentError that loading the scene file raised, "" if none.
  std::string loadScene(const std::string& rel) {
    RuntimeConfig cfg;
    cfg.assetDir = dir.path();
    Runtime rt(cfg);
    Scene s(&rt, "limits");
    try {
      loadSceneInto(s, dir / rel, rt.assets());
    } catch (const ContentError& e) {
      return e.what();
    }
    return "";
  }
};
}  // namespace

TEST(SceneLimits, NestingPastTheLimitIsRefusedWithFileAndPath) {
  Files f;
  // 255 levels of children under a top object: 256 objects deep, the most there may be.
  f.write("ok.json", R"({"objects": [)" + nested(255) + "]}");
  EXPECT_EQ(f.loadScene("ok.json"), "");

  std::string deepPath = "/objects/0";
  for (int i = 0; i < 256; ++i) deepPath += "/children/0";
  for (int depth : {256, 10000, 100000}) {
    SCOPED_TRACE(depth);
    f.write("deep.json", R"({"objects": [)" + nested(depth) + "]}");
    const std::string e = f.loadScene("deep.json");
    EXPECT_EQ(e, (f.dir / "deep.json").string() + ": " + deepPath + ": objects nest deeper than 256 levels");
  }

  // Through a prefab: its own file is refused the same way, and a prefab
  // within the limit cannot be placed where it would pass it.
  f.write("prefabs/Deep.json", R"({"root": )" + nested(10000) + "}");
  f.write("usesDeep.json", R"({"objects": [{"prefab": "Deep"}]})");
  std::string e = f.loadScene("usesDeep.json");
  EXPECT_NE(e.find("Deep.json: /root/children/0"), std::string::npos) << e.substr(0, 300);
  EXPECT_NE(e.find("objects nest deeper than 256 levels"), std::string::npos) << e.substr(0, 300);

  f.write("prefabs/Tall.json", R"({"root": )" + nested(200) + "}");
  // 61 levels of plain objects, then the 201-level prefab in the innermost one.
  std::string inner = R"({"prefab": "Tall"})";
  for (int i = 0; i < 61; ++i) inner = R"({"name": "n", "children": [)" + inner + "]}";
  f.write("tallInDeep.json", R"({"objects": [)" + inner + "]}");
  e = f.loadScene("tallInDeep.json");
  EXPECT_NE(e.find("tallInDeep.json: /objects/0"), std::string::npos) << e.substr(0, 300);
  EXPECT_NE(e.find("prefab \"Tall\" nests objects deeper than 256 levels here"), std::string::npos)
      << e.substr(0, 300);
  inner = R"({"prefab": "Tall"})";
  for (int i = 0; i < 55; ++i) inner = R"({"name": "n", "children": [)" + inner + "]}";
  f.write("tallFits.json", R"({"objects": [)" + inner + "]}");
  EXPECT_EQ(f.loadScene("tallFits.json"), "");
}

TEST(SceneLimits, EveryJsonErrorNamesTheFile) {
  Files f;
  struct Case {
    const char* rel;
    std::string text;
    std::string expected;  // after the file's name
  } cases[] = {
      // nlohmann gives no place for a number out of range.
      {"huge.json", R"({"objects": [{"name": "a", "position": [1e400, 0, 0]}]})", ": invalid JSON ("},
      {"prefabs/Huge.json", R"({"root": {"name": "a", "scale": 1e400}})", ": invalid JSON ("},
      {"syntax.json", "{\"objects\": [\n{\"name\": }]}", ": line 2, column "},
  };
  f.write("usesHuge.json", R"({"objects": [{"prefab": "Huge"}]})");
  for (auto& c : cases) {
    SCOPED_TRACE(c.rel);
    f.write(c.rel, c.text);
    const std::string scene = std::string(c.rel).rfind("prefabs/", 0) == 0 ? "usesHuge.json" : c.rel;
    const std::string e = f.loadScene(scene);
    EXPECT_NE(e.find((f.dir / c.rel).string() + c.expected), std::string::npos) << e;
  }
}
