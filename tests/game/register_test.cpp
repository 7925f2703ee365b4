// Scene files name the game's components and their fields; a name missing
// from the registry would refuse the whole game scene.
#include <gtest/gtest.h>

#include "engine/scene/registry.h"
#include "game/register.h"

// Registers the game's components and looks up by name each type, field and operation in its
// lists. An empty field list, as for manCollisions, checks the type name alone.
TEST(GameRegistry, EveryComponentAndSceneFieldIsNamed) {
  game::registerGameComponents();
  game::registerGameComponents();  // twice is harmless
  const std::vector<std::pair<const char*, std::vector<const char*>>> expected = {
      {"gamePlayManager",
       {"imgCarAmount", "imgGoldAmount", "analogJoystick", "joystickCanvas", "cam0", "cam1", "CandleWall", "btnPause",
        "txtGolds", "backupShelf"}},
      {"carController", {"gameManager", "cam2", "PE_CarBrokenGlass", "tutorial"}},
      {"manController", {"cam3", "cam4", "chars"}},
      {"manCollisions", {}},
      {"levelSelect", {"BasketGameManager", "BowlingGameManager", "gameCanvas", "btnPause1", "btnPause2"}},
      {"PlayGames", {}},
  };
  for (auto& [type, fields] : expected) {
    const auto* t = engine::registry().find(type);
    // Stops the whole test on a missing type, since the next line reads through the pointer. The
    // unchecked lookups after the loop rely on this too, as their types are all in the table.
    ASSERT_NE(t, nullptr) << type;
    for (auto* f : fields) EXPECT_NE(t->findField(f), nullptr) << type << "." << f;
  }
  const auto* gm = engine::registry().find("gamePlayManager");
  // Operations are looked up by name, so renaming one means changing its registered name and this
  // list together.
  for (auto* op : {"gamePlayPause", "gamePlayResume", "resetGame", "ControllerStaticJostick", "ControllerDynamicJostick"})
    EXPECT_NE(gm->findOp(op), nullptr) << op;
  EXPECT_NE(engine::registry().find("carController")->findOp("HidePausePanel"), nullptr);
  EXPECT_NE(engine::registry().find("levelSelect")->findOp("ReplayCurrentLevel"), nullptr);
}
