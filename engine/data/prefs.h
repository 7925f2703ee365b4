#pragma once
// The preference store: typed values under string keys in a SQLite database
// in the persistent data folder. Every read names its default; a key stored
// with another type reads as that default.
#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

namespace engine {

enum class PrefType { Int, Float, String };

// The store's file inside the persistent data folder.
inline constexpr const char* kPrefsFileName = "prefs.sqlite3";

// A value exactly as it is stored, whatever its type says: for readers with
// rules of their own about other types, and for copying values aside.
struct StoredPref {
  enum class Kind { Null, Integer, Real, Text, Blob };
  int type = 0;  // the stored type: 0 int, 1 float, 2 string (others were not written by us)
  Kind kind = Kind::Null;
  int64_t integer = 0;
  double real = 0;
  std::string text;  // also the bytes of a blob
};

// The store cannot be opened because its folder refuses to be written (a
// full disk, a read-only folder). Nothing is left behind in the folder.
class PrefsUnwritable : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

class Prefs {
 public:
  // Opens (creating if needed) the database at `file`. An empty path keeps
  // the store in memory (tests). A file that is not a database, or one that
  // fails SQLite's quick check, is renamed "<file>.unreadable-<UTC time>"
  // with a warning, and a fresh store begins with every key that could
  // still be read from it. A folder that refuses the store (disk full,
  // read-only) throws PrefsUnwritable, leaving no file of its own behind;
  // other failures throw std::runtime_error, and so does any later SQLite error of a read: a
  // read never guesses a value.
  //
  // A write the disk refuses (full, an I/O error, locked or read-only) does
  // not throw: it is logged, kept in memory (later reads see it) and written
  // with the next write or retryPendingWrites(), so a full disk loses
  // nothing once space is back.
  explicit Prefs(const std::filesystem::path& file = {});
  // Tries the pending writes one last time.
  ~Prefs();
  Prefs(const Prefs&) = delete;
  Prefs& operator=(const Prefs&) = delete;

  int getInt(const std::string& key, int def = 0) const;
  float getFloat(const std::string& key, float def = 0.0f) const;
  std::string getString(const std::string& key, const std::string& def = "") const;
  void setInt(const std::string& key, int value);
  void setFloat(const std::string& key, float value);
  void setString(const std::string& key, const std::string& value);
  bool hasKey(const std::string& key) const;
  std::optional<PrefType> typeOf(const std::string& key) const;
  void deleteKey(const std::string& key);
  void deleteAll();
  std::vector<std::string> keys() const;
  const std::filesystem::path& file() const;

  std::optional<StoredPref> stored(const std::string& key) const;
  void setStored(const std::string& key, const StoredPref& value);

  // --- writes the disk refused ---
  // Writes to the file now; true when nothing is left pending.
  bool retryPendingWrites();
  // Keys whose latest value is only in memory (a pending delete-all counts one).
  size_t pendingWrites() const;
  // Writes refused since the store was opened, saved later or not.
  int failedWrites() const;
  // Why the pending writes could not be saved ("disk full"); empty when
  // nothing is pending.
  std::string writeProblem() const;
  // Tests: every write from now on fails with this SQLite result code (say
  // SQLITE_FULL) as if the disk had refused it; 0 lets writes through again.
  // The environment variable TOYLAUNCH_PREFS_WRITE_FAULT=full sets
  // SQLITE_FULL at open, for tests that run the executable; =full-at-open
  // makes the open itself fail so (PrefsUnwritable).
  void injectWriteFault(int sqliteCode);

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace engine
