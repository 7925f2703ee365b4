// The immediate-mode overlay: what a frame drew is that frame's list, a
// button answers the click that went down and up on it, F10 switches the
// development overlay; and the game service's own screens, drawn through it
// headless, show what the service holds and close as a player closes them.
#include <gtest/gtest.h>

#include <algorithm>

#include "engine/platform/services.h"
#include "engine/runtime/runtime.h"
#include "engine/ui/overlay.h"

using namespace engine;

namespace {

// Pointer events in overlay coordinates (from the top-left) for a runtime's screen.
PointerEvent at(Runtime& rt, PointerEvent::Type type, glm::vec2 topLeft) {
  PointerEvent e;
  e.type = type;
  e.position = {topLeft.x, rt.screenHeight() - topLeft.y};
  return e;
}

void play(Runtime& rt, std::vector<PointerEvent> pointer, std::vector<Key> keys = {}) {
  InputEvents e;
  e.pointer = std::move(pointer);
  e.keysDown = keys;
  e.keysUp = keys;
  rt.input().push(e);
  rt.frame();
}

const OverlayItem* find(const Overlay& o, const std::string& text) {
  for (const OverlayItem& i : o.items())
    if (i.text == text) return &i;
  return nullptr;
}

glm::vec2 centre(const OverlayRect& r) { return {r.x + r.width * 0.5f, r.y + r.height * 0.5f}; }

// The texts of the labels on the same row as the label `text`, left to right.
std::vector<std::string> rowOf(const Overlay& o, const std::string& text) {
  const OverlayItem* head = find(o, text);
  if (!head) return {};
  std::vector<const OverlayItem*> row;
  for (const OverlayItem& i : o.items())
    if (i.kind == OverlayItem::Kind::Label && std::abs(i.rect.y - head->rect.y) < 1) row.push_back(&i);
  std::sort(row.begin(), row.end(), [](auto* a, auto* b) { return a->rect.x < b->rect.x; });
  std::vector<std::string> out;
  for (auto* i : row) out.push_back(i->text);
  return out;
}

// A component that draws one button every frame and counts its clicks.
struct oneButton : Behaviour<oneButton> {
  int clicks = 0;
  void update() override {
    if (runtime().system<Overlay>()->button({100, 100, 200, 100}, "Press")) ++clicks;
  }
};

}  // namespace

TEST(Overlay, AButtonTakesTheClickThatWentDownAndUpOnIt) {
  Runtime rt;
  Scene& s = rt.newEmptyScene();
  auto& b = s.createObject("b").addComponent<oneButton>();
  using T = PointerEvent::Type;
  struct Case {
    const char* what;
    glm::vec2 down, up;
    bool sameFrame;
    int clicks;
  };
  const Case cases[] = {
      {"a click inside", {150, 150}, {160, 140}, true, 1},
      {"held over frames, let go inside", {150, 150}, {290, 190}, false, 1},
      {"pressed inside, let go outside", {150, 150}, {350, 150}, true, 0},
      {"pressed outside, let go inside", {50, 150}, {150, 150}, true, 0},
  };
  for (const Case& c : cases) {
    b.clicks = 0;
    if (c.sameFrame) {
      play(rt, {at(rt, T::Down, c.down), at(rt, T::Up, c.up)});
    } else {
      play(rt, {at(rt, T::Down, c.down)});
      play(rt, {});
      play(rt, {at(rt, T::Up, c.up)});
    }
    EXPECT_EQ(b.clicks, c.clicks) << c.what;
  }
  // Only the finger that went down first clicks.
  b.clicks = 0;
  PointerEvent second = at(rt, T::Down, {200, 150});
  second.id = 7;
  second.touch = true;
  PointerEvent secondUp = second;
  secondUp.type = T::Up;
  play(rt, {at(rt, T::Down, {150, 150}), second});
  play(rt, {secondUp});
  EXPECT_EQ(b.clicks, 0);
  play(rt, {at(rt, T::Up, {150, 150})});
  EXPECT_EQ(b.clicks, 1);
  // Each frame's list is that frame's drawing, not a pile of them.
  play(rt, {});
  EXPECT_EQ(rt.system<Overlay>()->texts(), std::vector<std::string>{"Press"});
}

TEST(Overlay, F10SwitchesTheDevelopmentOverlay) {
  Runtime rt;
  rt.newEmptyScene();
  Overlay& o = *rt.system<Overlay>();
  EXPECT_FALSE(o.developmentShown());
  play(rt, {}, {Key::F10});
  EXPECT_TRUE(o.developmentShown());
  play(rt, {}, {Key::F9});
  EXPECT_TRUE(o.developmentShown());
  play(rt, {}, {Key::F10});
  EXPECT_FALSE(o.developmentShown());
}

namespace {

struct SignedIn {
  Runtime rt;
  GameService& games;
  Overlay& overlay;
  SignedIn() : games(rt.services().games()), overlay(*rt.system<Overlay>()) {
    rt.newEmptyScene();
    rt.services().config().userName = "Ada";
    rt.services().setCatalog({{"ach_magnet", "Golden Magneto", "Buy the fourth hero", 0},
                              {"ach_coins", "Coin Collector", "Collect 1,000 gold coins", 10},
                              {"ach_web", "Spider Sense", "", 0}},
                             {{"lb_wall", "Hit the Wall"}, {"lb_bowling", "Roll the Doll"}});
    games.authenticate(nullptr);
    rt.runFor(0.5);
  }
};

}  // namespace

TEST(ServiceScreens, TheAchievementsScreenShowsTitlesUnlocksAndStepsAndClosesOnEscape) {
  SignedIn t;
  t.games.reportProgress("ach_magnet", 100, nullptr);
  t.games.incrementAchievement("ach_coins", 3, nullptr);
  t.games.incrementAchievement("ach_coins", 4, nullptr);
  t.games.showAchievementsUI();
  t.rt.frame();
  EXPECT_TRUE(t.overlay.modal());
  EXPECT_NE(find(t.overlay, "Achievements"), nullptr);
  EXPECT_NE(find(t.overlay, "1 of 3 unlocked"), nullptr);
  EXPECT_EQ(rowOf(t.overlay, "Golden Magneto"), (std::vector<std::string>{"Golden Magneto", "Unlocked"}));
  EXPECT_EQ(rowOf(t.overlay, "Coin Collector"), (std::vector<std::string>{"Coin Collector", "7 / 10"}));
  EXPECT_EQ(rowOf(t.overlay, "Spider Sense"), (std::vector<std::string>{"Spider Sense", "Locked"}));
  EXPECT_NE(find(t.overlay, "Buy the fourth hero"), nullptr);
  // Steps past the count show it full, and unlocked.
  t.games.incrementAchievement("ach_coins", 9, nullptr);
  t.rt.frame();
  EXPECT_EQ(rowOf(t.overlay, "Coin Collector"), (std::vector<std::string>{"Coin Collector", "10 / 10"}));
  EXPECT_NE(find(t.overlay, "2 of 3 unlocked"), nullptr);

  play(t.rt, {}, {Key::Escape});
  EXPECT_EQ(t.games.screen(), GameService::Screen::None);
  t.rt.frame();
  EXPECT_TRUE(t.overlay.items().empty());
  EXPECT_FALSE(t.overlay.modal());
}

TEST(ServiceScreens, TheLeaderboardsScreenRanksEveryPostedScoreBestFirstAndItsCloseButtonCloses) {
  SignedIn t;
  for (int64_t score : {1200, 300, 4500, 300}) t.games.reportScore("lb_wall", score, nullptr);
  t.games.showLeaderboardUI();
  t.rt.frame();
  std::vector<std::string> texts = t.overlay.texts();
  auto pos = [&](const std::string& s, size_t from = 0) {
    auto it = std::find(texts.begin() + static_cast<long>(from), texts.end(), s);
    return it == texts.end() ? std::string::npos : static_cast<size_t>(it - texts.begin());
  };
  const size_t wall = pos("Hit the Wall"), bowling = pos("Roll the Doll");
  ASSERT_NE(wall, std::string::npos);
  ASSERT_NE(bowling, std::string::npos);
  // Rank, player, score, best first; the lower score posted twice stands twice.
  const std::vector<std::string> board(texts.begin() + static_cast<long>(wall) + 1, texts.begin() + static_cast<long>(bowling));
  EXPECT_EQ(board, (std::vector<std::string>{"1.", "Ada", "4,500", "2.", "Ada", "1,200", "3.", "Ada", "300", "4.", "Ada", "300"}));
  EXPECT_EQ(texts.at(bowling + 1), "No scores yet");
  EXPECT_EQ(t.rt.services().bestScore("lb_wall"), 4500);

  // A click on the close button; a press elsewhere closes nothing.
  const OverlayItem* close = find(t.overlay, "Close");
  ASSERT_NE(close, nullptr);
  using T = PointerEvent::Type;
  play(t.rt, {at(t.rt, T::Down, {5, 5}), at(t.rt, T::Up, {5, 5})});
  EXPECT_EQ(t.games.screen(), GameService::Screen::Leaderboards);
  play(t.rt, {at(t.rt, T::Down, centre(close->rect)), at(t.rt, T::Up, centre(close->rect))});
  EXPECT_EQ(t.games.screen(), GameService::Screen::None);
}

TEST(ServiceScreens, ScoresAreKeptSignedInOnlyAndTheLocalPlayerHasANameButNoPicture) {
  Runtime rt;
  rt.newEmptyScene();
  GameService& g = rt.services().games();
  EXPECT_FALSE(g.initialized());
  g.initialize(GameClientConfig{});
  g.activate();
  EXPECT_TRUE(g.initialized());
  EXPECT_TRUE(g.activated());
  g.reportScore("lb_wall", 50, nullptr);  // signed out: refused
  EXPECT_EQ(g.userName(), "");
  g.authenticate(nullptr);
  rt.runFor(0.5);
  EXPECT_FALSE(g.userName().empty()) << "the system's user name";
  EXPECT_FALSE(g.hasProfilePicture());
  g.reportScore("lb_wall", 70, nullptr);
  const auto top = rt.services().topScores("lb_wall", 5);
  ASSERT_EQ(top.size(), 1u);
  EXPECT_EQ(top[0].score, 70);
  EXPECT_EQ(top[0].player, g.userName());
}

TEST(ServiceScreens, ALongListScrollsUnderADragAndStopsAtItsEnds) {
  SignedIn t;
  std::vector<ServiceAchievement> many;
  for (int i = 0; i < 30; ++i) many.push_back({"ach_" + std::to_string(i), "Feat " + std::to_string(i), "", 0});
  t.rt.services().setCatalog(many, {});
  t.games.showAchievementsUI();
  t.rt.frame();
  EXPECT_NE(find(t.overlay, "Feat 0"), nullptr);
  EXPECT_EQ(find(t.overlay, "Feat 29"), nullptr) << "past the list's end";
  // The finger pushes the list up, far past its end: the last rows show, the first are gone.
  using T = PointerEvent::Type;
  const OverlayRect first = find(t.overlay, "Feat 0")->rect;
  const glm::vec2 from = centre(first);
  play(t.rt, {at(t.rt, T::Down, from)});
  for (int step = 1; step <= 20; ++step) play(t.rt, {at(t.rt, T::Move, from - glm::vec2(0, step * 300.0f))});
  play(t.rt, {at(t.rt, T::Up, from - glm::vec2(0, 6000))});
  t.rt.frame();
  EXPECT_EQ(find(t.overlay, "Feat 0"), nullptr);
  EXPECT_NE(find(t.overlay, "Feat 29"), nullptr);
  EXPECT_EQ(t.games.screen(), GameService::Screen::Achievements) << "a drag is no click";
  // And back down, no further than the top.
  play(t.rt, {at(t.rt, T::Down, from)});
  play(t.rt, {at(t.rt, T::Move, from + glm::vec2(0, 9000))});
  play(t.rt, {at(t.rt, T::Up, from + glm::vec2(0, 9000))});
  EXPECT_NE(find(t.overlay, "Feat 0"), nullptr);
  EXPECT_EQ(find(t.overlay, "Feat 0")->rect.y, first.y);
}
