#pragma once
// Every preference key of the game, with its stored form and its default,
// in one table; components read and write them through GamePrefs, which
// checks each use against the table.
//
//   GamePrefs prefs(runtime().prefs(), PrefReader::MainMenu);
//   int cars = prefs.getNumber(PrefKeys::DashP);      // "9" when missing
//   prefs.setNumber(PrefKeys::DashP, cars - 1);
//   prefs.addOwned(PrefKeys::DashC, 3);                // "0" becomes "0|3"
//   if (prefs.getText(PrefKeys::Sound) == "On") ...
//
// Four keys are read differently by different parts of the game: "DashP"
// (the main menu grants a new player 9 cars, the game scene assumes none),
// "FirstTime" (the main menu takes a missing key as the first run, the
// in-game interface as not), and "Sound" and "Quality" (text "On"/"Off",
// "High"/"Low" for the menus, ints 1/0 for the in-game interface). Their
// readers say who they are; for any other key the reader does not matter.
// A value stored in another type than the reader's reads as the default, so
// the two forms of "Sound" and "Quality" never break each other.
//
// Numbers kept as decimal text ("DashM", "DashP", ...) are the player's
// progress: a number stored in another type or form is read as that number
// where the reading is unambiguous (an int, a text of an integer, a float or
// a float's text with no fraction). Anything else reads as the key's default
// with one warning, and the stored value is first copied aside under
// "<key>.unreadable-<UTC time>" so that no later write loses it. Values
// beyond 32 bits are clamped to it.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace engine {
class Prefs;
}

namespace game {

namespace PrefKeys {
inline constexpr const char* Muted = "Muted";
inline constexpr const char* Volume = "Volume";
inline constexpr const char* IsLoggedIn = "IsLoggedIn";
inline constexpr const char* IsGyroControl = "IsGyroControl";
inline constexpr const char* FirstTime = "FirstTime";
inline constexpr const char* LastLogin = "LastLogin";
inline constexpr const char* DashM = "DashM";
inline constexpr const char* DashP = "DashP";
inline constexpr const char* DashK = "DashK";
inline constexpr const char* DashC = "DashC";
inline constexpr const char* DashCh = "DashCh";
inline constexpr const char* DashL = "DashL";
inline constexpr const char* TimesPlayed = "TimesPlayed";
inline constexpr const char* RecordP = "RecordP";
inline constexpr const char* car = "car";
inline constexpr const char* char_ = "char";
inline constexpr const char* level = "level";
inline constexpr const char* Lang = "Lang";
inline constexpr const char* Language = "Language";
inline constexpr const char* Sound = "Sound";
inline constexpr const char* Quality = "Quality";
inline constexpr const char* Lives = "Lives";
inline constexpr const char* LivesMax = "LivesMax";
}  // namespace PrefKeys

// UIManager is the in-game interface: the two names are one reader.
enum class PrefReader { Any, MainMenu, LevelSelect, RoundController, InGameInterface, UIManager = InGameInterface };

enum class PrefForm {
  Int,        // 32-bit int (flags as 1 or 0: only 1 is true)
  Float,      // 32-bit float
  Text,       // a string
  Number,     // a decimal integer kept as a string
  OwnedList,  // bought indices as decimal text joined by "|", oldest first ("0|3")
};

struct PrefKey {
  const char* name;
  PrefReader reader;    // Any, or the one reader this row is for
  PrefForm form;
  const char* def;      // the default, written as the stored text would be
  const char* meaning;
};

const std::vector<PrefKey>& prefKeyTable();
// The row of this key for this reader; std::logic_error for a key that is
// not in the table, or one that depends on its reader when none is named.
const PrefKey& prefKey(std::string_view name, PrefReader reader = PrefReader::Any);

// Splits and joins the "|" lists. Entries that are not decimal integers are
// skipped with a warning; a list left empty reads as the default "0".
std::vector<int> parseOwnedList(std::string_view text, std::string_view key = "");
// Parses a decimal integer (optional sign, digits, surrounding blanks),
// clamped to 32 bits; false if the text is not one.
bool parseDecimal(std::string_view text, int& out, bool* clamped = nullptr);
// A stored text as a warning quotes it: in double quotes, and past 64 bytes
// cut at a whole UTF-8 character with its length, so that a value run wild
// (10,000 characters) keeps the log readable.
std::string quotedForLog(std::string_view text);

class GamePrefs {
 public:
  explicit GamePrefs(engine::Prefs& store, PrefReader reader = PrefReader::Any);

  // Each throws std::logic_error when the key's form is another one.
  int getInt(std::string_view key) const;
  void setInt(std::string_view key, int value);
  bool getBool(std::string_view key) const { return getInt(key) == 1; }
  void setBool(std::string_view key, bool value) { setInt(key, value ? 1 : 0); }
  float getFloat(std::string_view key) const;
  void setFloat(std::string_view key, float value);
  std::string getText(std::string_view key) const;
  void setText(std::string_view key, const std::string& value);

  int getNumber(std::string_view key) const;
  // With a default of the caller's own (a value on screen, say).
  int getNumber(std::string_view key, int def) const;
  // Written as plain decimal text; sums beyond 32 bits are stored clamped.
  void setNumber(std::string_view key, int64_t value);

  std::vector<int> getOwned(std::string_view key) const;
  bool owns(std::string_view key, int index) const;
  // Appends "|" and the index to the stored text.
  void addOwned(std::string_view key, int index);

  bool has(std::string_view key) const;
  void deleteKey(std::string_view key);
  void deleteAll();
  engine::Prefs& store() const { return store_; }

 private:
  const PrefKey& row(std::string_view key, PrefForm form) const;

  engine::Prefs& store_;
  PrefReader reader_;
};

}  // namespace game
