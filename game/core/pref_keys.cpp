/*
 * Resolves a key, a reader and a form to one table row, then reads or writes the engine's store
 * through it. The typed accessors of GamePrefs call row(), which calls prefKey() and throws on a
 * mismatch before the store is touched. Decimal-text numbers take a longer path: readNumber
 * fetches the raw stored value, numberIn interprets it, and setAside copies what would be lost
 * before warnOnce reports it. setNumber runs that path first, so the copy exists before the
 * overwrite. The state shared between calls is the constant table and the set of warnings already
 * given, which a mutex guards.
 */
#include "game/core/pref_keys.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdlib>
#include <iomanip>
#include <sstream>
#include <mutex>
#include <set>
#include <stdexcept>

#include "engine/data/files.h"
#include "engine/data/log.h"
#include "engine/data/prefs.h"

namespace game {
namespace {

using R = PrefReader;
using F = PrefForm;

// A key has either one Any row or a row for each reader that may use it; prefKey returns an Any
// row as soon as it meets one, so mixing the two would hide the specific rows. Int and Number
// defaults go through std::stoi and Float ones through std::stof, so each must parse there.
const std::vector<PrefKey> kTable = {
    {"Muted", R::Any, F::Int, "0", "sound muted (1 or 0)"},
    {"Volume", R::Any, F::Float, "0", "volume chosen on the volume slider"},
    {"IsLoggedIn", R::Any, F::Int, "0", "signed in to the game service (1 or 0)"},
    {"IsGyroControl", R::Any, F::Int, "0", "tilt steering chosen (1 or 0)"},
    {"FirstTime", R::MainMenu, F::Int, "1", "1 until the main menu has started once, then 0"},
    {"FirstTime", R::UIManager, F::Int, "0", "non-zero: a run before this one"},
    {"LastLogin", R::Any, F::Text, "01/01/2018", "last start of the main menu (ISO 8601), base of the car refill; UIManager writes its culture's form"},
    {"DashM", R::Any, F::Number, "0", "the player's gold"},
    {"DashP", R::MainMenu, F::Number, "9", "the player's stock of cars"},
    {"DashP", R::LevelSelect, F::Number, "0", "the player's stock of cars"},
    {"DashP", R::RoundController, F::Number, "0", "the player's stock of cars"},
    {"DashK", R::Any, F::Number, "9", "upper limit of the timed car refill"},
    {"DashC", R::Any, F::OwnedList, "0", "cars owned"},
    {"DashCh", R::Any, F::OwnedList, "0", "heroes owned"},
    {"DashL", R::Any, F::OwnedList, "0", "levels owned"},
    {"TimesPlayed", R::Any, F::Number, "0", "number of main-menu starts"},
    {"RecordP", R::Any, F::Number, "0", "best game score of both modes"},
    {"car", R::Any, F::Int, "0", "index of the chosen car"},
    {"char", R::Any, F::Int, "0", "index of the chosen hero"},
    {"level", R::Any, F::Int, "0", "index of the chosen level; the game scene picks its mode from it"},
    {"Lang", R::Any, F::Text, "EN", "interface language: TR, EN, DE, FR or JP"},
    {"Language", R::Any, F::Int, "0", "device language number found by the in-game interface"},
    {"Sound", R::MainMenu, F::Text, "On", "sound switched on: On or Off"},
    {"Sound", R::LevelSelect, F::Text, "On", "sound switched on: On or Off"},
    {"Sound", R::UIManager, F::Int, "1", "sound switched on: 1 or 0"},
    {"Quality", R::MainMenu, F::Text, "High", "graphics quality: High or Low"},
    {"Quality", R::UIManager, F::Int, "1", "graphics quality: 1 or 0"},
    {"Lives", R::Any, F::Int, "10", "lives of the in-game interface's own counter"},
    {"LivesMax", R::Any, F::Int, "10", "upper limit of that counter"},
};

// UIManager needs no case: it is the same enum value as InGameInterface, and a second label for it
// would not compile.
const char* readerName(PrefReader r) {
  switch (r) {
    case R::Any: return "any reader";
    case R::MainMenu: return "the main menu";
    case R::LevelSelect: return "the level select";
    case R::RoundController: return "the round controllers";
    case R::InGameInterface: return "the in-game interface (UIManager)";
  }
  return "?";
}

const char* formName(PrefForm f) {
  switch (f) {
    case F::Int: return "an int";
    case F::Float: return "a float";
    case F::Text: return "a text";
    case F::Number: return "a decimal number in text";
    case F::OwnedList: return "a \"|\" list";
  }
  return "?";
}

// Bad stored data is reported once per key and value: the menus read their
// numbers every frame.
void warnOnce(std::string_view key, std::string_view value, const std::string& text) {
  static std::mutex mu;
  static std::set<std::string> seen;
  // The zero byte keeps the two parts distinct: key "ab" with value "c" and key "a" with value
  // "bc" give different ids.
  std::string id = std::string(key) + '\0' + std::string(value);
  {
    // The lock covers just the set; the log call runs after it is released.
    std::lock_guard lock(mu);
    if (!seen.insert(std::move(id)).second) return;
  }
  engine::Log::warning(text);
}

int clamp32(int64_t v) { return static_cast<int>(std::clamp<int64_t>(v, INT_MIN, INT_MAX)); }

// A float in text ("5000.0", "5e3"): decimal digits, sign, point and
// exponent only, so "0x10", "inf" and "nan" stay unreadable.
bool parseFloatText(const std::string& text, double& out) {
  if (text.find_first_not_of("0123456789+-.eE \t\n\r") != std::string::npos) return false;
  if (text.find_first_of("0123456789") == std::string::npos) return false;
  const char* begin = text.c_str();
  char* end = nullptr;
  out = std::strtod(begin, &end);
  while (*end == ' ' || *end == '\t' || *end == '\n' || *end == '\r') ++end;
  // Refuses a partial parse: "1e" passes the character filter, but strtod stops at the "e", short
  // of the terminator. "e5" holds a digit yet converts nothing, which leaves end at begin.
  return end != begin && *end == '\0';
}

// A whole number that fits 64 bits, or false when the value has a fraction,
// is not finite or is not a number at all.
bool wholeNumber(double d, int64_t& out) {
  // The 9.0e18 limit stays below 2^63 (about 9.22e18), which keeps the cast in range. 5000.0 gives
  // 5000, while 2.5 fails the floor test.
  if (!std::isfinite(d) || d != std::floor(d) || std::fabs(d) > 9.0e18) return false;
  out = static_cast<int64_t>(d);
  return true;
}

// How a stored value is named in a warning.
std::string describe(const engine::StoredPref& v) {
  using Kind = engine::StoredPref::Kind;
  switch (v.kind) {
    case Kind::Integer: return "the integer " + std::to_string(v.integer);
    case Kind::Real: {
      std::ostringstream o;
      // Seventeen digits are enough to tell any two doubles apart, and warnOnce uses this text to
      // recognise a value.
      o << std::setprecision(17) << v.real;
      return "the float " + o.str();
    }
    case Kind::Text: return quotedForLog(v.text);
    case Kind::Blob: return "a blob of " + std::to_string(v.text.size()) + " bytes";
    case Kind::Null: break;
  }
  return "no value";
}

// The number a stored value holds, whatever type it was stored with; false
// when the reading would be a guess (a fraction, a text that is no number).
bool numberIn(const engine::StoredPref& v, int64_t& out) {
  using Kind = engine::StoredPref::Kind;
  switch (v.kind) {
    case Kind::Integer: out = v.integer; return true;
    case Kind::Real: return wholeNumber(v.real, out);
    case Kind::Text: {
      int i = 0;
      bool clamped = false;
      // "99999999999" comes back as 2147483647 with clamped set, so out becomes 2147483648;
      // readNumber clamps that again, sees the difference and keeps the original.
      if (parseDecimal(v.text, i, &clamped)) {
        // Beyond 32 bits: keep the sign's side so that clamping below sees it.
        out = clamped ? (i < 0 ? int64_t{INT_MIN} - 1 : int64_t{INT_MAX} + 1) : i;
        return true;
      }
      // Plain integers were tried above; this takes forms such as "5e3", which gives 5000, while
      // "2.5" fails in wholeNumber.
      double d = 0;
      return parseFloatText(v.text, d) && wholeNumber(d, out);
    }
    case Kind::Blob:
    case Kind::Null: break;
  }
  return false;
}

bool sameStored(const engine::StoredPref& a, const engine::StoredPref& b) {
  // NaN differs from itself, so two NaNs are matched explicitly; otherwise each read of a stored
  // NaN would add another copy.
  return a.type == b.type && a.kind == b.kind && a.integer == b.integer &&
         (a.real == b.real || (a.real != a.real && b.real != b.real)) && a.text == b.text;
}

// Keeps a value the game cannot read under "<key>.unreadable-<UTC time>"
// before anything can write over it; once per value, however often it is
// read and across restarts.
std::string setAside(engine::Prefs& store, const std::string& key, const engine::StoredPref& v) {
  const std::string prefix = key + ".unreadable-";
  for (const std::string& k : store.keys()) {
    if (k.rfind(prefix, 0) != 0) continue;
    // An equal copy already in the store is reused, and its name goes into the warning.
    if (auto old = store.stored(k); old && sameStored(*old, v)) return k;
  }
  const std::string stamp = prefix + engine::utcStamp();
  std::string aside = stamp;
  // A different value set aside under the same stamp gets "-2", then "-3", so no earlier copy is
  // overwritten.
  for (int i = 2; store.hasKey(aside); ++i) aside = stamp + "-" + std::to_string(i);
  store.setStored(aside, v);
  return aside;
}

// Leaves the key itself unchanged but may add a set-aside copy to the store. A missing key gives
// def silently. An unreadable value gives def and a number beyond 32 bits gives the nearest limit,
// both with a copy and a warning.
int readNumber(engine::Prefs& store, std::string_view key, int def) {
  const std::string k(key);
  const auto v = store.stored(k);
  if (!v) return def;
  int64_t n = 0;
  if (!numberIn(*v, n)) {
    const std::string shown = describe(*v);
    const std::string aside = setAside(store, k, *v);
    warnOnce(key, shown,
             "preference \"" + k + "\" holds " + shown + ", not a decimal integer; read as " + std::to_string(def) +
                 "; the stored value is kept under \"" + aside + "\"");
    return def;
  }
  const int out = clamp32(n);
  if (out != n) {
    // The next payout writes the clamped sum over it: keep what was there.
    const std::string shown = describe(*v);
    const std::string aside = setAside(store, k, *v);
    warnOnce(key, shown,
             "preference \"" + k + "\" holds " + shown + ", beyond 32 bits; read as " + std::to_string(out) +
                 "; the stored value is kept under \"" + aside + "\"");
  }
  return out;
}

}  // namespace

const std::vector<PrefKey>& prefKeyTable() { return kTable; }

// Scans the whole table unless an Any row ends the search, remembering the row for this reader on
// the way. The flag known picks the error: "DashP" asked for by UIManager is a known key without a
// row for that reader, so the second throw applies. The reference points into the constant table,
// so callers may hold it.
const PrefKey& prefKey(std::string_view name, PrefReader reader) {
  const PrefKey* forReader = nullptr;
  bool known = false;
  for (const PrefKey& k : kTable) {
    if (name != k.name) continue;
    known = true;
    if (k.reader == R::Any) return k;
    if (k.reader == reader) forReader = &k;
  }
  if (forReader) return *forReader;
  if (!known) throw std::logic_error("preference \"" + std::string(name) + "\" is not in the table of keys");
  throw std::logic_error("preference \"" + std::string(name) + "\" is read differently by different readers; " +
                         readerName(reader) + " has no form for it");
}

std::string quotedForLog(std::string_view text) {
  constexpr size_t kShown = 64;
  if (text.size() <= kShown) return "\"" + std::string(text) + "\"";
  // text[cut] is the first byte dropped. If a three-byte character starts at byte 63, byte 64 is a
  // continuation, so cut moves back to 63 and the whole character goes.
  size_t cut = kShown;
  // Back off continuation bytes so that no character is split.
  while (cut > 0 && (static_cast<unsigned char>(text[cut]) & 0xC0) == 0x80) --cut;
  return "\"" + std::string(text.substr(0, cut)) + "...\" (" + std::to_string(text.size()) + " bytes)";
}

// Writes out and clamped on success alone. Blanks may surround the number but not follow its sign:
// " -12 " gives -12, while "- 12" and "+" fail.
bool parseDecimal(std::string_view text, int& out, bool* clamped) {
  const auto blank = [](char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; };
  while (!text.empty() && blank(text.front())) text.remove_prefix(1);
  while (!text.empty() && blank(text.back())) text.remove_suffix(1);
  bool neg = false;
  if (!text.empty() && (text.front() == '-' || text.front() == '+')) {
    neg = text.front() == '-';
    text.remove_prefix(1);
  }
  if (text.empty()) return false;
  int64_t v = 0;
  bool over = false;
  for (char c : text) {
    if (c < '0' || c > '9') return false;
    // Accumulation stops once the limit is passed, so v cannot overflow, but the loop still checks
    // the remaining characters: "99999999999x" is refused.
    if (!over) {
      v = v * 10 + (c - '0');
      // The limit is one above INT_MAX because -2147483648 is a valid int; a positive 2147483648
      // is caught below by v != out.
      over = v > int64_t{INT_MAX} + 1;
    }
  }
  if (neg) v = -v;
  if (over) v = neg ? INT64_MIN : INT64_MAX;
  out = clamp32(v);
  if (clamped) *clamped = over || v != out;
  return true;
}

// The piece after the last bar counts too, so "0|3|" has an empty third entry, which is skipped.
// Order and duplicates are kept, entries beyond 32 bits are clamped, and the result is never
// empty.
std::vector<int> parseOwnedList(std::string_view text, std::string_view key) {
  std::vector<int> out;
  size_t start = 0;
  for (;;) {
    const size_t bar = text.find('|', start);
    const std::string_view item = text.substr(start, bar == std::string_view::npos ? std::string_view::npos : bar - start);
    int v = 0;
    if (parseDecimal(item, v))
      out.push_back(v);
    else
      warnOnce(key, text,
               "preference \"" + std::string(key) + "\" holds " + quotedForLog(text) +
                   "; entries that are not decimal integers are skipped");
    if (bar == std::string_view::npos) break;
    start = bar + 1;
  }
  if (out.empty()) out.push_back(0);
  return out;
}

// Keeps a reference to the store, which must outlive this object.
GamePrefs::GamePrefs(engine::Prefs& store, PrefReader reader) : store_(store), reader_(reader) {}

// For the reader UIManager "Sound" is an Int, so its getText throws here, while the main menu's
// passes.
const PrefKey& GamePrefs::row(std::string_view key, PrefForm form) const {
  const PrefKey& k = prefKey(key, reader_);
  if (k.form != form)
    throw std::logic_error("preference \"" + std::string(key) + "\" is " + formName(k.form) + " for " +
                           readerName(reader_) + ", not " + formName(form));
  return k;
}

int GamePrefs::getInt(std::string_view key) const {
  // The default is kept as text in the table and converted on each call.
  const PrefKey& k = row(key, F::Int);
  return store_.getInt(k.name, std::stoi(k.def));
}

void GamePrefs::setInt(std::string_view key, int value) { store_.setInt(row(key, F::Int).name, value); }

float GamePrefs::getFloat(std::string_view key) const {
  const PrefKey& k = row(key, F::Float);
  return store_.getFloat(k.name, std::stof(k.def));
}

void GamePrefs::setFloat(std::string_view key, float value) { store_.setFloat(row(key, F::Float).name, value); }

std::string GamePrefs::getText(std::string_view key) const {
  const PrefKey& k = row(key, F::Text);
  return store_.getString(k.name, k.def);
}

void GamePrefs::setText(std::string_view key, const std::string& value) {
  store_.setString(row(key, F::Text).name, value);
}

int GamePrefs::getNumber(std::string_view key) const {
  // Although the method is const, readNumber may add a set-aside copy to the store.
  const PrefKey& k = row(key, F::Number);
  return readNumber(store_, key, std::stoi(k.def));
}

int GamePrefs::getNumber(std::string_view key, int def) const {
  // Called for its check alone; def replaces the table's default, for an unreadable value as well
  // as a missing one.
  row(key, F::Number);
  return readNumber(store_, key, def);
}

// Takes 64 bits so that a caller can pass a sum wider than an int: 2147483652 is stored as
// "2147483647".
void GamePrefs::setNumber(std::string_view key, int64_t value) {
  const PrefKey& k = row(key, F::Number);
  // A value that cannot be read is set aside before it is written over.
  readNumber(store_, key, 0);
  store_.setString(k.name, std::to_string(clamp32(value)));
}

std::vector<int> GamePrefs::getOwned(std::string_view key) const {
  const PrefKey& k = row(key, F::OwnedList);
  return parseOwnedList(store_.getString(k.name, k.def), key);
}

// A missing key takes the default "0", so index 0 counts as owned before anything is added.
bool GamePrefs::owns(std::string_view key, int index) const {
  const auto list = getOwned(key);
  return std::find(list.begin(), list.end(), index) != list.end();
}

// Works on the raw text, not the parsed list, so entries that parseOwnedList skips survive.
// Duplicates are not checked: adding 3 twice to "0" gives "0|3|3".
void GamePrefs::addOwned(std::string_view key, int index) {
  const PrefKey& k = row(key, F::OwnedList);
  store_.setString(k.name, store_.getString(k.name, k.def) + "|" + std::to_string(index));
}

namespace {
// Presence and deletion concern the key, whatever its readers make of it.
std::string knownName(std::string_view key) {
  // The first row of that name is enough, so "Sound" works here even with the reader Any, for
  // which prefKey would throw.
  for (const PrefKey& k : kTable)
    if (key == k.name) return k.name;
  throw std::logic_error("preference \"" + std::string(key) + "\" is not in the table of keys");
}
}  // namespace

bool GamePrefs::has(std::string_view key) const { return store_.hasKey(knownName(key)); }

// Copies under ".unreadable-" names stay: they are separate keys, and knownName refuses them.
void GamePrefs::deleteKey(std::string_view key) { store_.deleteKey(knownName(key)); }

// Does not consult the table, so set-aside copies go too.
void GamePrefs::deleteAll() { store_.deleteAll(); }

}  // namespace game
