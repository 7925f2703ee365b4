/*
 * Clicks through the menus and the game-over panel, and passes the remaining polls to the gameplay
 * bot. Each poll, the scene name and then the game-over state decide who may act, and the clicker
 * whose turn it is looks at which panels are active. Both clickers name a button by the operation
 * bound to it and leave the finding and clicking to one shared helper. After a successful click
 * each waits for a set time on the runtime's clock; a press that finds nothing sets no wait and is
 * tried again on the next poll.
 */
#include "game/bot/menu_bot.h"

#include <algorithm>
#include <map>
#include <vector>

#include "engine/data/log.h"
#include "engine/input/input.h"
#include "engine/platform/services.h"
#include "engine/runtime/runtime.h"
#include "engine/scene/scene.h"
#include "engine/ui/ui.h"
#include "game/app_support.h"
#include "game/core/pref_keys.h"
#include "game/menu/level_select.h"
#include "game/menu/main_menu_manager.h"

namespace game {

namespace {

// An index into both the owned list and the price list of the levels; index 0 is the bowling
// level.
constexpr int kWallLevel = 1;
// Once videos_ reaches this, mainScreen stops opening the video offer and goes on with the gold
// there is.
constexpr int kMaxVideos = 6;

// Down and up go out in the same poll at the same spot, so no finger state has to be kept between
// polls.
void click(engine::InputEvents& out, glm::vec2 at) {
  engine::PointerEvent down;
  down.type = engine::PointerEvent::Type::Down;
  down.position = at;
  engine::PointerEvent up = down;
  up.type = engine::PointerEvent::Type::Up;
  out.pointer.push_back(down);
  out.pointer.push_back(up);
}

// Clicks where a player sees it the shown, interactable button bound to `op`;
// false if there is none or something covers it.
bool press(engine::Runtime& rt, engine::InputEvents& out, const std::string& op) {
  std::vector<engine::Button*> shown;
  rt.scene().visit([&](engine::GameObject& o) {
    if (!o.activeInHierarchy()) return true;
    if (auto* b = o.getComponent<engine::Button>(); b && b->enabled() && b->interactable)
      for (auto& binding : b->onClick.bindings)
        if (binding.op == op) {
          // One entry per button, even when the same operation is bound to it twice.
          shown.push_back(b);
          break;
        }
    return true;
  });
  // Of several (a panel's button over a covered one), the one a click reaches.
  for (engine::Button* b : shown) {
    // The click goes to the middle of the button: a rect from (100, 200) to (300, 260) gives (200,
    // 230).
    const auto rect = rt.ui().screenRect(b->gameObject());
    const glm::vec2 at = (rect.min + rect.max) * 0.5f;
    engine::GameObject* top = rt.ui().pick(at);
    // The topmost hit may be a label or icon inside the button, so descendants count as the button
    // itself.
    if (!top || !(top == &b->gameObject() || top->isDescendantOf(b->gameObject()))) continue;
    click(out, at);
    return true;
  }
  return false;
}

// The carousel choices and the video count outlive scene loads, so on a later visit to the menu
// the bot steps straight to the items it chose before.
class MenuBot {
 public:
  void operator()(engine::Runtime& rt, engine::InputEvents& out) {
    const double now = rt.clock().time();
    if (now < nextAt_) return;
    // The manager is looked up once per scene load; if none is found then, the search is not
    // repeated until the next load.
    if (rt.sceneLoads() != loads_) {
      loads_ = rt.sceneLoads();
      menu_ = rt.scene().findObjectOfType<mainMenuManager>();
    }
    mainMenuManager* m = menu_.get();
    if (!m || !m->started()) return;
    if (rt.services().ads().showing()) return;
    if (m->VideoIsPlaying) {
      const glm::vec2 centre(rt.screenWidth() / 2.0f, rt.screenHeight() / 2.0f);
      click(out, centre);
      wait(now, 1.0);
      return;
    }
    if (act(rt, m, out)) wait(now, 0.6);
  }

 private:
  // The first active panel in this order decides the click. It returns even when its press fails,
  // so nothing behind an open panel is tried.
  bool act(engine::Runtime& rt, mainMenuManager* m, engine::InputEvents& out) {
    auto on = [](const mainMenuManager::Obj& o) { return o && o->activeInHierarchy(); };
    if (on(m->pnlReward)) return press(rt, out, m->playerCars <= 0 ? "GetRewardCar" : "GetReward");
    if (on(m->pnlRateUs)) return press(rt, out, "hideRateUs");
    if (on(m->pnlBuySuccess)) return press(rt, out, "hideBuySuccess");
    if (on(m->pnlLearn)) return press(rt, out, "SkipTutorialLoadGame");
    if (on(m->pnlNotEnoughMoney)) return press(rt, out, "hideNotEnoughMoney");
    if (on(m->pnlNotEnoughCarsBuyOne)) {
      if (m->playerMoney >= mainMenuManager::kOneCarPrice) return press(rt, out, "BuyOneCar");
      return press(rt, out, "HidePnlBuyOne");
    }
    if (on(m->pnlBuy)) return press(rt, out, "buyItem");
    if (on(m->pnlVideo)) {
      ++videos_;
      return press(rt, out, "ShowRewardedAD");
    }
    if (on(m->txtLoading) || on(m->pnlHints)) return false;
    // The play button without the previous button marks the main screen; with the previous button
    // showing, the checks go on to the carousel.
    if (on(m->btnPlay) && !on(m->btnPrev)) return mainScreen(rt, m, out);
    if (on(m->btnNextZone) || on(m->btnUnlock)) return carousel(rt, m, out);
    return false;
  }

  // Owned items are stored as decimal text, so index 3 is owned when the list holds "3".
  bool owns(const std::vector<std::string>& list, int index) {
    return std::find(list.begin(), list.end(), std::to_string(index)) != list.end();
  }

  // Gold comes first: while the wall level is neither owned nor affordable, or there is no car and
  // no gold for one, the video offer is opened if an ad is ready. Otherwise the bot moves on to
  // the carousels.
  bool mainScreen(engine::Runtime& rt, mainMenuManager* m, engine::InputEvents& out) {
    const bool adReady = rt.services().ads().isReady("rewardedVideo") && videos_ < kMaxVideos;
    const bool wantsWall = !owns(m->Blevels, kWallLevel) && m->playerMoney < m->priceLevels.at(kWallLevel);
    const bool wantsCar = m->playerCars <= 0 && m->playerMoney < mainMenuManager::kOneCarPrice;
    if ((wantsWall || wantsCar) && adReady) return press(rt, out, "ShowPnlVide");
    if (press(rt, out, "toggleNextPrevButtons")) {
      nextAt_ += 0.6;
      return true;
    }
    return false;
  }

  // The item to accept in a carousel, chosen once it has been seen to its end.
  int choose(mainMenuManager* m, const std::string& zone) {
    if (zone == "level") {
      if (owns(m->Blevels, kWallLevel) || m->playerMoney >= m->priceLevels.at(kWallLevel)) return kWallLevel;
      engine::Log::warning("menu bot: cannot afford the wall level; taking the bowling level");
      return 0;
    }
    const auto& list = zone == "car" ? m->Bcars : m->Bchars;
    const auto& prices = zone == "car" ? m->priceCars : m->priceChars;
    // Finds the cheapest unowned item within the gold, the lower index winning a tie. With prices
    // 0, 300, 200, item 0 owned and 250 gold it picks 2; with 100 gold nothing fits and it falls
    // back to the last owned index, 0.
    int best = -1, owned = 0;
    for (int i = 0; i < static_cast<int>(prices.size()); ++i) {
      if (owns(list, i)) {
        owned = i;
        continue;
      }
      if (prices[i] <= m->playerMoney && (best < 0 || prices[i] < prices[best])) best = i;
    }
    return best >= 0 ? best : owned;
  }

  bool carousel(engine::Runtime& rt, mainMenuManager* m, engine::InputEvents& out) {
    const std::string zone = m->zone;
    const int index = zone == "level" ? m->levelIndex : zone == "car" ? m->carIndex : m->charIndex;
    // The index at which the survey ends. choose() walks the price lists instead, so a longer list
    // needs this raised too.
    const int last = zone == "level" ? 1 : zone == "car" ? 7 : 11;
    // The target is fixed once, from the gold held when the survey ends. With a last index of 7
    // and a target of 3, the bot steps up to 7 and then back four times.
    if (!surveyed_[zone]) {
      if (index < last) return press(rt, out, "nextZone");
      surveyed_[zone] = true;
      target_[zone] = choose(m, zone);
    }
    const int target = target_[zone];
    if (index < target) return press(rt, out, "nextZone");
    if (index > target) return press(rt, out, "prevZone");
    // A locked target opens the buy panel, which act() answers on a later poll; accept is pressed
    // only once the unlock button is gone.
    if (m->btnUnlock->activeInHierarchy()) return press(rt, out, "showBuyPanel");
    if (press(rt, out, "accept")) {
      nextAt_ += 0.6;
      return true;
    }
    return false;
  }

  void wait(double now, double seconds) { nextAt_ = now + seconds; }

  double nextAt_ = 0;
  int loads_ = -1;
  engine::Ref<mainMenuManager> menu_;
  int videos_ = 0;
  std::map<std::string, bool> surveyed_;
  std::map<std::string, int> target_;
};

// At a game over, the panel's buttons as a player takes them: after the
// first game play again, after the next back to the menu, and so on; with no
// car left, the video offer (whose reward is a car and a game at once) or a
// car for gold, else the menu, where the car stock refills.
class GameOverBot {
 public:
  // True while the game scene shows its game-over panel (the bot's turn).
  bool operator()(engine::Runtime& rt, engine::InputEvents& out) {
    // A new load means a new game to count. overs_ is kept, since its parity picks the button.
    if (rt.sceneLoads() != loads_) {
      loads_ = rt.sceneLoads();
      counted_ = false;
      since_ = -1;
    }
    roundController* gm = currentRoundController(rt);
    if (!gm || !gm->gameOver) return false;
    const double now = rt.clock().time();
    // Returning true keeps the gameplay bot quiet while the score is still to be sent or an ad is
    // up; the linger time starts only after that.
    if (gm->isInvoking("loadScoreToLeaderBoard") || rt.services().ads().showing()) return true;
    if (since_ < 0) since_ = now;
    if (!counted_) {
      counted_ = true;
      ++overs_;
    }
    // The panel stays up a moment, as long as a player reads it.
    if (now - since_ < kLinger || now < nextAt_) return true;
    auto* lsObj = rt.scene().tryFind("LevelSelect");
    auto* ls = lsObj ? lsObj->getComponent<levelSelect>() : nullptr;
    if (!ls) return true;
    if (act(rt, *ls, out)) nextAt_ = now + 0.6;
    return true;
  }

  static constexpr double kLinger = 1.0;

 private:
  bool act(engine::Runtime& rt, levelSelect& ls, engine::InputEvents& out) {
    auto on = [](const engine::Ref<engine::GameObject>& o) { return o && o->activeInHierarchy(); };
    if (on(ls.pnlReward)) return press(rt, out, ls.rewardIsCar() ? "GetRewardCar" : "GetReward");
    if (on(ls.pnlBuySuccess)) return press(rt, out, "hidePnlBuySuccess");
    if (on(ls.pnlNotEnoughMoney)) {
      // Remembered for the later poll that finds this panel closed, so that it chooses the menu
      // rather than a replay that cannot be paid for.
      goMenu_ = true;
      return press(rt, out, "hideNotEnoughMoney");
    }
    if (on(ls.pnlNotEnoughCarsWatchVideo)) return press(rt, out, "ShowRewardedAD");
    if (on(ls.pnlNotEnoughCarsBuyOne)) {
      if (GamePrefs(rt.prefs(), PrefReader::LevelSelect).getNumber(PrefKeys::DashM) >= levelSelect::kOneCarPrice)
        return press(rt, out, "BuyOneCar");
      goMenu_ = true;
      return press(rt, out, "HidePnlBuyOne");
    }
    // Odd counts replay and even ones go to the menu: first game over replay, second menu, third
    // replay. goMenu_ overrides this once.
    const bool again = overs_ % 2 == 1 && !goMenu_;
    goMenu_ = false;
    return press(rt, out, again ? "ReplayCurrentLevel" : "LoadMainMenu");
  }

  int loads_ = -1;
  bool counted_ = false;
  bool goMenu_ = false;
  int overs_ = 0;
  double since_ = -1, nextAt_ = 0;
};

// The menu's clicks while a menu is loaded, the game's bot everywhere else.
class MenuThenGame : public engine::InputSource {
 public:
  explicit MenuThenGame(const BotStyle& style) : game_(makeAutoplayBot(style)) {
    auto bot = std::make_shared<MenuBot>();
    // The callable holds the bot by shared pointer, so copies of it would still work on one set of
    // state.
    menu_ = engine::makeBotSource([bot](engine::SceneHost& host, engine::InputEvents& out) {
      (*bot)(static_cast<engine::Runtime&>(host), out);
    });
  }
  // The game-over clicker is asked before the gameplay bot, and its true ends the poll, so the two
  // never both write input. The casts need the host to be a Runtime.
  void poll(engine::SceneHost& host, engine::InputEvents& out) override {
    const bool inMenu = host.hasScene() && host.scene().name() == "MainMenu";
    if (inMenu) return menu_->poll(host, out);
    if (host.hasScene() && gameOver_(static_cast<engine::Runtime&>(host), out)) return;
    game_->poll(host, out);
  }

 private:
  std::shared_ptr<engine::InputSource> game_, menu_;
  GameOverBot gameOver_;
};

}  // namespace

std::shared_ptr<engine::InputSource> makeMenuBot(const BotStyle& style) {
  return std::make_shared<MenuThenGame>(style);
}

}  // namespace game
