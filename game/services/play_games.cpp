#include "game/services/play_games.h"

#include <memory>
#include <stdexcept>

#include "engine/data/log.h"
#include "engine/platform/services.h"
#include "engine/runtime/runtime.h"

namespace game {

namespace {

// The runtime keeps the table as one of its systems, so that it lives and
// dies with the runtime whose service it addresses. It is added at boot,
// never while a frame runs: the runtime walks its systems then.
struct ServiceLink : engine::System {
  explicit ServiceLink(GameServiceIds t) : ids(std::move(t)) {}
  const GameServiceIds ids;
};

// The runtime's service and ids for one report; nullptr (and a warning) for
// a runtime that was never connected.
const ServiceLink* link(engine::Runtime& rt) {
  auto* l = rt.system<ServiceLink>();
  if (!l) engine::Log::warning("no game service: reports are dropped");
  return l;
}

// Reports are fire-and-forget: the outcome changes nothing in the game.
void ignore(bool) {}

}  // namespace

void PlayGames::connect(engine::Runtime& rt, GameServiceIds ids) {
  if (rt.system<ServiceLink>()) throw std::logic_error("the game service ids are read once per run");
  // What the service is configured with for this app, under its own ids:
  // the names and step counts its screens show.
  std::vector<engine::ServiceAchievement> achievements;
  std::vector<engine::ServiceLeaderboard> boards;
  for (size_t i = 0; i < GPGSIds::names.size(); ++i) {
    const GameServiceTitle* t = i < ids.titles().size() ? &ids.titles()[i] : nullptr;
    const std::string& id = ids.all()[i];
    if (GPGSIds::names[i].rfind("leaderboard_", 0) == 0)
      boards.push_back({id, t ? t->title : ""});
    else
      achievements.push_back({id, t ? t->title : "", t ? t->description : "", t ? t->steps : 0});
  }
  rt.services().setCatalog(std::move(achievements), std::move(boards));
  rt.addSystem(std::make_unique<ServiceLink>(std::move(ids)));
}

void PlayGames::start() {
  engine::GameService& games = runtime().services().games();
  games.initialize(engine::GameClientConfig{});
  games.activate();
  games.authenticate(ignore);
}

const GameServiceIds* PlayGames::ids(engine::Runtime& rt) {
  auto* l = rt.system<ServiceLink>();
  return l ? &l->ids : nullptr;
}

void PlayGames::UnlockAchivement(engine::Runtime& rt, std::string_view achievement) {
  if (auto* l = link(rt)) rt.services().games().reportProgress(l->ids[achievement], 100.0, ignore);
}

void PlayGames::IncrementAchivement(engine::Runtime& rt, std::string_view achievement, int step) {
  if (auto* l = link(rt)) rt.services().games().incrementAchievement(l->ids[achievement], step, ignore);
}

void PlayGames::addScore(engine::Runtime& rt, std::string_view board, int64_t score) {
  if (auto* l = link(rt)) rt.services().games().reportScore(l->ids[board], score, ignore);
}

void PlayGames::ShowAchivements(engine::Runtime& rt) {
  if (link(rt)) rt.services().games().showAchievementsUI();
}

void PlayGames::ShowLeaderBoardsUI(engine::Runtime& rt) {
  if (link(rt)) rt.services().games().showLeaderboardUI();
}

}  // namespace game
