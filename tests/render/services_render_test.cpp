// The platform services' own screens: the advert placeholder and the game
// service's lists, drawn over everything and closed from the window.
#include <gtest/gtest.h>

#include <SDL.h>

#include "engine/platform/services.h"
#include "render/render_support.h"

using namespace engine;
using namespace render_support;

namespace {

// A click as the window would get it (window points from the top-left).
void clickAt(glm::vec2 screen, int height) {
  for (Uint32 type : {SDL_MOUSEBUTTONDOWN, SDL_MOUSEBUTTONUP}) {
    SDL_Event e{};
    e.type = type;
    e.button.button = SDL_BUTTON_LEFT;
    e.button.x = static_cast<int>(screen.x);
    e.button.y = height - static_cast<int>(screen.y);
    SDL_PushEvent(&e);
  }
}

void pressKey(SDL_Keycode k) {
  for (Uint32 type : {SDL_KEYDOWN, SDL_KEYUP}) {
    SDL_Event e{};
    e.type = type;
    e.key.keysym.sym = k;
    SDL_PushEvent(&e);
  }
}

}  // namespace

TEST(RenderServices, AdvertCoversTheGameAndItsCloseButtonSkipsIt) {
  REQUIRE_DISPLAY();
  Rig rig;
  Scene& s = rig.rt.newEmptyScene();
  GameObject& canvas = s.createObject("Canvas");
  canvas.addComponent<Canvas>();
  auto& button = element(s, &canvas, "btn", {0, 0}, {1, 1}, {0, 0});
  button.addComponent<Image>().color = {0, 1, 0, 1};
  int clicks = 0;
  button.addComponent<Button>().onClick.addListener([&] { ++clicks; });
  std::optional<AdResult> result;
  rig.rt.services().ads().show("rewardedVideo", [&](AdResult r) { result = r; });
  Pixels px = rig.frame();
  save(*rig.front, "advert");
  ASSERT_TRUE(rig.rt.services().ads().showing());
  const glm::u8vec4 c = px.at(20, px.height / 2);
  EXPECT_LT(c.g, 80) << "the green game screen is covered";

  // A click on the game's area reaches nothing below; the close button ends the advert.
  clickAt({px.width * 0.5f, 40}, px.height);
  rig.front->pumpEvents();
  rig.frame();
  EXPECT_EQ(clicks, 0);
  const float u = rig.rt.ui().scaleFactor();
  const glm::vec2 panelTopRight(px.width * 0.5f + 470 * u, px.height * 0.5f + 820 * u);
  clickAt(panelTopRight - glm::vec2(25 * u, 25 * u), px.height);
  rig.front->pumpEvents();
  rig.rt.runFor(1.0);
  EXPECT_FALSE(rig.rt.services().ads().showing());
  ASSERT_TRUE(result.has_value());
  EXPECT_EQ(*result, AdResult::Skipped);
  EXPECT_EQ(clicks, 0);
}

TEST(RenderServices, AchievementsScreenListsProgressAndEscapeClosesIt) {
  REQUIRE_DISPLAY();
  Rig rig;
  rig.rt.newEmptyScene();
  GameService& games = rig.rt.services().games();
  games.authenticate([](bool) {});
  rig.rt.runFor(0.5);
  games.reportProgress("achievement_golden_magneto", 100, [](bool) {});
  games.incrementAchievement("achievement_coin_collector", 5, [](bool) {});
  rig.rt.runFor(0.5);
  rig.front->setServiceCatalog({"achievement_spider_sense", "leaderboard_hit_the_wall"});
  games.showAchievementsUI();
  Pixels px = rig.frame();
  save(*rig.front, "achievements");
  ASSERT_EQ(games.screen(), GameService::Screen::Achievements);
  // Three rows (the two reported, then the one only listed), each with its
  // medal or lock at the left; the list is laid out from the top.
  const float u = std::min(px.width / 1080.0f, px.height / 1920.0f);
  const float panelW = std::min(940 * u, px.width - 20.0f), panelH = std::min(1640 * u, px.height - 20.0f);
  const float listLeft = (px.width - panelW) * 0.5f + 40 * u;
  const float listTop = px.height - ((px.height - panelH) * 0.5f + 250 * u);
  const int iconX = static_cast<int>(listLeft + 14 * u + 58 * u);
  int rows = 0;
  for (int i = 0; i < 5; ++i) {
    const glm::u8vec4 c = px.at(iconX, static_cast<int>(listTop - 10 * u - 58 * u - i * 150 * u));
    const float mx = std::max({c.r, c.g, c.b}), mn = std::min({c.r, c.g, c.b});
    // Not the pale list: the gold of a medal, the dark of a lock's keyhole.
    rows += luminance(c) < 200 || (mx > 0 && (mx - mn) / mx > 0.3f) ? 1 : 0;
  }
  EXPECT_EQ(rows, 3);
  pressKey(SDLK_ESCAPE);
  rig.front->pumpEvents();
  rig.frame();
  EXPECT_EQ(games.screen(), GameService::Screen::None);
}

namespace {

struct pauseListener : Behaviour<pauseListener> {
  std::vector<bool> pauses;
  int quits = 0;
  void onApplicationPause(bool paused) override { pauses.push_back(paused); }
  void onApplicationQuit() override { ++quits; }
};

void windowEvent(engine::Front&, Uint8 what) {
  SDL_Event e{};
  e.type = SDL_WINDOWEVENT;
  e.window.event = what;
  SDL_PushEvent(&e);
}

}  // namespace

TEST(RenderWindow, FocusPausesClosingQuitsAndTheFunctionKeysAct) {
  REQUIRE_DISPLAY();
  Runtime rt;
  Front front(rt, visibleWindow());
  Scene& s = rt.newEmptyScene();
  auto& probe = s.createObject("probe").addComponent<pauseListener>();
  rt.frame();
  front.render();

  // The X server moves the real focus as windows come and go (tests run
  // side by side): only these events, from no window, may reach the game.
  SDL_SetEventFilter(
      [](void*, SDL_Event* e) {
        const bool focus = e->type == SDL_WINDOWEVENT &&
                           (e->window.event == SDL_WINDOWEVENT_FOCUS_LOST || e->window.event == SDL_WINDOWEVENT_FOCUS_GAINED);
        return focus && e->window.windowID != 0 ? 0 : 1;
      },
      nullptr);
  windowEvent(front, SDL_WINDOWEVENT_FOCUS_LOST);
  EXPECT_TRUE(front.pumpEvents());
  windowEvent(front, SDL_WINDOWEVENT_FOCUS_GAINED);
  EXPECT_TRUE(front.pumpEvents());
  SDL_SetEventFilter(nullptr, nullptr);
  EXPECT_EQ(probe.pauses, (std::vector<bool>{true, false}));

  // F3 shows the frame time, F12 asks for a screenshot once.
  pressKey(SDLK_F3);
  pressKey(SDLK_F12);
  front.pumpEvents();
  EXPECT_TRUE(front.showFrameTime());
  EXPECT_TRUE(front.takeScreenshotRequest());
  EXPECT_FALSE(front.takeScreenshotRequest());
  rt.frame();
  front.render();  // with the frame-time box

  SDL_Event quit{};
  quit.type = SDL_QUIT;
  SDL_PushEvent(&quit);
  EXPECT_FALSE(front.pumpEvents());
  EXPECT_TRUE(rt.quitRequested());
  EXPECT_EQ(probe.quits, 1);
}
