#include <gtest/gtest.h>

#include <fstream>
#include <random>

#include "core_support.h"
#include "engine/data/log.h"
#include "game/core/encryption_key.h"
#include "game/core/prefs_handler.h"
#include "game/core/string_cipher.h"
#include "support/crash_loop.h"

using coretest::fileRecord;
using game::PlayerData;
using game::PlayerDataHandler;
using testsupport::ScopedEnv;
using testsupport::TempDir;

namespace {

const char* kDefaultJson = R"({
    "Life": 0,
    "Money": 0,
    "Score": 0,
    "HighestScore": 0,
    "currentCar": "car1",
    "currentChar": "char1",
    "currentLevel": "level1",
    "PurchasedItems": [
        "level1",
        "char1",
        "car1"
    ]
})";

PlayerDataHandler& handlerIn(engine::Runtime& rt) { return PlayerDataHandler::Instance(rt.newEmptyScene()); }

void writeRaw(const std::filesystem::path& f, const std::string& s) { std::ofstream(f, std::ios::binary) << s; }

}  // namespace

TEST(CoreSaveFile, JsonIsTheEightFieldsInOrderPrettyPrinted) {
  EXPECT_EQ(game::playerDataToJson(PlayerData{}), kDefaultJson);
  EXPECT_EQ(game::playerDataFromJson(kDefaultJson), PlayerData{});
}

TEST(CoreSaveFile, JsonReadingKeepsWhatItCanAndRefusesWhatIsNotARecord) {
  PlayerData expected;
  expected.SetMoney(250);
  // Missing keys keep the constructor's values; unknown keys are ignored.
  EXPECT_EQ(game::playerDataFromJson(R"({"Money": 250, "Gems": 4, "nested": {"a": [1]}})"), expected);
  EXPECT_EQ(game::playerDataFromJson("{}"), PlayerData{});
  // An editor's byte-order mark is no reason to lose a record.
  EXPECT_EQ(game::playerDataFromJson("\xEF\xBB\xBF{\"Money\": 250}"), expected);
  // Numbers beyond 32 bits stop at the limit.
  EXPECT_EQ(game::playerDataFromJson(R"({"Money": 99999999999})").GetMoney(), INT_MAX);
  EXPECT_EQ(game::playerDataFromJson(R"({"Money": -99999999999})").GetMoney(), INT_MIN);
  EXPECT_EQ(game::playerDataFromJson(R"({"Money": 18446744073709551615})").GetMoney(), INT_MAX);
  const char* refused[] = {
      "", "[]", "42", "{\"Money\": 1", "{} {}", R"({"Money": "250"})", R"({"Money": 2.5})", R"({"Money": null})",
      R"({"currentCar": 3})", R"({"PurchasedItems": "car1"})", R"({"PurchasedItems": ["car1", 2]})",
  };
  for (const char* text : refused) EXPECT_THROW(game::playerDataFromJson(text), game::SaveFileError) << text;
}

TEST(CoreSaveFile, FirstRunCreatesTheFileWithTheDefaultRecord) {
  coretest::registerAll();
  coretest::CleanKeySetting keys;
  TempDir dir;
  engine::Runtime rt(coretest::config(dir));
  engine::LogCapture log;
  auto& h = handlerIn(rt);
  EXPECT_EQ(log.count((dir / "PlayerData.json").string() + " couldn't be found. Creating a new one"), 1);
  EXPECT_EQ(*h.inGamePlayerData, PlayerData{});
  EXPECT_EQ(h.gameObject().name(), "PlayerDataHandler");

  // The file: one line of Base64, whole AES blocks, UTF-16LE JSON without a
  // byte-order mark holding the eight keys in field order.
  const std::string content = engine::readFile(dir / "PlayerData.json").value();
  EXPECT_EQ(content.find_first_not_of("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/="),
            std::string::npos);
  EXPECT_EQ(content.size() % 4, 0u);
  const size_t pad = content.size() - content.find_last_not_of('=') - 1;
  const size_t bytes = content.size() / 4 * 3 - pad;
  EXPECT_EQ(bytes % 16, 0u);
  EXPECT_GE(bytes, 16u);
  const std::string clear = game::StringCipher::Decrypt(content, "QH748#");
  EXPECT_EQ(clear, kDefaultJson);
  EXPECT_EQ(bytes, 16 * (game::utf8ToUtf16le(clear).size() / 16 + 1));
  // The same record written again gives the same bytes.
  h.SaveInGamePlayerDataToFile();
  EXPECT_EQ(engine::readFile(dir / "PlayerData.json"), content);
}

TEST(CoreSaveFile, PauseResumeAndQuitEachWriteTheRecord) {
  coretest::registerAll();
  coretest::CleanKeySetting keys;
  TempDir dir;
  engine::Runtime rt(coretest::config(dir));
  auto& h = handlerIn(rt);
  rt.frame();
  h.inGamePlayerData->SetMoney(10);
  rt.setPaused(true);
  EXPECT_EQ(fileRecord(dir.path()).GetMoney(), 10);
  h.inGamePlayerData->SetMoney(20);
  rt.setPaused(false);
  EXPECT_EQ(fileRecord(dir.path()).GetMoney(), 20);
  h.inGamePlayerData->SetMoney(30);
  rt.quit();
  EXPECT_EQ(fileRecord(dir.path()).GetMoney(), 30);
  // The previous readable file is kept as the backup.
  EXPECT_EQ(game::decodeSaveText(engine::readFile(dir / "PlayerData.json.bak").value(), "QH748#").GetMoney(), 20);
  EXPECT_EQ(rt.errorsCaught(), 0);
}

// A purchase in the middle scene reaches the next one, whether the next
// scene asks for its handler before the load notification (in awake) or
// after it (in start), and a handler of an old scene is never called again.
TEST(CoreSaveFile, PurchaseCarriesAcrossThreeSceneLoads) {
  coretest::registerAll();
  coretest::CleanKeySetting keys;
  TempDir dir;
  engine::Runtime rt(coretest::config(dir));

  rt.loadSceneFile(coretest::fixture("core_scene_menu.json"));
  rt.runFor(0.1);
  auto* menuHandler = rt.scene().findObjectOfType<PlayerDataHandler>();
  ASSERT_NE(menuHandler, nullptr);
  engine::Ref<PlayerDataHandler> old(menuHandler);
  menuHandler->inGamePlayerData->SetMoney(1000);  // earned in the menu, never explicitly saved

  rt.loadSceneFile(coretest::fixture("core_scene_shop.json"));
  EXPECT_FALSE(old);
  auto& shop = rt.scene().find("Shop").component<coretest::coreRecordProbe>();
  EXPECT_EQ(shop.seenMoney, 1000);
  EXPECT_FALSE(shop.seenCar2);
  rt.runFor(0.1);
  auto& record = *PlayerDataHandler::Instance(rt.scene()).inGamePlayerData;
  record.SetMoneyAdditive(-300);  // the purchase popup's two steps
  record.AddItemToPurchasedList("car2");
  rt.runFor(0.1);

  rt.loadSceneFile(coretest::fixture("core_scene_game.json"));
  rt.frame();
  auto& hud = rt.scene().find("Hud").component<coretest::coreRecordProbe>();
  EXPECT_EQ(hud.seenMoney, 700);
  EXPECT_TRUE(hud.seenCar2);

  // And once more, with the handler of the game scene gone too.
  rt.loadSceneFile(coretest::fixture("core_scene_shop.json"));
  EXPECT_EQ(rt.scene().find("Shop").component<coretest::coreRecordProbe>().seenMoney, 700);
  EXPECT_EQ(fileRecord(dir.path()).GetMoney(), 700);
  EXPECT_EQ(rt.errorsCaught(), 0);
}

// An unreadable save file is never overwritten: it is set aside under a
// time-stamped name, and the record comes from the backup if that reads.
TEST(CoreSaveFile, UnreadableFileIsSetAsideAndTheBackupUsed) {
  coretest::registerAll();
  coretest::CleanKeySetting keys;
  PlayerData older, newer;
  older.SetMoney(111);
  newer.SetMoney(222);
  const std::string good = game::encodeSaveText(newer, "QH748#");
  std::string flipped = good;
  flipped[flipped.size() - 3] = flipped[flipped.size() - 3] == 'A' ? 'B' : 'A';  // last block
  struct Case {
    const char* name;
    std::string main;
    std::optional<std::string> bak;
    int expectedMoney;
  } cases[] = {
      {"damaged last block, good backup", flipped, game::encodeSaveText(older, "QH748#"), 111},
      {"torn write of an older version, no backup", good.substr(0, 40), std::nullopt, 0},
      {"not Base64, damaged backup", "{\"Money\": 5}", "garbage", 0},
      {"empty file, good backup", "", game::encodeSaveText(older, "QH748#"), 111},
      {"another pass phrase", game::encodeSaveText(newer, "not the setting"), std::nullopt, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    TempDir dir;
    writeRaw(dir / "PlayerData.json", c.main);
    if (c.bak) writeRaw(dir / "PlayerData.json.bak", *c.bak);
    engine::Runtime rt(coretest::config(dir));
    engine::LogCapture log;
    auto& h = handlerIn(rt);
    EXPECT_EQ(h.inGamePlayerData->GetMoney(), c.expectedMoney);
    EXPECT_TRUE(log.containsSubstring("PlayerData.json cannot be read ("));
    const auto aside = coretest::filesStartingWith(dir.path(), "PlayerData.json.unreadable-");
    ASSERT_EQ(aside.size(), 1u);
    EXPECT_EQ(engine::readFile(dir / aside[0]), c.main);  // kept byte for byte
    // The file in place reads again at once, and play goes on.
    EXPECT_EQ(fileRecord(dir.path()).GetMoney(), c.expectedMoney);
    h.inGamePlayerData->SetMoneyAdditive(5);
    rt.setPaused(true);
    EXPECT_EQ(fileRecord(dir.path()).GetMoney(), c.expectedMoney + 5);
    EXPECT_EQ(coretest::filesStartingWith(dir.path(), "PlayerData.json.unreadable-").size(), 1u);
  }
}

TEST(CoreSaveFile, EncryptionKeyComesFromTheSettingAndIsNeverLogged) {
  coretest::registerAll();
  coretest::CleanKeySetting keys;
  EXPECT_EQ(game::encryptionKeySetting(), "QH748#");
  std::filesystem::create_directories(keys.config / "toylaunch");
  writeRaw(keys.config / "toylaunch" / "toylaunch.conf",
           "# toylaunch settings\n\nEncryptionKey = from the file #2\nOther = x\n");
  EXPECT_EQ(game::encryptionKeySetting(), "from the file #2");
  {
    ScopedEnv env("TOYLAUNCH_ENCRYPTION_KEY", "Env-Secret-77");
    EXPECT_EQ(game::encryptionKeySetting(), "Env-Secret-77");

    TempDir dir;
    engine::LogCapture log;
    {
      engine::Runtime rt(coretest::config(dir));
      auto& h = handlerIn(rt);
      h.inGamePlayerData->SetMoney(77);
      rt.quit();
    }
    EXPECT_EQ(fileRecord(dir.path(), "Env-Secret-77").GetMoney(), 77);
    // The same folder under another pass phrase: unreadable, set aside, logged.
    {
      ScopedEnv other("TOYLAUNCH_ENCRYPTION_KEY", "Other-Secret-88");
      engine::Runtime rt(coretest::config(dir));
      EXPECT_EQ(handlerIn(rt).inGamePlayerData->GetMoney(), 0);
    }
    ASSERT_FALSE(log.lines().empty());
    for (const auto& line : log.lines()) {
      EXPECT_EQ(line.text.find("Secret"), std::string::npos) << line.text;
      EXPECT_EQ(line.text.find("from the file"), std::string::npos) << line.text;
    }
  }
}

TEST(CoreSaveFile, SingletonFindsOrCreatesOnePerSceneAndNeverADestroyedOne) {
  coretest::registerAll();
  coretest::CleanKeySetting keys;
  TempDir dir;
  engine::Runtime rt(coretest::config(dir));
  rt.loadSceneFile(coretest::fixture("core_scene_two_prefs.json"));
  auto& first = rt.scene().find("Settings");
  auto& copy = rt.scene().find("SettingsCopy");
  EXPECT_EQ(&game::PrefsHandler::Instance(rt.scene()), first.getComponent<game::PrefsHandler>());
  rt.frame();
  // The second one removed itself; its object stays.
  EXPECT_EQ(copy.getComponent<game::PrefsHandler>(), nullptr);
  EXPECT_EQ(rt.scene().tryFind("SettingsCopy"), &copy);
  EXPECT_EQ(rt.scene().findObjectsOfType<game::PrefsHandler>().size(), 1u);

  engine::Ref<game::PrefsHandler> before(&game::PrefsHandler::Instance(rt.scene()));
  rt.newEmptyScene();
  EXPECT_FALSE(before);
  auto& made = game::PrefsHandler::Instance(rt.scene());
  EXPECT_EQ(made.gameObject().name(), "PrefsHandler");
  EXPECT_EQ(&game::PrefsHandler::Instance(made), &made);
  // Asked for while its destruction is pending, a new one is made.
  rt.scene().destroy(made);
  EXPECT_NE(&game::PrefsHandler::Instance(rt.scene()), &made);
}

// A writer that saves in a loop is killed at random moments, 200 times;
// afterwards the file always reads and holds one of the records written,
// never an older one than the last save that returned.
TEST(CoreSaveFile, CrashTestKilledWriterLeavesOldOrNewRecord) {
  coretest::registerAll();
  coretest::CleanKeySetting keys;
  TempDir dir;
  {
    PlayerData start;
    // Money and score move together in every record written, the first too:
    // a kill before the first save leaves this one.
    start.SetMoney(-1);
    start.SetScore(-1);
    game::SaveFile(dir.path(), "QH748#").save(start);
  }
  auto writer = [&](int i) {
    // The child's own game, started after the fork.
    static std::unique_ptr<engine::Runtime> rt;
    static PlayerDataHandler* h = nullptr;
    if (!rt) {
      rt = std::make_unique<engine::Runtime>(coretest::config(dir));
      h = &handlerIn(*rt);
    }
    h->inGamePlayerData->SetMoney(i);
    h->inGamePlayerData->SetScore(i);
    h->SaveInGamePlayerDataToFile();
  };
  testsupport::KillLoop kills(54321);
  int value = -1, inFlight = 0, rounds = 0;
  for (int round = 0; round < 200; ++round, ++rounds) {
    const int first = value + 1;
    const int last = kills.kill(first, writer).last;
    engine::LogCapture log;
    const auto content = engine::readFile(dir / "PlayerData.json");
    ASSERT_TRUE(content) << "round " << round;
    PlayerData d;
    ASSERT_NO_THROW(d = game::decodeSaveText(*content, "QH748#")) << "round " << round;
    const int floor = last >= first ? last : value;
    ASSERT_TRUE(d.GetMoney() == floor || d.GetMoney() == floor + 1)
        << "round " << round << ": file holds " << d.GetMoney() << ", last save returned " << last;
    EXPECT_EQ(d.GetScore(), d.GetMoney());
    if (auto bak = engine::readFile(dir / "PlayerData.json.bak")) {
      ASSERT_NO_THROW(game::decodeSaveText(*bak, "QH748#")) << "round " << round;
    }
    inFlight += d.GetMoney() == floor + 1;
    value = d.GetMoney();
  }
  EXPECT_TRUE(coretest::filesStartingWith(dir.path(), "PlayerData.json.unreadable-").empty());
  RecordProperty("saves_in_flight_at_kill", inFlight);
  RecordProperty("saves", value + 1);
  RecordProperty("rounds", rounds);
}

// A handler that could not read the file at all (a disk error, not a bad
// content) plays on with the default record but never writes it over the
// player's file.
TEST(CoreSaveFile, HandlerThatNeverReadTheFileNeverReplacesIt) {
  coretest::registerAll();
  coretest::CleanKeySetting keys;
  TempDir dir;
  const auto data = dir / "data";
  writeRaw(data, "a file where the folder should be");
  engine::RuntimeConfig cfg = coretest::config(dir);
  cfg.dataDir = data;
  engine::Runtime rt(cfg);
  engine::LogCapture log;
  auto& h = handlerIn(rt);
  EXPECT_EQ(rt.errorsCaught(), 1);
  ASSERT_TRUE(h.inGamePlayerData);
  EXPECT_EQ(*h.inGamePlayerData, PlayerData{});

  // The folder comes back with the player's real record in it.
  std::filesystem::remove(data);
  PlayerData real;
  real.SetMoney(5000);
  game::SaveFile(data, "QH748#").save(real);
  rt.setPaused(true);
  rt.quit();
  EXPECT_EQ(fileRecord(data).GetMoney(), 5000);
  EXPECT_TRUE(log.containsSubstring("was never read; not replacing it with the default record"));
}
