/*
 * Checks how settings and progress are read from and written to the preference store, through
 * PrefsHandler and through GamePrefs. A GamePrefs joins a store to a reader, and the key table
 * gives each key a form and a default for that reader, so two readers can see different values in
 * one store. Most tests therefore write through one path, either the raw store or one reader, and
 * look through another. Number keys are held as text, and the later tests follow what happens when
 * that text, or the stored type, is not what the reader expects.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include <climits>
#include <set>

#include "core_support.h"
#include "engine/data/log.h"
#include "engine/data/prefs.h"
#include "game/core/pref_keys.h"
#include "game/core/prefs_handler.h"
#include "game/core/prefs_name.h"

using game::GamePrefs;
using game::PrefReader;
namespace K = game::PrefKeys;

TEST(CorePrefs, PrefsHandlerOnAFreshStoreAndItsBooleans) {
  coretest::registerAll();
  engine::Runtime rt;  // a store in memory
  auto& p = game::PrefsHandler::Instance(rt.newEmptyScene());
  EXPECT_FALSE(p.GetIsMuted());
  EXPECT_EQ(p.GetVolume(), 0.0f);
  EXPECT_FALSE(p.GetIsGyroControl());
  EXPECT_FALSE(p.GetIsLoggedIn());

  p.SetMuted(true);
  p.SetVolume(0.6f);
  p.SetIsGyroControl(true);
  p.SetIsLoggedIn(false);
  EXPECT_TRUE(p.GetIsMuted());
  // The handler and rt.prefs() share one store, and a boolean is held there as the integer 1 or 0.
  EXPECT_EQ(rt.prefs().getInt(game::PrefsName::Muted), 1);
  EXPECT_EQ(p.GetVolume(), 0.6f);
  EXPECT_TRUE(p.GetIsGyroControl());
  // The fallback of 7 tells a written 0 from a missing key, which would read as 7.
  EXPECT_EQ(rt.prefs().getInt("IsLoggedIn", 7), 0);

  // Only the integer 1 is true.
  for (int v : {2, -1, 0}) {
    rt.prefs().setInt("Muted", v);
    EXPECT_FALSE(p.GetIsMuted()) << v;
  }
  // The text "1" is not the integer 1, so it counts as false too.
  rt.prefs().setString("Muted", "1");
  EXPECT_FALSE(p.GetIsMuted());

  // Deleting one key must leave its neighbours alone, hence the look at the gyro setting
  // afterwards.
  p.DeleteKey("Volume");
  EXPECT_EQ(p.GetVolume(), 0.0f);
  EXPECT_TRUE(p.GetIsGyroControl());
}

// A default belongs to a key and a reader together: with nothing stored, DashP is 9 for the main
// menu but 0 for the round controller. Keys listed with PrefReader::Any are checked without naming
// a particular reader.
TEST(CorePrefs, DefaultsOfEveryKeyPerReader) {
  engine::Prefs store;
  struct Case {
    const char* key;
    PrefReader reader;
    std::string expected;  // as the reader sees it, written as text
  } cases[] = {
      {K::Muted, PrefReader::Any, "0"},        {K::Volume, PrefReader::Any, "0.000000"},
      {K::IsLoggedIn, PrefReader::Any, "0"},   {K::IsGyroControl, PrefReader::Any, "0"},
      {K::FirstTime, PrefReader::MainMenu, "1"}, {K::FirstTime, PrefReader::InGameInterface, "0"},
      {K::LastLogin, PrefReader::Any, "01/01/2018"},
      {K::DashM, PrefReader::Any, "0"},        {K::DashP, PrefReader::MainMenu, "9"},
      {K::DashP, PrefReader::RoundController, "0"}, {K::DashP, PrefReader::LevelSelect, "0"},
      {K::DashK, PrefReader::Any, "9"},        {K::DashC, PrefReader::Any, "0"},
      {K::DashCh, PrefReader::Any, "0"},       {K::DashL, PrefReader::Any, "0"},
      {K::TimesPlayed, PrefReader::Any, "0"},  {K::RecordP, PrefReader::Any, "0"},
      {K::car, PrefReader::Any, "0"},          {K::char_, PrefReader::Any, "0"},
      {K::level, PrefReader::Any, "0"},        {K::Lang, PrefReader::Any, "EN"},
      {K::Language, PrefReader::Any, "0"},     {K::Sound, PrefReader::MainMenu, "On"},
      {K::Sound, PrefReader::LevelSelect, "On"}, {K::Sound, PrefReader::InGameInterface, "1"},
      {K::Quality, PrefReader::MainMenu, "High"}, {K::Quality, PrefReader::InGameInterface, "1"},
      {K::Lives, PrefReader::Any, "10"},       {K::LivesMax, PrefReader::Any, "10"},
  };
  // Picks the getter from the form in the key table, because a getter of the wrong form throws.
  // std::to_string writes a float with six decimals, so a volume of 0 is expected as "0.000000",
  // and an owned list is joined with "|".
  auto read = [](const GamePrefs& p, const char* key, PrefReader r) -> std::string {
    switch (game::prefKey(key, r).form) {
      case game::PrefForm::Int: return std::to_string(p.getInt(key));
      case game::PrefForm::Float: return std::to_string(p.getFloat(key));
      case game::PrefForm::Text: return p.getText(key);
      case game::PrefForm::Number: return std::to_string(p.getNumber(key));
      case game::PrefForm::OwnedList: {
        std::string s;
        for (int i : p.getOwned(key)) s += (s.empty() ? "" : "|") + std::to_string(i);
        return s;
      }
    }
    // No expected value is "?", so a form that the switch does not handle fails the comparison.
    return "?";
  };
  // Every key of the table is covered, and after DeleteAll every one reads
  // as its default again.
  std::set<std::string> covered;
  // Coverage goes by key name alone. A new row in the key table fails below until it has a case
  // here, but a missing reader for a key already listed goes unnoticed.
  for (const auto& c : cases) covered.insert(c.key);
  for (const auto& row : game::prefKeyTable()) EXPECT_TRUE(covered.count(row.name)) << row.name;
  for (int pass = 0; pass < 2; ++pass) {
    for (const auto& c : cases) {
      // A new GamePrefs for each case changes only the reader; the store underneath stays the
      // same.
      GamePrefs p(store, c.reader);
      EXPECT_EQ(read(p, c.key, c.reader), c.expected) << c.key << " pass " << pass;
    }
    // Moves several keys of different forms off their defaults, so that the second pass would see,
    // for instance, DashP as 3 if deleteAll left anything behind.
    GamePrefs menu(store, PrefReader::MainMenu);
    menu.setInt(K::FirstTime, 0);
    menu.setNumber(K::DashP, 3);
    menu.setText(K::Sound, "Off");
    menu.addOwned(K::DashC, 2);
    menu.setInt(K::car, 2);
    menu.deleteAll();
  }
}

// Sound and Quality are texts to the main menu and integers to the in-game interface, under one
// key. A write by one side replaces the other's value, and the other side then falls back to its
// own default.
TEST(CorePrefs, TheTwoFormsOfSoundAndQualityNeverBreakEachOther) {
  engine::Prefs store;
  GamePrefs menu(store, PrefReader::MainMenu), ui(store, PrefReader::InGameInterface);
  menu.setText(K::Sound, "Off");
  EXPECT_EQ(ui.getInt(K::Sound), 1);  // a text is not an int: the int reader's default
  ui.setInt(K::Quality, 0);
  EXPECT_EQ(menu.getText(K::Quality), "High");
  // This overwrites the text "Off" from above, so the menu's choice is lost and it reads its
  // default "On".
  ui.setInt(K::Sound, 0);
  EXPECT_EQ(menu.getText(K::Sound), "On");
  EXPECT_EQ(ui.getInt(K::Sound), 0);
  // Using a key in another form than the table gives it is a programming
  // error, found at the first run of the code.
  EXPECT_THROW(menu.getInt(K::Sound), std::logic_error);
  EXPECT_THROW(GamePrefs(store).getNumber(K::DashP), std::logic_error);  // whose default?
  EXPECT_THROW(menu.getText("NoSuchKey"), std::logic_error);
  // DashM is a number held as text, so it has to go through getNumber even though the result is an
  // int.
  EXPECT_THROW(menu.getInt(K::DashM), std::logic_error);
}

// Spaces around the number and a leading plus are accepted. A whole number outside 32 bits stops
// at the nearer limit with a warning; other text gives the menu's default of 9, also with a
// warning.
TEST(CorePrefs, NumbersInTextAreReadSafely) {
  engine::Prefs store;
  GamePrefs menu(store, PrefReader::MainMenu);
  struct Case {
    std::string stored;
    int expected;
    bool warns;
  } cases[] = {
      {"1200", 1200, false},         {"-350", -350, false},         {"0", 0, false},
      {" 42 ", 42, false},           {"+7", 7, false},              {"2147483647", 2147483647, false},
      {"-2147483648", INT_MIN, false}, {"2147483648", INT_MAX, true}, {"99999999999999999999", INT_MAX, true},
      {"-99999999999", INT_MIN, true}, {"", 9, true},               {"abc", 9, true},
      {"12abc", 9, true},            {"1.5", 9, true},              {"1,000", 9, true},
      {"-", 9, true},                {"0x10", 9, true},
  };
  for (const auto& c : cases) {
    // A new capture for each case, so the count below holds only this value's warnings.
    engine::LogCapture log;
    store.setString(K::DashP, c.stored);
    EXPECT_EQ(menu.getNumber(K::DashP), c.expected) << "\"" << c.stored << "\"";
    menu.getNumber(K::DashP);  // the menu reads every frame: still one warning
    EXPECT_EQ(log.lines().size(), c.warns ? 1u : 0u) << "\"" << c.stored << "\"";
  }
  store.setString(K::DashP, "junk");
  // The same junk gives 0 here, because the fallback is the reader's default and not one fixed for
  // the key.
  EXPECT_EQ(GamePrefs(store, PrefReader::RoundController).getNumber(K::DashP), 0);
  EXPECT_EQ(menu.getNumber(K::DashP, 5), 5);  // the caller's own default

  menu.setNumber(K::DashM, -12);
  EXPECT_EQ(store.getString(K::DashM), "-12");
  // The sum is made in 64 bits so that it reaches setNumber whole; the limit is applied there,
  // before the text is written.
  menu.setNumber(K::DashM, int64_t{INT_MAX} + 10);
  EXPECT_EQ(store.getString(K::DashM), "2147483647");
}

// Gold, cars and the record are what the player earned: stored in another
// type or form they are still read as the number they plainly are, and what
// cannot be read is kept aside before the next payout writes over it.
TEST(CorePrefs, ProgressNumbersInAnotherFormAreReadOrKeptAside) {
  using Kind = engine::StoredPref::Kind;
  // Sets type and kind separately because the two may disagree in a store: the second case below
  // has the text type but holds an integer.
  auto value = [](int type, Kind kind, int64_t i, double d, std::string t) {
    engine::StoredPref v;
    v.type = type;
    v.kind = kind;
    v.integer = i;
    v.real = d;
    v.text = std::move(t);
    return v;
  };
  struct Case {
    const char* what;
    engine::StoredPref stored;
    int expected;  // -1: unreadable, the default 0 with a warning
  } cases[] = {
      {"int", value(0, Kind::Integer, 5000, 0, ""), 5000},
      {"text type holding an integer", value(2, Kind::Integer, 5000, 0, ""), 5000},
      {"float with no fraction", value(1, Kind::Real, 0, 5000.0, ""), 5000},
      {"text of a float", value(2, Kind::Text, 0, 0, "5000.0"), 5000},
      {"text with an exponent", value(2, Kind::Text, 0, 0, "5e3"), 5000},
      // Beyond 32 bits: read at the limit, and kept aside before the payout writes over it.
      {"int beyond 32 bits", value(0, Kind::Integer, int64_t{1} << 40, 0, ""), INT_MAX},
      {"text beyond 32 bits", value(2, Kind::Text, 0, 0, "99999999999"), INT_MAX},
      {"text below 32 bits", value(2, Kind::Text, 0, 0, "-99999999999"), INT_MIN},
      {"float with a fraction", value(1, Kind::Real, 0, 5000.5, ""), -1},
      {"text of a fraction", value(2, Kind::Text, 0, 0, "5e-1"), -1},
      {"text in hex", value(2, Kind::Text, 0, 0, "0x1388"), -1},
      {"text of infinity", value(2, Kind::Text, 0, 0, "inf"), -1},
      {"blob", value(2, Kind::Blob, 0, 0, "5000"), -1},
      {"null", value(2, Kind::Null, 0, 0, ""), -1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    engine::Prefs store;
    GamePrefs round(store, PrefReader::RoundController);
    // Written straight to the store, since setNumber would turn the value into plain text and hide
    // the form under test.
    store.setStored(K::DashM, c.stored);
    engine::LogCapture log;
    const int read = round.getNumber(K::DashM);
    // The second read must add neither another warning nor another copy; the counts below would
    // show it.
    round.getNumber(K::DashM);
    // The payout of a game that earned 299.
    round.setNumber(K::DashM, static_cast<int64_t>(read) + 299);
    // Values beyond the limits are readable but not exactly, so they share the checks of the
    // unreadable ones: one warning and one copy kept aside.
    const bool beyond = c.expected == INT_MAX || c.expected == INT_MIN;
    if (c.expected >= 0 && !beyond) {
      EXPECT_EQ(read, c.expected);
      // A value read exactly leaves no copy behind, so DashM stays the only key.
      EXPECT_EQ(store.keys(), std::vector<std::string>{K::DashM});
      EXPECT_EQ(log.lines().size(), 0u);
      continue;
    }
    // An unreadable value reads as 0, the round controller's default, while one out of range reads
    // as the limit it passed.
    EXPECT_EQ(read, beyond ? c.expected : 0);
    ASSERT_EQ(log.lines().size(), 1u);
    const auto keys = store.keys();
    ASSERT_EQ(keys.size(), 2u);
    // The copy's name starts with the original key, and keys() lists it after DashM.
    const std::string& aside = keys[1];
    // rfind from position 0 can match only at the start, so this tests the prefix.
    EXPECT_EQ(aside.rfind("DashM.unreadable-", 0), 0u) << aside;
    EXPECT_NE(log.lines()[0].text.find(aside), std::string::npos) << log.lines()[0].text;
    const auto kept = store.stored(aside);
    // The copy has to match the original field by field, type and kind included, because the
    // payout has by now replaced the value under DashM.
    ASSERT_TRUE(kept);
    EXPECT_EQ(kept->type, c.stored.type);
    EXPECT_EQ(kept->kind, c.stored.kind);
    EXPECT_EQ(kept->text, c.stored.text);
    EXPECT_EQ(kept->real, c.stored.real);
    EXPECT_EQ(kept->integer, c.stored.integer);
    // Worked in 64 bits, as INT_MAX + 299 would overflow an int. The three outcomes are 299 after
    // an unreadable value, INT_MAX again at the upper limit, and -2147483349 from the lower one.
    EXPECT_EQ(store.getString(K::DashM), std::to_string(std::clamp<int64_t>(int64_t{beyond ? c.expected : 0} + 299, INT_MIN, INT_MAX)));
  }

  // A value set aside once is not copied again by later reads or starts.
  engine::Prefs store;
  GamePrefs menu(store, PrefReader::MainMenu);
  store.setString(K::DashP, "lots");
  for (int i = 0; i < 3; ++i) EXPECT_EQ(menu.getNumber(K::DashP), 9);
  store.setString(K::RecordP, "1.5");
  EXPECT_EQ(menu.getNumber(K::RecordP), 0);
  // DashP and RecordP with one copy each make four; a copy for every read would give more.
  EXPECT_EQ(store.keys().size(), 4u);
  // Reading only copies the bad value and leaves the original in place.
  EXPECT_TRUE(store.hasKey(K::DashP));
}

TEST(CorePrefs, OwnedListsAppendAndSplit) {
  engine::Prefs store;
  GamePrefs menu(store, PrefReader::MainMenu);
  // A missing list reads as holding item 0, so there is always one item to choose.
  EXPECT_EQ(menu.getOwned(K::DashC), std::vector<int>{0});
  store.setString(K::DashC, "0");
  menu.addOwned(K::DashC, 3);
  EXPECT_EQ(store.getString(K::DashC), "0|3");
  EXPECT_EQ(menu.getOwned(K::DashC), (std::vector<int>{0, 3}));
  EXPECT_TRUE(menu.owns(K::DashC, 3));
  EXPECT_FALSE(menu.owns(K::DashC, 1));
  menu.addOwned(K::DashCh, 2);  // from the missing key's default
  EXPECT_EQ(store.getString(K::DashCh), "0|2");

  struct Case {
    std::string stored;
    std::vector<int> expected;
  } cases[] = {
      {"0|1|2", {0, 1, 2}}, {"4", {4}}, {"0||3", {0, 3}}, {"0|x|3", {0, 3}}, {"", {0}}, {"|", {0}}, {"zz", {0}},
  };
  // Empty and non-numeric parts are dropped, so "0|x|3" gives 0 and 3. The list falls back to item
  // 0 only when nothing is left: "zz" gives 0, but "4" stays 4 alone.
  for (const auto& c : cases) EXPECT_EQ(game::parseOwnedList(c.stored, "DashL"), c.expected) << c.stored;
}

// Interface controls reach the handler's operations through the registry.
TEST(CorePrefs, BoundOperationsOfPrefsHandler) {
  coretest::registerAll();
  engine::Runtime rt;
  auto& p = game::PrefsHandler::Instance(rt.newEmptyScene());
  const engine::TypeInfo* t = engine::registry().find("PrefsHandler");
  ASSERT_NE(t, nullptr);
  // Operations are found by name and take one value, here a float, then a bool, a text, and
  // nullptr for DeleteAll, which needs none.
  t->findOp("SetVolume")->call(p, 0.4f);
  t->findOp("SetMuted")->call(p, true);
  EXPECT_EQ(p.GetVolume(), 0.4f);
  EXPECT_TRUE(p.GetIsMuted());
  t->findOp("DeleteKey")->call(p, "Volume");
  EXPECT_EQ(p.GetVolume(), 0.0f);
  // Stores 0 first, so that reading 1 at the end shows the key was really removed.
  GamePrefs(rt.prefs(), PrefReader::MainMenu).setInt(K::FirstTime, 0);
  t->findOp("DeleteAll")->call(p, nullptr);
  EXPECT_TRUE(rt.prefs().keys().empty());
  // The next main menu treats the app as newly installed.
  EXPECT_EQ(GamePrefs(rt.prefs(), PrefReader::MainMenu).getInt(K::FirstTime), 1);
  // Only checks that these names are bound; none of the operations is run.
  for (const char* op : {"RestoreData", "GetJsonFile", "SaveInGamePlayerDataToFile", "SetJsonDefaultValue"})
    EXPECT_NE(engine::registry().find("PlayerDataHandler")->findOp(op), nullptr) << op;
}
