// toylaunch: picks a front end, registers the components, boots a scene and
// runs it until the player (or the script, the bot, the replay) is done.
#include <cmath>
#include <filesystem>
#include <fstream>
#include <iostream>

#include "app/install_paths.h"
#include "app/options.h"
#include "app/print_tables.h"
#include "app/save_tools.h"
#ifdef TOYLAUNCH_HAS_FRONT
#include "app/windowed.h"
#endif
#include "engine/data/files.h"
#include "engine/data/log.h"
#include "engine/data/random.h"
#include "engine/input/input.h"
#include "engine/platform/services.h"
#include "engine/runtime/runtime.h"
#include "engine/scene/assets.h"
#include "engine/scene/errors.h"
#include "engine/data/prefs.h"
#include "game/app_support.h"
#include "game/bot/autoplay_bot.h"
#include "game/bot/menu_bot.h"
#include "game/core/pref_keys.h"
#include "game/bot/tutorial_bot.h"
#include "game/register.h"
#include "game/report.h"
#include "game/services/play_games.h"
#include "game/car/car_controller.h"
#include "game/hero/man_controller.h"
#include "engine/time/clock.h"
#include "game/tutorial/tutorial_manager.h"
#include <nlohmann/json.hpp>

namespace fs = std::filesystem;

namespace {

engine::RuntimeConfig makeConfig(const app::Options& o) {
  engine::RuntimeConfig cfg;
  const fs::path installed = app::installedAssetDir(app::executablePath(), "");
  cfg.assetDir = !o.assetDir.empty() ? fs::path(o.assetDir) : !installed.empty() ? installed : fs::path(TOYLAUNCH_ASSET_DIR);
  cfg.dataDir = o.dataDir.empty() ? engine::defaultDataDir() : fs::path(o.dataDir);
  cfg.headless = o.headless;
  cfg.seed = o.seed ? *o.seed : engine::Random::freshSeed();
  if (!o.clock.empty()) cfg.localStart = engine::LocalDateTime::parseIso(o.clock);
  // An installed game has its clips beside its content; a build has them in the build folder.
  cfg.soundDir = !o.soundDir.empty() ? fs::path(o.soundDir)
                 : !installed.empty() ? installed / "sounds"
                                      : fs::path(TOYLAUNCH_SOUND_DIR);
  if (o.frameTime > 0) cfg.frameTime = o.frameTime;
  if (!o.size.empty()) std::sscanf(o.size.c_str(), "%dx%d", &cfg.screenWidth, &cfg.screenHeight);
  return cfg;
}

void configureSandbox(engine::Services& services, const app::Options& o) {
  // This has to stay a reference, because a copy would lose both outcomes when the function
  // returns. parseOptions admits a fixed set of words, so the final branches stand for "complete"
  // and "finished".
  auto& c = services.config();
  c.purchase = o.purchase == "fail"     ? engine::PurchaseOutcome::Fail
               : o.purchase == "cancel" ? engine::PurchaseOutcome::Cancel
                                        : engine::PurchaseOutcome::Complete;
  using Ad = engine::SandboxConfig::AdMode;
  c.ad = o.ad == "skipped" ? Ad::Skipped : o.ad == "failed" ? Ad::Failed : o.ad == "notready" ? Ad::NotReady : Ad::Finished;
}

// A plain start opens the menu; a game's options without a scene (a level,
// a car, a hero) start that game, as they always did.
bool gameOptionsOnly(const app::Options& o) { return o.scene.empty() && (!o.level.empty() || o.car || o.hero); }

// Scene to start in: a name from the build table, "demo", or a file.
void startScene(engine::Runtime& rt, const app::Options& o) {
  std::string scene = !o.scene.empty() ? o.scene : gameOptionsOnly(o) ? "game" : "MainMenu";
  for (size_t i = 0; i < rt.sceneTable().size(); ++i)
    if (rt.sceneTable()[i].name == scene) return rt.loadSceneNow(static_cast<int>(i));
  fs::path file = scene;
  if (!fs::exists(file)) file = rt.assets().path("scenes/" + scene + ".json");
  if (!fs::exists(file)) throw engine::ContentError("no scene \"" + scene + "\" (neither a scene name nor a file)");
  rt.loadSceneFile(file);
}

// What the menu would have written before loading the game scene, for a
// run that starts in the game: it plays the wall game with the stored car and
// hero unless told otherwise; bowling is asked for by name (--level bowling),
// since a fresh store's level is bowling and a plain start of the game has
// always meant the wall. A run that starts in the menu leaves the choice to
// the menu.
void applyGameChoices(engine::Runtime& rt, const app::Options& o) {
  auto& prefs = rt.prefs();
  const bool inMenu = o.scene == "MainMenu" || (o.scene.empty() && !o.autoplay && !gameOptionsOnly(o));
  if (inMenu) return;
  const int car = o.car.value_or(prefs.getInt(game::PrefKeys::car, 0));
  const int hero = o.hero.value_or(prefs.getInt(game::PrefKeys::char_, 0));
  if (o.level == "bowling") {
    game::prepareBowlingGame(prefs, car, hero);
  } else if (o.level == "wall" || (o.level.empty() && (o.car || o.hero || o.autoplay || o.scene.empty()))) {
    game::prepareWallGame(prefs, car, hero);
  } else {
    if (o.car) prefs.setInt(game::PrefKeys::car, *o.car);
    if (o.hero) prefs.setInt(game::PrefKeys::char_, *o.hero);
  }
}

// Each throw's summary as a line a person reads.
class ThrowPrinter {
 public:
  explicit ThrowPrinter(const game::GameReport& r) : report_(r) {}
  void poll() {
    const auto& games = report_.games();
    for (; game_ < games.size(); ++game_, thrown_ = 0, bowled_ = 0, overPrinted_ = false) {
      const auto& g = games[game_];
      for (; thrown_ < g.throws.size(); ++thrown_) {
        const auto& t = g.throws[thrown_];
        std::printf("game %zu throw %zu: fly time %.1f s, gold %d, multiplier %d, broken %d, round score %d, total %d\n",
                    game_ + 1, thrown_ + 1, t.flyTime, t.gold, t.multiplier, t.broken, t.roundScore, t.totalScore);
      }
      for (; bowled_ < g.bowls.size(); ++bowled_) {
        const auto& t = g.bowls[bowled_];
        std::printf("game %zu throw %zu: pins %d, frame's pins %d, fly time %.1f s, gold %d", game_ + 1, bowled_ + 1,
                    t.pins, t.framePins, t.flyTime, t.gold);
        if (t.secondThrow) std::printf(", frame score %d, bonus %d", t.frameScore, t.bonus);
        std::printf(", total %d\n", t.totalScore);
      }
      if (g.over && !overPrinted_) {
        std::printf("game %zu over: score %d, record %d, gold earned %d\n", game_ + 1, g.result.totalScore,
                    g.result.record, g.result.payout);
        overPrinted_ = true;
      }
      if (game_ + 1 == games.size() && !g.over) break;
    }
    std::fflush(stdout);
  }

 private:
  const game::GameReport& report_;
  size_t game_ = 0, thrown_ = 0, bowled_ = 0;
  bool overPrinted_ = false;
};

// A recording starts with the seed and the options that shaped the run, so
// that a replay can start it the same way.
std::string recordingHeader(const app::Options& o, uint64_t seed) {
  nlohmann::json h;
  // The seed is passed in separately because o.seed is empty when the seed was drawn at start-up.
  h["seed"] = seed;
  h["args"] = app::toArgs(o);
  return h.dump();
}

// A replay starts the run as recorded. An option given with --replay that
// says otherwise would be quietly lost, so it is refused, naming both.
void applyRecordingHeader(app::Options& o, const std::string& header) {
  const auto h = nlohmann::json::parse(header, nullptr, false);
  if (!h.is_object() || !h.contains("seed") || !h.contains("args") || !h["seed"].is_number_unsigned() ||
      !h["args"].is_array())
    throw engine::ContentError(o.replay + ": the recording has no seed and options in its header");
  const uint64_t seed = h["seed"].get<uint64_t>();
  std::vector<std::string> args;
  for (const auto& a : h["args"]) {
    if (!a.is_string()) throw engine::ContentError(o.replay + ": the recording's options do not parse");
    args.push_back(a.get<std::string>());
  }
  std::vector<char*> argv{const_cast<char*>("toylaunch")};
  for (auto& a : args) argv.push_back(a.data());
  int code = 0;
  auto parsed = app::parseOptions(static_cast<int>(argv.size()), argv.data(), code);
  if (!parsed) throw engine::ContentError(o.replay + ": the recording's options do not parse");

  std::vector<std::string> clashes;
  auto check = [&](const char* option, bool given, const std::string& mine, bool recorded, const std::string& theirs) {
    if (!given || (recorded && mine == theirs)) return;
    clashes.push_back(std::string(option) + (mine.empty() ? "" : " " + mine) + " contradicts the recording " +
                      o.replay + " (" +
                      (recorded ? std::string("recorded with ") + option + (theirs.empty() ? "" : " " + theirs)
                                : std::string("recorded without ") + option) +
                      ")");
  };
  auto num = [](const std::optional<int>& v) { return v ? std::to_string(*v) : std::string(); };
  check("--seed", o.seed.has_value(), o.seed ? std::to_string(*o.seed) : "", true, std::to_string(seed));
  check("--scene", !o.scene.empty(), o.scene, !parsed->scene.empty(), parsed->scene);
  check("--level", !o.level.empty(), o.level, !parsed->level.empty(), parsed->level);
  check("--car", o.car.has_value(), num(o.car), parsed->car.has_value(), num(parsed->car));
  check("--hero", o.hero.has_value(), num(o.hero), parsed->hero.has_value(), num(parsed->hero));
  check("--games", o.gamesGiven, std::to_string(o.games), true, std::to_string(parsed->games));
  check("--autoplay", o.autoplay, "", parsed->autoplay, "");
  if (!clashes.empty()) {
    std::string all;
    for (const auto& c : clashes) all += (all.empty() ? "" : "\n") + c;
    throw app::UsageError(all);
  }

  o.seed = seed;
  o.scene = parsed->scene;
  o.level = parsed->level;
  o.car = parsed->car;
  o.hero = parsed->hero;
  o.games = parsed->games;
  o.clock = parsed->clock;
  // The bot's moves are in the recording; it must not play a second time.
  o.autoplay = false;
  o.replaysAutoplay = parsed->autoplay;
}

// What a replay checks against its recording: the game's time and frame,
// the round's state and score, and where the hero and the car are (to the
// centimetre). FNV-1a over the numbers.
uint64_t gameStateDigest(engine::SceneHost& host) {
  // The input below the runtime hands its host; the app knows it is the runtime.
  auto& rt = static_cast<engine::Runtime&>(host);
  uint64_t h = 1469598103934665603ULL;
  auto mix = [&](int64_t v) {
    for (int i = 0; i < 8; ++i) {
      h ^= static_cast<uint64_t>(v >> (8 * i)) & 0xff;
      h *= 1099511628211ULL;
    }
  };
  auto cm = [](float v) { return static_cast<int64_t>(std::lround(static_cast<double>(v) * 100.0)); };
  mix(rt.clock().frameCount());
  mix(engine::Clock::toNs(rt.clock().time()));
  mix(rt.sceneLoads());
  if (!rt.hasScene()) return h;
  // Either mode's round controller: the figures are the shared base's.
  auto* gm = game::currentRoundController(rt);
  if (!gm) return h;
  mix(gm->state);
  mix(gm->totalScore);
  mix(gm->attempt);
  mix(cm(gm->score));
  mix(gm->brokenObjCount);
  mix(gm->goldCoinsCollected);
  mix(gm->gameOver);
  for (engine::GameObject* o : {gm->manCont ? gm->manCont->activeMan.get() : nullptr,
                                gm->carCont ? &gm->carCont->gameObject() : nullptr}) {
    if (!o) continue;
    const glm::vec3 p = o->position();
    mix(cm(p.x));
    mix(cm(p.y));
    mix(cm(p.z));
  }
  return h;
}

// Where the report stands, for a message: "game 1 after throw 3".
std::string whereInGames(const game::GameReport& report) {
  const auto& g = report.games();
  if (g.empty()) return "before the first game";
  return "in game " + std::to_string(g.size()) + " after throw " + std::to_string(g.back().throws.size());
}

// Says how a run that was to play games, a script or a replay came out.
int runOutcome(engine::Runtime& rt, const app::Options& o, game::GameSequence* games,
               const game::GameReport& report, bool timedOut) {
  if (auto why = rt.input().sourceFailure(); !why.empty()) {
    engine::Log::error("replay: " + why + " (" + whereInGames(report) + ")");
    return 4;
  }
  if (games && !games->done()) {
    // A replay counts the games it saw end: a recording may stop while the
    // last one's game-over panel is still up, and that game was played out.
    int over = games->gamesFinished();
    if (!o.replay.empty()) {
      over = 0;
      for (const auto& g : report.games()) over += g.over ? 1 : 0;
      if (over >= o.games && !timedOut) return 0;
    }
    const std::string tally = std::to_string(over) + " of " + std::to_string(o.games) + " games";
    if (o.replay.empty())
      engine::Log::error("autoplay: stopped after " + tally);
    else if (timedOut)
      engine::Log::error("replay: stopped at the time limit after " + tally);
    else
      engine::Log::error("replay: the recording " + o.replay + " ends after " + tally +
                         " (the recorded run stopped there)");
    return 4;
  }
  return 0;
}

// Runs frames until the script or replay has run out, the autoplay games are
// done, the time limit is reached or the game quits. A script's `end` stops
// the run; one that simply has no more events stops it only when no
// --seconds was given.
int runHeadless(engine::Runtime& rt, const app::Options& o, game::GameSequence* games, ThrowPrinter* printer,
                const game::GameReport& report, bool tutorialBot) {
  const double limit = o.seconds > 0 ? o.seconds : (games ? 900.0 * o.games : 3600.0);
  const bool stopWhenOut = !o.replay.empty() || (!o.script.empty() && o.seconds <= 0);
  bool timedOut = true;
  while (!rt.quitRequested() && rt.clock().time() < limit) {
    rt.frame(rt.input().nextFrameTime().value_or(rt.config().frameTime));
    if (games) games->afterFrame();
    if (printer) printer->poll();
    timedOut = false;
    if (games && games->done()) break;
    if (rt.input().sourcesEnded() || !rt.input().sourceFailure().empty()) break;
    if (stopWhenOut && rt.input().sourcesFinished()) break;
    // The tutorial's bot is done once the tutorial has handed over to the game.
    if (tutorialBot && game::tutorialManager::lastRun(rt).completed && rt.scene().name() == "game") break;
    timedOut = true;
  }
  if (tutorialBot && !game::tutorialManager::lastRun(rt).completed) {
    engine::Log::error("autoplay: the tutorial was not finished");
    return 4;
  }
  return runOutcome(rt, o, games, report, timedOut && !rt.quitRequested());
}

// A run whose scene logged errors, or that could not save the player's
// progress, has not succeeded, however the scene carried on.
int runProblems(engine::Runtime& rt) {
  if (const int n = rt.errorsCaught()) {
    engine::Log::error("toylaunch: the scene logged " + std::to_string(n) + " error" + (n == 1 ? "" : "s") +
                       " in its components (see above)");
    return 3;
  }
  if (const int n = rt.prefs().failedWrites()) {
    const size_t left = rt.prefs().pendingWrites();
    engine::Log::error("toylaunch: the preference store refused " + std::to_string(n) + " write" + (n == 1 ? "" : "s") +
                       (left ? " (" + rt.prefs().writeProblem() + "); " + std::to_string(left) + " value" +
                                   (left == 1 ? " is" : "s are") + " not saved"
                             : "; everything was saved later"));
    return 8;
  }
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  int code = 0;
  auto parsed = app::parseOptions(argc, argv, code);
  if (!parsed) return code;
  app::Options o = *parsed;
  if (!o.print.empty()) return app::printTable(o.print, std::cout);
  if (!o.replay.empty()) {
    try {
      applyRecordingHeader(o, engine::readRecordingHeader(o.replay));
    } catch (const app::UsageError& e) {
      std::cerr << e.what() << "\n";
      return 2;
    } catch (const std::exception& e) {
      engine::Log::error(e.what());
      return 3;
    }
  }
  if (o.quiet) engine::Log::setConsoleLevel(engine::LogLevel::Warning);
  // Named, so that a recording of a plain start replays in the menu too.
  if (o.scene.empty() && o.replay.empty() && !o.autoplay && !gameOptionsOnly(o)) o.scene = "MainMenu";

  try {
    engine::RuntimeConfig cfg = makeConfig(o);
    engine::Log::info("toylaunch " TOYLAUNCH_VERSION ", seed " + std::to_string(cfg.seed));
    engine::Log::info("data folder: " + cfg.dataDir.string());
    engine::Log::info("assets folder: " + cfg.assetDir.string());
    engine::Log::info("sound folder: " + cfg.soundDir.string());
    if (o.showSave) return app::showSave(cfg, std::cout);
    if (o.resetProgress) return app::resetProgress(cfg, o.yes, std::cin, std::cout);

    engine::Runtime rt(cfg);
    game::bootGame(rt);
    rt.setSceneTable(game::gameSceneTable());
    configureSandbox(rt.services(), o);
    if (!o.replay.empty()) rt.input().addSource(engine::makeReplaySource(o.replay));
    if (!o.script.empty()) rt.input().addSource(engine::makeScriptSource(o.script));
    // The menu's bot plays through the menu and then hands over to the game's.
    const bool menuAutoplay = o.autoplay && o.scene == "MainMenu";
    const bool tutorial = o.scene == "tutorial";
    if (o.autoplay && tutorial) {
      rt.input().addSource(game::makeTutorialBot());
    } else if (o.autoplay) {
      game::BotStyle style;
      style.seed = cfg.seed;
      rt.input().addSource(menuAutoplay ? game::makeMenuBot(style) : game::makeAutoplayBot(style));
    }
    if (!o.record.empty() || !o.replay.empty()) rt.input().setStateDigest(gameStateDigest);
    if (!o.record.empty()) {
      // A recorded run reads its local time from a fixed start, as its replay will.
      if (o.clock.empty()) {
        o.clock = rt.wallClock().now().iso();
        rt.wallClock().set(*engine::LocalDateTime::parseIso(o.clock));
      }
      rt.input().startRecording(o.record, recordingHeader(o, cfg.seed));
    }
    applyGameChoices(rt, o);

    game::GameReport report(rt, cfg.seed);
    ThrowPrinter printer(report);
    std::unique_ptr<game::GameSequence> games;
    // A replay starts as the recorded run did: an autoplay run played its
    // games in a row and is judged by them; a scripted or played run only
    // has to replay every frame it recorded.
    const bool playGames = (o.autoplay || o.replaysAutoplay) && (o.scene.empty() || o.scene == "game");
    if (playGames || menuAutoplay) {
      games = std::make_unique<game::GameSequence>(
          rt, o.games, menuAutoplay ? game::GameSequence::Next::ByPlayer : game::GameSequence::Next::PlayAgain);
      if (menuAutoplay) startScene(rt, o);
      else games->begin();
    } else {
      startScene(rt, o);
    }
    int code = 0;
    if (o.headless) {
      code = runHeadless(rt, o, games.get(), o.printThrows ? &printer : nullptr, report, tutorial && o.autoplay);
    } else {
#ifdef TOYLAUNCH_HAS_FRONT
      app::WindowOptions w = app::windowOptionsFrom(o, rt);
      w.serviceIds = game::PlayGames::ids(rt)->all();
      w.afterFrame = [&](engine::Runtime& r) {
        if (games) games->afterFrame();
        if (o.printThrows) printer.poll();
        if (games && games->done()) return false;
        if (tutorial && o.autoplay && game::tutorialManager::lastRun(r).completed && r.scene().name() == "game")
          return false;
        if (r.input().sourcesEnded() || !r.input().sourceFailure().empty()) return false;
        if ((!o.script.empty() || !o.replay.empty()) && r.input().sourcesFinished()) return false;
        return true;
      };
      code = app::runWindowed(rt, w);
      if (auto why = rt.input().sourceFailure(); code == 0 && !why.empty()) {
        engine::Log::error("replay: " + why + " (" + whereInGames(report) + ")");
        code = 4;
      }
#else
      engine::Log::error("this build has no window front end; run with --headless");
      code = 6;
#endif
    }
    rt.quit();
    // Errors the scene logged are the cause of whatever else went wrong (a
    // game the bot could not finish with a camera missing): they win.
    if (!code || rt.errorsCaught()) code = runProblems(rt);
    if (!o.report.empty() && !report.write(o.report)) code = code ? code : 5;
    return code;
  } catch (const engine::ContentError& e) {
    engine::Log::error(e.what());
    return 3;
  } catch (const engine::PrefsUnwritable& e) {
    // As for progress a full disk refused later: nothing can be saved.
    engine::Log::error(std::string("toylaunch: ") + e.what());
    return 8;
  } catch (const std::exception& e) {
    engine::Log::error(std::string("toylaunch: ") + e.what());
    return 1;
  }
}
