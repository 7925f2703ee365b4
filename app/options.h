#pragma once
// The command line of toylaunch. Parsing is kept apart from booting so that
// the options can be tested and printed on their own.
#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

namespace app {

// Bounds of the command line's numbers.
inline constexpr uint64_t kMaxGames = 100000;
inline constexpr double kMaxSeconds = 86400.0 * 365;  // game time: a year
inline constexpr uint64_t kMaxBenchFrames = 1000000;
inline constexpr uint64_t kMinSide = 100, kMaxSide = 16384;  // window pixels

struct Options {
  // what to run
  bool headless = false;
  std::string scene;              // "MainMenu", "game", "tutorial", "demo" or a scene file path
  std::string level;              // "wall" or "bowling"
  std::optional<int> car, hero;
  // input
  std::string script;
  bool autoplay = false;
  int games = 1;
  bool gamesGiven = false;        // --games was on the command line
  std::string record, replay;
  bool replaysAutoplay = false;   // --replay: the recorded run was an autoplay run of --games games
  // run
  std::optional<uint64_t> seed;
  std::string clock;              // local date and time at start, "2027-01-04T15:04:05"
  double seconds = 0;             // headless: stop after this much game time (0: when done)
  double frameTime = 0;           // headless: seconds per frame (0: 1/60)
  std::string report;
  bool printThrows = false;
  bool quiet = false;
  // folders
  std::string dataDir, assetDir, soundDir;
  // window
  bool fullscreen = false, windowed = false;
  std::string size;               // "WxH"
  std::string screenshot;
  double screenshotAt = 0;
  int benchFrames = 0;
  bool swapFrames = false;
  std::string benchTrace;
  std::optional<double> renderScale;  // the 3D view's fixed scale 0.25..1 (default: follows the frame time)
  // platform sandboxes
  std::string purchase = "complete";  // complete | fail | cancel
  std::string ad = "finished";        // finished | skipped | failed | notready
  // save tools
  bool showSave = false, resetProgress = false, yes = false;
  bool version = false;
  // tables for the content tools: "tuning", "registry" or "voice"
  std::string print;
};

// A command line that cannot be run as it stands; main prints it and exits 2.
struct UsageError : std::runtime_error {
  using std::runtime_error::runtime_error;
};

// Parses argv; on --help or an error, prints and returns the exit code in `exitCode`.
std::optional<Options> parseOptions(int argc, char** argv, int& exitCode);
// The options as a command line again (for recordings).
std::vector<std::string> toArgs(const Options& o);

}  // namespace app
