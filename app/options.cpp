/*
 * Turns argv into an Options value, and the part of one that describes a run back into arguments.
 * parseOptions registers its options on a CLI11 parser with references into one local Options, so
 * the parse itself fills the fields, and a value out of range throws from inside the parse. Checks
 * that span several options or look at output paths follow once the fields are set. Failure is an
 * empty result plus exitCode, with the message already printed.
 */
#include "app/options.h"

#include <charconv>
#include <cmath>
#include <filesystem>
#include <iostream>
#include <limits>

#include <CLI/CLI.hpp>

#include "engine/time/wall_clock.h"

namespace app {

namespace {

// Numbers on the command line are read exactly: plain decimal digits for a
// whole number (no sign, no hex, no trailing text), a finite decimal for a
// time; out of range is an error, never wrapped or clamped.
std::optional<uint64_t> wholeNumber(const std::string& s) {
  // Stops "+5", " 5" and "0x10" before any conversion. The empty string needs its own test,
  // because find_first_not_of finds nothing wrong with it.
  if (s.empty() || s.find_first_not_of("0123456789") != std::string::npos) return std::nullopt;
  uint64_t v = 0;
  const auto r = std::from_chars(s.data(), s.data() + s.size(), v);
  // 18446744073709551615 still fits; one more sets r.ec to result_out_of_range and gives no value.
  if (r.ec != std::errc() || r.ptr != s.data() + s.size()) return std::nullopt;
  return v;
}

// Exponents are accepted, so "1e3" is 1000. A negative number also passes here; the callers' range
// checks refuse it.
std::optional<double> finiteNumber(const std::string& s) {
  if (s.empty()) return std::nullopt;
  double v = 0;
  const auto r = std::from_chars(s.data(), s.data() + s.size(), v);
  // from_chars reads "inf" and "nan" as valid numbers, so isfinite has to turn them away.
  if (r.ec != std::errc() || r.ptr != s.data() + s.size() || !std::isfinite(v)) return std::nullopt;
  return v;
}

// The cast does not check anything: the caller's upper bound must fit U. For an optional field the
// overload below is the more specialised one and is chosen.
template <class U>
void assign(U& out, uint64_t n) {
  out = static_cast<U>(n);
}
// Makes the optional hold a value even for 0, so "--car 0" stays distinct from no --car at all.
template <class U>
void assign(std::optional<U>& out, uint64_t n) {
  out = static_cast<U>(n);
}

// An option read into `out` as a whole number lo..hi.
template <class T>
CLI::Option* wholeOption(CLI::App& cli, const std::string& name, T& out, uint64_t lo, uint64_t hi,
                         const std::string& help) {
  // The value is taken as text so that wholeNumber, not CLI11's own conversion, decides what a
  // number is. The callback runs later, during cli.parse: `out` must still be alive then, while
  // name and bounds are copied because this call has ended. With TakeLast, "--car 1 --car 3"
  // leaves 3.
  return cli.add_option_function<std::string>(
      name,
      [&out, name, lo, hi](const std::string& v) {
        const auto n = wholeNumber(v);
        // Both bounds are allowed values: with 0..7, 7 passes and 8 is refused. Testing n first
        // keeps the dereferences valid.
        if (!n || *n < lo || *n > hi)
          throw CLI::ValidationError(name, "expected a whole number " + std::to_string(lo) + ".." +
                                               std::to_string(hi) + ", not \"" + v + "\"");
        assign(out, *n);
      },
      help)
      ->multi_option_policy(CLI::MultiOptionPolicy::TakeLast);
}

// The counterpart of wholeOption for times, with the same lifetime rule for `out`; the range is
// 0..hi, both ends included.
CLI::Option* secondsOption(CLI::App& cli, const std::string& name, double& out, double hi, const std::string& help) {
  return cli.add_option_function<std::string>(
      name,
      [&out, name, hi](const std::string& v) {
        const auto n = finiteNumber(v);
        if (!n || *n < 0 || *n > hi) {
          char buf[64];
          // std::to_string would print the limit as 31536000.000000; this gives 31536000.
          std::snprintf(buf, sizeof buf, "%.0f", hi);
          throw CLI::ValidationError(name, "expected seconds 0.." + std::string(buf) + ", not \"" + v + "\"");
        }
        out = *n;
      },
      help)
      ->multi_option_policy(CLI::MultiOptionPolicy::TakeLast);
}

// The file may be new, its folder must be there: a typo in the folder is
// reported now rather than made into a tree of folders (or found only when
// the run is over).
std::optional<std::string> missingFolder(const std::string& option, const std::string& file) {
  // An empty name means the option was not given, which is no error.
  if (file.empty()) return std::nullopt;
  const std::filesystem::path dir = std::filesystem::path(file).parent_path();
  // A bare name such as "out.json" has no parent path and goes to the current folder, while
  // "runs/out.json" needs "runs" to exist.
  if (dir.empty()) return std::nullopt;
  std::error_code ec;
  // With the error code overload a failed lookup does not throw; it returns false and is reported
  // like a missing folder.
  if (std::filesystem::is_directory(dir, ec)) return std::nullopt;
  return option + ": there is no folder " + dir.string() + " for " + file;
}

}  // namespace

std::optional<Options> parseOptions(int argc, char** argv, int& exitCode) {
  // Must outlive cli.parse, since the options below write into it by reference.
  Options o;
  CLI::App cli{"toylaunch - drive the toy car, aim, and throw the hero at the wall"};
  cli.set_version_flag("--version", std::string("toylaunch ") + TOYLAUNCH_VERSION);
  // The balance run parses its own command line; the footer keeps it findable
  // from --help and from the manual page made of it.
  cli.footer(
      "Balance report: toylaunch --balance [--modes wall,bowling] [--seeds N] [--jobs J] --out DIR\n"
      "  plays every car, hero and mode with the bot (options: toylaunch --balance --help)");

  cli.add_flag("--headless", o.headless, "Run without a window (tests, bots, balance runs)");
  cli.add_option("--scene", o.scene, "Start in this scene: MainMenu, game, tutorial, demo, or a scene file");
  cli.add_option("--level", o.level, "Game mode for --scene game")->check(CLI::IsMember({"wall", "bowling"}));
  wholeOption(cli, "--car", o.car, 0, 7, "Car index 0-7 (as chosen in the menu)");
  wholeOption(cli, "--hero", o.hero, 0, 11, "Hero index 0-11 (as chosen in the menu)");

  cli.add_option("--script", o.script, "Play a timeline of scripted input (format in the README)")
      ->check(CLI::ExistingFile);
  cli.add_flag("--autoplay", o.autoplay, "Let the bot play");
  // The pointer is kept to ask after the parse whether the option was given; the value cannot
  // tell, as 1 is also the default.
  auto* games = wholeOption(cli, "--games", o.games, 1, kMaxGames, "Autoplay: games in a row");
  cli.add_option("--record", o.record, "Write this run's input to FILE");
  cli.add_option("--replay", o.replay, "Play back a recorded run exactly")->check(CLI::ExistingFile);

  // The upper bound is the largest uint64_t, so whatever wholeNumber accepts is a valid seed, 0
  // included.
  wholeOption(cli, "--seed", o.seed, 0, std::numeric_limits<uint64_t>::max(),
              "Seed of the random source, 0..2^64-1 (logged at start-up)");
  cli.add_option("--clock", o.clock,
                 "Local date and time at start, ISO 8601 (2027-01-04T15:04:05); it runs on from there with game time")
      ->check([](const std::string& v) {
        // A CLI11 check accepts by returning an empty string; other text is the error message.
        // Only the form is tested here, and o.clock keeps the text as typed.
        return engine::LocalDateTime::parseIso(v) ? std::string() : "expected a local date and time such as 2027-01-04T15:04:05";
      });
  secondsOption(cli, "--seconds", o.seconds, kMaxSeconds, "Headless: stop after this much game time");
  // Above the engine's frame cap a frame would not last what was asked; a
  // frame of no time would never end a run.
  cli.add_option_function<std::string>(
      "--frame-time",
      [&o](const std::string& v) {
        const auto n = finiteNumber(v);
        // The limit is a true third, slightly above the 0.333 in the message: 0.3333 passes and
        // 0.334 does not.
        if (!n || *n < 0.001 || *n > 1.0 / 3.0)
          throw CLI::ValidationError("--frame-time", "expected seconds 0.001..0.333 (a 144 Hz frame is 0.00694), not \"" +
                                                         v + "\"");
        o.frameTime = *n;
      },
      "Headless: seconds of game time per frame (default 1/60; 0.00694 plays as a 144 Hz display)");
  // Kept so that an empty file name given on purpose can be told from no --report; o.report is
  // empty in both cases.
  auto* report = cli.add_option("--report", o.report, "Write a JSON report of the games played");
  cli.add_flag("--print-throws", o.printThrows, "Print each throw's summary");
  cli.add_flag("--quiet", o.quiet, "Only warnings and errors on the console");

  cli.add_option("--data-dir", o.dataDir, "Persistent data folder (default $XDG_DATA_HOME/toylaunch)");
  cli.add_option("--assets", o.assetDir, "Read-only content folder (default: the built-in assets)");
  cli.add_option("--sounds", o.soundDir, "Folder of the spoken clips (default: the ones built with the game)");

  auto* fs = cli.add_flag("--fullscreen", o.fullscreen, "Start in desktop fullscreen");
  // Giving both flags makes the parse fail, so the two fields are not both true after it.
  cli.add_flag("--windowed", o.windowed, "Start in a window (default)")->excludes(fs);
  // Stored as typed; its form and range are checked after the parse.
  cli.add_option("--size", o.size, "Window size WxH (default 540x960)");
  cli.add_option("--screenshot", o.screenshot, "Render the frame at --at SECONDS to this PNG and exit");
  secondsOption(cli, "--at", o.screenshotAt, kMaxSeconds, "Game time of the --screenshot frame");
  // The lower bound of 1 leaves benchFrames at 0 for "no benchmark", which is what runWindowed
  // tests.
  wholeOption(cli, "--bench-frames", o.benchFrames, 1, kMaxBenchFrames,
              "Draw N frames (the game advancing by its fixed frame each) and print the median frame time");
  cli.add_option("--bench-trace", o.benchTrace,
                 "With --bench-frames: write each measured frame's time, the game time it drew, the 3D view's "
                 "scale, the shaders it made, whether it drew the still shadows again and its interface vertices "
                 "to this file, one frame a line");
  cli.add_flag("--swap-frames", o.swapFrames,
               "Show each frame as soon as it is drawn; on a software renderer the window otherwise shows it while the "
               "next one is drawn");

  cli.add_option_function<std::string>(
         "--render-scale",
         [&o](const std::string& v) {
           const auto n = finiteNumber(v);
           // Without the option renderScale stays empty, and the window front end then keeps its
           // own scaling; a value given here switches that off.
           if (!n || *n < 0.25 || *n > 1)
             throw CLI::ValidationError("--render-scale", "expected a share 0.25..1 of the window, not \"" + v + "\"");
           o.renderScale = *n;
         },
         "Draw the 3D view at this fixed share of the window's size, per side (default: full size, smaller only "
         "while frames run late)")
      ->multi_option_policy(CLI::MultiOptionPolicy::TakeLast);

  cli.add_option("--purchase", o.purchase, "Store sandbox outcome")->check(CLI::IsMember({"complete", "fail", "cancel"}));
  cli.add_option("--ad", o.ad, "Ad sandbox outcome")->check(CLI::IsMember({"finished", "skipped", "failed", "notready"}));

  cli.add_flag("--show-save", o.showSave, "Print the save file's record as JSON and exit");
  cli.add_flag("--reset-progress", o.resetProgress, "Delete the preferences and the save file (asks first)");
  cli.add_flag("--yes", o.yes, "Do not ask (with --reset-progress)");
  // printTable falls back to the tuning numbers for a word it does not know, so this check is what
  // makes a typo an error.
  cli.add_option("--print", o.print, "Print the game's tuning numbers, its component registry or the tutorial's spoken lines as JSON and exit")
      ->check(CLI::IsMember({"tuning", "registry", "voice"}));

  try {
    // Runs the callbacks and checks above. Help and version requests also leave it as a
    // ParseError, and whatever was already written to `o` is dropped with the early return.
    cli.parse(argc, argv);
  } catch (const CLI::ParseError& e) {
    // CLI11 prints its message; its own codes (105, 109...) would tell a
    // script nothing that 2 does not. Help and version stay 0.
    exitCode = cli.exit(e) == 0 ? 0 : 2;
    return std::nullopt;
  }
  o.gamesGiven = games->count() > 0;
  // Returns nullopt so that each check below can print, set the exit code and leave parseOptions
  // in one statement.
  auto refuse = [&](const std::string& why) {
    std::cerr << why << "\n";
    exitCode = 2;
    return std::nullopt;
  };
  if (!o.size.empty()) {
    const auto x = o.size.find_first_of("xX");
    // Without the npos test, "540" would pass as both width and height, since npos + 1 wraps to 0.
    // The split is at the first x: "540x960" gives 540 and 960, while "540x960x2" leaves "960x2",
    // which is no whole number.
    const auto w = x == std::string::npos ? std::nullopt : wholeNumber(o.size.substr(0, x));
    const auto h = x == std::string::npos ? std::nullopt : wholeNumber(o.size.substr(x + 1));
    // The upper limit also keeps both sides within the int that windowOptionsFrom reads them into.
    if (!w || !h || *w < kMinSide || *h < kMinSide || *w > kMaxSide || *h > kMaxSide)
      return refuse("--size: expected WxH, each " + std::to_string(kMinSide) + ".." + std::to_string(kMaxSide) +
                    ", for instance 540x960 (not \"" + o.size + "\")");
  }
  // Two sources of the player's moves would play over each other.
  if (o.autoplay && !o.script.empty()) return refuse("--autoplay and --script both play the game; give one of them");
  if (!o.replay.empty() && !o.script.empty())
    return refuse("--replay and --script both play the game; give one of them");
  // Found out only when the run is over, these would cost the whole run.
  if (report->count() > 0 && o.report.empty()) return refuse("--report: expected a file name, not \"\"");
  // A path that does not exist yet gives false rather than an exception, so a new file name
  // passes.
  if (std::error_code ec; !o.report.empty() && std::filesystem::is_directory(o.report, ec))
    return refuse("--report: " + o.report + " is a folder; give a file name in it");
  // Options left out have empty names, which missingFolder passes; the first bad folder ends the
  // parse.
  for (const auto& [option, file] : {std::pair{"--record", o.record}, std::pair{"--report", o.report}})
    if (auto why = missingFolder(option, file)) return refuse(*why);
  if (!o.screenshot.empty() && o.headless)
    return refuse("--screenshot draws a frame and needs the window front end; leave out --headless");
  exitCode = 0;
  return o;
}

// Carries over what is played, not output, window or folder settings. Autoplay with seed 5 and
// otherwise defaults gives --autoplay --games 1 --seed 5.
std::vector<std::string> toArgs(const Options& o) {
  std::vector<std::string> a;
  // Name and value are separate elements, as in argv, so a value with spaces needs no quoting.
  // Empty values are left out.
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
  // Written even for the default of 1, so parsing these arguments again sets gamesGiven.
  add("--games", std::to_string(o.games));
  if (o.seed) add("--seed", std::to_string(*o.seed));
  add("--clock", o.clock);
  return a;
}

}  // namespace app
