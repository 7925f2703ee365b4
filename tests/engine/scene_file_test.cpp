// Scene files are content; a broken one must say exactly where it is broken.
#include <gtest/gtest.h>

#include <fstream>

#include "engine/runtime/runtime.h"
#include "engine/scene/assets.h"
#include "engine/scene/scene_file.h"
#include "support/probe.h"

using namespace engine;
using testing_support::Probe;

namespace {
std::string loadError(const std::string& text) {
  testing_support::registerProbe();
  Runtime rt;
  Scene s(&rt, "bad");
  try {
    loadSceneJsonInto(s, nlohmann::json::parse(text), "bad.json", rt.assets());
  } catch (const ContentError& e) {
    return e.what();
  }
  return "";
}
}  // namespace

TEST(SceneFile, RefusedWithFileAndJsonPath) {
  struct Case {
    const char* json;
    const char* message;
  } cases[] = {
      {R"({"objects": [{"name": "a", "components": [{"type": "Nope"}]}]})",
       "bad.json: /objects/0/components/0/type: unknown component type \"Nope\""},
      {R"({"objects": [{"name": "a", "components": [{"type": "Probe", "colour": 1}]}]})",
       "bad.json: /objects/0/components/0/colour: unknown field \"colour\" of Probe"},
      {R"({"objects": [{"name": "a", "children": [{"components": [{"type": "Probe", "target": "/b"}]}]}]})",
       "bad.json: /objects/0/children/0/components/0/target: no object \"/b\""},
      {R"({"objects": [{"name": "a", "components": [{"type": "Probe", "value": "ten"}]}]})",
       "bad.json: /objects/0/components/0/value: expected a number"},
      {R"({"objects": [{"name": "a", "positon": [0, 0, 0]}]})", "bad.json: /objects/0/positon: unknown key \"positon\""},
      {R"({"objects": [{"prefab": "NoSuchPrefab"}]})", "bad.json: /objects/0/prefab: cannot use prefab:"},
  };
  for (auto& c : cases) {
    SCOPED_TRACE(c.json);
    EXPECT_EQ(loadError(c.json).rfind(c.message, 0), 0u) << loadError(c.json);
  }
}

TEST(SceneFile, SyntaxErrorNamesLineAndColumn) {
  const auto file = std::filesystem::temp_directory_path() / "broken_syntax.json";
  std::ofstream(file) << "{\n  \"objects\": [\n    {\"name\": \"a\",,}\n  ]\n}\n";
  try {
    (void)readJsonFile(file);
    FAIL();
  } catch (const ContentError& e) {
    EXPECT_NE(std::string(e.what()).find("broken_syntax.json: line 3, column"), std::string::npos) << e.what();
  }
}

TEST(SceneFile, ReferencesByPathIndexIdAndPrefabResolve) {
  testing_support::registerProbe();
  const auto dir = std::filesystem::temp_directory_path() / "tl_assets";
  std::filesystem::create_directories(dir / "prefabs");
  std::ofstream(dir / "prefabs" / "Doll.json")
      << R"({"root": {"name": "Doll", "components": [{"type": "Probe", "target": "/Doll/Head"}],
                      "children": [{"name": "Head"}]}})";
  RuntimeConfig cfg;
  cfg.assetDir = dir;
  Runtime rt(cfg);
  Scene s(&rt, "refs");
  loadSceneJsonInto(s, nlohmann::json::parse(R"({"objects": [
      {"name": "Shelf", "id": "first"}, {"name": "Shelf", "active": false},
      {"name": "User", "components": [{"type": "Probe", "target": "/Shelf[1]",
                                       "targets": ["#first", "prefab:Doll", "/Placed/Head"]}]},
      {"prefab": "Doll", "name": "Placed", "set": [{"type": "Probe", "value": 7}]}]})"),
                    "refs.json", rt.assets());
  auto& p = s.roots()[2]->component<Probe>();
  EXPECT_EQ(p.target.get(), s.roots()[1].get());
  EXPECT_EQ(p.targets[0].get(), s.roots()[0].get());
  EXPECT_EQ(p.targets[1].get(), &rt.assets().prefab("Doll"));
  EXPECT_EQ(p.targets[2].get(), &s.roots()[3]->child(0));
  auto& placed = s.roots()[3]->component<Probe>();
  EXPECT_EQ(placed.value, 7);
  EXPECT_EQ(placed.target.get(), &s.roots()[3]->child(0));  // remapped into the instance
  GameObject& made = s.instantiate(rt.assets().prefab("Doll"));
  EXPECT_EQ(made.name(), "Doll(Clone)");
  EXPECT_EQ(made.component<Probe>().target.get(), &made.child(0));
}
