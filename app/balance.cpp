// toylaunch --balance: the games of the table go to worker processes, one
// game at a time each, over a pipe ("wall 6 0 3" in, the game's JSON line
// out), so that a worker that dies or hangs costs exactly one game, which is
// named. The results are kept by their place in the table, never by the order
// they came back in: the sheet is the same whatever the number of workers.
#include "app/balance.h"

#include <fcntl.h>
#include <poll.h>
#include <sched.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <iostream>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include <CLI/CLI.hpp>

#include "app/install_paths.h"
#include "engine/data/files.h"
#include "engine/data/log.h"
#include "game/balance/balance.h"

namespace fs = std::filesystem;
using J = nlohmann::ordered_json;

namespace app {

namespace {

// Compares whole arguments from argv[1] on, so "--balance-worker" is not taken for "--balance".
bool hasArg(int argc, char** argv, const char* a) {
  for (int i = 1; i < argc; ++i)
    if (std::strcmp(argv[i], a) == 0) return true;
  return false;
}

// With an empty fallback, an empty answer means "not installed", and the folder compiled in is
// used.
fs::path defaultAssets() {
  const fs::path installed = installedAssetDir(executablePath(), "");
  return !installed.empty() ? installed : fs::path(TOYLAUNCH_ASSET_DIR);
}

// The cores this process may run on: `taskset -c 11,12` means two.
int coresAvailable() {
  cpu_set_t set;
  CPU_ZERO(&set);
  if (sched_getaffinity(0, sizeof set, &set) == 0) {
    const int n = CPU_COUNT(&set);
    if (n > 0) return n;
  }
  // Reached when the affinity call fails, as it does where the kernel's mask is larger than
  // cpu_set_t. hardware_concurrency may answer 0 for unknown, hence the 1.
  const unsigned hw = std::thread::hardware_concurrency();
  return hw ? static_cast<int>(hw) : 1;
}

// --- the worker -------------------------------------------------------------------

// A test can make a worker fail on one game: TOYLAUNCH_BALANCE_FAULT is
// "crash JOB" or "hang JOB", JOB as on the pipe ("wall 3 0 2").
void faultFor(const std::string& line) {
  const char* f = std::getenv("TOYLAUNCH_BALANCE_FAULT");
  if (!f) return;
  const std::string fault = f;
  if (fault == "crash " + line) std::abort();
  // pause returns after a handled signal, hence the loop; the worker stays until playAll's time
  // limit kills it.
  if (fault == "hang " + line)
    for (;;) pause();
}

// Answers each job line with one output line, which is how the parent matches results to games, so
// nothing else may go to stdout. The loop ends when the parent closes the pipe.
int runWorker(const fs::path& assets) {
  engine::Log::setQuiet(true);
  std::string line;
  while (std::getline(std::cin, line)) {
    game::balance::Job job;
    J out;
    if (!game::balance::parseJobLine(line, job)) {
      out = {{"error", "not a game: \"" + line + "\""}};
    } else {
      faultFor(line);
      // An exception costs this game only: it goes back as an "error" object, which playAll counts
      // as a lost game, and the worker reads the next line.
      try {
        out = game::balance::playGame(job, assets);
      } catch (const std::exception& e) {
        out = {{"error", e.what()}};
      }
    }
    // dump() without an indent keeps the object on one line. The flush matters because stdout is a
    // pipe: a result left in the buffer would have both sides waiting for each other.
    std::cout << out.dump() << '\n' << std::flush;
  }
  return 0;
}

// --- the parent -----------------------------------------------------------------

struct Worker {
  // Back to -1 once the process is reaped, so that it is not signalled or waited for again.
  pid_t pid = -1;
  int in = -1, out = -1;  // its stdin (we write), its stdout (we read)
  // Bytes read but not yet ended by a newline; one result may take several reads.
  std::string buffer;
  int job = -1;  // the game it plays, -1 when idle
  // When the current game was handed over: the time limit runs per game, not per worker.
  std::chrono::steady_clock::time_point since;
};

std::optional<Worker> spawn(const fs::path& self, const fs::path& assets) {
  int toChild[2], fromChild[2];
  // O_CLOEXEC keeps these ends out of workers started later. A sibling holding a copy of
  // toChild[1] would keep this worker's stdin open after the parent closed it, and the worker
  // would not see its input end.
  if (pipe2(toChild, O_CLOEXEC) != 0) return std::nullopt;
  if (pipe2(fromChild, O_CLOEXEC) != 0) {
    close(toChild[0]);
    close(toChild[1]);
    return std::nullopt;
  }
  // Built before the fork, so that the child has only system calls to make before it becomes the
  // worker.
  const std::string selfStr = self.string(), assetStr = assets.string();
  const pid_t pid = fork();
  if (pid < 0) {
    for (int fd : {toChild[0], toChild[1], fromChild[0], fromChild[1]}) close(fd);
    return std::nullopt;
  }
  if (pid == 0) {
    // The copies dup2 makes do not carry the close-on-exec flag, so stdin and stdout survive execv
    // while the original descriptors close.
    dup2(toChild[0], STDIN_FILENO);
    dup2(fromChild[1], STDOUT_FILENO);
    const char* args[] = {selfStr.c_str(), "--balance-worker", "--assets", assetStr.c_str(), nullptr};
    execv(selfStr.c_str(), const_cast<char* const*>(args));
    // _exit skips the exit handlers and buffered output inherited from the parent. A failed execv
    // thus shows up as a worker that exited with status 127.
    _exit(127);
  }
  // The child's ends must be closed here: with fromChild[1] still open in the parent, reading
  // w.out would never report the end of a dead worker.
  close(toChild[0]);
  close(fromChild[1]);
  Worker w;
  w.pid = pid;
  w.in = toChild[1];
  w.out = fromChild[0];
  return w;
}

void stop(Worker& w, bool kill) {
  if (w.in >= 0) close(w.in);
  if (w.out >= 0) close(w.out);
  w.in = w.out = -1;
  // A pid of -1 would make kill and waitpid address more than this one child.
  if (w.pid > 0) {
    // The parameter hides the function's name, hence "::".
    if (kill) ::kill(w.pid, SIGKILL);
    int status = 0;
    waitpid(w.pid, &status, 0);
  }
  w.pid = -1;
}

// How a worker that closed its pipe ended, for the message.
std::string howItEnded(pid_t pid) {
  // Waits for the process and reaps it, so the caller must forget the pid afterwards.
  int status = 0;
  if (waitpid(pid, &status, 0) != pid) return "its worker ended";
  if (WIFSIGNALED(status)) return std::string("its worker crashed (") + strsignal(WTERMSIG(status)) + ")";
  return "its worker exited with status " + std::to_string(WEXITSTATUS(status));
}

class Progress {
 public:
  // Shows nothing unless stderr is a terminal, so a log file gets no carriage returns.
  explicit Progress(int total) : total_(total), on_(isatty(STDERR_FILENO)), start_(clock::now()) {}
  void show(int done, bool force = false) {
    if (!on_) return;
    const auto now = clock::now();
    // At most five updates a second; playAll forces the last one so that the final count appears.
    if (!force && now - last_ < std::chrono::milliseconds(200)) return;
    last_ = now;
    const double elapsed = std::chrono::duration<double>(now - start_).count();
    std::string eta = "estimating";
    // The mean time per finished game times the games left, rounded: 10 of 40 games in 30 s gives
    // 3 * 30, "about 90 s left".
    if (done > 0) eta = "about " + std::to_string(static_cast<int>(elapsed / done * (total_ - done) + 0.5)) + " s left";
    std::fprintf(stderr, "\rbalance: %d of %d games, %.0f s, %s   ", done, total_, elapsed, eta.c_str());
    std::fflush(stderr);
  }
  void finish() {
    if (on_) std::fprintf(stderr, "\n");
  }

 private:
  using clock = std::chrono::steady_clock;
  int total_;
  bool on_;
  clock::time_point start_, last_{};
};

struct Plan {
  std::vector<std::string> modes{"wall", "bowling"};
  int seeds = 20;
  uint64_t firstSeed = 1;
  // 0 means not chosen; runBalance puts the number of available cores here before playAll reads
  // it.
  int jobs = 0;
  std::string table = "full";
  fs::path out, assets;
  double gameTimeout = 300;
  bool plots = true;
};

std::vector<game::balance::Job> jobsOf(const Plan& p) {
  auto all = game::balance::table(p.modes, p.seeds, p.firstSeed);
  if (p.table == "full") return all;
  // the perk rows: every car with hero 0, car 0 with every hero
  std::vector<game::balance::Job> some;
  // Filtering the full table keeps its order and seeds, and car 0 with hero 0 comes in once per
  // mode and seed, though it fits both halves of the condition.
  for (auto& j : all)
    if (j.car == 0 || j.hero == 0) some.push_back(j);
  return some;
}

// Plays every job over the workers; results[i] is the game of jobs[i] (null
// when it was lost, with the reason in failures).
void playAll(const Plan& p, const std::vector<game::balance::Job>& jobs, std::vector<J>& results,
             std::vector<J>& failures) {
  const fs::path self = executablePath();
  // No more workers than games, and at least one: 8 jobs for 3 games gives 3.
  const int n = std::max(1, std::min<int>(p.jobs, static_cast<int>(jobs.size())));
  std::vector<Worker> workers;
  size_t next = 0;
  int done = 0;
  Progress progress(static_cast<int>(jobs.size()));
  // Records a lost game. It counts as done, so the progress still reaches the total, and its entry
  // in results stays null.
  auto lose = [&](int job, const std::string& why) {
    const auto& j = jobs[job];
    failures.push_back({{"mode", j.mode}, {"car", j.car}, {"hero", j.hero}, {"seed", j.seed}, {"why", why}});
    std::fprintf(stderr, "%sbalance: lost %s car %d hero %d seed %llu: %s\n", isatty(STDERR_FILENO) ? "\n" : "",
                 j.mode.c_str(), j.car, j.hero, static_cast<unsigned long long>(j.seed), why.c_str());
    ++done;
  };
  auto give = [&](Worker& w) {
    // No games left: closing its stdin ends the worker's read loop. It stays in the list, idle,
    // until its output closes and the poll loop reaps it.
    if (next >= jobs.size()) {
      close(w.in);
      w.in = -1;
      w.job = -1;
      return;
    }
    // Moving next on at once means each game is handed out a single time; a lost one is not tried
    // again.
    w.job = static_cast<int>(next++);
    w.since = std::chrono::steady_clock::now();
    const std::string line = game::balance::jobLine(jobs[w.job]) + "\n";
    if (write(w.in, line.data(), line.size()) != static_cast<ssize_t>(line.size())) {
      // Its read end is gone: the read below sees it end and names the game.
    }
  };
  auto start = [&]() -> bool {
    auto w = spawn(self, p.assets);
    if (!w) return false;
    // push_back may move the vector, so start must not run while a reference to a worker is held;
    // the poll loop calls it only after its pass over them.
    workers.push_back(*w);
    give(workers.back());
    return true;
  };
  // Otherwise writing a job to a worker that has died would kill the parent instead of just
  // failing.
  signal(SIGPIPE, SIG_IGN);
  for (int i = 0; i < n; ++i)
    if (!start()) break;
  if (workers.empty()) {
    for (size_t i = 0; i < jobs.size(); ++i) lose(static_cast<int>(i), "no worker could be started");
    return;
  }

  while (!workers.empty()) {
    std::vector<pollfd> fds;
    for (auto& w : workers) fds.push_back({w.out, POLLIN, 0});
    // The 500 ms limit lets the hang check below run even when no worker says anything.
    const int r = poll(fds.data(), fds.size(), 500);
    if (r < 0 && errno != EINTR) break;
    const auto now = std::chrono::steady_clock::now();
    std::vector<size_t> ended;
    for (size_t i = 0; i < workers.size(); ++i) {
      Worker& w = workers[i];
      // A hang-up can come with bytes still in the pipe. read hands those out first and returns 0
      // only afterwards, so a result written just before the end still counts.
      if (r > 0 && (fds[i].revents & (POLLIN | POLLHUP | POLLERR))) {
        char buf[65536];
        const ssize_t got = read(w.out, buf, sizeof buf);
        if (got > 0) {
          w.buffer.append(buf, static_cast<size_t>(got));
          size_t nl;
          // A read may bring part of a line or more than one; whatever follows the last newline
          // waits in the buffer for the next pass.
          while ((nl = w.buffer.find('\n')) != std::string::npos) {
            const std::string line = w.buffer.substr(0, nl);
            w.buffer.erase(0, nl + 1);
            if (w.job < 0) continue;
            // With exceptions off, bad JSON comes back as a discarded value. The object test must
            // come first, since the lookups after it need an object.
            J g = J::parse(line, nullptr, false);
            if (g.is_discarded() || !g.is_object())
              lose(w.job, "its worker sent what is not a game");
            else if (g.contains("error"))
              lose(w.job, g["error"].is_string() ? g["error"].get<std::string>() : "an error");
            else if (!g.value("finished", false))
              lose(w.job, "the game did not come to its end");
            else if (g.value("errors", 0) > 0)
              lose(w.job, "its scene logged " + std::to_string(g.value("errors", 0)) + " errors in its components");
            else {
              g.erase("errors");
              results[w.job] = std::move(g);
              ++done;
            }
            // Won or lost, the game is over and the worker is still alive, so it gets the next
            // one.
            give(w);
          }
          continue;
        }
        // The worker is gone: done with its games, or dead in one.
        close(w.out);
        w.out = -1;
        if (w.in >= 0) close(w.in);
        w.in = -1;
        // This reaps the process, so the pid is cleared next. An idle worker ending here is the
        // normal close and loses no game.
        const std::string how = howItEnded(w.pid);
        w.pid = -1;
        if (w.job >= 0) lose(w.job, how);
        ended.push_back(i);
        continue;
      }
      if (w.job >= 0 && std::chrono::duration<double>(now - w.since).count() > p.gameTimeout) {
        lose(w.job, "its worker hung (no result after " + std::to_string(static_cast<int>(p.gameTimeout)) + " s)");
        stop(w, true);
        ended.push_back(i);
      }
    }
    // Erased from the back so that the remaining indices stay right: with 1 and 3 ended, removing
    // 1 first would shift 3 to 2.
    for (auto it = ended.rbegin(); it != ended.rend(); ++it) workers.erase(workers.begin() + static_cast<long>(*it));
    // A lost worker is replaced while games are left.
    while (next < jobs.size() && static_cast<int>(workers.size()) < n)
      if (!start()) break;
    // With no worker left and none to be had, the remaining games are named as lost, so every game
    // ends up either in results or in failures.
    if (workers.empty() && next < jobs.size())
      while (next < jobs.size()) lose(static_cast<int>(next++), "no worker could be started");
    progress.show(done);
  }
  progress.show(done, true);
  progress.finish();
}

// The plots: Debian's python3 with matplotlib (python3-matplotlib) draws
// them from balance.json; without either the sheet stands without plots.
bool drawPlots(const fs::path& assets, const fs::path& out) {
  std::vector<fs::path> scripts;
  // The first candidate that is a regular file wins. A variable naming a missing file falls
  // through to the folder beside the assets: /x/assets leads to /x/scripts.
  if (const char* s = std::getenv("TOYLAUNCH_BALANCE_PLOTS")) scripts.emplace_back(s);
  scripts.push_back(assets.parent_path() / "scripts" / "balance_plots.py");
  scripts.push_back(fs::path(TOYLAUNCH_ASSET_DIR).parent_path() / "scripts" / "balance_plots.py");
  fs::path script;
  for (auto& s : scripts)
    if (std::error_code ec; fs::is_regular_file(s, ec)) {
      script = s;
      break;
    }
  if (script.empty()) {
    std::cerr << "balance: warning: no plots: scripts/balance_plots.py is not there (the sheet is written)\n";
    return false;
  }
  // Debian's interpreter first: python3-matplotlib installs for it.
  const std::string python = fs::exists("/usr/bin/python3") ? "/usr/bin/python3" : "python3";
  const std::string json = (out / "balance.json").string(), dir = out.string(), scriptStr = script.string();
  const pid_t pid = fork();
  if (pid < 0) return false;
  if (pid == 0) {
    const char* args[] = {python.c_str(), scriptStr.c_str(), json.c_str(), dir.c_str(), nullptr};
    // execvp looks up a bare "python3" in PATH and takes the full path as it is.
    execvp(python.c_str(), const_cast<char* const*>(args));
    _exit(127);
  }
  int status = 0;
  waitpid(pid, &status, 0);
  // 127 is what the child's own _exit gives when no interpreter could be run; 3 is taken as the
  // script's answer for a missing matplotlib.
  if (WIFEXITED(status) && WEXITSTATUS(status) == 0) return true;
  if (WIFEXITED(status) && WEXITSTATUS(status) == 127)
    std::cerr << "balance: warning: no plots: python3 is not installed (apt-get install python3-matplotlib); "
                 "balance.json and balance.md are written\n";
  else if (WIFEXITED(status) && WEXITSTATUS(status) == 3)
    std::cerr << "balance: warning: no plots: " << python
              << " has no matplotlib (apt-get install python3-matplotlib); balance.json and balance.md are written\n";
  else
    std::cerr << "balance: warning: the plots could not be drawn (" << scriptStr
              << " failed); balance.json and balance.md are written\n";
  return false;
}

}  // namespace

bool isBalanceCommand(int argc, char** argv) {
  // The worker flag counts too: spawn starts a worker without "--balance".
  return hasArg(argc, argv, "--balance") || hasArg(argc, argv, "--balance-worker");
}

// Checks the whole request before any game is played. Returns 0 when every game was played, 2 for
// a refusal, 4 when games were lost, 5 when the sheet could not be written.
int runBalance(int argc, char** argv) {
  CLI::App cli{"toylaunch --balance: the bot plays every car x hero x mode on the same seeds", "toylaunch"};
  Plan p;
  bool balance = false, worker = false;
  std::string modes = "wall,bowling", out, assets;
  uint64_t seeds = 20, firstSeed = 1, jobs = 0;
  double timeout = 300;
  cli.add_flag("--balance", balance, "Play the balance table and write the sheet");
  cli.add_flag("--balance-worker", worker, "A worker of a balance run: games in on stdin, results out on stdout")
      ->group("");
  cli.add_option("--modes", modes, "Modes to play, comma separated (wall,bowling)");
  cli.add_option("--seeds", seeds, "Seeds per car x hero x mode (1..10000)")->check(CLI::Range(1, 10000));
  cli.add_option("--seed", firstSeed, "First seed (the seeds are S .. S+N-1)");
  cli.add_option("--jobs", jobs, "Worker processes (default: the cores this process may run on)")
      ->check(CLI::Range(1, 256));
  cli.add_option("--table", p.table, "full (every car x hero) or perks (every car with hero 0, car 0 with every hero)")
      ->check(CLI::IsMember({"full", "perks"}));
  cli.add_option("--out", out, "Folder for balance.json, balance.md and the plots (created if missing)");
  cli.add_option("--assets", assets, "Read-only content folder");
  cli.add_option("--game-timeout", timeout, "Seconds a worker may take for one game before it counts as hung")
      ->check(CLI::Range(1.0, 86400.0));
  bool noPlots = false;
  cli.add_flag("--no-plots", noPlots, "Write balance.json and balance.md only");
  try {
    cli.parse(argc, argv);
  } catch (const CLI::ParseError& e) {
    // --help also arrives as a ParseError, with exit code 0; real errors become 2.
    return cli.exit(e) == 0 ? 0 : 2;
  }
  p.assets = assets.empty() ? defaultAssets() : fs::path(assets);
  // A worker leaves before the checks below, as it is given no --out.
  if (worker) return runWorker(p.assets);

  auto refuse = [](const std::string& why) {
    std::cerr << why << "\n";
    return 2;
  };
  p.modes.clear();
  std::stringstream ms(modes);
  // An empty name between commas is refused like an unknown one, and a repeated mode is dropped:
  // "wall,wall" plays wall once.
  for (std::string m; std::getline(ms, m, ',');) {
    if (m != "wall" && m != "bowling") return refuse("--modes: expected wall, bowling or wall,bowling, not \"" + modes + "\"");
    if (std::find(p.modes.begin(), p.modes.end(), m) == p.modes.end()) p.modes.push_back(m);
  }
  if (p.modes.empty()) return refuse("--modes: expected wall, bowling or wall,bowling, not \"" + modes + "\"");
  if (out.empty()) return refuse("--balance needs --out DIR, the folder the sheet is written to");
  p.out = out;
  std::error_code ec;
  if (fs::exists(p.out, ec) && !fs::is_directory(p.out, ec)) return refuse("--out: " + out + " is not a folder");
  // Only the last folder of the path is created, so its parent must exist. The absolute path gives
  // a bare name like "sheet" the current folder as its parent.
  const fs::path parent = fs::absolute(p.out, ec).parent_path();
  if (!fs::is_directory(parent, ec)) return refuse("--out: the folder " + parent.string() + " is not there");
  // Subtracting on the right keeps the test itself from overflowing; adding seeds to firstSeed
  // could wrap round to a small number.
  if (firstSeed > UINT64_MAX - seeds) return refuse("--seed: too large for " + std::to_string(seeds) + " seeds");
  p.seeds = static_cast<int>(seeds);
  p.firstSeed = firstSeed;
  p.jobs = jobs ? static_cast<int>(jobs) : coresAvailable();
  p.gameTimeout = timeout;
  p.plots = !noPlots;
  fs::create_directory(p.out, ec);
  if (ec) return refuse("--out: cannot create " + out + ": " + ec.message());

  const auto table = jobsOf(p);
  // Sized up front with nulls, because playAll writes by index in whatever order games finish.
  std::vector<J> results(table.size());
  std::vector<J> failures;
  const auto started = std::chrono::steady_clock::now();
  playAll(p, table, results, failures);
  const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
  std::vector<J> games;
  // Dropping the nulls keeps the games in table order.
  for (auto& g : results)
    if (!g.is_null()) games.push_back(std::move(g));
  const J sheet = game::balance::sheet(p.modes, p.seeds, games, failures);
  try {
    engine::writeFileAtomic(p.out / "balance.json", sheet.dump(1) + "\n");
    engine::writeFileAtomic(p.out / "balance.md", game::balance::markdown(sheet));
    // The atomic write makes a private temporary file (right for a player's
    // save); a report is for sharing, like the plots beside it.
    const mode_t mask = ::umask(0);
    ::umask(mask);
    // The umask can only be read by setting it, so it was set to 0 and put back at once. With 022
    // the files get 0666 & ~022 = 0644.
    for (const char* f : {"balance.json", "balance.md"})
      std::filesystem::permissions(p.out / f, static_cast<std::filesystem::perms>(0666 & ~mask));
  } catch (const std::exception& e) {
    std::cerr << "balance: cannot write the sheet into " << p.out.string() << ": " << e.what() << "\n";
    return 5;
  }
  std::cerr << "balance: " << games.size() << " of " << table.size() << " games in "
            << static_cast<int>(seconds + 0.5) << " s over " << std::min<size_t>(p.jobs, table.size())
            << " workers; " << (p.out / "balance.md").string() << "\n";
  // Missing plots only give a warning and leave the exit code alone.
  if (p.plots) drawPlots(p.assets, p.out);
  return failures.empty() ? 0 : 4;
}

}  // namespace app
