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
  // The cases that name "Probe" reach their own mistake only if the type is registered first;
  // without it they would stop at the unknown component type instead.
  testing_support::registerProbe();
  Runtime rt;
  Scene s(&rt, "bad");
  try {
    // "bad.json" is only the label put at the head of the message; the text comes from memory. The
    // text must be well-formed JSON, because a parse error is not a ContentError and would escape
    // the catch below.
    loadSceneJsonInto(s, nlohmann::json::parse(text), "bad.json", rt.assets());
  } catch (const ContentError& e) {
    // An accepted scene gives "" instead, which starts with none of the expected messages, so a
    // mistake that slips through the loader fails its case.
    return e.what();
  }
  return "";
}
}  // namespace

// Each text holds one mistake, and the message must lead to it by a slash-separated path with
// indexes counted from 0: the second number of a color is /color/1. Whole number fields are tried
// one past each end of the 32-bit range, and at the top of the unsigned 64-bit range, where a
// narrowing cast would wrap without a sign.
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
      // A number the field's type cannot hold is refused where it stands, never made inf or wrapped.
      {R"({"objects": [{"name": "a", "components": [{"type": "Light", "intensity": 1e300}]}]})",
       "bad.json: /objects/0/components/0/intensity: 1e+300 does not fit a float field (at most 3.4e38 either way)"},
      {R"({"objects": [{"name": "a", "components": [{"type": "ParticleSystem", "gravity": -1e300}]}]})",
       "bad.json: /objects/0/components/0/gravity: -1e+300 does not fit a float field"},
      {R"({"objects": [{"name": "a", "components": [{"type": "Light", "color": [1, 1e39, 1]}]}]})",
       "bad.json: /objects/0/components/0/color/1: 1e+39 does not fit a float field"},
      {R"({"objects": [{"name": "a", "position": [0, 1e39, 0]}]})", "bad.json: /objects/0/position/1: 1e+39 does not fit"},
      {R"({"objects": [{"name": "a", "scale": -1e39}]})", "bad.json: /objects/0/scale: -1e+39 does not fit a float field"},
      {R"({"objects": [{"name": "a", "components": [{"type": "Probe", "value": 2147483648}]}]})",
       "bad.json: /objects/0/components/0/value: 2147483648 does not fit a whole number field (-2147483648..2147483647)"},
      {R"({"objects": [{"name": "a", "components": [{"type": "Probe", "value": -2147483649}]}]})",
       "bad.json: /objects/0/components/0/value: -2147483649 does not fit a whole number field"},
      {R"({"objects": [{"name": "a", "components": [{"type": "Probe", "value": 18446744073709551615}]}]})",
       "bad.json: /objects/0/components/0/value: 18446744073709551615 does not fit a whole number field"},
  };
  for (auto& c : cases) {
    SCOPED_TRACE(c.json);
    // rfind with position 0 matches only at the very start, so a case may leave off the tail of a
    // message, as the one ending in "cannot use prefab:" does. The load after << runs again only
    // when the check fails.
    EXPECT_EQ(loadError(c.json).rfind(c.message, 0), 0u) << loadError(c.json);
  }
}

TEST(SceneFile, SyntaxErrorNamesLineAndColumn) {
  const auto file = std::filesystem::temp_directory_path() / "broken_syntax.json";
  // The unnamed stream is destroyed at the end of this statement, which flushes and closes the
  // file before readJsonFile opens it. The mistake is the second comma on the third line.
  std::ofstream(file) << "{\n  \"objects\": [\n    {\"name\": \"a\",,}\n  ]\n}\n";
  try {
    (void)readJsonFile(file);
    // Reached only if the broken file was accepted. FAIL returns from the test, so the second half
    // does not run then.
    FAIL();
  } catch (const ContentError& e) {
    EXPECT_NE(std::string(e.what()).find("broken_syntax.json: line 3, column"), std::string::npos) << e.what();
  }
  // A number beyond a double: nlohmann names it but gives no byte; the
  // message still says where it stands (and a string holding it is skipped).
  std::ofstream(file) << "{\"note\": \"1e400\",\n  \"objects\": [{\"x\": 1e400}]}\n";
  try {
    (void)readJsonFile(file);
    FAIL();
  } catch (const ContentError& e) {
    EXPECT_NE(std::string(e.what()).find("broken_syntax.json: line 2, column 21: invalid JSON"), std::string::npos)
        << e.what();
  }
}

TEST(SceneFile, ReferencesByPathIndexIdAndPrefabResolve) {
  testing_support::registerProbe();
  const auto dir = std::filesystem::temp_directory_path() / "tl_assets";
  std::filesystem::create_directories(dir / "prefabs");
  // The target path starts at the prefab's own root, so it has to resolve inside the prefab file
  // before any scene uses it.
  std::ofstream(dir / "prefabs" / "Doll.json")
      << R"({"root": {"name": "Doll", "components": [{"type": "Probe", "target": "/Doll/Head"}],
                      "children": [{"name": "Head"}]}})";
  RuntimeConfig cfg;
  cfg.assetDir = dir;
  Runtime rt(cfg);
  Scene s(&rt, "refs");
  // The roots come out in file order: 0 and 1 are the two shelves, 2 is User, 3 is Placed. User
  // refers to /Placed/Head, which stands later in the list, so references can be resolved only
  // after the objects exist. "set" changes the Probe that the prefab brought along instead of
  // adding a second one.
  loadSceneJsonInto(s, nlohmann::json::parse(R"({"objects": [
      {"name": "Shelf", "id": "first"}, {"name": "Shelf", "active": false},
      {"name": "User", "components": [{"type": "Probe", "target": "/Shelf[1]",
                                       "targets": ["#first", "prefab:Doll", "/Placed/Head"]}]},
      {"prefab": "Doll", "name": "Placed", "set": [{"type": "Probe", "value": 7}]}]})"),
                    "refs.json", rt.assets());
  auto& p = s.roots()[2]->component<Probe>();
  // The index in /Shelf[1] counts objects of the same name from 0, so it means the second shelf.
  // That one is inactive, and the lookup must find it all the same.
  EXPECT_EQ(p.target.get(), s.roots()[1].get());
  EXPECT_EQ(p.targets[0].get(), s.roots()[0].get());
  // A prefab: reference gives the shared prefab object itself, not the copy placed in this scene.
  EXPECT_EQ(p.targets[1].get(), &rt.assets().prefab("Doll"));
  EXPECT_EQ(p.targets[2].get(), &s.roots()[3]->child(0));
  auto& placed = s.roots()[3]->component<Probe>();
  EXPECT_EQ(placed.value, 7);
  EXPECT_EQ(placed.target.get(), &s.roots()[3]->child(0));  // remapped into the instance
  GameObject& made = s.instantiate(rt.assets().prefab("Doll"));
  EXPECT_EQ(made.name(), "Doll(Clone)");
  // A copy made at run time follows the same rule as a placed one: its target is its own Head, not
  // the Head of the prefab it was copied from.
  EXPECT_EQ(made.component<Probe>().target.get(), &made.child(0));
}
