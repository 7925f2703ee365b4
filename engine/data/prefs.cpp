#include "engine/data/prefs.h"

#include <sqlite3.h>

#include <climits>
#include <cstdlib>
#include <fstream>
#include <map>
#include <set>
#include <stdexcept>

#include "engine/data/files.h"
#include "engine/data/log.h"

namespace engine {
namespace {

// The stored type travels with the value; a read must name the same type to
// see it, which keeps an int reader and a text writer of the same key from
// misreading each other.
constexpr int kInt = 0, kFloat = 1, kString = 2;

constexpr const char* kSchema =
    "CREATE TABLE IF NOT EXISTS prefs ("
    " key TEXT PRIMARY KEY NOT NULL,"
    " type INTEGER NOT NULL,"
    " value"
    ") WITHOUT ROWID";

// Failures of the disk rather than of the store: the value is fine, only
// the file could not take it now.
bool refusedByDisk(int rc) {
  switch (rc & 0xff) {
    case SQLITE_FULL:
    case SQLITE_IOERR:
    case SQLITE_BUSY:
    case SQLITE_LOCKED:
    case SQLITE_READONLY: return true;
  }
  return false;
}

std::string why(int rc) {
  switch (rc & 0xff) {
    case SQLITE_FULL: return "disk full";
    case SQLITE_IOERR: return "disk error";
    case SQLITE_BUSY:
    case SQLITE_LOCKED: return "the store is busy";
    case SQLITE_READONLY: return "the store is read-only";
  }
  return sqlite3_errstr(rc);
}

StoredPref columnValue(sqlite3_stmt* s, int typeCol, int valueCol) {
  StoredPref v;
  v.type = sqlite3_column_int(s, typeCol);
  switch (sqlite3_column_type(s, valueCol)) {
    case SQLITE_INTEGER:
      v.kind = StoredPref::Kind::Integer;
      v.integer = sqlite3_column_int64(s, valueCol);
      break;
    case SQLITE_FLOAT:
      v.kind = StoredPref::Kind::Real;
      v.real = sqlite3_column_double(s, valueCol);
      break;
    case SQLITE_TEXT: {
      v.kind = StoredPref::Kind::Text;
      const auto* p = reinterpret_cast<const char*>(sqlite3_column_text(s, valueCol));
      v.text.assign(p ? p : "", static_cast<size_t>(sqlite3_column_bytes(s, valueCol)));
      break;
    }
    case SQLITE_BLOB: {
      v.kind = StoredPref::Kind::Blob;
      const auto* p = static_cast<const char*>(sqlite3_column_blob(s, valueCol));
      v.text.assign(p ? p : "", static_cast<size_t>(sqlite3_column_bytes(s, valueCol)));
      break;
    }
    default: v.kind = StoredPref::Kind::Null;
  }
  return v;
}

int bindValue(sqlite3_stmt* s, int col, const StoredPref& v) {
  switch (v.kind) {
    case StoredPref::Kind::Integer: return sqlite3_bind_int64(s, col, v.integer);
    case StoredPref::Kind::Real: return sqlite3_bind_double(s, col, v.real);
    case StoredPref::Kind::Text:
      return sqlite3_bind_text(s, col, v.text.data(), static_cast<int>(v.text.size()), SQLITE_TRANSIENT);
    case StoredPref::Kind::Blob:
      return sqlite3_bind_blob(s, col, v.text.data(), static_cast<int>(v.text.size()), SQLITE_TRANSIENT);
    case StoredPref::Kind::Null: break;
  }
  return sqlite3_bind_null(s, col);
}

bool openFaultForTests();

// What could still be read from a damaged store.
struct Salvage {
  std::map<std::string, StoredPref> rows;
  bool complete = false;        // the whole table was read
  std::string lastBefore;       // the last key read before the damage...
  std::string firstAfter;       // ...and the first one read after it
  bool sawBefore = false, sawAfter = false;
  int badRows = 0;              // rows without a text key or a type: never carried over
  uint64_t pages = 0;           // pages the file's header counts...
  uint64_t pagesShort = 0;      // ...and how many of them the file is too short to hold
};

// A cut-off file reads as if its missing pages were zeros: rows come back
// with no key at all, and the table scan ends "complete". The header's page
// count against the file's size tells how much is gone.
void countMissingPages(const std::filesystem::path& file, Salvage& out) {
  std::ifstream in(file, std::ios::binary);
  unsigned char h[32] = {};
  if (!in.read(reinterpret_cast<char*>(h), sizeof h)) return;
  uint64_t pageSize = (uint64_t{h[16]} << 8) | h[17];
  if (pageSize == 1) pageSize = 65536;
  const uint64_t pages = (uint64_t{h[28]} << 24) | (uint64_t{h[29]} << 16) | (uint64_t{h[30]} << 8) | h[31];
  std::error_code ec;
  const uint64_t size = std::filesystem::file_size(file, ec);
  if (ec || pageSize < 512 || pages == 0) return;
  out.pages = pages;
  const uint64_t whole = size / pageSize;
  if (whole < pages) out.pagesShort = pages - whole;
}

}  // namespace

struct Prefs::Impl {
  std::filesystem::path file;
  sqlite3* db = nullptr;
  sqlite3_stmt* get = nullptr;
  sqlite3_stmt* set = nullptr;
  sqlite3_stmt* del = nullptr;
  sqlite3_stmt* delAll = nullptr;
  sqlite3_stmt* keys = nullptr;

  // Writes the disk refused, newest value per key (nullopt: deleted), in
  // front of what the file holds; `cleared` is a refused delete-all.
  std::map<std::string, std::optional<StoredPref>> pending;
  bool cleared = false;
  int failed = 0;
  int lastRefusal = 0;
  bool refusalLogged = false;
  int fault = 0;

  ~Impl() { close(); }

  void close() {
    for (sqlite3_stmt* s : {get, set, del, delAll, keys}) sqlite3_finalize(s);
    get = set = del = delAll = keys = nullptr;
    if (db) sqlite3_close_v2(db);
    db = nullptr;
  }

  std::string name() const { return file.empty() ? std::string("(memory)") : file.string(); }

  [[noreturn]] void fail(const std::string& what) const {
    std::string msg = "preference store " + name() + ": " + what;
    if (db) msg += ": " + std::string(sqlite3_errmsg(db));
    throw std::runtime_error(msg);
  }

  sqlite3_stmt* prepare(const char* sql) {
    sqlite3_stmt* s = nullptr;
    if (sqlite3_prepare_v3(db, sql, -1, SQLITE_PREPARE_PERSISTENT, &s, nullptr) != SQLITE_OK) fail(sql);
    return s;
  }

  // Returns the SQLite result code of the first step that failed, SQLITE_OK
  // when the store is ready.
  int tryOpen() {
    const std::string path = file.empty() ? ":memory:" : file.string();
    int rc = sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
    if (rc != SQLITE_OK) return rc;
    sqlite3_extended_result_codes(db, 1);
    // Another process (the reset tool) may hold the lock for a moment.
    sqlite3_busy_timeout(db, 5000);
    // Gold bought with real money must survive a power cut: every commit is
    // synced to the write-ahead log before the call returns.
    for (const char* sql : {"PRAGMA journal_mode=WAL", "PRAGMA synchronous=FULL", kSchema}) {
      rc = sqlite3_exec(db, sql, nullptr, nullptr, nullptr);
      if (rc != SQLITE_OK) return rc;
    }
    return SQLITE_OK;
  }

  // "ok", or what SQLite's quick check found first. A damaged page often
  // reads fine until a statement happens to touch it; checking at open
  // turns "every start fails" into one repair.
  std::string quickCheck() {
    sqlite3_stmt* s = nullptr;
    if (sqlite3_prepare_v2(db, "PRAGMA quick_check(1)", -1, &s, nullptr) != SQLITE_OK) return sqlite3_errmsg(db);
    std::string out;
    const int rc = sqlite3_step(s);
    if (rc == SQLITE_ROW) {
      const auto* p = reinterpret_cast<const char*>(sqlite3_column_text(s, 0));
      out = p ? p : "";
    } else {
      out = sqlite3_errmsg(db);
    }
    sqlite3_finalize(s);
    return out;
  }

  // Reads every row it can, from the front and then from the back, so that
  // one damaged page costs only the keys on it.
  Salvage salvage() const {
    Salvage out;
    sqlite3* h = nullptr;
    if (sqlite3_open_v2(file.c_str(), &h, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK) {
      sqlite3_close_v2(h);
      return out;
    }
    auto scan = [&](const char* sql, bool forward) {
      sqlite3_stmt* s = nullptr;
      if (sqlite3_prepare_v2(h, sql, -1, &s, nullptr) != SQLITE_OK) return false;
      int rc;
      while ((rc = sqlite3_step(s)) == SQLITE_ROW) {
        if (sqlite3_column_type(s, 0) != SQLITE_TEXT || sqlite3_column_type(s, 1) != SQLITE_INTEGER) {
          ++out.badRows;
          continue;
        }
        const auto* p = reinterpret_cast<const char*>(sqlite3_column_text(s, 0));
        std::string key(p ? p : "", static_cast<size_t>(sqlite3_column_bytes(s, 0)));
        if (!forward && out.sawBefore && key <= out.lastBefore) break;
        (forward ? out.lastBefore : out.firstAfter) = key;
        (forward ? out.sawBefore : out.sawAfter) = true;
        out.rows.emplace(std::move(key), columnValue(s, 1, 2));
      }
      sqlite3_finalize(s);
      return rc == SQLITE_DONE;
    };
    out.complete = scan("SELECT key, type, value FROM prefs ORDER BY key", true);
    if (!out.complete) scan("SELECT key, type, value FROM prefs ORDER BY key DESC", false);
    sqlite3_close_v2(h);
    countMissingPages(file, out);
    return out;
  }

  void setAside(const std::string& problem) {
    close();
    const Salvage saved = salvage();
    const std::string aside = file.string() + ".unreadable-" + utcStamp();
    std::error_code ec;
    std::filesystem::rename(file, aside, ec);
    std::filesystem::rename(file.string() + "-wal", aside + "-wal", ec);
    std::filesystem::remove(file.string() + "-shm", ec);
    if (tryOpen() != SQLITE_OK) fail("cannot open");
    if (!saved.rows.empty()) {
      sqlite3_stmt* ins = prepare("INSERT OR REPLACE INTO prefs (key, type, value) VALUES (?1, ?2, ?3)");
      sqlite3_exec(db, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr);
      for (const auto& [key, v] : saved.rows) {
        sqlite3_bind_text(ins, 1, key.data(), static_cast<int>(key.size()), SQLITE_TRANSIENT);
        sqlite3_bind_int(ins, 2, v.type);
        bindValue(ins, 3, v);
        const int rc = sqlite3_step(ins);
        sqlite3_reset(ins);
        if (rc != SQLITE_DONE) {
          sqlite3_finalize(ins);
          sqlite3_exec(db, "ROLLBACK", nullptr, nullptr, nullptr);
          fail("cannot copy the readable keys of the damaged store");
        }
      }
      sqlite3_finalize(ins);
      if (sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr) != SQLITE_OK)
        fail("cannot copy the readable keys of the damaged store");
    }
    std::string msg = "preference store " + file.string() + " is not readable; moved to " + aside + " (" + problem + ")";
    if (saved.rows.empty()) {
      msg += ", starting with an empty store";
    } else {
      msg += ", starting with the " + std::to_string(saved.rows.size()) + " keys that could still be read";
    }
    const bool unknown = saved.badRows > 0 || saved.pagesShort > 0;
    if (saved.complete && !unknown) {
      if (!saved.rows.empty()) msg += "; no key was lost";
    } else if (!saved.complete && !saved.rows.empty()) {
      msg += "; lost: every key";
      if (saved.sawBefore) msg += " after \"" + saved.lastBefore + "\"";
      if (saved.sawBefore && saved.sawAfter) msg += " and";
      if (saved.sawAfter) msg += " before \"" + saved.firstAfter + "\"";
    }
    if (unknown) {
      // The lost keys' names were on the pages that are gone.
      msg += "; keys may have been lost, which ones cannot be known:";
      if (saved.pagesShort)
        msg += " the file is cut short by " + std::to_string(saved.pagesShort) + " of its " +
               std::to_string(saved.pages) + " pages" + (saved.badRows ? "," : "");
      if (saved.badRows)
        msg += " " + std::to_string(saved.badRows) + " row" + (saved.badRows == 1 ? " was" : "s were") + " unreadable";
    }
    Log::warning(msg);
  }

  void open() {
    std::error_code ec;
    const bool existed = !file.empty() && std::filesystem::exists(file, ec);
    int rc = tryOpen();
    if (rc == SQLITE_OK && !file.empty() && openFaultForTests()) rc = SQLITE_FULL;
    const int primary = rc & 0xff;
    if (rc != SQLITE_OK && !file.empty() &&
        (refusedByDisk(rc) || ((primary == SQLITE_CANTOPEN || primary == SQLITE_PERM) &&
                               std::filesystem::is_directory(file.parent_path(), ec)))) {
      const std::string sqliteSays = sqlite3_errstr(rc);
      close();
      // A store this open made and could not finish is no store: leave the
      // folder as it was.
      if (!existed)
        for (const char* tail : {"", "-wal", "-shm", "-journal"}) std::filesystem::remove(file.string() + tail, ec);
      throw PrefsUnwritable("the data folder " + file.parent_path().string() +
                            " cannot be written: its disk is full or it is read-only (preference store " +
                            file.string() + ": cannot open: " + sqliteSays + ")");
    }
    if (rc != SQLITE_OK && !file.empty() && (primary == SQLITE_NOTADB || primary == SQLITE_CORRUPT)) {
      // A store that is not a database cannot be repaired here; keep it for
      // whoever wants to look at it and start again with what it still holds.
      setAside(sqlite3_errstr(rc));
    } else if (rc == SQLITE_OK && !file.empty()) {
      const std::string check = quickCheck();
      if (check != "ok") setAside(check);
    } else if (rc != SQLITE_OK) {
      fail("cannot open");
    }
    get = prepare("SELECT type, value FROM prefs WHERE key = ?1");
    set = prepare(
        "INSERT INTO prefs (key, type, value) VALUES (?1, ?2, ?3) "
        "ON CONFLICT (key) DO UPDATE SET type = excluded.type, value = excluded.value");
    del = prepare("DELETE FROM prefs WHERE key = ?1");
    delAll = prepare("DELETE FROM prefs");
    keys = prepare("SELECT key FROM prefs ORDER BY key");
  }

  // Statements are reset on every exit so that no read transaction stays
  // open and blocks the log's checkpoints.
  struct Use {
    Impl& impl;
    sqlite3_stmt* s;
    Use(Impl& i, sqlite3_stmt* st) : impl(i), s(st) {}
    ~Use() {
      sqlite3_reset(s);
      sqlite3_clear_bindings(s);
    }
    void bindKey(const std::string& key) {
      if (sqlite3_bind_text(s, 1, key.data(), static_cast<int>(key.size()), SQLITE_TRANSIENT) != SQLITE_OK)
        impl.fail("cannot bind key");
    }
    int step() {
      const int rc = sqlite3_step(s);
      if (rc != SQLITE_ROW && rc != SQLITE_DONE) impl.fail("step failed");
      return rc;
    }
  };

  std::optional<StoredPref> fetch(const std::string& key) {
    if (auto it = pending.find(key); it != pending.end()) return it->second;
    if (cleared) return std::nullopt;
    Use u(*this, get);
    u.bindKey(key);
    if (u.step() != SQLITE_ROW) return std::nullopt;
    return columnValue(get, 0, 1);
  }

  // --- writes ---
  // Each returns the SQLite result code; only a write the disk refused
  // comes back unthrown.
  int stepWrite(sqlite3_stmt* s) {
    const int rc = fault ? fault : sqlite3_step(s);
    sqlite3_reset(s);
    sqlite3_clear_bindings(s);
    if (rc == SQLITE_DONE) return SQLITE_OK;
    if (!fault && !refusedByDisk(rc)) fail("write failed");
    return rc;
  }

  int writeRow(const std::string& key, const std::optional<StoredPref>& v) {
    sqlite3_stmt* s = v ? set : del;
    if (sqlite3_bind_text(s, 1, key.data(), static_cast<int>(key.size()), SQLITE_TRANSIENT) != SQLITE_OK)
      fail("cannot bind key");
    if (v && (sqlite3_bind_int(s, 2, v->type) != SQLITE_OK || bindValue(s, 3, *v) != SQLITE_OK)) {
      sqlite3_reset(s);
      sqlite3_clear_bindings(s);
      fail("cannot bind value");
    }
    return stepWrite(s);
  }

  int exec(const char* sql) {
    if (fault) return fault;
    const int rc = sqlite3_exec(db, sql, nullptr, nullptr, nullptr);
    if (rc != SQLITE_OK && !refusedByDisk(rc)) fail(sql);
    return rc;
  }

  void refused(int rc, const std::string& what) {
    ++failed;
    lastRefusal = rc;
    if (refusalLogged) return;
    refusalLogged = true;
    Log::error("preference store " + name() + ": cannot save " + what + ": " + sqlite3_errstr(rc) +
               "; kept in memory and written again with the next write");
  }

  bool flush() {
    if (pending.empty() && !cleared) return true;
    int rc = exec("BEGIN IMMEDIATE");
    if (rc == SQLITE_OK && cleared) rc = stepWrite(delAll);
    for (auto it = pending.begin(); rc == SQLITE_OK && it != pending.end(); ++it) rc = writeRow(it->first, it->second);
    if (rc == SQLITE_OK) rc = exec("COMMIT");
    if (rc != SQLITE_OK) {
      if (!sqlite3_get_autocommit(db)) sqlite3_exec(db, "ROLLBACK", nullptr, nullptr, nullptr);
      refused(rc, std::to_string(pending.size() + (cleared ? 1 : 0)) + " values that wait in memory");
      return false;
    }
    Log::info("preference store " + name() + ": saved the " + std::to_string(pending.size() + (cleared ? 1 : 0)) +
              " values that waited in memory");
    pending.clear();
    cleared = false;
    refusalLogged = false;
    return true;
  }

  // A key's new value (nullopt: delete it), or with all = true a delete-all.
  void submit(const std::string& key, std::optional<StoredPref> v, bool all = false) {
    // Older values go first, or a retried write would land on a newer one.
    if (flush()) {
      const int rc = all ? stepWrite(delAll) : writeRow(key, v);
      if (rc == SQLITE_OK) return;
      refused(rc, all ? std::string("the deletion of every key") : "\"" + key + "\"");
    }
    if (all) {
      pending.clear();
      cleared = true;
    } else {
      pending[key] = std::move(v);
    }
  }
};

namespace {
// Tests of the executable: TOYLAUNCH_PREFS_WRITE_FAULT=full-at-open makes the
// open itself fail as on a full disk, once it has created its files.
bool openFaultForTests() {
  const char* f = std::getenv("TOYLAUNCH_PREFS_WRITE_FAULT");
  return f && std::string(f) == "full-at-open";
}
}  // namespace

Prefs::Prefs(const std::filesystem::path& file) : impl_(std::make_unique<Impl>()) {
  impl_->file = file;
  impl_->open();
  if (const char* f = std::getenv("TOYLAUNCH_PREFS_WRITE_FAULT"); f && std::string(f) == "full")
    impl_->fault = SQLITE_FULL;
}

Prefs::~Prefs() {
  try {
    if (!impl_->flush()) {
      std::string lost;
      for (const auto& [key, v] : impl_->pending) lost += (lost.empty() ? "\"" : ", \"") + key + "\"";
      if (impl_->cleared) lost += lost.empty() ? "the deletion of every key" : " and the deletion of every key";
      Log::error("preference store " + impl_->name() + ": could not save " + lost + " (" + why(impl_->lastRefusal) + ")");
    }
  } catch (const std::exception& e) {
    Log::error(e.what());
  }
}

int Prefs::getInt(const std::string& key, int def) const {
  const auto v = impl_->fetch(key);
  // A value whose storage class disagrees with its type was not written by
  // us; it reads as missing like any other mismatch.
  if (!v || v->type != kInt || v->kind != StoredPref::Kind::Integer) return def;
  return v->integer > INT_MAX ? INT_MAX : v->integer < INT_MIN ? INT_MIN : static_cast<int>(v->integer);
}

float Prefs::getFloat(const std::string& key, float def) const {
  const auto v = impl_->fetch(key);
  if (!v || v->type != kFloat) return def;
  if (v->kind == StoredPref::Kind::Real) return static_cast<float>(v->real);
  if (v->kind == StoredPref::Kind::Integer) return static_cast<float>(v->integer);
  return def;
}

std::string Prefs::getString(const std::string& key, const std::string& def) const {
  const auto v = impl_->fetch(key);
  if (!v || v->type != kString || v->kind != StoredPref::Kind::Text) return def;
  return v->text;
}

void Prefs::setInt(const std::string& key, int value) {
  StoredPref v;
  v.type = kInt;
  v.kind = StoredPref::Kind::Integer;
  v.integer = value;
  impl_->submit(key, v);
}

void Prefs::setFloat(const std::string& key, float value) {
  StoredPref v;
  v.type = kFloat;
  // SQLite turns a NaN into NULL; such a value would read as missing anyway.
  v.kind = value == value ? StoredPref::Kind::Real : StoredPref::Kind::Null;
  v.real = static_cast<double>(value);
  impl_->submit(key, v);
}

void Prefs::setString(const std::string& key, const std::string& value) {
  StoredPref v;
  v.type = kString;
  v.kind = StoredPref::Kind::Text;
  v.text = value;
  impl_->submit(key, v);
}

bool Prefs::hasKey(const std::string& key) const { return impl_->fetch(key).has_value(); }

std::optional<PrefType> Prefs::typeOf(const std::string& key) const {
  const auto v = impl_->fetch(key);
  if (!v) return std::nullopt;
  switch (v->type) {
    case kInt: return PrefType::Int;
    case kFloat: return PrefType::Float;
    case kString: return PrefType::String;
  }
  return std::nullopt;
}

void Prefs::deleteKey(const std::string& key) { impl_->submit(key, std::nullopt); }

void Prefs::deleteAll() { impl_->submit({}, std::nullopt, true); }

std::vector<std::string> Prefs::keys() const {
  std::set<std::string> out;
  if (!impl_->cleared) {
    Impl::Use u(*impl_, impl_->keys);
    while (u.step() == SQLITE_ROW) {
      const auto* p = reinterpret_cast<const char*>(sqlite3_column_text(impl_->keys, 0));
      out.emplace(p ? p : "", static_cast<size_t>(sqlite3_column_bytes(impl_->keys, 0)));
    }
  }
  for (const auto& [key, v] : impl_->pending) {
    if (v)
      out.insert(key);
    else
      out.erase(key);
  }
  return {out.begin(), out.end()};
}

const std::filesystem::path& Prefs::file() const { return impl_->file; }

std::optional<StoredPref> Prefs::stored(const std::string& key) const { return impl_->fetch(key); }

void Prefs::setStored(const std::string& key, const StoredPref& value) { impl_->submit(key, value); }

bool Prefs::retryPendingWrites() { return impl_->flush(); }

size_t Prefs::pendingWrites() const { return impl_->pending.size() + (impl_->cleared ? 1 : 0); }

int Prefs::failedWrites() const { return impl_->failed; }

std::string Prefs::writeProblem() const { return pendingWrites() ? why(impl_->lastRefusal) : std::string(); }

void Prefs::injectWriteFault(int sqliteCode) { impl_->fault = sqliteCode; }

}  // namespace engine
