#include "app/options.h"

#include <iostream>

#include <CLI/CLI.hpp>

#include "engine/time/wall_clock.h"

namespace app {

std::optional<Options> parseOptions(int argc, char** argv, int& exitCode) {
  Options o;
  CLI::App cli{"toylaunch - drive the toy car, aim, and throw the hero at the wall"};
  cli.set_version_flag("--version", std::string("toylaunch ") + TOYLAUNCH_VERSION);

  cli.add_flag("--headless", o.headless, "Run without a window (tests, bots, balance runs)");
  cli.add_option("--scene", o.scene, "Start in this scene: MainMenu, game, tutorial, demo, or a scene file");
  cli.add_option("--level", o.level, "Game mode for --scene game")->check(CLI::IsMember({"wall", "bowling"}));
  cli.add_option("--car", o.car, "Car index 0-7 (as chosen in the menu)")->check(CLI::Range(0, 7));
  cli.add_option("--hero", o.hero, "Hero index 0-11 (as chosen in the menu)")->check(CLI::Range(0, 11));

  cli.add_option("--script", o.script, "Play a timeline of scripted input (format in the README)")
      ->check(CLI::ExistingFile);
  cli.add_flag("--autoplay", o.autoplay, "Let the bot play");
  cli.add_option("--games", o.games, "Autoplay: games in a row")->check(CLI::PositiveNumber);
  cli.add_option("--record", o.record, "Write this run's input to FILE");
  cli.add_option("--replay", o.replay, "Play back a recorded run exactly")->check(CLI::ExistingFile);

  cli.add_option("--seed", o.seed, "Seed of the random source (logged at start-up)");
  cli.add_option("--clock", o.clock,
                 "Local date and time at start, ISO 8601 (2027-01-04T15:04:05); it runs on from there with game time")
      ->check([](const std::string& v) {
        return engine::LocalDateTime::parseIso(v) ? std::string() : "expected a local date and time such as 2027-01-04T15:04:05";
      });
  cli.add_option("--seconds", o.seconds, "Headless: stop after this much game time")->check(CLI::NonNegativeNumber);
  cli.add_option("--report", o.report, "Write a JSON report of the games played");
  cli.add_flag("--print-throws", o.printThrows, "Print each throw's summary");
  cli.add_flag("--quiet", o.quiet, "Only warnings and errors on the console");

  cli.add_option("--data-dir", o.dataDir, "Persistent data folder (default $XDG_DATA_HOME/toylaunch)");
  cli.add_option("--assets", o.assetDir, "Read-only content folder (default: the built-in assets)");

  auto* fs = cli.add_flag("--fullscreen", o.fullscreen, "Start in desktop fullscreen");
  cli.add_flag("--windowed", o.windowed, "Start in a window (default)")->excludes(fs);
  cli.add_option("--size", o.size, "Window size WxH (default 540x960)");
  cli.add_option("--screenshot", o.screenshot, "Render the frame at --at SECONDS to this PNG and exit");
  cli.add_option("--at", o.screenshotAt, "Game time of the --screenshot frame")->check(CLI::NonNegativeNumber);
  cli.add_option("--bench-frames", o.benchFrames, "Draw N frames (the game advancing by its fixed frame each) and print the median frame time")
      ->check(CLI::PositiveNumber);
  cli.add_flag("--swap-frames", o.swapFrames,
               "Show each frame as soon as it is drawn; on a software renderer the window otherwise shows it while the "
               "next one is drawn");

  cli.add_option("--purchase", o.purchase, "Store sandbox outcome")->check(CLI::IsMember({"complete", "fail", "cancel"}));
  cli.add_option("--ad", o.ad, "Ad sandbox outcome")->check(CLI::IsMember({"finished", "skipped", "failed", "notready"}));

  cli.add_flag("--show-save", o.showSave, "Print the save file's record as JSON and exit");
  cli.add_flag("--reset-progress", o.resetProgress, "Delete the preferences and the save file (asks first)");
  cli.add_flag("--yes", o.yes, "Do not ask (with --reset-progress)");
  cli.add_option("--print", o.print, "Print the game's tuning numbers or its component registry as JSON and exit")
      ->check(CLI::IsMember({"tuning", "registry"}));

  try {
    cli.parse(argc, argv);
  } catch (const CLI::ParseError& e) {
    exitCode = cli.exit(e);
    return std::nullopt;
  }
  if (!o.size.empty()) {
    int w = 0, h = 0;
    char x = 0;
    if (std::sscanf(o.size.c_str(), "%d%c%d", &w, &x, &h) != 3 || (x != 'x' && x != 'X') || w < 100 || h < 100) {
      std::cerr << "--size: expected WxH, for instance 540x960\n";
      exitCode = 2;
      return std::nullopt;
    }
  }
  if (!o.screenshot.empty() && o.headless) {
    std::cerr << "--screenshot draws a frame and needs the window front end; leave out --headless\n";
    exitCode = 2;
    return std::nullopt;
  }
  exitCode = 0;
  return o;
}

std::vector<std::string> toArgs(const Options& o) {
  std::vector<std::string> a;
  auto add = [&](const std::string& k, const std::string& v) {
    if (!v.empty()) {
      a.push_back(k);
      a.push_back(v);
    }
  };
  add("--scene", o.scene);
  add("--level", o.level);
  if (o.car) add("--car", std::to_string(*o.car));
  if (o.hero) add("--hero", std::to_string(*o.hero));
  if (o.autoplay) a.push_back("--autoplay");
  add("--games", std::to_string(o.games));
  if (o.seed) add("--seed", std::to_string(*o.seed));
  add("--clock", o.clock);
  return a;
}

}  // namespace app
