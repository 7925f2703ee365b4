#include "engine/data/prefs.h"

#include <sqlite3.h>

#include <chrono>
#include <climits>
#include <ctime>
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

}  // namespace

struct Prefs::Impl {
  std::filesystem::path file;
  sqlite3* db = nullptr;
  sqlite3_stmt* get = nullptr;
  sqlite3_stmt* set = nullptr;
  sqlite3_stmt* del = nullptr;
  sqlite3_stmt* delAll = nullptr;
  sqlite3_stmt* keys = nullptr;

  ~Impl() { close(); }

  void close() {
    for (sqlite3_stmt* s : {get, set, del, delAll, keys}) sqlite3_finalize(s);
    get = set = del = delAll = keys = nullptr;
    if (db) sqlite3_close_v2(db);
    db = nullptr;
  }

  [[noreturn]] void fail(const std::string& what) const {
    std::string msg = "preference store " + (file.empty() ? std::string("(memory)") : file.string()) + ": " + what;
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
    const std::string name = file.empty() ? ":memory:" : file.string();
    int rc = sqlite3_open_v2(name.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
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

  void open() {
    int rc = tryOpen();
    const int primary = rc & 0xff;
    if (rc != SQLITE_OK && !file.empty() && (primary == SQLITE_NOTADB || primary == SQLITE_CORRUPT)) {
      // A store that is not a database cannot be repaired here; keep it for
      // whoever wants to look at it and start a fresh one.
      close();
      const std::string aside = file.string() + ".unreadable-" + utcStamp();
      std::error_code ec;
      std::filesystem::rename(file, aside, ec);
      std::filesystem::rename(file.string() + "-wal", aside + "-wal", ec);
      std::filesystem::remove(file.string() + "-shm", ec);
      Log::warning("preference store " + file.string() + " is not readable; moved to " + aside +
                   ", starting with an empty store");
      rc = tryOpen();
    }
    if (rc != SQLITE_OK) fail("cannot open");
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

  // Runs fn on the stored value when the key holds one of type `want`.
  template <class F>
  bool read(const std::string& key, int want, F&& fn) {
    Use u(*this, get);
    u.bindKey(key);
    if (u.step() != SQLITE_ROW) return false;
    if (sqlite3_column_int(get, 0) != want) return false;
    const int cls = sqlite3_column_type(get, 1);
    // A value whose storage class disagrees with its type was not written by
    // us; it reads as missing like any other mismatch.
    if (want == kInt && cls != SQLITE_INTEGER) return false;
    if (want == kFloat && cls != SQLITE_FLOAT && cls != SQLITE_INTEGER) return false;
    if (want == kString && cls != SQLITE_TEXT) return false;
    fn(get);
    return true;
  }

  template <class B>
  void write(const std::string& key, int type, B&& bindValue) {
    Use u(*this, set);
    u.bindKey(key);
    if (sqlite3_bind_int(set, 2, type) != SQLITE_OK || bindValue(set) != SQLITE_OK) fail("cannot bind value");
    u.step();
  }
};

Prefs::Prefs(const std::filesystem::path& file) : impl_(std::make_unique<Impl>()) {
  impl_->file = file;
  impl_->open();
}

Prefs::~Prefs() = default;

int Prefs::getInt(const std::string& key, int def) const {
  int out = def;
  impl_->read(key, kInt, [&](sqlite3_stmt* s) {
    const sqlite3_int64 v = sqlite3_column_int64(s, 1);
    out = v > INT_MAX ? INT_MAX : v < INT_MIN ? INT_MIN : static_cast<int>(v);
  });
  return out;
}

float Prefs::getFloat(const std::string& key, float def) const {
  float out = def;
  impl_->read(key, kFloat, [&](sqlite3_stmt* s) { out = static_cast<float>(sqlite3_column_double(s, 1)); });
  return out;
}

std::string Prefs::getString(const std::string& key, const std::string& def) const {
  std::string out = def;
  impl_->read(key, kString, [&](sqlite3_stmt* s) {
    const auto* p = reinterpret_cast<const char*>(sqlite3_column_text(s, 1));
    out.assign(p ? p : "", static_cast<size_t>(sqlite3_column_bytes(s, 1)));
  });
  return out;
}

void Prefs::setInt(const std::string& key, int value) {
  impl_->write(key, kInt, [&](sqlite3_stmt* s) { return sqlite3_bind_int(s, 3, value); });
}

void Prefs::setFloat(const std::string& key, float value) {
  // SQLite turns a NaN into NULL; such a value would read as missing anyway.
  impl_->write(key, kFloat, [&](sqlite3_stmt* s) { return sqlite3_bind_double(s, 3, static_cast<double>(value)); });
}

void Prefs::setString(const std::string& key, const std::string& value) {
  impl_->write(key, kString, [&](sqlite3_stmt* s) {
    return sqlite3_bind_text(s, 3, value.data(), static_cast<int>(value.size()), SQLITE_TRANSIENT);
  });
}

bool Prefs::hasKey(const std::string& key) const { return typeOf(key).has_value(); }

std::optional<PrefType> Prefs::typeOf(const std::string& key) const {
  Impl::Use u(*impl_, impl_->get);
  u.bindKey(key);
  if (u.step() != SQLITE_ROW) return std::nullopt;
  switch (sqlite3_column_int(impl_->get, 0)) {
    case kInt: return PrefType::Int;
    case kFloat: return PrefType::Float;
    case kString: return PrefType::String;
  }
  return std::nullopt;
}

void Prefs::deleteKey(const std::string& key) {
  Impl::Use u(*impl_, impl_->del);
  u.bindKey(key);
  u.step();
}

void Prefs::deleteAll() {
  Impl::Use u(*impl_, impl_->delAll);
  u.step();
}

std::vector<std::string> Prefs::keys() const {
  std::vector<std::string> out;
  Impl::Use u(*impl_, impl_->keys);
  while (u.step() == SQLITE_ROW) {
    const auto* p = reinterpret_cast<const char*>(sqlite3_column_text(impl_->keys, 0));
    out.emplace_back(p ? p : "", static_cast<size_t>(sqlite3_column_bytes(impl_->keys, 0)));
  }
  return out;
}

const std::filesystem::path& Prefs::file() const { return impl_->file; }

}  // namespace engine
