#include <gtest/gtest.h>
#include <sqlite3.h>

#include <fstream>
#include <random>

#include "engine/data/log.h"
#include "engine/data/prefs.h"
#include "support/crash_loop.h"
#include "support/temp_dir.h"

using engine::Prefs;
using engine::PrefType;

namespace {

// Asks through a separate plain SQLite connection, so the answer describes the file and not the
// state of a Prefs object.
std::string pragma(const std::filesystem::path& db, const char* name) {
  sqlite3* h = nullptr;
  sqlite3_open(db.c_str(), &h);
  sqlite3_stmt* s = nullptr;
  sqlite3_prepare_v2(h, (std::string("PRAGMA ") + name).c_str(), -1, &s, nullptr);
  // The text belongs to the statement, so it is copied into a string before sqlite3_finalize
  // releases it.
  std::string out = sqlite3_step(s) == SQLITE_ROW ? reinterpret_cast<const char*>(sqlite3_column_text(s, 0)) : "";
  sqlite3_finalize(s);
  sqlite3_close(h);
  return out;
}

}  // namespace

TEST(DataPrefs, TypedValuesDefaultsAndOtherTypes) {
  Prefs p;
  EXPECT_EQ(p.getInt("a", 7), 7);
  EXPECT_EQ(p.getFloat("a", 0.5f), 0.5f);
  EXPECT_EQ(p.getString("a", "x"), "x");
  // The reads with defaults above must not have created the key.
  EXPECT_FALSE(p.hasKey("a"));

  p.setInt("i", -42);
  p.setFloat("f", 0.25f);
  p.setString("s", "On");
  struct Case {
    const char* key;
    PrefType type;
  } cases[] = {{"i", PrefType::Int}, {"f", PrefType::Float}, {"s", PrefType::String}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.key);
    EXPECT_EQ(p.typeOf(c.key), c.type);
    // A read that names another type than the stored one gets its default.
    EXPECT_EQ(p.getInt(c.key, 99), c.type == PrefType::Int ? -42 : 99);
    EXPECT_EQ(p.getFloat(c.key, 9.5f), c.type == PrefType::Float ? 0.25f : 9.5f);
    EXPECT_EQ(p.getString(c.key, "def"), c.type == PrefType::String ? "On" : "def");
  }
  // A write of another type replaces the value and its type.
  p.setString("i", "text");
  EXPECT_EQ(p.getInt("i", 5), 5);
  EXPECT_EQ(p.getString("i"), "text");
  // Keys are case-sensitive.
  EXPECT_FALSE(p.hasKey("S"));
  EXPECT_EQ((std::vector<std::string>{"f", "i", "s"}), p.keys());

  p.deleteKey("f");
  EXPECT_EQ(p.getFloat("f", 1.5f), 1.5f);
  EXPECT_TRUE(p.hasKey("s"));
  p.deleteAll();
  EXPECT_TRUE(p.keys().empty());
}

TEST(DataPrefs, KeysAndValuesAreDataNeverSql) {
  Prefs p;
  // Pasted into a statement, the quote would end the string and the rest would run as SQL; the
  // "keep" entry shows whether that happened.
  const std::string nasty = "x'); DELETE FROM prefs; --";
  // The length of 3 keeps the zero byte inside the key. A store that cut keys at it would answer
  // to "a", which is checked below.
  const std::string withNul("a\0b", 3);
  p.setString("keep", "me");
  p.setString(nasty, nasty);
  p.setString(withNul, "nul");
  p.setString("utf8 \xF0\x9F\x98\x80", "\xE6\x97\xA5\xE6\x9C\xAC");
  EXPECT_EQ(p.getString(nasty), nasty);
  EXPECT_EQ(p.getString(withNul), "nul");
  EXPECT_FALSE(p.hasKey("a"));
  EXPECT_EQ(p.getString("utf8 \xF0\x9F\x98\x80"), "\xE6\x97\xA5\xE6\x9C\xAC");
  p.deleteKey(nasty);
  EXPECT_EQ(p.getString("keep"), "me");
}

TEST(DataPrefs, FileStoreIsWalAndSurvivesReopening) {
  testsupport::TempDir dir;
  const auto file = dir / "prefs.sqlite3";
  {
    Prefs p(file);
    p.setString("DashM", "1200");
    p.setInt("car", 3);
    p.setFloat("Volume", 0.75f);
    EXPECT_EQ(p.file(), file);
  }
  // WAL mode is recorded in the database file itself, so a new connection still sees it after
  // Prefs has closed.
  EXPECT_EQ(pragma(file, "journal_mode"), "wal");
  Prefs again(file);
  EXPECT_EQ(again.getString("DashM"), "1200");
  EXPECT_EQ(again.getInt("car"), 3);
  EXPECT_EQ(again.getFloat("Volume"), 0.75f);
}

TEST(DataPrefs, StoreThatIsNotADatabaseIsSetAsideNotLost) {
  testsupport::TempDir dir;
  const auto file = dir / "prefs.sqlite3";
  {
    std::ofstream(file) << "this is not a database, but someone may want it back";
  }
  // The capture has to exist before the store is opened, since the message is logged during
  // construction.
  engine::LogCapture log;
  Prefs p(file);
  EXPECT_TRUE(log.containsSubstring("is not readable; moved to"));
  p.setInt("x", 1);
  EXPECT_EQ(p.getInt("x"), 1);
  int aside = 0;
  // rfind with position 0 matches only at the start of the name, so this counts the files carrying
  // the set-aside prefix.
  for (auto& e : std::filesystem::directory_iterator(dir.path()))
    aside += e.path().filename().string().rfind("prefs.sqlite3.unreadable-", 0) == 0;
  EXPECT_EQ(aside, 1);
}

TEST(DataPrefs, UnopenableStoreIsAnErrorNamingTheFile) {
  testsupport::TempDir dir;
  try {
    Prefs p(dir / "no" / "such" / "folder" / "prefs.sqlite3");
    FAIL() << "opened";
  } catch (const std::runtime_error& e) {
    EXPECT_NE(std::string(e.what()).find("prefs.sqlite3"), std::string::npos) << e.what();
  }
}

// A store with one page overwritten in the middle: it opens, the damaged
// file is kept aside, every key that could still be read is in the new
// store with its value, and the warning says which keys were lost.
TEST(DataPrefs, DamagedPageIsSetAsideAndTheReadableKeysCarriedOver) {
  testsupport::TempDir dir;
  const auto file = dir / "prefs.sqlite3";
  const int n = 2000;
  auto key = [](int i) {
    char k[16];
    std::snprintf(k, sizeof k, "key%05d", i);
    return std::string(k);
  };
  auto value = [](int i) { return "value " + std::to_string(i) + std::string(60, 'x'); };
  {
    Prefs p(file);
    for (int i = 0; i < n; ++i) p.setString(key(i), value(i));
  }
  ASSERT_FALSE(std::filesystem::exists(file.string() + "-wal"));  // all in the main file
  const auto pages = std::filesystem::file_size(file) / 4096;
  ASSERT_GT(pages, 20u);
  {
    std::fstream f(file, std::ios::in | std::ios::out | std::ios::binary);
    f.seekp(static_cast<std::streamoff>(pages / 2 * 4096));
    const std::string junk(4096, '\xA5');
    f.write(junk.data(), static_cast<std::streamsize>(junk.size()));
  }
  engine::LogCapture log;
  Prefs p(file);
  EXPECT_TRUE(log.containsSubstring("is not readable; moved to")) << (log.lines().empty() ? "" : log.lines()[0].text);
  EXPECT_TRUE(log.containsSubstring("; lost: every key after \"key"));
  EXPECT_EQ(pragma(file, "quick_check"), "ok");
  const auto keys = p.keys();
  EXPECT_GT(keys.size(), static_cast<size_t>(n) * 9 / 10);
  EXPECT_LT(keys.size(), static_cast<size_t>(n));
  for (int i = 0; i < n; ++i)
    if (p.hasKey(key(i))) ASSERT_EQ(p.getString(key(i)), value(i)) << key(i);
  EXPECT_TRUE(p.hasKey(key(0)));
  EXPECT_TRUE(p.hasKey(key(n - 1)));
  // The damaged file is renamed, never deleted.
  std::vector<std::filesystem::path> aside;
  for (auto& e : std::filesystem::directory_iterator(dir.path()))
    if (e.path().filename().string().rfind("prefs.sqlite3.unreadable-", 0) == 0) aside.push_back(e.path());
  ASSERT_EQ(aside.size(), 1u);
  EXPECT_EQ(std::filesystem::file_size(aside[0]), pages * 4096);
  // Starting again finds nothing wrong.
  log.clear();
  Prefs again(file);
  EXPECT_FALSE(log.containsSubstring("is not readable"));
}

// Writes the disk refuses are kept in memory, read back, and written in
// order at the next chance; nothing is thrown at the writer.
TEST(DataPrefs, WritesARefusingDiskLosesNothingOnceSpaceIsBack) {
  testsupport::TempDir dir;
  const auto file = dir / "prefs.sqlite3";
  engine::LogCapture log;
  {
    Prefs p(file);
    p.setString("DashM", "100");
    p.setString("gone", "soon");
    p.injectWriteFault(SQLITE_FULL);
    EXPECT_NO_THROW(p.setString("DashM", "399"));
    p.setInt("car", 2);
    p.deleteKey("gone");
    EXPECT_EQ(p.getString("DashM"), "399");
    EXPECT_EQ(p.getInt("car"), 2);
    EXPECT_FALSE(p.hasKey("gone"));
    EXPECT_EQ(p.keys(), (std::vector<std::string>{"DashM", "car"}));
    EXPECT_EQ(p.pendingWrites(), 3u);
    EXPECT_EQ(p.writeProblem(), "disk full");
    EXPECT_GE(p.failedWrites(), 1);
    EXPECT_TRUE(log.containsSubstring("cannot save \"DashM\""));
    {
      Prefs other(file);  // what the disk holds meanwhile
      EXPECT_EQ(other.getString("DashM"), "100");
      EXPECT_TRUE(other.hasKey("gone"));
    }
    EXPECT_FALSE(p.retryPendingWrites());
    p.injectWriteFault(0);
    // The next write takes the waiting ones with it, oldest first.
    p.setString("DashM", "698");
    EXPECT_EQ(p.pendingWrites(), 0u);
    EXPECT_EQ(p.writeProblem(), "");
    // A delete-all the disk refused empties the store for its readers too.
    p.injectWriteFault(SQLITE_IOERR_WRITE);
    p.deleteAll();
    EXPECT_TRUE(p.keys().empty());
    p.setInt("car", 4);
    EXPECT_EQ(p.keys(), std::vector<std::string>{"car"});
    EXPECT_EQ(p.writeProblem(), "disk error");
    p.injectWriteFault(0);
    EXPECT_TRUE(p.retryPendingWrites());
  }
  Prefs again(file);
  EXPECT_EQ(again.keys(), std::vector<std::string>{"car"});
  EXPECT_EQ(again.getInt("car"), 4);
  {
    // Refused until the store closes: the last try fails, and says what is lost.
    Prefs p(file);
    p.injectWriteFault(SQLITE_FULL);
    p.setString("DashM", "5");
    log.clear();
  }
  EXPECT_TRUE(log.containsSubstring("could not save \"DashM\" (disk full)"));
}

// A writer killed at random moments, 200 times: the store always opens,
// passes SQLite's integrity check, and holds the last value whose write had
// returned (or the one in flight). A committed value never rolls back.
TEST(DataPrefs, CrashTestKilledWriterNeverLosesACommittedValue) {
  testsupport::TempDir dir;
  const auto file = dir / "prefs.sqlite3";
  { Prefs(file).setString("DashM", "-1"); }
  auto writer = [&](int i) {
    static std::unique_ptr<Prefs> p;  // the child's own connection, opened after the fork
    if (!p) p = std::make_unique<Prefs>(file);
    p->setString("DashM", std::to_string(i));
    p->setInt("car", i);
  };
  testsupport::KillLoop kills(12345);
  int value = -1, firstSeen = 0, inFlight = 0;
  for (int round = 0; round < 200; ++round) {
    const int first = value + 1;
    const int last = kills.kill(first, writer).last;
    Prefs p(file);
    ASSERT_EQ(pragma(file, "integrity_check"), "ok") << "round " << round;
    const int stored = std::stoi(p.getString("DashM", "missing"));
    const int floor = last >= first ? last : value;
    ASSERT_TRUE(stored == floor || stored == floor + 1) << "round " << round << ": stored " << stored
                                                       << ", last write returned " << last;
    firstSeen += last >= first;
    inFlight += stored == floor + 1;
    value = stored;
  }
  // Kills landed after returned writes (most rounds let one to three return
  // first), not only before the first.
  EXPECT_GT(firstSeen, 100);
  RecordProperty("writes_in_flight_at_kill", inFlight);
}
