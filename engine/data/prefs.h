#pragma once
// The preference store: typed values under string keys in a SQLite database
// in the persistent data folder. Every read names its default; a key stored
// with another type reads as that default.
#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace engine {

enum class PrefType { Int, Float, String };

// The store's file inside the persistent data folder.
inline constexpr const char* kPrefsFileName = "prefs.sqlite3";

class Prefs {
 public:
  // Opens (creating if needed) the database at `file`. An empty path keeps
  // the store in memory (tests). A file that is not a database is renamed
  // "<file>.unreadable-<UTC time>" with a warning and a fresh store begins.
  // Other failures (folder not writable) throw std::runtime_error, and so
  // does any later SQLite error: a read never guesses a value.
  explicit Prefs(const std::filesystem::path& file = {});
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

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace engine
