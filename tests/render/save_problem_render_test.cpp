// A write of progress the disk refused is not kept from the player: a line
// below the top bar says so until the store has caught up, hiding none of
// the top bar's controls (the pause button).
#include <gtest/gtest.h>
#include <sqlite3.h>

#include "engine/data/prefs.h"
#include "render/render_support.h"

using namespace engine;
using namespace render_support;

TEST(RenderSaveProblem, ARefusedWriteShowsALineUntilItIsSaved) {
  REQUIRE_DISPLAY();
  Rig rig;
  Scene& s = rig.rt.newEmptyScene();
  GameObject& canvas = s.createObject("Canvas");
  canvas.addComponent<Canvas>();
  element(s, &canvas, "bg", {0, 0}, {1, 1}, {0, 0}).addComponent<Image>().color = {0, 1, 0, 1};
  auto topIsGreen = [](const Pixels& px) {
    const glm::u8vec4 c = px.at(4, px.height - 4);  // rows run from the bottom
    return c.g > 200 && c.r < 60;
  };
  ASSERT_TRUE(topIsGreen(rig.frame()));

  rig.rt.prefs().injectWriteFault(SQLITE_FULL);
  rig.rt.prefs().setString("DashM", "1200");
  const Pixels px = rig.frame();
  save(*rig.front, "save_problem");
  const float unit = rig.rt.ui().scaleFactor();
  EXPECT_TRUE(topIsGreen(px)) << "the top bar's strip stays clear";
  EXPECT_GT(px.at(px.width - 30, px.height - static_cast<int>(150 * unit)).g, 200) << "where the pause button sits";
  const glm::u8vec4 band = px.at(4, px.height - static_cast<int>(215 * unit));
  EXPECT_GT(band.r, 100) << "the line's band lies below the top bar";
  EXPECT_LT(band.g, 80);
  // Text is drawn in the band: some of its pixels are light.
  int light = 0;
  for (int y = px.height - static_cast<int>(250 * unit); y < px.height - static_cast<int>(180 * unit); ++y)
    for (int x = 0; x < px.width; ++x) light += luminance(px.at(x, y)) > 200;
  EXPECT_GT(light, 50);
  const glm::u8vec4 below = px.at(4, px.height / 2);
  EXPECT_GT(below.g, 200) << "the game is not covered";

  rig.rt.prefs().injectWriteFault(0);
  rig.rt.setPaused(true);
  rig.rt.setPaused(false);
  EXPECT_TRUE(topIsGreen(rig.frame()));
}
