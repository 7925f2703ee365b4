/*
 * Plays the parts of the store, the ads and the game service inside the process, with outcomes
 * chosen by SandboxConfig. A request settles its result when it is made, then hands its callback
 * to one shared queue; beginFrame() runs what has fallen due, so a callback does not run inside
 * the call that asked for it. Achievements and scores are written straight away to an SQLite
 * database, opened at its first use and replaced by one in memory if the file cannot be used. The
 * read methods at the end and the screens draw on that database, while the catalog supplies only
 * ids, titles and the like and does not limit what may be reported.
 */
#include "engine/platform/services.h"

#include <pwd.h>
#include <sqlite3.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <string>
#include <system_error>
#include <utility>
#include <vector>

#include "engine/data/log.h"

namespace engine {

// The match is exact and case-sensitive: "cancel" gives Cancel, while "Cancel" or an empty name
// gives nullopt, which leaves the choice of a default to the caller.
std::optional<PurchaseOutcome> purchaseOutcomeFromName(std::string_view name) {
  if (name == "complete") return PurchaseOutcome::Complete;
  if (name == "fail") return PurchaseOutcome::Fail;
  if (name == "cancel") return PurchaseOutcome::Cancel;
  return std::nullopt;
}

std::optional<SandboxConfig::AdMode> adModeFromName(std::string_view name) {
  using M = SandboxConfig::AdMode;
  if (name == "finished") return M::Finished;
  if (name == "skipped") return M::Skipped;
  if (name == "failed") return M::Failed;
  if (name == "notready") return M::NotReady;
  return std::nullopt;
}

namespace {

// The sandbox's achievements and scores. Statements are fixed; ids only ever
// travel as bound parameters.
class ServiceDb {
 public:
  ~ServiceDb() { close(); }

  // An empty path goes straight to memory without an error. A file that cannot be opened or set up
  // is logged first, and what is then kept in memory is gone when the connection closes.
  void open(const std::filesystem::path& file) {
    if (!file.empty()) {
      // The error code is not looked at: if the directory could not be made, opening the file
      // fails next and leads to the same fallback.
      std::error_code ec;
      if (file.has_parent_path()) std::filesystem::create_directories(file.parent_path(), ec);
      if (openAt(file.string()) && prepare()) return;
      Log::error("game service database " + file.string() + " cannot be used (" + lastError_ +
                 "); achievements and scores are kept in memory for this run");
      // SQLite can hand back a handle even from a failed open, so it is released before the second
      // openAt() overwrites db_.
      close();
    }
    if (!openAt(":memory:") || !prepare()) Log::error("game service database unavailable: " + lastError_);
  }

  // Progress only rises: with 60 stored, a report of 40 leaves 60. The row's incremental mark is
  // left as it is.
  void raiseProgress(const std::string& id, double percent) {
    run("INSERT INTO achievements(id, percent) VALUES(?1, ?2) "
        "ON CONFLICT(id) DO UPDATE SET percent = max(percent, excluded.percent)",
        id, percent, 0);
  }
  // Steps add up, so 3 and then 2 give 5. The row is marked incremental for good, and from then on
  // progress() answers with its steps instead of its percent.
  void addSteps(const std::string& id, int steps) {
    run("INSERT INTO achievements(id, steps, incremental) VALUES(?1, ?3, 1) "
        "ON CONFLICT(id) DO UPDATE SET steps = steps + excluded.steps, incremental = 1",
        id, 0, steps);
  }
  // The best score and the list of scores are kept apart: posting 500 and then 300 leaves a best
  // of 500 and two rows in scores. Equal scores each get a row of their own.
  void postScore(const std::string& id, int64_t score, const std::string& player) {
    run("INSERT INTO leaderboards(id, best) VALUES(?1, ?3) "
        "ON CONFLICT(id) DO UPDATE SET best = max(best, excluded.best)",
        id, 0, score);
    run("INSERT INTO scores(board, score, player) VALUES(?1, ?3, ?4)", id, 0, score, player);
  }
  // Highest score first; among equal scores the lower rowid, normally the earlier post, comes
  // first. A count of zero or less gives an empty list.
  std::vector<ServiceScore> top(const std::string& id, int count) const {
    std::vector<ServiceScore> out;
    if (!db_ || count <= 0) return out;
    sqlite3_stmt* s = nullptr;
    if (sqlite3_prepare_v2(db_, "SELECT score, player FROM scores WHERE board = ?1 ORDER BY score DESC, rowid LIMIT ?2", -1, &s,
                           nullptr) != SQLITE_OK) {
      Log::error(std::string("game service database read failed: ") + sqlite3_errmsg(db_));
      return out;
    }
    sqlite3_bind_text(s, 1, id.c_str(), static_cast<int>(id.size()), SQLITE_TRANSIENT);
    sqlite3_bind_int(s, 2, count);
    while (sqlite3_step(s) == SQLITE_ROW) {
      const unsigned char* player = sqlite3_column_text(s, 1);
      out.push_back({sqlite3_column_int64(s, 0), player ? reinterpret_cast<const char*>(player) : ""});
    }
    sqlite3_finalize(s);
    // A database from before every score was kept holds the best alone.
    if (out.empty()) {
      // The flag tells a board whose best is 0, which gets one entry, from a board with no row,
      // which gets none.
      bool found = false;
      int64_t b = 0;
      query("SELECT best FROM leaderboards WHERE id = ?1", id, [&](sqlite3_stmt* st) {
        found = true;
        b = sqlite3_column_int64(st, 0);
      });
      if (found) out.push_back({b, ""});
    }
    return out;
  }
  // The unit depends on the row: a step count for an incremental achievement, otherwise a
  // percentage from 0 to 100. An id with no row gives 0.
  double progress(const std::string& id) const {
    double out = 0;
    query("SELECT CASE WHEN incremental THEN steps ELSE percent END FROM achievements WHERE id = ?1", id,
          [&](sqlite3_stmt* s) { out = sqlite3_column_double(s, 0); });
    return out;
  }
  // Reads the whole table in one query, in the same units as progress(). Ids that have no row are
  // missing from the map, so a caller must take absence as 0.
  std::map<std::string, double> allProgress() const {
    std::map<std::string, double> out;
    if (!db_) return out;
    sqlite3_stmt* s = nullptr;
    if (sqlite3_prepare_v2(db_, "SELECT id, CASE WHEN incremental THEN steps ELSE percent END FROM achievements", -1, &s, nullptr) !=
        SQLITE_OK) {
      Log::error(std::string("game service database read failed: ") + sqlite3_errmsg(db_));
      return out;
    }
    while (sqlite3_step(s) == SQLITE_ROW) {
      const unsigned char* id = sqlite3_column_text(s, 0);
      if (id) out[reinterpret_cast<const char*>(id)] = sqlite3_column_double(s, 1);
    }
    sqlite3_finalize(s);
    return out;
  }
  // A result of 0 can mean a best of 0 or a board without a score; top() tells the two apart.
  int64_t best(const std::string& id) const {
    int64_t out = 0;
    query("SELECT best FROM leaderboards WHERE id = ?1", id, [&](sqlite3_stmt* s) { out = sqlite3_column_int64(s, 0); });
    return out;
  }

 private:
  // On failure db_ may still hold a handle, which is what the error text is read from, and the
  // caller has to close it.
  bool openAt(const std::string& path) {
    if (sqlite3_open_v2(path.c_str(), &db_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr) != SQLITE_OK) {
      lastError_ = db_ ? sqlite3_errmsg(db_) : "out of memory";
      return false;
    }
    // When another connection holds the lock, a statement retries for up to two seconds before it
    // fails as busy.
    sqlite3_busy_timeout(db_, 2000);
    return true;
  }

  bool prepare() {
    // A file that is not a database fails here, on its first read.
    const char* setup =
        "PRAGMA journal_mode=WAL;"
        "CREATE TABLE IF NOT EXISTS achievements(id TEXT PRIMARY KEY, percent REAL NOT NULL DEFAULT 0,"
        " steps INTEGER NOT NULL DEFAULT 0, incremental INTEGER NOT NULL DEFAULT 0);"
        "CREATE TABLE IF NOT EXISTS leaderboards(id TEXT PRIMARY KEY, best INTEGER NOT NULL);"
        "CREATE TABLE IF NOT EXISTS scores(board TEXT NOT NULL, score INTEGER NOT NULL, player TEXT NOT NULL);"
        "CREATE INDEX IF NOT EXISTS scores_by_board ON scores(board, score);";
    char* err = nullptr;
    if (sqlite3_exec(db_, setup, nullptr, nullptr, &err) != SQLITE_OK) {
      // The message is allocated by SQLite, so it is copied before it is freed; sqlite3_free
      // accepts null.
      lastError_ = err ? err : sqlite3_errmsg(db_);
      sqlite3_free(err);
      return false;
    }
    return true;
  }

  // Statements go first, because sqlite3_close refuses to close a connection that still has some.
  // Clearing the list and the handle lets open() go on to another database and makes a second
  // close() harmless.
  void close() {
    for (auto& [text, s] : statements_) sqlite3_finalize(s);
    statements_.clear();
    if (db_) sqlite3_close(db_);
    db_ = nullptr;
  }

  // A write is one step of a statement prepared once: the bots report an
  // achievement step after step, and compiling the SQL each time cost more
  // than storing the row.
  void run(const char* sql, const std::string& id, double real, int64_t integer, const std::string& text = {}) {
    if (!db_) return;
    sqlite3_stmt* s = statement(sql);
    if (s) {
      sqlite3_bind_text(s, 1, id.c_str(), static_cast<int>(id.size()), SQLITE_TRANSIENT);
      // The count is the highest parameter number in the SQL, not how many appear. A statement
      // using ?1 and ?3 reports 3, so ?2 is bound as well, to a value it does not read, and ?3
      // still gets the integer.
      if (sqlite3_bind_parameter_count(s) >= 2) sqlite3_bind_double(s, 2, real);
      if (sqlite3_bind_parameter_count(s) >= 3) sqlite3_bind_int64(s, 3, integer);
      if (sqlite3_bind_parameter_count(s) >= 4) sqlite3_bind_text(s, 4, text.c_str(), static_cast<int>(text.size()), SQLITE_TRANSIENT);
      const bool done = sqlite3_step(s) == SQLITE_DONE;
      // The text is copied now, since later calls on the connection can replace it.
      const std::string error = done ? std::string() : sqlite3_errmsg(db_);
      // A cached statement must be reset before it can run again, and resetting also ends its hold
      // on the database.
      sqlite3_reset(s);
      sqlite3_clear_bindings(s);
      if (done) return;
      Log::error("game service database write failed: " + error);
      return;
    }
    Log::error(std::string("game service database write failed: ") + sqlite3_errmsg(db_));
  }

  // By the address of the statement's text: they are all literals here.
  sqlite3_stmt* statement(const char* sql) {
    // Pointers are compared, not characters, so a buffer reused for different SQL would find the
    // wrong statement. With the four texts passed to run(), a linear search is enough.
    for (auto& [text, s] : statements_)
      if (text == sql) return s;
    sqlite3_stmt* s = nullptr;
    if (sqlite3_prepare_v2(db_, sql, -1, &s, nullptr) != SQLITE_OK) {
      sqlite3_finalize(s);
      return nullptr;
    }
    statements_.emplace_back(sql, s);
    return s;
  }

  // Calls row for the first result only, which suffices as its callers look up a primary key. With
  // no match or a failed read, row is not called and the caller's default stands. The statement is
  // finalized right after, so row must copy out what it needs.
  template <class F>
  void query(const char* sql, const std::string& id, F&& row) const {
    if (!db_) return;
    sqlite3_stmt* s = nullptr;
    if (sqlite3_prepare_v2(db_, sql, -1, &s, nullptr) != SQLITE_OK) {
      Log::error(std::string("game service database read failed: ") + sqlite3_errmsg(db_));
      return;
    }
    sqlite3_bind_text(s, 1, id.c_str(), static_cast<int>(id.size()), SQLITE_TRANSIENT);
    if (sqlite3_step(s) == SQLITE_ROW) row(s);
    sqlite3_finalize(s);
  }

  sqlite3* db_ = nullptr;
  // Owned here and finalized in close(). The key is the SQL's address, so that text must outlive
  // the entry.
  std::vector<std::pair<const char*, sqlite3_stmt*>> statements_;
  std::string lastError_;
};

}  // namespace

struct Services::Impl {
  // One callback waiting for beginFrame(). It needs both its due time and a frame later than
  // postedFrame; seq keeps callbacks with the same due time in posting order.
  struct Pending {
    double due;
    int64_t postedFrame;
    uint64_t seq;
    std::function<void()> fn;
  };

  // The three sandboxes keep a reference to this object, so it must stay at one address; Services
  // holds it by pointer. Their constructors may only store the reference, as Impl is still being
  // built.
  Impl(SceneHost& r, SandboxConfig c) : rt(r), cfg(std::move(c)), store(*this), ads(*this), games(*this) {}

  void post(double delay, std::function<void()> fn) {
    pending.push_back({rt.clock().time() + std::max(0.0, delay), rt.clock().frameCount(), ++seq, std::move(fn)});
  }

  // The flag is set before opening, so the attempt is made once per run, whatever comes of it. The
  // path is read at that moment, and changing cfg.database afterwards has no effect.
  ServiceDb& db() {
    if (!dbOpen) {
      dbOpen = true;
      database.open(cfg.database);
    }
    return database;
  }

  class SandboxStore : public Store {
   public:
    explicit SandboxStore(Impl& im) : im_(im) {}
    // The product list is replaced at once, but the store counts as initialized only when the
    // delayed callback runs. The flag is set before done is called, so done can already make a
    // purchase.
    void initialize(const std::vector<std::string>& ids, std::function<void(bool)> done) override {
      products_ = ids;
      const bool ok = im_.cfg.storeInitializes;
      im_.post(im_.cfg.latency, [this, ok, done = std::move(done)] {
        // Once initialized, the store stays so, even if a later attempt is configured to fail.
        initialized_ = initialized_ || ok;
        if (done) done(ok);
      });
    }
    bool isInitialized() const override { return initialized_; }
    bool productAvailable(const std::string& id) const override {
      return initialized_ && std::find(products_.begin(), products_.end(), id) != products_.end();
    }
    // The outcome is fixed here from the present state and configuration; only its delivery waits.
    // Changing the configuration during the latency does not alter a purchase already made.
    void purchase(const std::string& id, std::function<void(const PurchaseResult&)> done) override {
      PurchaseResult r;
      r.productId = id;
      if (!initialized_) {
        r.failureReason = "PurchasingUnavailable";
      } else if (!productAvailable(id)) {
        r.failureReason = "ProductUnavailable";
      } else {
        switch (im_.cfg.purchase) {
          case PurchaseOutcome::Complete: r.success = true; break;
          case PurchaseOutcome::Fail: r.failureReason = "PurchaseFailed"; break;
          case PurchaseOutcome::Cancel: r.failureReason = "UserCancelled"; break;
        }
      }
      Log::info("store sandbox: purchase of " + id + (r.success ? " completes" : " fails: " + r.failureReason));
      im_.post(im_.cfg.latency, [r, done = std::move(done)] {
        if (done) done(r);
      });
    }

   private:
    Impl& im_;
    std::vector<std::string> products_;
    bool initialized_ = false;
  };

  class SandboxAds : public Ads {
   public:
    explicit SandboxAds(Impl& im) : im_(im) {}
    // In the Failed mode a placement still reports ready and show() then fails, which exercises a
    // game's handling of an ad that breaks after the check.
    bool isReady(const std::string& placement) const override {
      return !placement.empty() && !showing_ && im_.cfg.ad != SandboxConfig::AdMode::NotReady;
    }
    void show(const std::string& placement, std::function<void(AdResult)> done) override {
      using M = SandboxConfig::AdMode;
      if (showing_ || placement.empty() || im_.cfg.ad == M::NotReady || im_.cfg.ad == M::Failed) {
        Log::info("ad sandbox: placement \"" + placement + "\" cannot be shown");
        // This answer bypasses done_, which may belong to an ad that is still showing.
        im_.post(im_.cfg.latency, [done = std::move(done)] {
          if (done) done(AdResult::Failed);
        });
        return;
      }
      Log::info("ad sandbox: showing placement \"" + placement + "\"");
      showing_ = true;
      // Marks this showing, so that a late close cannot end another ad. The first show takes token
      // 1; a skip closes it and moves the token to 2; the next show takes 3, and the first ad's
      // own end, still queued with 1, is ignored.
      const uint64_t token = ++token_;
      done_ = std::move(done);
      const bool skips = im_.cfg.ad == M::Skipped;
      // A skipped ad ends halfway: with an adLength of 4 it closes after 2.
      im_.post(skips ? im_.cfg.adLength * 0.5 : im_.cfg.adLength,
               [this, token, skips] { close(token, skips ? AdResult::Skipped : AdResult::Finished); });
    }
    bool showing() const override { return showing_; }
    void skip() override {
      if (!showing_) return;
      const uint64_t token = token_;
      // Even with no delay the close waits for a later frame, so showing() stays true until then.
      im_.post(0, [this, token] { close(token, AdResult::Skipped); });
    }

   private:
    void close(uint64_t token, AdResult r) {
      if (!showing_ || token != token_) return;
      showing_ = false;
      ++token_;
      // The state is cleared and the callback moved out before it is called, so it may start the
      // next ad from inside without its own done_ being overwritten.
      auto done = std::move(done_);
      done_ = nullptr;
      if (done) done(r);
    }
    Impl& im_;
    bool showing_ = false;
    uint64_t token_ = 0;
    std::function<void(AdResult)> done_;
  };

  class SandboxGames : public GameService {
   public:
    explicit SandboxGames(Impl& im) : im_(im) {}
    void initialize(const GameClientConfig& config) override {
      if (!initialized_)
        Log::info(std::string("game service sandbox: client set up") + (config.savedGames ? ", saved games" : "") +
                  (config.invitations ? ", invitations" : ""));
      initialized_ = true;
    }
    bool initialized() const override { return initialized_; }
    void activate() override { activated_ = true; }
    bool activated() const override { return activated_; }
    void authenticate(std::function<void(bool)> done) override {
      record("authenticate", "", 0);
      const bool ok = im_.cfg.signInSucceeds;
      // The signed-in state changes only when the answer arrives, and a failed attempt also ends
      // an earlier sign-in.
      im_.post(im_.cfg.latency, [this, ok, done = std::move(done)] {
        authenticated_ = ok;
        Log::info(ok ? "game service sandbox: signed in" : "game service sandbox: sign-in failed");
        if (done) done(ok);
      });
    }
    bool isAuthenticated() const override { return authenticated_; }
    std::string userName() const override { return authenticated_ ? localUser() : ""; }
    bool hasProfilePicture() const override { return false; }
    void signOut() override {
      record("sign_out", "", 0);
      authenticated_ = false;
    }
    // The request is recorded as given, while the stored value is clamped: 150 is recorded as an
    // "unlock" of 150 and stored as 100. The write happens now if accepted; only the answer is
    // delayed.
    void reportProgress(const std::string& id, double percent, std::function<void(bool)> done) override {
      record(percent >= 100 ? "unlock" : "progress", id, percent);
      // The finite check matters because clamp lets NaN through.
      const bool ok = authenticated_ && !id.empty() && std::isfinite(percent);
      if (ok) im_.db().raiseProgress(id, std::clamp(percent, 0.0, 100.0));
      answer(ok, std::move(done));
    }
    void incrementAchievement(const std::string& id, int steps, std::function<void(bool)> done) override {
      record("increment", id, steps);
      const bool ok = authenticated_ && !id.empty() && steps > 0;
      if (ok) im_.db().addSteps(id, steps);
      answer(ok, std::move(done));
    }
    void reportScore(const std::string& id, int64_t score, std::function<void(bool)> done) override {
      // The record holds a double, which is exact only up to 2^53 in magnitude; the database
      // receives the full integer.
      record("score", id, static_cast<double>(score));
      const bool ok = authenticated_ && !id.empty();
      if (ok) im_.db().postScore(id, score, localUser());
      answer(ok, std::move(done));
    }
    void showAchievementsUI() override {
      record("show_achievements", "", 0);
      Log::info("game service sandbox: achievements screen");
      screen_ = Screen::Achievements;
    }
    void showLeaderboardUI() override {
      record("show_leaderboards", "", 0);
      Log::info("game service sandbox: leaderboards screen");
      screen_ = Screen::Leaderboards;
    }
    Screen screen() const override { return screen_; }
    void closeScreen() override { screen_ = Screen::None; }
    const std::vector<GameRequest>& requests() const override { return requests_; }

   private:
    // Runs before the sign-in and argument checks, so refused requests are listed too.
    void record(const char* kind, const std::string& id, double value) { requests_.push_back({kind, id, value}); }
    void answer(bool ok, std::function<void(bool)> done) {
      im_.post(im_.cfg.latency, [ok, done = std::move(done)] {
        if (done) done(ok);
      });
    }
    // The player of this computer: the name set for the sandbox, or the
    // system's name of the user running the game.
    std::string localUser() const {
      if (!im_.cfg.userName.empty()) return im_.cfg.userName;
      // getpwuid returns storage that later calls may overwrite, so the name is copied out at
      // once. Without a usable entry the USER variable is tried, then a fixed name.
      if (const passwd* pw = getpwuid(geteuid()); pw && pw->pw_name && *pw->pw_name) return pw->pw_name;
      if (const char* u = std::getenv("USER"); u && *u) return u;
      return "Player";
    }
    Impl& im_;
    bool initialized_ = false;
    bool activated_ = false;
    bool authenticated_ = false;
    Screen screen_ = Screen::None;
    std::vector<GameRequest> requests_;
  };

  SceneHost& rt;
  SandboxConfig cfg;
  std::vector<ServiceAchievement> achievements;
  std::vector<ServiceLeaderboard> boards;
  std::vector<Pending> pending;
  uint64_t seq = 0;
  bool dbOpen = false;
  ServiceDb database;
  SandboxStore store;
  SandboxAds ads;
  SandboxGames games;
};

Services::Services(SceneHost& rt, SandboxConfig cfg) : impl_(std::make_unique<Impl>(rt, std::move(cfg))), host_(rt) {}
// Defined here because destroying the unique_ptr needs the complete Impl.
Services::~Services() = default;

Store& Services::store() { return impl_->store; }
Ads& Services::ads() { return impl_->ads; }
GameService& Services::games() { return impl_->games; }
// A live reference: changes apply to requests made afterwards, not to answers already queued.
SandboxConfig& Services::config() { return impl_->cfg; }
void Services::post(double delay, std::function<void()> fn) { impl_->post(delay, std::move(fn)); }

void Services::beginFrame() {
  auto& pending = impl_->pending;
  if (pending.empty()) return;
  const double now = impl_->rt.clock().time();
  const int64_t frame = impl_->rt.clock().frameCount();
  // Due entries are taken out before any is run, because a callback may post again and so
  // invalidate iterators into pending.
  std::vector<Impl::Pending> due;
  for (auto it = pending.begin(); it != pending.end();) {
    // Something posted in frame 10 with no delay runs in frame 11 at the earliest. The small
    // margin lets a due time that rounding put just above now still count.
    if (it->postedFrame < frame && it->due <= now + 1e-9) {
      due.push_back(std::move(*it));
      it = pending.erase(it);
    } else {
      ++it;
    }
  }
  std::sort(due.begin(), due.end(), [](const Impl::Pending& a, const Impl::Pending& b) {
    return a.due != b.due ? a.due < b.due : a.seq < b.seq;
  });
  // Anything these callbacks post carries the current frame number and waits for a later one, so a
  // callback that reposts itself cannot loop here.
  for (auto& p : due) impl_->rt.guarded(nullptr, "service callback", p.fn);
}

// Although const, these reads go through db(), so the first of them may open or create the
// database.
double Services::achievementProgress(const std::string& id) const { return impl_->db().progress(id); }
int64_t Services::bestScore(const std::string& boardId) const { return impl_->db().best(boardId); }
std::map<std::string, double> Services::allAchievementProgress() const { return impl_->db().allProgress(); }
std::vector<ServiceScore> Services::topScores(const std::string& boardId, int count) const {
  return impl_->db().top(boardId, count);
}

// Both lists are replaced whole, so references to entries of the old catalogs must not be kept
// across this call.
void Services::setCatalog(std::vector<ServiceAchievement> achievements, std::vector<ServiceLeaderboard> boards) {
  impl_->achievements = std::move(achievements);
  impl_->boards = std::move(boards);
}
const std::vector<ServiceAchievement>& Services::achievementCatalog() const { return impl_->achievements; }
const std::vector<ServiceLeaderboard>& Services::leaderboardCatalog() const { return impl_->boards; }

}  // namespace engine
